#pragma once
// One band of a report page: a strip of the given height holding memos and
// lines. The band owns them; pointers stay valid until RemoveMemo
// or the band's destruction.

#include "framework/report/treportline.h"
#include "framework/report/treportmemo.h"

#include <QString>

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
    // On: each printed instance grows to hold the text of its memos that
    // stretch to the band (and its other objects), never below HeightCm;
    // those memos then reach the instance's bottom. Off: the band keeps
    // HeightCm and text that does not fit is cut at its memos' edges.
    bool Stretched = false;
    // Not empty: the next printed instance adds an entry with this text to
    // the prepared report's outline, at the instance's page and top.
    QString OutlineText;

private:
    TReportBandKind FKind;
    QString FName;
    std::vector<std::unique_ptr<TReportMemo>> FMemos;
    std::vector<std::unique_ptr<TReportLine>> FLines;
};
