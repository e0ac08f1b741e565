#include "framework/report/treportrenderer.h"

#include "framework/report/tprintjoboptions.h"
#include "framework/report/treporttextlayout.h"

#include <QPageRanges>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>

namespace {

constexpr int PdfDpi = 300;
// Frames and lines are a hair over a quarter of a millimetre, as on paper.
constexpr double PenCm = 0.026;
// Lines of a text may stand this much closer before the last one is dropped.
constexpr double MaxSqueeze = 0.9;
// Lines that fill a memo exactly still fit when the division rounds down.
constexpr double FitSlack = 1e-6;

class TMemoPainter
{
public:
    TMemoPainter(QPainter &painter, double dotsPerCmX, double dotsPerCmY)
        : FPainter(painter), FX(dotsPerCmX), FY(dotsPerCmY)
    {
    }

    QRectF Rect(const TPreparedObject &o) const
    {
        return {o.LeftCm * FX, o.TopCm * FY, o.WidthCm * FX, o.HeightCm * FY};
    }

    void Line(const TPreparedObject &o)
    {
        FPainter.setPen(Pen(o.FrameColor));
        const QRectF r = Rect(o);
        FPainter.drawLine(r.topLeft(), r.bottomRight());
    }

    void Memo(const TPreparedObject &o)
    {
        const QRectF r = Rect(o);
        if (o.FillColor != TReportMemo::NoFill)
            FPainter.fillRect(r, TReportRenderer::ColorOf(o.FillColor));
        if (o.Scale > 0.0 && o.Scale != 1.0) {
            // The text as it was set before its page shrank, drawn smaller:
            // a smaller font in a narrower memo would break other lines.
            TPreparedObject set = o;
            set.LeftCm = 0.0;
            set.TopCm = 0.0;
            set.WidthCm /= o.Scale;
            set.HeightCm /= o.Scale;
            set.GapXCm /= o.Scale;
            set.Font.SizePt /= o.Scale;
            FPainter.save();
            FPainter.translate(r.topLeft());
            FPainter.scale(o.Scale, o.Scale);
            Text(set, Rect(set));
            FPainter.restore();
        } else {
            Text(o, r);
        }
        Frame(o, r);
    }

private:
    QPen Pen(quint32 color) const
    {
        QPen pen(TReportRenderer::ColorOf(color));
        pen.setWidthF(PenCm * FX);
        return pen;
    }

    void Frame(const TPreparedObject &o, const QRectF &r)
    {
        if (o.FrameSides == FrameNone)
            return;
        FPainter.setPen(Pen(o.FrameColor));
        if (o.FrameSides & FrameLeft)
            FPainter.drawLine(r.topLeft(), r.bottomLeft());
        if (o.FrameSides & FrameTop)
            FPainter.drawLine(r.topLeft(), r.topRight());
        if (o.FrameSides & FrameRight)
            FPainter.drawLine(r.topRight(), r.bottomRight());
        if (o.FrameSides & FrameBottom)
            FPainter.drawLine(r.bottomLeft(), r.bottomRight());
    }

    void Text(const TPreparedObject &o, const QRectF &r)
    {
        if (o.Text.isEmpty())
            return;
        // The lines are set on the reference device and drawn to scale: a
        // coarse screen breaks and cuts them where the paper does.
        const double toX = FX / TReportTextLayout::ReferenceDotsPerCm;
        const double toY = FY / TReportTextLayout::ReferenceDotsPerCm;
        const QRectF inner = r.adjusted(o.GapXCm * FX, 0.0, -o.GapXCm * FX, 0.0);
        const TReportTextLayout layout(o, inner.width() / toX, TReportTextLayout::ReferenceDevice());
        const qsizetype count = layout.Lines().size();
        const double innerHeight = inner.height() / toY;
        double pitch = layout.LineHeight();
        qsizetype shown = count;
        if (layout.Height() > innerHeight) {
            // A memo grown to its text, shrunk with its page, may have lost
            // a hair of the height its lines take now: set them a little
            // closer. Else the lines that do not fit whole stay out, the
            // first excepted: a half-drawn line is unreadable.
            if (layout.Height() * MaxSqueeze <= innerHeight)
                pitch = innerHeight / double(count);
            else
                shown = qMax<qsizetype>(1, qsizetype(innerHeight / layout.LineHeight() + FitSlack));
        }
        pitch *= toY;
        const double height = pitch * double(shown);
        double y = inner.top();
        if (o.VAlign == TReportVAlign::Center)
            y += qMax(0.0, (inner.height() - height) / 2.0);
        else if (o.VAlign == TReportVAlign::Bottom)
            y += qMax(0.0, inner.height() - height);
        // Clipping costs every memo a saved state (and a PDF a clip path):
        // only text that does not fit its memo is cut at the memo's edges.
        const bool clip = shown < count || !layout.FitsWidth();
        if (clip) {
            FPainter.save();
            FPainter.setClipRect(r);
        }
        FPainter.setPen(TReportRenderer::ColorOf(o.Font.Color));
        for (qsizetype i = 0; i < shown; ++i) {
            DrawLine(o, layout.Lines()[i], inner, y + layout.Ascent() * toY, toX);
            y += pitch;
        }
        if (clip)
            FPainter.restore();
    }

