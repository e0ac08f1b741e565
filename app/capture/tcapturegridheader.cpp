/*
 * Paints each header section through the widget's style, after shortening its caption to the label
 * area the style reports for that section.
 */
#include "app/capture/tcapturegridheader.h"

#include <QPainter>
#include <QStyleOptionHeader>

TCaptureGridHeader::TCaptureGridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
}

void TCaptureGridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    QStyleOptionHeader option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    option.rect = rect;
    const QRect label = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this);
    option.text = option.fontMetrics.elidedText(option.text, Qt::ElideRight, label.width());
    const QPointF origin = painter->brushOrigin();
    // Patterned brushes start at this section's corner; the previous origin is put back afterwards
    // so the shared painter leaves unchanged.
    painter->setBrushOrigin(rect.topLeft());
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
    painter->setBrushOrigin(origin);
}
