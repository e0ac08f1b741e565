/*
 * Wraps layout items into rows with one routine, Arrange, which either only measures or also
 * places them. heightForWidth and setGeometry both run it, so the height asked for and the rows
 * laid out follow the same rule. Hidden items, which report themselves empty, take no room in it.
 */
#include "framework/forms/tflowlayout.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>

TFlowLayout::TFlowLayout(QWidget *parent) : QLayout(parent) {}

TFlowLayout::~TFlowLayout()
{
    qDeleteAll(FItems);
}

void TFlowLayout::addItem(QLayoutItem *item)
{
    FItems.append(item);
}

int TFlowLayout::count() const
{
    return int(FItems.size());
}

QLayoutItem *TFlowLayout::itemAt(int index) const
{
    // QList::value gives nullptr for an index out of range, as the layout interface asks of
    // itemAt.
    return FItems.value(index);
}

QLayoutItem *TFlowLayout::takeAt(int index)
{
    // The item leaves the list, so the caller owns it from here on.
    return index >= 0 && index < FItems.size() ? FItems.takeAt(index) : nullptr;
}

Qt::Orientations TFlowLayout::expandingDirections() const
{
    return {};
}

bool TFlowLayout::hasHeightForWidth() const
{
    return true;
}

int TFlowLayout::heightForWidth(int width) const
{
    return Arrange(QRect(0, 0, width, 0), false);
}

QSize TFlowLayout::minimumSize() const
{
    // As narrow as the widest item: everything else can wrap.
    QSize size;
    for (const QLayoutItem *item : FItems)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize TFlowLayout::sizeHint() const
{
    // One row of everything.
    int width = 0;
    // Each item brings a gap, the last one too: widths 30 and 40 with a spacing of 5 give 80,
    // where the row needs 75.
    for (const QLayoutItem *item : FItems)
        if (!item->isEmpty())
            width += item->sizeHint().width() + Spacing();
    const QMargins margins = contentsMargins();
    width += margins.left() + margins.right();
    return {width, heightForWidth(width)};
}

void TFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    Arrange(rect, true);
}

int TFlowLayout::Spacing() const
{
    const int own = spacing();
    if (own >= 0)
        return own;
    const QWidget *parent = parentWidget();
    return parent ? parent->style()->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, parent) : 0;
}

int TFlowLayout::Arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int spacing = Spacing();
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem *item : FItems) {
        if (item->isEmpty())
            continue;
        const QSize size = item->sizeHint();
        // The first item of a row stays even when it is too wide, or it would wrap without end.
        // QRect::right() is the last pixel inside, hence the + 1: in an area of 100 from 0, an
        // item of 48 at x 52 still fits, one of 49 wraps.
        if (x > area.x() && x + size.width() > area.right() + 1) {
            x = area.x();
            y += rowHeight + spacing;
            rowHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + spacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    const QMargins margins = contentsMargins();
    // With margins of 5, a spacing of 4 and two rows of 20, y ends at 29 and the height is 29 + 20
    // + 5 = 54.
    return y + rowHeight - rect.y() + margins.bottom();
}
