/*
 * Builds tree rows whose icon follows from a kind number stored in the row itself. AddInfoNode
 * stores the kind, and UpdateImage turns it into an index of the image list. The expanded and
 * collapsed signals run UpdateImage again, so a folder changes its picture without the caller's
 * help. FindNode looks rows up by caption, one level deep.
 */
#include "framework/info/tinfotree.h"

#include "framework/images/tqorresimglist.h"

#include <QHeaderView>

namespace {

// Indexes in the image list.
enum : int { imgOk, imgCancel, imgFolderClosed, imgOpen, imgBullet };

constexpr int KindRole = Qt::UserRole;

} // namespace

TInfoTree::TInfoTree(QWidget *parent)
    : QTreeWidget(parent)
{
    setColumnCount(2);
    setHeaderHidden(true);
    header()->setStretchLastSection(true);
    setColumnWidth(0, 185);
    setFont(QFont(QStringLiteral("Arial"), 9));

    QorResImgList = new TQorResImgList(16, 16, this);
    QorResImgList->setObjectName(QStringLiteral("QorResImgList"));
    // The order must match the image enum above: "bmpOpen" is the fourth name, so imgOpen is 3.
    QorResImgList->ResourceList().SetResourceStrings({QStringLiteral("bmpOk"), QStringLiteral("bmpCancel"),
                                                      QStringLiteral("BTNFOLDERCLOSED,1"), QStringLiteral("bmpOpen"),
                                                      QStringLiteral("BTNBULLETTRIANGLEGREEN,1")});

    connect(this, &QTreeWidget::itemExpanded, this, &TInfoTree::UpdateImage);
    connect(this, &QTreeWidget::itemCollapsed, this, &TInfoTree::UpdateImage);
}

QTreeWidgetItem *TInfoTree::AddInfoNode(QTreeWidgetItem *parent, int kind, const QString &value,
                                        const QString &caption)
{
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, caption);
    item->setText(1, value);
    item->setData(0, KindRole, kind);
    // Must follow setData: without the stored kind NodeKind gives 0, and the row would stay
    // without an icon.
    UpdateImage(item);
    return item;
}

int TInfoTree::NodeKind(const QTreeWidgetItem *item)
{
    return item->data(0, KindRole).toInt();
}

QTreeWidgetItem *TInfoTree::FindNode(QTreeWidgetItem *parent, const QString &caption) const
{
    const int count = parent ? parent->childCount() : topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem *item = parent ? parent->child(i) : topLevelItem(i);
        if (item->text(0) == caption)
            return item;
    }
    return nullptr;
}

void TInfoTree::UpdateImage(QTreeWidgetItem *item)
{
    int image = -1;
    switch (NodeKind(item)) {
    case inkOk: image = imgOk; break;
    case inkCancel: image = imgCancel; break;
    case inkFolder: image = item->isExpanded() ? imgOpen : imgFolderClosed; break;
    case inkBullet: image = imgBullet; break;
    default: break;
    }
    // inkNone or an unknown kind leaves image at -1, and an index past the end of the list is
    // caught too; both clear the icon.
    item->setIcon(0, image >= 0 && image < QorResImgList->Count() ? QIcon(QPixmap::fromImage(QorResImgList->Image(image)))
                                                                   : QIcon());
}
