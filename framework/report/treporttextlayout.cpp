/*
 * Breaks a memo's text into lines and measures them in pixels of one device. The constructor does
 * the work: the markup parser supplies the lines, Measured gives their runs widths, and under word
 * wrap a line too wide goes through Wrapped, whose parts are measured again. Wrapped asks Break
 * where to cut an overlong word, and Break falls back on FittingLength. HeightCm runs the same
 * layout on the reference device to tell how tall a text is.
 */
#include "framework/report/treporttextlayout.h"

#include "framework/report/tgermanhyphenation.h"
#include "framework/report/treportrenderer.h"

#include <QFontMetricsF>
#include <QImage>

#include <algorithm>

TReportTextLayout::TReportTextLayout(const TReportMemo &memo, double innerWidth, QPaintDevice *device)
    : FMemo(memo), FInnerWidth(innerWidth), FDevice(device)
{
    // Set before the return for empty text, so ascent and line height hold without lines too. Bold
    // runs do not change them: they come from the memo's own weight.
    const QFontMetricsF metrics(Font(memo, memo.Font.Bold), device);
    FAscent = metrics.ascent();
    FLineHeight = metrics.height();
    if (memo.Text.isEmpty())
        return;
    for (const TMarkupLine &line : ParseMemoMarkup(memo.Text, memo.AllowHtml, memo.Font.Bold)) {
        TLine measured = Measured(line);
        if (!memo.WordWrap || measured.Width <= innerWidth) {
            FLines.append(std::move(measured));
            continue;
        }
        for (const TMarkupLine &part : Wrapped(line))
            FLines.append(Measured(part));
    }
}

QFont TReportTextLayout::Font(const TReportMemo &memo, bool bold)
{
    QFont font(TReportRenderer::FontFamily(memo.Font.Family));
    font.setPointSizeF(memo.Font.SizePt);
    font.setBold(bold);
    return font;
}

bool TReportTextLayout::FitsWidth() const
{
    return std::all_of(FLines.begin(), FLines.end(), [this](const TLine &l) { return l.Width <= FInnerWidth; });
}

TReportTextLayout::TLine TReportTextLayout::Measured(TMarkupLine runs) const
{
    // The space that ends a line takes no room at its end.
    while (!runs.isEmpty()) {
        while (runs.back().Text.endsWith(u' '))
            runs.back().Text.chop(1);
        if (!runs.back().Text.isEmpty())
            break;
        // A run of spaces only goes, and trimming continues in the run before it: "ab " followed
        // by a bold " " leaves "ab".
        runs.removeLast();
    }
    TLine line;
    for (const TMarkupRun &run : std::as_const(runs)) {
        if (!line.Runs.isEmpty() && line.Runs.back().Bold == run.Bold) {
            line.Runs.back().Text += run.Text;
            continue;
        }
        line.Runs.append({run.Text, run.Bold, 0.0});
    }
    for (TRun &run : line.Runs) {
        run.Width = QFontMetricsF(Font(FMemo, run.Bold), FDevice).horizontalAdvance(run.Text);
        line.Width += run.Width;
    }
    return line;
}

