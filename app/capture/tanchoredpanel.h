#pragma once
// A panel whose children keep their distance to the edges they are
// anchored to when the panel changes size, as form controls do: anchored
// left and right a child stretches, anchored right (or bottom) alone it
// moves. Children without an anchor keep their place (left and top).

#include <QList>
#include <QPointer>
#include <QWidget>

class TAnchoredPanel : public QWidget
{
    Q_OBJECT

public:
    explicit TAnchoredPanel(QWidget *parent = nullptr);

    // Anchors Child (a child of this panel, with its left, top, width and
    // height set) to Edges: its right edge stays Right pixels from the
    // panel's right edge, its bottom Bottom pixels from the panel's bottom
    // (for the edges it is anchored to). Applied at once and at every
    // resize; a second call for the same child replaces the first.
    void Anchor(QWidget *child, Qt::Edges edges, int right, int bottom = 0);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct TAnchor
    {
        QPointer<QWidget> Child;
        Qt::Edges Edges;
        int Right = 0;
        int Bottom = 0;
    };

    void Apply(const TAnchor &anchor) const;

    QList<TAnchor> FAnchors;
};
