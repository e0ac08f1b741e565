/*
 * Paints a caption in the order fill, frame, text, and fits its width. FrameMargins ties painting
 * to layout: TextRect keeps the text inside the frame by it, and Chrome adds the same room to the
 * size hints. Changes of text, wrapping, font, group or Autosize end in AdjustBounds. In a width
 * group that call may announce a new width to the sibling labels, whose GroupWidthChanged runs
 * AdjustBounds in turn, so it can come back to the label that began.
 */
#include "framework/forms/tqorlabel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <cmath>
#include <initializer_list>

namespace {

// A horizontal or vertical line the way the desktop's line drawing makes
// it: from From up to, but not including, To.
void Line(QPainter &painter, QPoint from, QPoint to, const QColor &color)
{
    // The end point is left out in either direction: from x 5 to x 2 fills 3, 4 and 5. Equal
    // points and slanted lines draw nothing.
    if (from.y() == to.y() && from.x() != to.x()) {
        const int first = to.x() > from.x() ? from.x() : to.x() + 1;
        const int last = to.x() > from.x() ? to.x() - 1 : from.x();
        painter.fillRect(QRect(first, from.y(), last - first + 1, 1), color);
    } else if (from.x() == to.x() && from.y() != to.y()) {
        const int first = to.y() > from.y() ? from.y() : to.y() + 1;
        const int last = to.y() > from.y() ? to.y() - 1 : from.y();
        painter.fillRect(QRect(from.x(), first, 1, last - first + 1), color);
    }
}

void Polyline(QPainter &painter, std::initializer_list<QPoint> points, const QColor &color)
{
    const QPoint *previous = nullptr;
    for (const QPoint &point : points) {
        if (previous)
            Line(painter, *previous, point, color);
        previous = &point;
    }
}

// The outline of the rectangle from (Left, Top) to just before (Right,
// Bottom).
void Rectangle(QPainter &painter, int left, int top, int right, int bottom, const QColor &color)
{
    if (right <= left || bottom <= top)
        return;
    // The closing return to the first corner is needed because each line omits its end point; the
    // next line then paints that corner.
    Polyline(painter, {{left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}, {left, top}}, color);
}

// The box outline from (A, B) to (C, D): left and top edges in First,
// right and bottom edges in Second.
void BoxOutline(QPainter &painter, int a, int b, int c, int d, const QColor &first, const QColor &second)
{
    // Unlike Rectangle, C and D are themselves painted, so callers pass w - 1 and h - 1 for the
    // full label. The lower left corner gets First, the upper right one Second, and no pixel is
    // painted twice.
    Polyline(painter, {{a, d}, {a, b}, {c, b}}, first);
    Polyline(painter, {{c, b}, {c, d}, {a, d}}, second);
}

// Rows 0 to Height, the last one just below a client area of that height.
void FillGradient(QPainter &painter, int width, int height, const QColor &start, const QColor &end)
{
    // A label without height has no row to fill (and nothing to divide by).
    if (height <= 0)
        return;
    const auto channel = [height](int i, int from, int to) {
        // The desktop's rounding: halves to even.
        return int(std::nearbyint(double(i) * (to - from) / height + from));
    };
    // The end colour is reached only at row Height, outside the label. From 0 to 255 over 10 rows,
    // row 3 is 76.5 and becomes 76, and the last visible row, 9, is 229.5 and becomes 230.
    for (int i = 0; i <= height; ++i) {
        const QColor row(channel(i, start.red(), end.red()), channel(i, start.green(), end.green()),
                         channel(i, start.blue(), end.blue()));
        painter.fillRect(QRect(0, i, width, 1), row);
    }
}

} // namespace

