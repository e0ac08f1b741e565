/*
 * Prints plain text lines with a header, a title and page numbers on a paged device. Print asks
 * the installed printer setup for a device and passes it to PrintTo, which wraps and paginates the
 * lines for that device before it paints page by page. Margins, line height and wrapping are all
 * measured with the device's own resolution, so the same text can break differently on another
 * one. The setup function and the QPrinter are shared by the whole program.
 */
#include "framework/messages/tsimpleprinter.h"

#include "framework/report/tprintjoboptions.h"
#include "platform/vcl/exception.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace {

// A static inside the function is initialised at the first call, so the setup can be replaced from
// other static initialisers too.
TSimplePrinter::TPrinterSetup &CurrentSetup()
{
    static TSimplePrinter::TPrinterSetup setup = &TSimplePrinter::SystemPrinterSetup;
    return setup;
}

QPrinter *&PrinterInstance()
{
    static QPrinter *printer = nullptr;
    return printer;
}

// A printer must go before the application object does.
void FreePrinter()
{
    // Resetting the pointer keeps it from dangling; CurrentPrinter would create a new printer
    // after this.
    delete PrinterInstance();
    PrinterInstance() = nullptr;
}

// The dialog opens with copies, collation, order and the odd or even pages
// folded away below a button, where the clerk does not see what he prints.
// The button is the one of its buttons that resets; pressed before the
// dialog shows, it unfolds them.
void ShowAllOptions(QPrintDialog &dialog)
{
    for (QDialogButtonBox *box : dialog.findChildren<QDialogButtonBox *>()) {
        for (QAbstractButton *button : box->buttons()) {
            if (box->buttonRole(button) == QDialogButtonBox::ResetRole)
                button->click();
        }
    }
}

bool IsBreakChar(QChar c)
{
    return c == QLatin1Char('\t') || c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('.');
}

bool IsQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

// Index of the last break character among the first Count characters that
// is not inside quotes; -1 when there is none.
int LastBreak(const QString &line, int count)
{
    int result = -1;
    QChar quote;
    for (int i = 0; i < count; ++i) {
        const QChar c = line.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (IsQuote(c)) {
            quote = c;
        } else if (IsBreakChar(c)) {
            result = i;
        }
    }
    return result;
}

// The number of leading characters of Line that are narrower than Width.
int FittingLength(const QFontMetrics &metrics, const QString &line, int width)
{
    int low = 0;
    int high = int(line.size());
    while (low < high) {
        // Rounded up so that the range shrinks each time: with low 4 and high 5, rounding down
        // would give 4 again and the loop would not end.
        const int mid = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(line.left(mid)) < width)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

// For example, 20 mm at 600 dpi are 472.4 dots, rounded to 472.
int MillimetresToDots(int dpi, int millimetres)
{
    return int(std::lround(dpi * millimetres / 25.4));
}

} // namespace

TSimplePrinter::TSimplePrinter() : Font(QStringLiteral("Tahoma"), 8)
{
    TitleFont = Font;
    TitleFont.setPointSize(Font.pointSize() + 1);
    TitleFont.setBold(true);
}

void TSimplePrinter::Print()
{
    // Without lines nothing is printed and no dialog appears.
    if (Lines.isEmpty())
        return;
    if (!CurrentSetup())
        throw Exception(QStringLiteral("Es ist kein Drucker eingerichtet."));
    // nullptr means that no printout is wanted, as after a cancelled dialog, and is not an error.
    QPagedPaintDevice *device = CurrentSetup()(ShowPrintDialog, TPrintPages());
    if (device)
        PrintTo(*device);
}

