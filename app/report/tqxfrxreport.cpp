/*
 * Builds a list report out of bands and memos and hands the prepared pages to a viewer. The
 * constructor creates the fixed memos and lines once, and InitLayout puts them back to their
 * defaults. The column methods all end in AddMemo, which moves running positions held in public
 * members, so the order of calls decides where a column lands. Set page and row values first, then
 * add columns, then fit the header rows; ShowReport comes last and checks the width through
 * PrepareChecked.
 */
#include "app/report/tqxfrxreport.h"

#include "app/report/tfrmreportpreview.h"
#include "framework/messages/qormsgdlg.h"
#include "framework/report/treporttextlayout.h"

#include <algorithm>
#include <cmath>

namespace {

// Sums of two-decimal widths compare in hundredths, so twelve columns of
// 1.5 cm fill 18.0 cm exactly.
constexpr double OverflowSlack = 0.00001;

TReportFont ArialFont(double sizePt, quint32 color)
{
    TReportFont font;
    font.SizePt = sizePt;
    font.Color = color;
    return font;
}

} // namespace

// Keeps the pointers the bands hand out; InitLayout later resets these objects in place. The call
// here runs this class's InitLayout even for a derived report, since virtual calls in a
// constructor do not reach the derived class.
TqxfrxReport::TqxfrxReport()
{
    FReport.Title().SetName(QStringLiteral("Titelband"));
    FReport.PageHeader().SetName(QStringLiteral("Kopfband"));
    FReport.MasterData().SetName(QStringLiteral("Datenband"));
    FReport.Summary().SetName(QStringLiteral("Summenband"));
    FReport.PageFooter().SetName(QStringLiteral("Fussband"));
    FClient = FReport.PageHeader().AddMemo(QStringLiteral("Mandant"));
    FInfo = FReport.PageHeader().AddMemo(QStringLiteral("Infoblock"));
    FHeading = FReport.PageHeader().AddMemo(QStringLiteral("Ueberschrift"));
    FHeaderLine = FReport.PageHeader().AddLine(QStringLiteral("Kopflinie"));
    FDataLine = FReport.MasterData().AddLine(QStringLiteral("Datenlinie"));
    FVersion = FReport.PageFooter().AddMemo(QStringLiteral("Version"));
    InitLayout();
}

// AlignToBands comes last, because it needs the page width from SetPage and the band heights from
// InitBands.
void TqxfrxReport::InitLayout()
{
    ClearColumns();
    SetPage(QPageLayout::Portrait, 20.0, 10.0);
    InitBands();
    InitHeaderMemos();
    InitFooter();

    HeaderRowHeight = 0.4;
    HeaderX = 0.0;
    HeaderTop = 3.0;
    DataRowHeight = 0.4;
    DataX = 0.0;
    DataTop = 0.0;
    LineRowHeight = 0.0;
    LineX = 0.0;
    LineTop = 0.0;
    WrapColumns = false;
    AlignToBands();
}

void TqxfrxReport::SetPage(QPageLayout::Orientation orientation, double leftMm, double topMm)
{
    FReport.Page = TReportPage();
    FReport.Page.Orientation = orientation;
    FReport.Page.LeftMarginMm = leftMm;
    FReport.Page.TopMarginMm = topMm;
    FReport.Page.RightMarginMm = 10.0;
    FReport.Page.BottomMarginMm = 10.0;
}

void TqxfrxReport::InitBands()
{
    FReport.Title().HeightCm = 10.0;
    FReport.Title().Stretched = false;
    FReport.Title().Visible = false;
    // A summary grows with what it is given to show.
    FReport.Summary().HeightCm = 0.4;
    FReport.Summary().Stretched = true;
    FReport.Summary().Visible = false;
    FReport.PageHeader().HeightCm = 3.41;
    FReport.PageHeader().Stretched = false;
    FReport.PageHeader().Visible = true;
    FReport.MasterData().HeightCm = 0.4;
    FReport.MasterData().Stretched = false;
    FReport.MasterData().OutlineText.clear();
    FReport.MasterData().Visible = true;
    FReport.PageFooter().HeightCm = 0.4;
    FReport.PageFooter().Stretched = false;
    FReport.PageFooter().Visible = true;
}