TQORLabel::TQORLabel(QWidget *parent) : QLabel(parent)
{
    // QLabel centres its text vertically by default; here the text starts at the top, so that
    // StartTop counts from there.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TQORLabel::SetBorderStyle(TBorderStyle value)
{
    if (value == FBorderStyle)
        return;
    FBorderStyle = value;
    update();
}

QColor TQORLabel::BorderColor() const
{
    // The fallback is looked up at each call, so an unset colour follows a change of palette.
    return FBorderColor.isValid() ? FBorderColor : palette().color(QPalette::Dark);
}

void TQORLabel::SetBorderColor(const QColor &value)
{
    if (value == FBorderColor)
        return;
    FBorderColor = value;
    update();
}

void TQORLabel::SetBevel(TqorBevelStyle value)
{
    if (value == FBevel)
        return;
    FBevel = value;
    update();
}

void TQORLabel::SetBevelstyle(TqorBevelShape value)
{
    if (value == FBevelstyle)
        return;
    FBevelstyle = value;
    update();
}

void TQORLabel::SetStartTop(int value)
{
    if (value == FStartTop)
        return;
    FStartTop = value;
    update();
}

void TQORLabel::SetStartLeft(int value)
{
    if (value == FStartLeft)
        return;
    FStartLeft = value;
    update();
}

void TQORLabel::SetAutosize(bool value)
{
    FAutosize = value;
    AdjustBounds();
}

void TQORLabel::SetGroupIndex(int value)
{
    if (value == FGroupIndex)
        return;
    FGroupIndex = value;
    // The width of the former group says nothing about the new one.
    FGroupWidth = 0;
    // Undoes the fixed width the group imposed, or the label could not be resized again.
    if (value == 0) {
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
    }
    // From a width of 0 the label first announces its own need, at least 20. A wider member then
    // answers with its greater one, and the group settles on that.
    AdjustBounds();
}

QColor TQORLabel::Color() const
{
    return FColor.isValid() ? FColor : palette().color(backgroundRole());
}

void TQORLabel::SetTransparent(bool value)
{
    if (value == FTransparent)
        return;
    FTransparent = value;
    update();
}

void TQORLabel::setText(const QString &text)
{
    // QLabel::setText is not virtual: a call through a QLabel pointer changes the text without
    // fitting the width.
    QLabel::setText(text);
    AdjustBounds();
}

void TQORLabel::setWordWrap(bool on)
{
    QLabel::setWordWrap(on);
    AdjustBounds();
}

int TQORLabel::TextFlags() const
{
    // The vertical alignment is left out on purpose: TextRect works it out by moving the
    // rectangle, and the text is drawn from its top. Measuring and drawing share these flags, so
    // that both break lines alike.
    int flags = int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextExpandTabs | Qt::TextShowMnemonic;
    if (wordWrap())
        flags |= Qt::TextWordWrap;
    return flags;
}

QMargins TQORLabel::FrameMargins() const
{
    // These widths must match what paintEvent draws. With a bevel the single border counts only
    // for bsBox, where the two lie side by side and take 2 pixels; without a bevel it takes 1.
    if (FBevel != bvNone) {
        switch (FBevelstyle) {
        case bsBox: {
            const int by = FBorderStyle == bsSingle ? 2 : 1;
            return {by, by, by, by};
        }
        case bsFrame:
            return {2, 2, 2, 2};
        case bsTopLine:
            return {0, 2, 0, 0};
        case bsBottomLine:
            return {0, 0, 0, 2};
        case bsLeftLine:
            return {2, 0, 0, 0};
        case bsRightLine:
            return {0, 0, 2, 0};
        }
    } else if (FBorderStyle == bsSingle) {
        return {1, 1, 1, 1};
    }
    return {};
}

QSize TQORLabel::Chrome() const
{
    const QMargins frame = FrameMargins();
    // With the defaults, a lowered box without border and insets of 2, this is 1 + 1 + 2 = 4 each
    // way.
    return {frame.left() + frame.right() + FStartLeft, frame.top() + frame.bottom() + FStartTop};
}

QSize TQORLabel::sizeHint() const
{
    return QLabel::sizeHint() + Chrome();
}

QSize TQORLabel::minimumSizeHint() const
{
    return QLabel::minimumSizeHint() + Chrome();
}

QRect TQORLabel::TextRect() const
{
    const QMargins frame = FrameMargins();
    int left = frame.left();
    int top = frame.top();
    int right = width() - frame.right();
    int bottom = height() - frame.bottom();
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    // The horizontal inset moves the edge the text leans on; centred text has none and ignores it.
    if (horizontal & Qt::AlignRight)
        right -= FStartLeft;
    else if (!(horizontal & Qt::AlignHCenter))
        left += FStartLeft;

    const Qt::Alignment vertical = alignment() & Qt::AlignVertical_Mask;
    if (vertical & (Qt::AlignVCenter | Qt::AlignBottom)) {
        const int textHeight =
            fontMetrics().boundingRect(QRect(left, top, std::max(0, right - left), 0), TextFlags(), text()).height();
        const int measuredBottom = top + textHeight;
        // Both cases count from the label's own bottom edge. For a height of 40, a frame of 1 and
        // a text 14 high, measuredBottom is 15: centred, the offset is 12 and the text starts at
        // 13; at the bottom with StartTop 2 it is 23, and the text ends 2 pixels above the edge. A
        // text too tall gives a negative offset and moves up.
        const int offset = (vertical & Qt::AlignBottom) ? height() - measuredBottom - FStartTop
                                                        : (height() - measuredBottom) / 2;
        top += offset;
        bottom += offset;
    } else {
        top += FStartTop;
    }
    return QRect(left, top, right - left, bottom - top);
}

void TQORLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    if (!FTransparent) {
        if (FGradient) {
            // An end colour left unset counts as white, as it did for the
            // desktop's colour conversion.
            FillGradient(painter, w, h, Color(), FColorGradient.isValid() ? FColorGradient : QColor(Qt::white));
        } else {
            painter.fillRect(rect(), Color());
        }
    }

    const QColor shadow = palette().color(QPalette::Dark);
    const QColor highlight = palette().color(QPalette::Light);
    // Light falls from the upper left: a lowered bevel is dark at the left and top, a raised one
    // at the right and bottom.
    const QColor first = FBevel == bvLowered ? shadow : highlight;
    const QColor second = FBevel == bvLowered ? highlight : shadow;
    if (FBevel != bvNone) {
        switch (FBevelstyle) {
        case bsBox:
            if (FBorderStyle == bsSingle) {
                // Border and bevel take the two outermost rings of pixels. Lowered, the bevel is
                // outside and the border inside; raised, the other way round.
                if (FBevel == bvLowered) {
                    Rectangle(painter, 1, 1, w - 1, h - 1, BorderColor());
                    BoxOutline(painter, 0, 0, w - 1, h - 1, first, second);
                } else {
                    Rectangle(painter, 0, 0, w, h, BorderColor());
                    BoxOutline(painter, 1, 1, w - 2, h - 2, first, second);
                }
            } else {
                BoxOutline(painter, 0, 0, w - 1, h - 1, first, second);
            }
            break;
        case bsFrame:
            // Two outlines one pixel apart on the diagonal make an etched line. They cross near
            // two corners, where the one drawn later, in First, stays on top.
            BoxOutline(painter, 1, 1, w - 1, h - 1, second, second);
            BoxOutline(painter, 0, 0, w - 2, h - 2, first, first);
            break;
        case bsTopLine:
            Line(painter, {0, 0}, {w, 0}, first);
            Line(painter, {0, 1}, {w, 1}, second);
            break;
        case bsBottomLine:
            Line(painter, {0, h - 2}, {w, h - 2}, first);
            Line(painter, {0, h - 1}, {w, h - 1}, second);
            break;
        case bsLeftLine:
            Line(painter, {0, 0}, {0, h}, first);
            Line(painter, {1, 0}, {1, h}, second);
            break;
        case bsRightLine:
            Line(painter, {w - 2, 0}, {w - 2, h}, first);
            Line(painter, {w - 1, 0}, {w - 1, h}, second);
            break;
        }
    } else if (FBorderStyle == bsSingle) {
        Rectangle(painter, 0, 0, w, h, BorderColor());
    }

    // Stands in for QLabel's own painting, which is not called: the text is drawn plain, so markup
    // in it would show as it is written.
    style()->drawItemText(&painter, TextRect(), TextFlags(), palette(), isEnabled(), text(), foregroundRole());
}

