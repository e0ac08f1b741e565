/*
 * Moves and stretches child widgets by stored edge distances, once when Anchor is called and again
 * on each resize.
 */
#include "app/capture/tanchoredpanel.h"

TAnchoredPanel::TAnchoredPanel(QWidget *parent)
    : QWidget(parent)
{
}

void TAnchoredPanel::Anchor(QWidget *child, Qt::Edges edges, int right, int bottom)
{
    // Dropping the child's old entry keeps one anchor per child.
    FAnchors.removeIf([child](const TAnchor &anchor) { return anchor.Child.isNull() || anchor.Child == child; });
    FAnchors.append({child, edges, right, bottom});
    Apply(FAnchors.last());
}

void TAnchoredPanel::Apply(const TAnchor &anchor) const
{
    QRect g = anchor.Child->geometry();
    if (anchor.Edges & Qt::RightEdge) {
        // With a width of 400, Right 10 and a child at x 50, the right edge is 390 and a stretched
        // child gets 340.
        const int right = width() - anchor.Right;
        if (anchor.Edges & Qt::LeftEdge)
            g.setWidth(qMax(0, right - g.x()));
        else
            g.moveLeft(right - g.width());
    }
    if (anchor.Edges & Qt::BottomEdge) {
        const int bottom = height() - anchor.Bottom;
        if (anchor.Edges & Qt::TopEdge)
            g.setHeight(qMax(0, bottom - g.y()));
        else
            g.moveTop(bottom - g.height());
    }
    anchor.Child->setGeometry(g);
}

void TAnchoredPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Apply uses Child unchecked, so entries of destroyed children must go first.
    FAnchors.removeIf([](const TAnchor &anchor) { return anchor.Child.isNull(); });
    for (const TAnchor &anchor : std::as_const(FAnchors))
        Apply(anchor);
}
