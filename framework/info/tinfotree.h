#pragma once
// The two-column tree of the program-information dialogs: caption and value,
// no header, and an image per node that tells its kind. An expanded folder
// node shows the open folder.

#include <QTreeWidget>

class TQorResImgList;

// The image of a node.
enum TInfoNodeKind : int { inkNone = 0, inkOk = 1, inkCancel = 2, inkFolder = 3, inkBullet = 4 };

class TInfoTree : public QTreeWidget
{
    Q_OBJECT

public:
    explicit TInfoTree(QWidget *parent = nullptr);

    // Appends a node under Parent (null: top level) with Caption in column 0,
    // Value in column 1 and the image of Kind in column 0.
    QTreeWidgetItem *AddInfoNode(QTreeWidgetItem *parent, int kind, const QString &value, const QString &caption);

    // The node's kind as AddInfoNode got it.
    static int NodeKind(const QTreeWidgetItem *item);
    // The first node below Parent (null: top level) whose caption is Caption;
    // null when there is none.
    QTreeWidgetItem *FindNode(QTreeWidgetItem *parent, const QString &caption) const;

    TQorResImgList *QorResImgList;

private:
    void UpdateImage(QTreeWidgetItem *item);
};
