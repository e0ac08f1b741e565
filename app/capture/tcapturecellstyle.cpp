/*
 * Paints grid cells with an optional background and draws plain one-line texts from a cache of
 * laid-out texts. initStyleOption sets the background; paint then leaves the whole cell to the
 * style or splits it into the style's part and the text from LaidOut. The cache holds texts of one
 * font at a time.
 */
#include "app/capture/tcapturecellstyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>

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
    // One line of text without check box and icon takes the whole cell,
    // within the focus frame's margin.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect area = cell.rect.adjusted(margin, 0, -margin, 0);
    const bool plain = !(cell.features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration))
                       && !(cell.state & QStyle::State_Editing) && !cell.text.isEmpty()
                       && !cell.text.contains(QLatin1Char('\n')) && area.width() > 0;
    // The pointer belongs to FTexts and holds only until the cache is next cleared or drops the
    // entry, so it must not be kept beyond this paint.
    const TLaidOut *laid = plain ? &LaidOut(cell.text, cell, area.width()) : nullptr;
    // A text the view wraps over more lines the style draws whole, as it
    // does what is not a plain text.
    if (!laid || (laid->Wraps && (cell.features & QStyleOptionViewItem::WrapText))) {
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        return;
    }
    // The cell without its text, then the text where the style puts it.
    cell.text.clear();
    // With the text empty the style still draws the background, the selection and the focus;
    // otherwise the text would appear twice.
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
    const QSizeF size = laid->Text.size();
    // The rectangle spans the full area width, so it settles only the vertical place; the
    // horizontal one follows from the text's real width.
    const QRect line =
        QStyle::alignedRect(cell.direction, cell.displayAlignment, QSize(area.width(), int(size.height())), area);
    // Mirrors left and right for right-to-left cells. In an area 100 wide a text of 40 starts at
    // 60 when right-aligned and at 30 when centred.
    const Qt::Alignment horizontal = QStyle::visualAlignment(cell.direction, cell.displayAlignment);
    qreal left = line.left();
    if (horizontal & Qt::AlignRight)
        left += area.width() - size.width();
    else if (horizontal & Qt::AlignHCenter)
        left += (area.width() - size.width()) / 2;
    const QPalette::ColorGroup group = !(cell.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : !(cell.state & QStyle::State_Active) ? QPalette::Inactive
                                                                               : QPalette::Normal;
    // The painter is shared with the cells painted after this one, so pen and font are put back.
    painter->save();
    painter->setPen(
        cell.palette.color(group, cell.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(cell.font);
    painter->drawStaticText(QPointF(left, line.top()), laid->Text);
    painter->restore();
}

const TCaptureCellStyle::TLaidOut &TCaptureCellStyle::LaidOut(const QString &text, const QStyleOptionViewItem &cell,
                                                              int width) const
{
    // The font is not part of TKey, so a change of font must empty the cache, or texts shaped in
    // the old font would be drawn.
    if (cell.font != FFont) {
        FTexts.clear();
        FFont = cell.font;
    }
    const TKey key{text, width, cell.textElideMode};
    if (const TLaidOut *known = FTexts.object(key))
        return *known;
    auto *laid = new TLaidOut;
    const bool elided = cell.fontMetrics.horizontalAdvance(text) > width;
    if (elided) {
        // Where the style would break it: at word boundaries only, a long
        // word stays whole on its line.
        QTextLayout lines(text, cell.font);
        QTextOption wrap;
        wrap.setWrapMode(QTextOption::WordWrap);
        lines.setTextOption(wrap);
        lines.beginLayout();
        int count = 0;
        // Stops after two lines: more than one is all Wraps needs to know, however long the text
        // is.
        for (QTextLine line = lines.createLine(); line.isValid() && count < 2; line = lines.createLine()) {
            line.setLineWidth(width);
            ++count;
        }
        lines.endLayout();
        laid->Wraps = count > 1;
    }
    // Without this a text that looks like markup would be read as rich text.
    laid->Text.setTextFormat(Qt::PlainText);
    laid->Text.setText(elided ? cell.fontMetrics.elidedText(text, cell.textElideMode, width) : text);
    // Does the layout now, with the cell's font, instead of at the first drawing.
    laid->Text.prepare(QTransform(), cell.font);
    // The cache takes ownership. Each entry costs 1 of the 4096, so the new one always fits, and
    // older ones are deleted to make room.
    FTexts.insert(key, laid);
    return *laid;
}