void TSimplePrinter::PrintTo(QPagedPaintDevice &Device)
{
    const QList<QStringList> pages = Paginate(Device);
    const QRect rect = PrintRect(Device);
    const int lineHeight = LineHeight(Device);
    // The title has to be set before the painter begins, since that starts the document.
    if (auto *pdf = dynamic_cast<QPdfWriter *>(&Device))
        pdf->setTitle(Title);
    else if (auto *printer = dynamic_cast<QPrinter *>(&Device))
        printer->setDocName(Title);

    QPainter painter;
    if (!painter.begin(&Device))
        throw Exception(QStringLiteral("Der Druck konnte nicht begonnen werden."));
    painter.setBrush(Qt::NoBrush);
    painter.setBackgroundMode(Qt::TransparentMode);
    for (int page = 0; page < pages.size(); ++page) {
        // The device starts on its first page, so a new one is needed only between pages.
        if (page > 0)
            Device.newPage();
        PrintPageHeader(painter, rect, lineHeight, page + 1, int(pages.size()));
        // Font and clipping apply to the text block only; restore lifts the clipping before the
        // next page header is drawn.
        painter.save();
        painter.setFont(Font);
        painter.setClipRect(rect);
        // The first line holds header text and page number, the second the title, and the third
        // stays empty. LinesPerPage subtracts the same three lines, so both must change together.
        int y = rect.top() + 3 * lineHeight;
        for (const QString &line : pages.at(page)) {
            painter.drawText(QRect(rect.left(), y, rect.width(), lineHeight),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextExpandTabs, line);
            y += lineHeight;
        }
        painter.restore();
    }
    painter.end();
}

void TSimplePrinter::PrintPageHeader(QPainter &Painter, const QRect &Rect, int LineHeight, int Page,
                                     int PageCount) const
{
    const int flags = Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
    const QRect firstLine(Rect.left(), Rect.top(), Rect.width(), LineHeight);
    Painter.setFont(Font);
    if (!HeaderText.isEmpty())
        Painter.drawText(firstLine, flags | Qt::AlignLeft, HeaderText);
    if (PageNumbers)
        Painter.drawText(firstLine, flags | Qt::AlignRight, PageNumberText(Page, PageCount));
    Painter.setFont(TitleFont);
    Painter.drawText(firstLine.translated(0, LineHeight), flags | Qt::AlignHCenter, Title);
}

// Margins count from the paper's edge, but painting starts at the printable area, so its offset is
// subtracted. With a margin of 472 dots and an unprintable edge of 100, the text begins at 372.
QRect TSimplePrinter::PrintRect(const QPagedPaintDevice &Device) const
{
    const int dpiX = Device.logicalDpiX();
    const int dpiY = Device.logicalDpiY();
    const QPageLayout layout = Device.pageLayout();
    // A layout converts with one resolution at a time; the horizontal values come from the X
    // rectangles and the vertical ones from the Y rectangles.
    const QRect paperX = layout.fullRectPixels(dpiX);
    const QRect paperY = layout.fullRectPixels(dpiY);
    // The painter's origin is the top-left corner of the printable area.
    const QRect printableX = layout.paintRectPixels(dpiX);
    const QRect printableY = layout.paintRectPixels(dpiY);
    const int left = MillimetresToDots(dpiX, MarginLeft) - printableX.left();
    const int top = MillimetresToDots(dpiY, MarginTop) - printableY.top();
    const int right = paperX.width() - MillimetresToDots(dpiX, MarginRight) - printableX.left();
    const int bottom = paperY.height() - MillimetresToDots(dpiY, MarginBottom) - printableY.top();
    // A margin narrower than the unprintable edge would give a position outside the area and is
    // clamped to it. QRect takes its second corner as inclusive, hence the - 1.
    return QRect(QPoint(std::max(left, 0), std::max(top, 0)),
                 QPoint(std::min(right, printableX.width() - 1), std::min(bottom, printableY.height() - 1)));
}

int TSimplePrinter::LineHeight(const QPagedPaintDevice &Device) const
{
    return std::max(1, QFontMetrics(Font, &Device).lineSpacing());
}

