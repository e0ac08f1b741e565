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
    // Puts a cell's font and colours into its style option: a selected cell
    // takes them as its highlight, any other as its background and text.
    static void ApplyCellLook(QStyleOptionViewItem *option, const QFont &font, const QColor &text,
                              const QColor &background, bool highlight);

private:
    TQORDBGridSort *FGrid;
};
