#include "app/capture/tcapturegridview.h"

#include <QMouseEvent>

TCaptureGridView::TCaptureGridView(QWidget *parent)
    : QTableView(parent)
{
}

void TCaptureGridView::resizeEvent(QResizeEvent *event)
{
    // The base sets the scroll ranges for the new size first.
    QTableView::resizeEvent(event);
    ShowCurrentRow();
}

void TCaptureGridView::ShowCurrentRow()
{
    const QModelIndex current = currentIndex();
    if (current.isValid())
        scrollTo(current, EnsureVisible);
}

void TCaptureGridView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex pressed = indexAt(event->position().toPoint());
    FPressedRow = pressed.isValid() ? QPersistentModelIndex(pressed.siblingAtColumn(0)) : QPersistentModelIndex();
    QTableView::mousePressEvent(event);
}

void TCaptureGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex under = indexAt(event->position().toPoint());
    // The rows moved under the mouse since the first press (the new row it
    // left went away): the clerk meant the row he pressed, which the press
    // made current.
    if (FPressedRow.isValid() && event->button() == Qt::LeftButton && (!under.isValid() || under.row() != FPressedRow.row())) {
        const QModelIndex pressed = model()->index(FPressedRow.row(), under.isValid() ? under.column() : currentIndex().column());
        FPressedRow = QPersistentModelIndex();
        if (pressed.isValid()) {
            Q_EMIT doubleClicked(pressed);
            return;
        }
    }
    QTableView::mouseDoubleClickEvent(event);
}
