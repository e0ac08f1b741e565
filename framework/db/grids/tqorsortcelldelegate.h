#pragma once
// Draws the data cells of the sorting data grid with the colours and font
// its cell events give.

#include <QStyledItemDelegate>

class TQORDBGridSort;

class TQORSortCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TQORSortCellDelegate(TQORDBGridSort *grid);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    TQORDBGridSort *FGrid;
};
