#include "app/capture/tcapturecellstyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

TCaptureCellStyle::TCaptureCellStyle(const QColor &background, QObject *parent)
    : QStyledItemDelegate(parent)
    , FBackground(background)
{
}

void TCaptureCellStyle::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (FBackground.isValid())
        option->backgroundBrush = FBackground;
}

void TCaptureCellStyle::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QWidget *widget = cell.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // What is more than one word of text (which the view may wrap), a
    // check box or an icon the style draws whole.
    const bool words = cell.text.contains(QLatin1Char(' ')) || cell.text.contains(QLatin1Char('\n'));
    const bool more = (cell.features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration))
                      || (words && (cell.features & QStyleOptionViewItem::WrapText));
    if (cell.text.isEmpty() || more || (cell.state & QStyle::State_Editing)) {
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        return;
    }
    // The cell without its text, then the text where and as the style puts
    // it: without check box and icon over the whole cell, within the focus
    // frame's margin, aligned, elided at the right.
    const QString text = cell.text;
    cell.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect area = cell.rect.adjusted(margin, 0, -margin, 0);
    if (area.width() <= 0)
        return;
    const QStaticText &laid = LaidOut(text, cell, area.width());
    const QPalette::ColorGroup group = !(cell.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : !(cell.state & QStyle::State_Active) ? QPalette::Inactive
                                                                               : QPalette::Normal;
    painter->save();
    painter->setPen(
        cell.palette.color(group, cell.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(cell.font);
    const QRect at = QStyle::alignedRect(cell.direction, cell.displayAlignment, laid.size().toSize(), area);
    painter->drawStaticText(at.topLeft(), laid);
    painter->restore();
}

const QStaticText &TCaptureCellStyle::LaidOut(const QString &text, const QStyleOptionViewItem &cell, int width) const
{
    if (cell.font != FFont) {
        FTexts.clear();
        FFont = cell.font;
    }
    const TKey key{text, width, cell.textElideMode};
    if (const QStaticText *known = FTexts.object(key))
        return *known;
    auto *laid = new QStaticText(cell.fontMetrics.horizontalAdvance(text) > width
                                     ? cell.fontMetrics.elidedText(text, cell.textElideMode, width)
                                     : text);
    laid->setTextFormat(Qt::PlainText);
    laid->prepare(QTransform(), cell.font);
    FTexts.insert(key, laid);
    return *laid;
}
