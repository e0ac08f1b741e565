#pragma once
// A plain-text printout: Lines one below the other on as many pages as they
// need, each page headed by HeaderText, "Seite n von m" (with PageNumbers) and
// the centred Title. Lines wider than the print rectangle are wrapped after a
// tab, blank, "-" or "." outside quoted text; a line without such a place is
// split where it overflows.
//
// Print prints on the current printer: the device that the process-wide
// printer setup answers, by default CurrentPrinter() after the print dialog
// (see SetPrinterSetup). PrintTo prints on any paged device (a QPdfWriter, a
// QPrinter) without asking anyone.
//
// Every page holds at least one line, however small the page or large the
// font, so a printout always ends.

#include <QFont>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class QFontMetrics;
class QPagedPaintDevice;
class QPainter;
class QPrinter;

class TSimplePrinter
{
public:
    // The pages a printout has, for the print dialog to offer: 1 to Count,
    // Current (1-based) the one shown. A Count of 0: not known before the
    // device is chosen, no range offered.
    struct TPrintPages
    {
        int Count = 0;
        int Current = 0;
    };

    // Stands for the current printer and its print dialog: answers the device
    // to print on, after asking the user when ShowDialog is set, or null when
    // the user cancelled. The device stays the setup's and must live until
    // the printout is done.
    using TPrinterSetup = std::function<QPagedPaintDevice *(bool ShowDialog, const TPrintPages &Pages)>;

    TSimplePrinter();

    QStringList Lines;
    QString HeaderText;
    QString Title;
    QFont Font;
    // One point larger than Font, bold.
    QFont TitleFont;
    // Millimetres from the edges of the paper.
    int MarginLeft = 15;
    int MarginTop = 15;
    int MarginRight = 15;
    int MarginBottom = 15;
    bool PageNumbers = false;
    bool ShowPrintDialog = true;

    // Nothing when Lines is empty or the print dialog was cancelled. Throws
    // Exception when no printer is set up or the device cannot be printed on.
    void Print();
    // Prints on Device, as a job named Title; throws Exception when it cannot
    // be printed on.
    void PrintTo(QPagedPaintDevice &Device);

    // The rectangle the text goes into, in the device's painter coordinates:
    // the margins measured from the paper's edges, kept inside the printable area.
    QRect PrintRect(const QPagedPaintDevice &Device) const;
    // Height of one printed line (font height plus external leading), at least 1.
    int LineHeight(const QPagedPaintDevice &Device) const;
    // Body lines per page below the three lines of the page header; at least 1.
    int LinesPerPage(const QPagedPaintDevice &Device) const;
    // Lines wrapped to the width of the print rectangle, page by page.
    QList<QStringList> Paginate(const QPagedPaintDevice &Device) const;

    // Every line of Lines narrower than Width in Metrics.
    QStringList WrapLines(const QFontMetrics &Metrics, int Width) const;

    static QString PageNumberText(int Page, int PageCount);

    // The printer setup that Print uses; an empty one means no printer.
    static void SetPrinterSetup(TPrinterSetup Setup);
    static const TPrinterSetup &PrinterSetup();

    // The process's printer, kept with the settings of its last print dialog
    // until the application ends. User-interface thread only.
    static QPrinter &CurrentPrinter();
    // The default setup: CurrentPrinter(), after the print dialog when
    // ShowDialog. Each printout starts from all pages, one copy, collated,
    // first page first, and no job options of an earlier one; the printer
    // keeps its queue and paper. The dialog opens with all its options in
    // view and offers Pages (all of them, a range, the current page) and
    // copies; the printer keeps the choice for the printout.
    static QPagedPaintDevice *SystemPrinterSetup(bool ShowDialog, const TPrintPages &Pages);

private:
    void PrintPageHeader(QPainter &Painter, const QRect &Rect, int LineHeight, int Page, int PageCount) const;
};