// Assigning a fresh memo under the old name drops every earlier change yet keeps the object, so
// pointers to it stay good. Both lines start switched off; a caller that wants one must turn it
// on.
void TqxfrxReport::InitHeaderMemos()
{
    *FClient = TReportMemo(FClient->Name);
    FClient->AllowHtml = true;
    FClient->Font = ArialFont(10, Colors.FontColor);
    FClient->HeightCm = 1.0;
    FClient->WidthCm = 14.0;

    *FInfo = TReportMemo(FInfo->Name);
    FInfo->HAlign = TReportHAlign::Right;
    FInfo->AllowHtml = true;
    FInfo->Font = ArialFont(10, Colors.FontColor);
    FInfo->HeightCm = 1.0;
    FInfo->WidthCm = 4.0;
    FInfo->Text = QStringLiteral("[<Date>] [<Time>]\r\nSeite: [Page]");

    *FHeading = TReportMemo(FHeading->Name);
    FHeading->HAlign = TReportHAlign::Center;
    FHeading->VAlign = TReportVAlign::Center;
    FHeading->AllowHtml = true;
    FHeading->FillColor = Colors.HeaderBackground;
    FHeading->Font = ArialFont(10, Colors.FontColor);
    FHeading->FrameSides = FrameAll;
    FHeading->FrameColor = Colors.FrameColor;
    FHeading->HeightCm = 1.4;
    FHeading->TopCm = 1.2;

    for (TReportLine *line : {FHeaderLine, FDataLine}) {
        *line = TReportLine(line->Name);
        line->Color = Colors.FrameColor;
        line->Printable = false;
        line->Visible = false;
    }
}

void TqxfrxReport::InitFooter()
{
    // The reset below would wipe the text, which is set from outside, so it is carried across.
    const QString text = FVersion->Text;
    *FVersion = TReportMemo(FVersion->Name);
    FVersion->Text = text;
    FVersion->StretchToBand = true;
    FVersion->HAlign = TReportHAlign::Center;
    FVersion->VAlign = TReportVAlign::Center;
    FVersion->Expressions = false;
    FVersion->AllowHtml = true;
    FVersion->Font = ArialFont(8, Colors.FontColor);
    FVersion->FrameSides = FrameTop;
    FVersion->FrameColor = Colors.FrameColor;
}

void TqxfrxReport::AlignToBands()
{
    const double width = PrintableWidthCm();
    FInfo->LeftCm = width - FInfo->WidthCm;
    FHeading->LeftCm = 0.0;
    FHeading->WidthCm = width;
    FHeaderLine->TopCm = FReport.PageHeader().HeightCm;
    FDataLine->TopCm = FReport.MasterData().HeightCm;
    for (TReportLine *line : {FHeaderLine, FDataLine}) {
        line->LeftCm = 0.0;
        line->WidthCm = width;
    }
    FVersion->LeftCm = 0.0;
    FVersion->WidthCm = width;
}

void TqxfrxReport::ResetLayout()
{
    InitLayout();
    FReport.SetNextRecord({});
}

TReportMemo *TqxfrxReport::AddMemo(TColumnRow row, TReportHAlign align, double width)
{
    // Rounding both sides keeps summed fractions from wrapping a column that fits exactly.
    if (WrapColumns && RoundTo2(PrintableWidthCm()) < RoundTo2(width + row.X)) {
        row.Band.HeightCm += row.RowHeight;
        row.X = 0.0;
        row.Top += row.RowHeight;
    }
    TReportMemo *memo = row.Band.AddMemo(row.Prefix + QString::number(row.List.size() + 1));
    memo->Expressions = false;
    memo->AllowHtml = true;
    // Right alignment also stands for a numeric column here, so it brings the number format with
    // it.
    if (align == TReportHAlign::Right)
        memo->DisplayFormat = QStringLiteral("%2.2n");
    memo->Font = ArialFont(8, Colors.FontColor);
    memo->FrameSides = FrameAll;
    memo->FrameColor = Colors.FrameColor;
    memo->GapXCm = 0.1;
    memo->HAlign = align;
    memo->VAlign = TReportVAlign::Top;
    memo->HeightCm = row.RowHeight;
    memo->LeftCm = row.X;
    memo->TopCm = row.Top;
    memo->WidthCm = width;
    memo->WordWrap = true;
    memo->WordBreak = true;
    row.List.append(memo);
    row.X += width;
    return memo;
}

TReportMemo *TqxfrxReport::AddHeaderColumn(TReportHAlign align, const QString &caption, double width)
{
    TReportMemo *memo = AddMemo({FReport.PageHeader(), HeaderRowHeight, HeaderX, HeaderTop, FHeaderColumns,
                                 QStringLiteral("Kopfspalte")},
                                align, width);
    memo->FillColor = Colors.HeaderBackground;
    memo->Text = caption;
    return memo;
}

TReportMemo *TqxfrxReport::AddBandMemo(TColumnRow row, TReportHAlign align, double width)
{
    TReportMemo *memo = AddMemo(row, align, width);
    memo->FrameSides = FrameLeft | FrameRight;
    memo->StretchToBand = true;
    return memo;
}

TReportMemo *TqxfrxReport::AddDataColumn(TReportHAlign align, double width)
{
    return AddBandMemo({FReport.MasterData(), DataRowHeight, DataX, DataTop, FDataColumns,
                        QStringLiteral("Datenspalte")},
                       align, width);
}