void TQORLabel::AdjustBounds()
{
    if (FGroupIndex == 0) {
        if (FAutosize)
            adjustSize();
        return;
    }
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    const int wrapWidth = wordWrap() ? width() : 0;
    // Wrapped text is measured at the present width, other text without a limit.
    const int needed = fontMetrics().boundingRect(QRect(0, 0, wrapWidth, 0), TextFlags(), text()).width() + 20;
    // Any label may widen the group, but only the one whose need set the width, marked by a
    // positive value, may narrow it. Say A needs 120 and B 100: A holds 120, B holds -120. When
    // A's need falls to 80 it announces 80, B finds 100 greater and announces that, and A ends
    // with -100.
    if (needed > std::abs(FGroupWidth) || (FGroupWidth > 0 && FGroupWidth > needed)) {
        FGroupWidth = needed;
        for (TQORLabel *other : parent->findChildren<TQORLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (other != this)
                other->GroupWidthChanged(this);
        }
    }
    // Read only after the loop, since a sibling's answer may have replaced FGroupWidth meanwhile;
    // in the example above it is 100 by now, not 80.
    const int groupWidth = std::abs(FGroupWidth);
    // The limits are compared too: a label can have the right width by chance and still be free to
    // change it.
    if (width() != groupWidth || minimumWidth() != groupWidth || maximumWidth() != groupWidth)
        setFixedWidth(groupWidth);
}

void TQORLabel::GroupWidthChanged(const TQORLabel *sender)
{
    if (sender->FGroupIndex != FGroupIndex)
        return;
    // The minus sign marks the width as borrowed, so that this label's shorter text does not
    // narrow the group. The sender's value is read at this moment and includes any answer it has
    // already had.
    FGroupWidth = -std::abs(sender->FGroupWidth);
    AdjustBounds();
}

void TQORLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        AdjustBounds();
}

void TQORLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget *target = buddy();
    // A release outside the label, after the mouse was dragged away, leaves the focus alone.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && target
        && target->isEnabled() && target->isVisible() && target->focusPolicy() != Qt::NoFocus)
        target->setFocus(Qt::MouseFocusReason);
    QLabel::mouseReleaseEvent(event);
}
