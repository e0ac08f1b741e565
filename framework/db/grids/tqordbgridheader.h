#pragma once
// The title row of the filtering data grid. With the filter bar shown, each
// title cell has a filter cell in its lowest pixels: a press there opens the
// grid's filter box instead of clicking the title. Captions and filter cells
// are drawn by the grid, so that a descendant grid can draw its own.

#include <QHeaderView>

class TQORDBGrid;

class TQORDBGridHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit TQORDBGridHeader(TQORDBGrid *grid);

    // The filter cell of a title rectangle (empty without the filter bar).
    QRect FilterRect(const QRect &sectionRect) const;

protected:
    QSize sizeHint() const override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    bool InFilterCell(const QPoint &pos) const;

    TQORDBGrid *FGrid;
    bool FPressedInFilterCell = false;
};
