#pragma once
// The paper of a report: A4 unless a page setup chose another (whatever the
// locale or the printer's default), in either orientation, with margins in
// millimetres.

#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>

class TReportPage
{
public:
    QPageSize Size = QPageSize(QPageSize::A4);
    QPageLayout::Orientation Orientation = QPageLayout::Portrait;
    double LeftMarginMm = 20.0;
    double TopMarginMm = 10.0;
    double RightMarginMm = 10.0;
    double BottomMarginMm = 10.0;

    double ShortSideMm() const;
    double LongSideMm() const;
    double PaperWidthMm() const { return Orientation == QPageLayout::Portrait ? ShortSideMm() : LongSideMm(); }
    double PaperHeightMm() const { return Orientation == QPageLayout::Portrait ? LongSideMm() : ShortSideMm(); }
    double PrintableWidthCm() const { return (PaperWidthMm() - LeftMarginMm - RightMarginMm) / 10.0; }
    double PrintableHeightCm() const { return (PaperHeightMm() - TopMarginMm - BottomMarginMm) / 10.0; }

    // Paper, orientation and margins as a page layout in millimetres, and back.
    QPageLayout Layout() const;
    static TReportPage FromLayout(const QPageLayout &layout);
};