TReportMemo *TqxfrxReport::AddLineMemo(TReportHAlign align, double width)
{
    return AddBandMemo({FReport.MasterData(), LineRowHeight, LineX, LineTop, FLineMemos,
                        QStringLiteral("Zeilenmemo")},
                       align, width);
}

void TqxfrxReport::AddColumn(TReportHAlign align, const QString &caption, double width)
{
    AddHeaderColumn(align, caption, width);
    AddDataColumn(align, width);
}

// Handles one row of captions at a time. A caption needing 0.9 cm in rows of 0.4 gives ceil(2.25)
// = 3 rows, so its whole row becomes 1.2 cm tall and later rows move down by 0.8.
void TqxfrxReport::FitHeaderRows()
{
    double grown = 0.0;
    for (qsizetype first = 0; first < FHeaderColumns.size();) {
        // A row is a run of memos with the same TopCm. Exact comparison works because they were
        // given the same HeaderTop, and rows further on are not shifted until their turn.
        const double top = FHeaderColumns[first]->TopCm;
        double needed = HeaderRowHeight;
        qsizetype end = first;
        for (; end < FHeaderColumns.size() && FHeaderColumns[end]->TopCm == top; ++end)
            needed = std::max(needed, TReportTextLayout::HeightCm(*FHeaderColumns[end]));
        // The slack stops a height a hair over a whole number of rows from costing one more.
        const double rows = std::ceil(needed / HeaderRowHeight - OverflowSlack);
        for (qsizetype i = first; i < end; ++i) {
            FHeaderColumns[i]->TopCm += grown;
            FHeaderColumns[i]->HeightCm = rows * HeaderRowHeight;
        }
        grown += (rows - 1.0) * HeaderRowHeight;
        first = end;
    }
    FReport.PageHeader().HeightCm += grown;
    HeaderTop += grown;
    AlignToBands();
}

void TqxfrxReport::ShowDataColumns(bool visible)
{
    for (TReportMemo *memo : std::as_const(FDataColumns))
        memo->Visible = visible;
}

void TqxfrxReport::ShowLineMemos(bool visible)
{
    for (TReportMemo *memo : std::as_const(FLineMemos))
        memo->Visible = visible;
}

// Memos leave their band before the lists are emptied, as the lists record which memos are
// columns. The running positions and band heights stay as they are; InitLayout resets those.
void TqxfrxReport::ClearColumns()
{
    for (TReportMemo *memo : std::as_const(FHeaderColumns))
        FReport.PageHeader().RemoveMemo(memo);
    for (TReportMemo *memo : std::as_const(FDataColumns))
        FReport.MasterData().RemoveMemo(memo);
    for (TReportMemo *memo : std::as_const(FLineMemos))
        FReport.MasterData().RemoveMemo(memo);
    FHeaderColumns.clear();
    FDataColumns.clear();
    FLineMemos.clear();
}

// The wider of the two rows decides: with headers up to 18.5 and data up to 18.0 on a width of
// 18.0 cm, the result is -0.5.
double TqxfrxReport::RemainingWidth() const
{
    return std::min(PrintableWidthCm() - HeaderX, PrintableWidthCm() - DataX);
}

double TqxfrxReport::RoundTo2(double value)
{
    return QString::number(value, 'f', 2).toDouble();
}

// Gives 29.7 - 1.0 - 1.0 = 27.7 cm. Columns already added are not moved, so call it before adding
// any that may wrap.
void TqxfrxReport::SetLandscape()
{
    SetPage(QPageLayout::Landscape, 10.0, 20.0);
    AlignToBands();
}

// The warning does not stop the report. Aligning again catches band heights or page values a
// caller changed through Report().
TPreparedReport TqxfrxReport::PrepareChecked()
{
    if (RemainingWidth() < -OverflowSlack)
        WarningDlg(QStringLiteral(
            "Bei der Erstellung dieses Reports trat das folgende Problem auf.\r\rDie von Ihnen ausgewählten "
            "Spalten (Spaltenbreiten) passen nicht in das Format des Reports. Einige Spalten sind somit nur "
            "teilweise oder gar nicht sichtbar."));
    AlignToBands();
    return FReport.Prepare();
}

namespace {

TqxfrxReport::TViewer &Viewer()
{
    static TqxfrxReport::TViewer viewer;
    return viewer;
}

} // namespace

void TqxfrxReport::SetViewer(TViewer viewer)
{
    Viewer() = std::move(viewer);
}

void TqxfrxReport::ShowReport(QWidget *parent)
{
    TPreparedReport pages = PrepareChecked();
    pages.Title = ReportName;
    if (Viewer()) {
        Viewer()(pages, parent);
        return;
    }
    TfrmReportPreview preview(pages, ReportName, parent);
    preview.exec();
}
