/*
 * Splits every header section into a title part and, below it, a filter strip whose height comes
 * from the grid. Size hint, painting and hit test all use that same height, so what is drawn and
 * what reacts to a press agree. Painting takes the background from the style and the contents from
 * the grid; a press goes either to the filter box or on to QHeaderView.
 */
#include "framework/db/grids/tqordbgridheader.h"

#include "framework/db/grids/tqordbgrid.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

TQORDBGridHeader::TQORDBGridHeader(TQORDBGrid *grid)
    : QHeaderView(Qt::Horizontal, grid)
    , FGrid(grid)
{
    setObjectName(QStringLiteral("GridHeader"));
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
}

QRect TQORDBGridHeader::FilterRect(const QRect &sectionRect) const
{
    if (!FGrid->FilterBarOptions()->ShowFilterBar())
        return QRect();
    const int h = FGrid->FilterRowHeight();
    // QRect::bottom() is the last row inside, hence the + 1: rows 0 to 49 with h = 20 give a cell
    // from 30 to 49.
    return QRect(sectionRect.left(), sectionRect.bottom() - h + 1, sectionRect.width(), h);
}

QSize TQORDBGridHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    size.setHeight(fontMetrics().height() + 8);
    if (FGrid->FilterBarOptions()->ShowFilterBar())
        size.rheight() += FGrid->FilterRowHeight();
    return size;
}

void TQORDBGridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const QRect filter = FilterRect(rect);
    QRect title = rect;
    if (!filter.isEmpty())
        title.setBottom(filter.top() - 1);

    QStyleOptionHeader option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    option.rect = title;
    // The grid draws caption and sort arrow itself; left in the option, the style would draw them
    // too.
    option.text.clear();
    option.sortIndicator = QStyleOptionHeader::None;
    const int column = FGrid->ColumnIndexOfSection(logicalIndex);
    FGrid->AdjustHeaderState(option, column);
    painter->save();
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
    painter->restore();
    if (column < 0)
        return;
    // With a font height of 16 and a title 24 high this gives 4; a title lower than the font gives
    // 0.
    const int vMargin = qMax(0, (title.height() - fontMetrics().height()) / 2);
    painter->save();
    painter->setFont(font());
    FGrid->DrawTitleText(painter, column, title, vMargin, 3);
    painter->restore();
    if (!filter.isEmpty()) {
        painter->save();
        FGrid->DrawFilterCell(painter, column, filter);
        painter->restore();
    }
}

bool TQORDBGridHeader::InFilterCell(const QPoint &pos) const
{
    if (!FGrid->FilterBarOptions()->ShowFilterBar())
        return false;
    return pos.y() >= height() - FGrid->FilterRowHeight();
}

void TQORDBGridHeader::mousePressEvent(QMouseEvent *e)
{
    FPressedInFilterCell = false;
    const int logical = logicalIndexAt(e->position().toPoint());
    if (logical >= 0 && InFilterCell(e->position().toPoint())) {
        FPressedInFilterCell = true;
        FGrid->ShowFilterBox(FGrid->ColumnIndexOfSection(logical));
        return;
    }
    // Must come before the base call: it arms the grid for the title click that follows.
    FGrid->TitleMouseDown();
    QHeaderView::mousePressEvent(e);
}

void TQORDBGridHeader::mouseReleaseEvent(QMouseEvent *e)
{
    // QHeaderView never saw this press, so it must not see the release either.
    if (FPressedInFilterCell) {
        FPressedInFilterCell = false;
        return;
    }
    QHeaderView::mouseReleaseEvent(e);
}