QList<TMarkupLine> TReportTextLayout::Wrapped(const TMarkupLine &line) const
{
    QList<TMarkupLine> out(1);
    double used = 0.0;
    for (const TMarkupRun &run : line) {
        const QFontMetricsF metrics(Font(FMemo, run.Bold), FDevice);
        qsizetype start = 0;
        while (start < run.Text.size()) {
            qsizetype end = run.Text.indexOf(u' ', start);
            // The space stays with its word: "ab cd" splits into "ab " and "cd".
            end = end < 0 ? run.Text.size() : end + 1;
            QString word = run.Text.sliced(start, end - start);
            // The fit test ignores the trailing space, but the used width counts it: with 60 of
            // 100 used, a word of 38 plus a space of 5 still fits, and the 103 then used sends the
            // next word to a new line. While nothing is used no line is added, as that would leave
            // an empty one.
            if (used > 0.0 && used + metrics.horizontalAdvance(word.trimmed()) > FInnerWidth) {
                out.append(TMarkupLine());
                used = 0.0;
            }
            // Without word break a word that does not fit an empty line
            // stands alone on it; with it the word goes on in the next line
            // from where it is hyphenated.
            QList<qsizetype> points;
            if (FMemo.WordBreak && used == 0.0 && metrics.horizontalAdvance(word.trimmed()) > FInnerWidth)
                points = TGermanHyphenation::Installed().Points(word.trimmed());
            while (FMemo.WordBreak && used == 0.0 && metrics.horizontalAdvance(word.trimmed()) > FInnerWidth) {
                const TBreak cut = Break(word, points, metrics);
                out.back().append({word.first(cut.Length) + (cut.Hyphen ? QStringLiteral("-") : QString()), run.Bold});
                out.append(TMarkupLine());
                // An added hyphen is not part of the word, so it does not count in the length
                // removed. With points 3 and 7, a cut at 3 leaves only 7, which becomes 4 in the
                // rest.
                word.remove(0, cut.Length);
                // The points stay those of the whole word.
                points.removeIf([&cut](qsizetype point) { return point <= cut.Length; });
                for (qsizetype &point : points)
                    point -= cut.Length;
            }
            out.back().append({word, run.Bold});
            used += metrics.horizontalAdvance(word);
            start = end;
        }
    }
    return out;
}

TReportTextLayout::TBreak TReportTextLayout::Break(const QString &word, const QList<qsizetype> &points,
                                                   const QFontMetricsF &metrics) const
{
    // The last place that leaves a line that fits: after a hyphen of the
    // word, or where German hyphenation allows one.
    const QString letters = word.trimmed();
    QList<TBreak> places;
    // The upper bound leaves out a hyphen that ends the word, as nothing would follow the cut.
    // "E-Mail" gives 2: the hyphen stays on the first line.
    for (qsizetype i = 1; i < letters.size(); ++i) {
        if (letters[i - 1] == u'-')
            places.append({i, false});
    }
    for (const qsizetype point : points)
        places.append({point, true});
    std::sort(places.begin(), places.end(), [](const TBreak &a, const TBreak &b) { return a.Length < b.Length; });
    for (auto place = places.crbegin(); place != places.crend(); ++place) {
        const QString line = letters.first(place->Length) + (place->Hyphen ? QStringLiteral("-") : QString());
        if (metrics.horizontalAdvance(line) <= FInnerWidth)
            return *place;
    }
    // No such place: the word is cut where it reaches the edge.
    return {FittingLength(word, metrics), false};
}

qsizetype TReportTextLayout::FittingLength(const QString &word, const QFontMetricsF &metrics) const
{
    // At least one character, or a memo narrower than a letter would never end.
    qsizetype fits = 1;
    while (fits < word.size() && metrics.horizontalAdvance(word.first(fits + 1)) <= FInnerWidth)
        ++fits;
    return fits;
}

QPaintDevice *TReportTextLayout::ReferenceDevice()
{
    // Font metrics need only the resolution, so one pixel is enough; being static, the image
    // outlives the call.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(ReferenceDotsPerCm * 100.0));
        image.setDotsPerMeterY(qRound(ReferenceDotsPerCm * 100.0));
        return image;
    }();
    return &device;
}

double TReportTextLayout::HeightCm(const TReportMemo &memo)
{
    if (memo.Text.isEmpty())
        return 0.0;
    // The gap counts on both sides: a memo 4 cm wide with a gap of 0.05 leaves 3.9 cm for text.
    const TReportTextLayout layout(memo, (memo.WidthCm - 2.0 * memo.GapXCm) * ReferenceDotsPerCm, ReferenceDevice());
    return layout.Height() / ReferenceDotsPerCm;
}