    // ToX: device pixels per pixel of the reference device the line was set on.
    void DrawLine(const TPreparedObject &o, const TReportTextLayout::TLine &line, const QRectF &inner,
                  double baseline, double toX)
    {
        // A line too wide for its memo starts at the left and is cut at its
        // end, whatever its alignment.
        const double width = line.Width * toX;
        double x = inner.left();
        const bool fits = line.Width <= inner.width() / toX;
        if (fits && o.HAlign == TReportHAlign::Right)
            x = inner.right() - width;
        else if (fits && o.HAlign == TReportHAlign::Center)
            x = inner.left() + (inner.width() - width) / 2.0;
        for (const TReportTextLayout::TRun &run : line.Runs) {
            FPainter.setFont(TReportTextLayout::Font(o, run.Bold));
            FPainter.drawText(QPointF(x, baseline), run.Text);
            x += run.Width * toX;
        }
    }

    QPainter &FPainter;
    double FX;
    double FY;
};

} // namespace

QColor TReportRenderer::ColorOf(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

QString TReportRenderer::FontFamily(const QString &family)
{
    if (family.compare(QStringLiteral("Arial"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    return family;
}

void TReportRenderer::RenderPage(QPainter &painter, const TPreparedReport::TPage &page, double dotsPerCmX,
                                 double dotsPerCmY, bool preview)
{
    TMemoPainter memos(painter, dotsPerCmX, dotsPerCmY);
    for (const TPreparedObject &o : page) {
        if (!o.Printable && !preview)
            continue;
        if (o.Kind == TPreparedObject::TKind::Line)
            memos.Line(o);
        else
            memos.Memo(o);
    }
}

namespace {

// The odd or even pages the clerk chose in the print dialog. The dialog
// assumes that the program sends only the pages from its first one on and
// that the scheduler counts the pages it is sent: from an even first page
// it turns odd into even and back. The program picks among the report's
// own page numbers, so it turns them back.
TReportRenderer::TPageSet ChosenPageSet(const QPrinter &printer)
{
    const QString set = TPrintJobOptions::Value(printer, QStringLiteral("page-set"));
    TReportRenderer::TPageSet chosen = TReportRenderer::TPageSet::All;
    if (set == QLatin1String("odd"))
        chosen = TReportRenderer::TPageSet::Odd;
    else if (set == QLatin1String("even"))
        chosen = TReportRenderer::TPageSet::Even;
    else
        return chosen;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() % 2 == 0)
        chosen = chosen == TReportRenderer::TPageSet::Odd ? TReportRenderer::TPageSet::Even
                                                          : TReportRenderer::TPageSet::Odd;
    return chosen;
}

} // namespace

TReportRenderer::TPageChoice TReportRenderer::ChosenPages(const QPagedPaintDevice &device, qsizetype currentPage)
{
    TPageChoice choice;
    const auto *printer = dynamic_cast<const QPrinter *>(&device);
    if (!printer)
        return choice;
    switch (printer->printRange()) {
    case QPrinter::PageRange:
        choice.Ranges = printer->pageRanges();
        break;
    case QPrinter::CurrentPage:
        choice.Current = true;
        choice.CurrentPage = currentPage;
        break;
    default:
        // A list of pages such as "2-3, 5" the dialog leaves to the scheduler.
        choice.Ranges = QPageRanges::fromString(TPrintJobOptions::Value(*printer, QStringLiteral("page-ranges")));
        break;
    }
    choice.Set = ChosenPageSet(*printer);
    return choice;
}

QList<qsizetype> TReportRenderer::TPageChoice::Pages(qsizetype count) const
{
    QList<qsizetype> pages;
    for (qsizetype page = 0; page < count; ++page) {
        // Ranges such as "2-3, 5" and the odd and even pages count from 1.
        const bool odd = page % 2 == 0;
        if (Current && page != qBound(qsizetype(0), CurrentPage, count - 1))
            continue;
        if (!Ranges.isEmpty() && !Ranges.contains(int(page) + 1))
            continue;
        if ((Set == TPageSet::Odd && !odd) || (Set == TPageSet::Even && odd))
            continue;
        pages << page;
    }
    return pages;
}

QString TReportRenderer::TPageChoice::NothingToPrint(qsizetype count) const
{
    const QString pages = count == 1 ? QStringLiteral("eine Seite") : QStringLiteral("%1 Seiten").arg(count);
    if (!Ranges.isEmpty() && Ranges.firstPage() > count)
        return QStringLiteral("Der Report hat nur %1; die Seiten %2 gibt es darin nicht.")
            .arg(pages, Ranges.toString());
    const QString chosen = Ranges.isEmpty() ? QString() : QStringLiteral(" %1").arg(Ranges.toString());
    if (Set == TPageSet::Odd)
        return QStringLiteral("Unter den gewählten Seiten%1 ist keine ungerade.").arg(chosen);
    if (Set == TPageSet::Even)
        return QStringLiteral("Unter den gewählten Seiten%1 ist keine gerade.").arg(chosen);
    return QStringLiteral("Der Report hat keine Seite.");
}

QList<qsizetype> TReportRenderer::PrintedPages(const QPagedPaintDevice &device, qsizetype count,
                                               qsizetype currentPage)
{
    QList<qsizetype> once = ChosenPages(device, currentPage).Pages(count);
    int copies = 1;
    bool collate = true;
    bool reverse = false;
    if (const auto *printer = dynamic_cast<const QPrinter *>(&device)) {
        if (!printer->supportsMultipleCopies())
            copies = qMax(1, printer->copyCount());
        collate = printer->collateCopies();
        reverse = printer->pageOrder() == QPrinter::LastPageFirst;
    }
    if (reverse)
        std::reverse(once.begin(), once.end());
    QList<qsizetype> pages;
    for (int copy = 0; copy < copies && collate; ++copy)
        pages << once;
    for (qsizetype i = 0; i < once.size() && !collate; ++i)
        pages << QList<qsizetype>(copies, once[i]);
    return pages;
}

void TReportRenderer::LeaveNoPagesToServer(QPrinter &printer)
{
    TPrintJobOptions::Remove(printer, {QStringLiteral("page-ranges"), QStringLiteral("page-set")});
}

TPreparedReport TReportRenderer::OnDevicePaper(const TPreparedReport &report, QPagedPaintDevice &device)
{
    // Without margins the paper is the report's page whole: the pages carry
    // their own margins.
    if (device.setPageLayout(QPageLayout(report.Paper.Size, report.Paper.Orientation, QMarginsF(),
                                         QPageLayout::Millimeter)))
        return report;
    // A printer refuses margins below those it can print, and keeps its
    // own paper when it has not the report's. It tells its margins for the
    // paper held upright; a landscape page is turned on it, and either way
    // round, so it keeps the larger of each two opposite margins.
    device.setPageOrientation(QPageLayout::Portrait);
    device.setPageSize(report.Paper.Size);
    QPageLayout upright = device.pageLayout();
    upright.setUnits(QPageLayout::Millimeter);
    QMarginsF least = upright.minimumMargins();
    if (report.Paper.Orientation == QPageLayout::Landscape) {
        const double sides = std::max(least.top(), least.bottom());
        const double ends = std::max(least.left(), least.right());
        least = QMarginsF(sides, ends, sides, ends);
    }
    device.setPageOrientation(report.Paper.Orientation);
    const QPageLayout layout = device.pageLayout();
    TReportPage paper = report.Paper;
    paper.Size = layout.pageSize();
    paper.Orientation = layout.orientation();
    paper.LeftMarginMm = std::max(paper.LeftMarginMm, least.left());
    paper.TopMarginMm = std::max(paper.TopMarginMm, least.top());
    paper.RightMarginMm = std::max(paper.RightMarginMm, least.right());
    paper.BottomMarginMm = std::max(paper.BottomMarginMm, least.bottom());
    return report.OnPaper(paper);
}

bool TReportRenderer::Render(const TPreparedReport &report, QPagedPaintDevice &device, bool preview,
                             qsizetype currentPage)
{
    auto *printer = dynamic_cast<QPrinter *>(&device);
    QList<qsizetype> pages;
    if (preview) {
        for (qsizetype i = 0; i < report.Pages.size(); ++i)
            pages << i;
    } else {
        pages = PrintedPages(device, report.Pages.size(), currentPage);
    }
    // The program sends the chosen pages only: a scheduler told to pick
    // again would pick by their places in what it is sent.
    if (printer && !preview)
        LeaveNoPagesToServer(*printer);
    if (pages.isEmpty())
        return false;
    if (printer)
        printer->setFullPage(true);
    const TPreparedReport onPaper = OnDevicePaper(report, device);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0 && !device.newPage())
            return false;
        RenderPage(painter, onPaper.Pages[pages[i]], device.logicalDpiX() / 2.54, device.logicalDpiY() / 2.54,
                   preview);
    }
    return painter.end();
}

QImage TReportRenderer::RenderImage(const TPreparedReport &report, qsizetype page, double dotsPerCm)
{
    const QSize size(qRound(report.Paper.PaperWidthMm() / 10.0 * dotsPerCm),
                     qRound(report.Paper.PaperHeightMm() / 10.0 * dotsPerCm));
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dotsPerCm * 100.0));
    image.setDotsPerMeterY(qRound(dotsPerCm * 100.0));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    RenderPage(painter, report.Pages.at(page), dotsPerCm, dotsPerCm, true);
    return image;
}

bool TReportRenderer::SavePdf(const TPreparedReport &report, const QString &fileName)
{
    QPdfWriter writer(fileName);
    writer.setResolution(PdfDpi);
    writer.setTitle(report.Title);
    return Render(report, writer);
}
