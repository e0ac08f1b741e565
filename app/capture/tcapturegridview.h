#pragma once
// The table view of the capture grid. Two things the plain view gets wrong
// for a grid whose rows move under the clerk's hands:
// - A resize (the window maximised, restored or dragged) leaves the scroll
//   position as it was, so the chosen row could end up outside the rows
//   shown while the panel still shows it; after every resize the current
//   row is scrolled back into view.
// - The first press of a double-click may drop an untouched new row, which
//   moves the rows (and scrolls the grid) under the mouse; the view would
//   then take the second click for a press on the row now under the mouse.
//   The row the first press hit is followed through that change and stays
//   the chosen one; the double-click is reported for it.

#include <QPersistentModelIndex>
#include <QTableView>

class TCaptureGridView : public QTableView
{
    Q_OBJECT

public:
    explicit TCaptureGridView(QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void ShowCurrentRow();

    // The row under the mouse at the last press, kept by the model through
    // rows inserted or removed before it.
    QPersistentModelIndex FPressedRow;
};