// A height of 6000 with lines of 100 leaves 60 - 3 = 57 lines. The minimum of 1 matters to
// Paginate, whose loop would not advance with a step of 0.
int TSimplePrinter::LinesPerPage(const QPagedPaintDevice &Device) const
{
    return std::max(1, PrintRect(Device).height() / LineHeight(Device) - 3);
}

QList<QStringList> TSimplePrinter::Paginate(const QPagedPaintDevice &Device) const
{
    const QStringList wrapped = WrapLines(QFontMetrics(Font, &Device), PrintRect(Device).width());
    const int perPage = LinesPerPage(Device);
    QList<QStringList> pages;
    // With 57 lines a page, 120 wrapped lines give pages of 57, 57 and 6.
    for (int first = 0; first < wrapped.size(); first += perPage)
        pages << wrapped.mid(first, perPage);
    return pages;
}

QStringList TSimplePrinter::WrapLines(const QFontMetrics &Metrics, int Width) const
{
    QStringList result;
    // Each line is a copy that gets used up below; Lines itself stays unchanged for another
    // printout.
    for (QString line : Lines) {
        const bool empty = line.isEmpty();
        while (!line.isEmpty() && Metrics.horizontalAdvance(line) >= Width) {
            // At least one character is taken even if it is too wide, otherwise the loop would
            // never end.
            const int fitting = std::max(1, FittingLength(Metrics, line, Width));
            const int lastBreak = LastBreak(line, fitting);
            // The break character stays at the end of the upper line: a break at index 9 puts ten
            // characters there. Without a break the line is cut where it stops fitting.
            const int length = lastBreak >= 0 ? lastBreak + 1 : fitting;
            result << line.left(length);
            line.remove(0, length);
        }
        // Blank lines in the input are kept, but a line used up completely by the loop adds no
        // blank one.
        if (empty || !line.isEmpty())
            result << line;
    }
    return result;
}

QString TSimplePrinter::PageNumberText(int Page, int PageCount)
{
    return QStringLiteral("Seite %1 von %2").arg(Page).arg(PageCount);
}

// Applies to every later printout in the program. An empty function makes Print raise its
// exception.
void TSimplePrinter::SetPrinterSetup(TPrinterSetup Setup)
{
    CurrentSetup() = std::move(Setup);
}

const TSimplePrinter::TPrinterSetup &TSimplePrinter::PrinterSetup()
{
    return CurrentSetup();
}

// Created at the first use, and the clean-up is registered in the same step, so it is registered
// once for each printer created.
QPrinter &TSimplePrinter::CurrentPrinter()
{
    if (!PrinterInstance()) {
        PrinterInstance() = new QPrinter(QPrinter::HighResolution);
        qAddPostRoutine(FreePrinter);
    }
    return *PrinterInstance();
}

// The result is the shared printer and stays owned by this unit; callers must not delete it.
// nullptr means the dialog was cancelled.
QPagedPaintDevice *TSimplePrinter::SystemPrinterSetup(bool ShowDialog, const TPrintPages &Pages)
{
    QPrinter &printer = CurrentPrinter();
    // The printer keeps the queue and the paper of the last print; which
    // pages, how many copies and in what order are each printout's own, so
    // that a print after one of two copies backwards prints once, forwards.
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(0, 0);
    printer.setCopyCount(1);
    printer.setCollateCopies(true);
    printer.setPageOrder(QPrinter::FirstPageFirst);
    TPrintJobOptions::Clear(printer);
    if (ShowDialog) {
        QPrintDialog dialog(&printer, QApplication::activeWindow());
        ShowAllOptions(dialog);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        // Choosing pages needs a known page count, and the current page needs a known position as
        // well.
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, Pages.Count > 0);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, Pages.Count > 0 && Pages.Current > 0);
        if (Pages.Count > 0) {
            dialog.setMinMax(1, Pages.Count);
            // The range starts out as the whole document, 1 to Count.
            printer.setFromTo(1, Pages.Count);
        }
        if (dialog.exec() != QDialog::Accepted)
            return nullptr;
    }
    return &printer;
}
