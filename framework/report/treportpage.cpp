/*
 * Converts between the report's paper settings and Qt's page layout, and sorts the paper's two
 * sides by length, so that orientation alone decides which one is the width.
 */
#include "framework/report/treportpage.h"

#include <algorithm>

double TReportPage::ShortSideMm() const
{
    const QSizeF size = Size.size(QPageSize::Millimeter);
    // A sheet defined as 297 by 210 gives 210, just as one defined 210 by 297.
    return std::min(size.width(), size.height());
}

double TReportPage::LongSideMm() const
{
    const QSizeF size = Size.size(QPageSize::Millimeter);
    return std::max(size.width(), size.height());
}

QPageLayout TReportPage::Layout() const
{
    return QPageLayout(Size, Orientation, QMarginsF(LeftMarginMm, TopMarginMm, RightMarginMm, BottomMarginMm),
                       QPageLayout::Millimeter);
}

TReportPage TReportPage::FromLayout(const QPageLayout &layout)
{
    TReportPage page;
    page.Size = layout.pageSize();
    page.Orientation = layout.orientation();
    // A layout kept in points or inches is converted here.
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    page.LeftMarginMm = margins.left();
    page.TopMarginMm = margins.top();
    page.RightMarginMm = margins.right();
    page.BottomMarginMm = margins.bottom();
    return page;
}
