/*
 * Owns memos and lines as separately allocated objects, so pointers handed out survive growth of
 * the vectors and removal of neighbours.
 */
#include "framework/report/treportband.h"

#include <algorithm>

TReportBand::TReportBand(TReportBandKind kind, QString name) : FKind(kind), FName(std::move(name)) {}

TReportMemo *TReportBand::AddMemo(const QString &name)
{
    FMemos.push_back(std::make_unique<TReportMemo>(name));
    return FMemos.back().get();
}

TReportLine *TReportBand::AddLine(const QString &name)
{
    FLines.push_back(std::make_unique<TReportLine>(name));
    return FLines.back().get();
}

void TReportBand::RemoveMemo(const TReportMemo *memo)
{
    // Only addresses are compared; an unknown or null pointer removes nothing.
    std::erase_if(FMemos, [memo](const std::unique_ptr<TReportMemo> &m) { return m.get() == memo; });
}
