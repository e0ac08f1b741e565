#include "framework/report/treportrenderer.h"

#include "framework/report/treportmarkup.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace {

constexpr int PdfDpi = 300;
// Frames and lines are a hair over a quarter of a millimetre, as on paper.
constexpr double PenCm = 0.026;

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
        Text(o, r);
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

    QFont Font(const TPreparedObject &o, bool bold) const
    {
        QFont font(TReportRenderer::FontFamily(o.Font.Family));
        font.setPointSizeF(o.Font.SizePt);
        font.setBold(bold);
        return font;
    }

    // A printed line: words (with their trailing space) of either weight.
    using TWords = QList<TMarkupRun>;

    QList<TWords> Wrapped(const TPreparedObject &o, const TMarkupLine &line, double width) const
    {
        QList<TWords> out(1);
        double used = 0.0;
        for (const TMarkupRun &run : line) {
            const QFontMetricsF fm(Font(o, run.Bold), FPainter.device());
            qsizetype start = 0;
            while (start < run.Text.size()) {
                qsizetype end = run.Text.indexOf(u' ', start);
                end = end < 0 ? run.Text.size() : end + 1;
                const QString word = run.Text.sliced(start, end - start);
                const double w = fm.horizontalAdvance(word.trimmed());
                if (o.WordWrap && used > 0.0 && used + w > width) {
                    out.append(TWords());
                    used = 0.0;
                }
                out.back().append({word, run.Bold});
                used += fm.horizontalAdvance(word);
                start = end;
            }
        }
        return out;
    }

    void Text(const TPreparedObject &o, const QRectF &r)
    {
        if (o.Text.isEmpty())
            return;
        const QRectF inner = r.adjusted(o.GapXCm * FX, 0.0, -o.GapXCm * FX, 0.0);
        QList<TWords> lines;
        for (const TMarkupLine &line : ParseMemoMarkup(o.Text, o.AllowHtml, o.Font.Bold))
            lines += Wrapped(o, line, inner.width());
        const QFontMetricsF fm(Font(o, o.Font.Bold), FPainter.device());
        const double block = fm.height() * lines.size();
        double y = inner.top();
        if (o.VAlign == TReportVAlign::Center)
            y += (inner.height() - block) / 2.0;
        else if (o.VAlign == TReportVAlign::Bottom)
            y += inner.height() - block;
        FPainter.save();
        FPainter.setClipRect(r);
        FPainter.setPen(TReportRenderer::ColorOf(o.Font.Color));
        for (const TWords &words : lines) {
            DrawLine(o, words, inner, y + fm.ascent());
            y += fm.height();
        }
        FPainter.restore();
    }

    void DrawLine(const TPreparedObject &o, TWords words, const QRectF &inner, double baseline)
    {
        // The space that ended a wrapped line takes no room at its end.
        if (!words.isEmpty())
            while (words.back().Text.endsWith(u' '))
                words.back().Text.chop(1);
        double width = 0.0;
        for (const TMarkupRun &w : words)
            width += QFontMetricsF(Font(o, w.Bold), FPainter.device()).horizontalAdvance(w.Text);
        double x = inner.left();
        if (o.HAlign == TReportHAlign::Right)
            x = inner.right() - width;
        else if (o.HAlign == TReportHAlign::Center)
            x = inner.left() + (inner.width() - width) / 2.0;
        for (const TMarkupRun &w : words) {
            const QFont font = Font(o, w.Bold);
            FPainter.setFont(font);
            FPainter.drawText(QPointF(x, baseline), w.Text);
            x += QFontMetricsF(font, FPainter.device()).horizontalAdvance(w.Text);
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

bool TReportRenderer::Render(const TPreparedReport &report, QPagedPaintDevice &device, bool preview)
{
    if (auto *printer = dynamic_cast<QPrinter *>(&device))
        printer->setFullPage(true);
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), report.Paper.Orientation, QMarginsF(),
                                     QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    for (qsizetype i = 0; i < report.Pages.size(); ++i) {
        if (i > 0 && !device.newPage())
            return false;
        RenderPage(painter, report.Pages[i], device.logicalDpiX() / 2.54, device.logicalDpiY() / 2.54,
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
    return Render(report, writer);
}
