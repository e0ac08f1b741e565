#pragma once
// One band of a report page: a strip of the given height holding memos and
// lines. The band owns them; pointers stay valid until RemoveMemo
// or the band's destruction.

#include "framework/report/treportline.h"
#include "framework/report/treportmemo.h"

#include <memory>
#include <vector>

enum class TReportBandKind { Title, PageHeader, MasterData, Summary, PageFooter };

class TReportBand
{
public:
    TReportBand(TReportBandKind kind, QString name);

    TReportBandKind Kind() const { return FKind; }
    const QString &Name() const { return FName; }
    void SetName(const QString &name) { FName = name; }

    TReportMemo *AddMemo(const QString &name);
    TReportLine *AddLine(const QString &name);
    // Frees Memo when the band holds it.
    void RemoveMemo(const TReportMemo *memo);

    const std::vector<std::unique_ptr<TReportMemo>> &Memos() const { return FMemos; }
    const std::vector<std::unique_ptr<TReportLine>> &Lines() const { return FLines; }

    double HeightCm = 0.0;
    bool Visible = true;

private:
    TReportBandKind FKind;
    QString FName;
    std::vector<std::unique_ptr<TReportMemo>> FMemos;
    std::vector<std::unique_ptr<TReportLine>> FLines;
};
