#pragma once
// A list report built in code: a page header with the client, the date and
// page, a heading and a row of column captions; a data band whose line is a
// row of column memos or one memo across (the line memos); a page footer.
// The column methods add memos at running x positions; the layout values say
// where the next one goes. Lengths in centimetres, margins in millimetres,
// colours 0x00BBGGRR. The report owns every object; the pointers the methods
// return stay valid until ClearColumns, ResetLayout or destruction.

#include "framework/report/treport.h"

#include <QList>

#include <functional>

class QWidget;

struct TqxfrxColors
{
    quint32 HeaderBackground = 0xF4F2F0;
    quint32 FontColor = 0x000000;
    quint32 FrameColor = 0x707070;
    quint32 PersonRowBackground = 0xE0F0E0;
    quint32 NoFill = TReportMemo::NoFill;
};

class TqxfrxReport
{
public:
    // One centimetre in the report pack's pixels.
    static constexpr double PixelsPerCm = 37.7953;

    TqxfrxReport();
    virtual ~TqxfrxReport() = default;
    TqxfrxReport(const TqxfrxReport &) = delete;
    TqxfrxReport &operator=(const TqxfrxReport &) = delete;

    // Clears the columns and puts page, bands, memos and layout values back
    // to the defaults, in the colours set now.
    virtual void InitLayout();
    // InitLayout, and the data band no longer asks anyone for data lines.
    void ResetLayout();

    TReportMemo *AddHeaderColumn(TReportHAlign align, const QString &caption, double width);
    TReportMemo *AddDataColumn(TReportHAlign align, double width);
    TReportMemo *AddLineMemo(TReportHAlign align, double width);
    void AddColumn(TReportHAlign align, const QString &caption, double width);

    // The memo at Index of the data-row or line list; nullptr outside it.
    TReportMemo *GetDataColumn(qsizetype index) const { return FDataColumns.value(index); }
    TReportMemo *GetLineMemo(qsizetype index) const { return FLineMemos.value(index); }
    qsizetype DataColumnCount() const { return FDataColumns.size(); }
    const QList<TReportMemo *> &HeaderColumns() const { return FHeaderColumns; }

    // Makes every row of column captions as many rows tall as its longest
    // caption needs in its column's width, so that each caption shows whole;
    // the page header and the rows below grow down by as much. Call it once,
    // after the last header column.
    void FitHeaderRows();

    void ShowDataColumns(bool visible);
    void ShowLineMemos(bool visible);
    void ClearColumns();

    double PrintableWidthCm() const { return FReport.Page.PrintableWidthCm(); }
    double PrintableWidth() const { return PrintableWidthCm() * PixelsPerCm; }
    // Below zero when the columns overflow the printable width.
    double RemainingWidth() const;
    static double RoundTo2(double value);

    void SetLandscape();
    // Warns (one OK button) when the columns do not fit, then prepares.
    TPreparedReport PrepareChecked();

    // Prepares (PrepareChecked) and shows the pages modally in the preview
    // window, or hands them to the viewer set with SetViewer.
    void ShowReport(QWidget *parent = nullptr);
    using TViewer = std::function<void(const TPreparedReport &pages, QWidget *parent)>;
    // Empty: the preview window. Tests record the pages instead.
    static void SetViewer(TViewer viewer);

    TReport &Report() { return FReport; }
    TReportMemo &ClientMemo() { return *FClient; }
    TReportMemo &InfoMemo() { return *FInfo; }
    TReportMemo &Heading() { return *FHeading; }
    TReportLine &HeaderLine() { return *FHeaderLine; }
    TReportLine &DataLine() { return *FDataLine; }
    TReportMemo &VersionMemo() { return *FVersion; }
    TReportBand &DataBand() { return FReport.MasterData(); }

    TqxfrxColors Colors;
    QString ReportName;

    double HeaderRowHeight = 0.0;
    double HeaderX = 0.0;
    double HeaderTop = 0.0;
    double DataRowHeight = 0.0;
    double DataX = 0.0;
    double DataTop = 0.0;
    double LineRowHeight = 0.0;
    double LineX = 0.0;
    double LineTop = 0.0;
    bool WrapColumns = false;

private:
    struct TColumnRow
    {
        TReportBand &Band;
        double RowHeight;
        double &X;
        double &Top;
        QList<TReportMemo *> &List;
        QString Prefix;
    };

    TReportMemo *AddMemo(TColumnRow row, TReportHAlign align, double width);
    // A memo of the data band: framed left and right, as tall as the band.
    TReportMemo *AddBandMemo(TColumnRow row, TReportHAlign align, double width);
    // A4 in Orientation; right and bottom margins are always 10 mm.
    void SetPage(QPageLayout::Orientation orientation, double leftMm, double topMm);
    void InitBands();
    void InitHeaderMemos();
    void InitFooter();
    // Places the objects that follow their band's width or bottom.
    void AlignToBands();

    TReport FReport;
    TReportMemo *FClient = nullptr;
    TReportMemo *FInfo = nullptr;
    TReportMemo *FHeading = nullptr;
    TReportLine *FHeaderLine = nullptr;
    TReportLine *FDataLine = nullptr;
    TReportMemo *FVersion = nullptr;
    QList<TReportMemo *> FHeaderColumns;
    QList<TReportMemo *> FDataColumns;
    QList<TReportMemo *> FLineMemos;
};
