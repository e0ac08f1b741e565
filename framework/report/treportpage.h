#pragma once
// The paper of a report: always A4 (whatever the locale or the printer's
// default), in either orientation, with margins in millimetres.

#include <QPageLayout>

class TReportPage
{
public:
    static constexpr double A4ShortMm = 210.0;
    static constexpr double A4LongMm = 297.0;

    QPageLayout::Orientation Orientation = QPageLayout::Portrait;
    double LeftMarginMm = 20.0;
    double TopMarginMm = 10.0;
    double RightMarginMm = 10.0;
    double BottomMarginMm = 10.0;

    double PaperWidthMm() const { return Orientation == QPageLayout::Portrait ? A4ShortMm : A4LongMm; }
    double PaperHeightMm() const { return Orientation == QPageLayout::Portrait ? A4LongMm : A4ShortMm; }
    double PrintableWidthCm() const { return (PaperWidthMm() - LeftMarginMm - RightMarginMm) / 10.0; }
    double PrintableHeightCm() const { return (PaperHeightMm() - TopMarginMm - BottomMarginMm) / 10.0; }
};
