#pragma once
// Paints prepared pages with QPainter: onto any paged device (printer, PDF),
// page after page, or one page onto an image. Centimetres go through the
// device's resolution; colours are 0x00BBGGRR, TReportMemo::NoFill paints no
// background; "Arial" is drawn as Liberation Sans. Text is set at print
// resolution on every device, so that preview, printer and PDF show the
// same lines. Text too tall for its memo prints only the lines that fit
// whole (the first always); a line too wide prints from the left, cut at
// the memo's right edge.

#include "framework/report/tpreparedreport.h"

#include <QImage>
#include <QPageRanges>

class QPagedPaintDevice;
class QPainter;
class QPrinter;

class TReportRenderer
{
public:
    // Sets the device to the report's paper and orientation (see
    // OnDevicePaper) and paints the pages PrintedPages gives (CurrentPage
    // 0-based), each chosen page once however the print dialog passed the
    // choice; a printer's job then leaves no choice of pages to the
    // scheduler. Preview shows every page and the objects that are not
    // printable too. False when the device could not be opened or there is
    // no page to print (ChosenPages tells why).
    [[nodiscard]] static bool Render(const TPreparedReport &report, QPagedPaintDevice &device,
                                     bool preview = false, qsizetype currentPage = 0);

    enum class TPageSet { All, Odd, Even };
    // The pages a print dialog chose: a range (all when empty) or the page
    // shown, and among them all, the odd or the even ones.
    struct TPageChoice
    {
        QPageRanges Ranges;
        bool Current = false;
        qsizetype CurrentPage = 0;
        TPageSet Set = TPageSet::All;

        // The chosen pages (0-based) of a report of Count pages, ascending.
        QList<qsizetype> Pages(qsizetype count) const;
        // Why a report of Count pages has none of the chosen pages, in German.
        QString NothingToPrint(qsizetype count) const;
    };
    // What the printer's dialog chose, also where it left the range or the
    // odd or even pages to the CUPS scheduler; any other device: all pages.
    static TPageChoice ChosenPages(const QPagedPaintDevice &device, qsizetype currentPage);
    // The pages (0-based) a report of Count pages puts on Device, in order:
    // on a printer those its print dialog chose (see ChosenPages), last
    // first when asked, and each copy the printer does not make itself
    // (collated or page by page); on any other device each page once.
    static QList<qsizetype> PrintedPages(const QPagedPaintDevice &device, qsizetype count, qsizetype currentPage);
    // Takes the range and the odd or even pages out of the job's options.
    static void LeaveNoPagesToServer(QPrinter &printer);
    // Sets Device to the report's paper and orientation and answers the pages
    // as they go on it. A device that takes the paper without margins gets
    // the pages unchanged. A printer keeps margins it cannot print on, and
    // its own paper when it has not the report's: there the pages move
    // inside its margins and shrink evenly where they do not fit, as on
    // paper set up in the preview, so that nothing is cut.
    static TPreparedReport OnDevicePaper(const TPreparedReport &report, QPagedPaintDevice &device);
    // Page (0-based) as an image of the paper at DotsPerCm, white behind.
    static QImage RenderImage(const TPreparedReport &report, qsizetype page, double dotsPerCm);
    // Writes every page as a PDF file titled with the report's title; false
    // when it could not be written.
    [[nodiscard]] static bool SavePdf(const TPreparedReport &report, const QString &fileName);

    // Paints one page; the painter's unit is the device pixel.
    static void RenderPage(QPainter &painter, const TPreparedReport::TPage &page, double dotsPerCmX,
                           double dotsPerCmY, bool preview);

    static QColor ColorOf(quint32 bgr);
    static QString FontFamily(const QString &family);
};
