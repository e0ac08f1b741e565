#pragma once
// The search list of the extended edits: a list window below its edit that
// never takes the activation or the focus, so typing goes on in the edit.
// Moving the mouse selects the line under the pointer; a left click calls
// OnItemClick instead of reaching the list.

#include <QListWidget>

#include <functional>

class QStyleOptionViewItem;

class TListBoxMe : public QListWidget
{
    Q_OBJECT

public:
    // Paints one line in place of the list; Index is its row.
    using TDrawItemEvent = std::function<void(QPainter *, const QStyleOptionViewItem &, int Index)>;

    // Parent: the edit the list belongs to (it owns the list).
    explicit TListBoxMe(QWidget *parent);

    // Tab stops in quarters of the average character width, as list boxes
    // counted them; 0 keeps the style's distance.
    int TabWidth() const { return FTabWidth; }
    void SetTabWidth(int value);
    // The fixed height of a line in pixels.
    int ItemHeight() const;

    std::function<void()> OnItemClick;
    TDrawItemEvent OnDrawItem;

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int FTabWidth = 0;
};
