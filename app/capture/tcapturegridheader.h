#pragma once
// The capture grid's column titles: a caption wider than its column ends in
// "…" after as much of its start as fits, whatever its alignment, as the
// list dialogs' titles do; the platform style would draw it whole and clip
// it (a right-aligned caption lost its start without a mark).

#include <QHeaderView>

class TCaptureGridHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit TCaptureGridHeader(QWidget *parent = nullptr);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
};
