/*
 * Gives the grid a say in each cell's look just before Qt paints it: the base class fills the
 * style option, CellColors gets the resulting font and the palette's colours as defaults, and the
 * outcome goes back into the option.
 */
#include "framework/db/grids/tqorsortcelldelegate.h"

#include "framework/db/grids/tqordbgridsort.h"

TQORSortCellDelegate::TQORSortCellDelegate(TQORDBGridSort *grid)
    : QStyledItemDelegate(grid)
    , FGrid(grid)
{
}

void TQORSortCellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // Has to run first, because it fills the option from the model and would overwrite a font or
    // brush set earlier.
    QStyledItemDelegate::initStyleOption(option, index);
    const bool highlight = option->state & QStyle::State_Selected;
    QFont font = option->font;
    QColor background = option->palette.color(highlight ? QPalette::Highlight : QPalette::Base);
    QColor text = option->palette.color(highlight ? QPalette::HighlightedText : QPalette::Text);
    FGrid->CellColors(index, font, text, background, highlight);
    ApplyCellLook(option, font, text, background, highlight);
}

void TQORSortCellDelegate::ApplyCellLook(QStyleOptionViewItem *option, const QFont &font, const QColor &text,
                                         const QColor &background, bool highlight)
{
    option->font = font;
    if (highlight) {
        option->palette.setColor(QPalette::Highlight, background);
        option->palette.setColor(QPalette::HighlightedText, text);
    } else {
        option->backgroundBrush = background;
        option->palette.setColor(QPalette::Text, text);
    }
}
