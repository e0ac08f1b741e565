/*
 * Dumps prepared pages as text for comparison, finds memos by their printed text and refits the
 * pages to other paper. The dump and the search walk Pages in stored order, and the search reads
 * each memo through PrintedText, so it matches what is printed rather than what is stored.
 * Refitting works on a copy and leaves the report itself as it was.
 */
#include "framework/report/tpreparedreport.h"

#include "framework/report/treportmarkup.h"

#include <QtMath>

#include <algorithm>

namespace {

// One centimetre is 100 tenths of a millimetre, so 2.54 cm gives 254. Rounding keeps
// floating-point noise out of the dump.
QString TenthMm(double cm)
{
    return QString::number(qRound(cm * 100.0));
}

// Pads to at least six digits: 255 gives 0000FF.
QString Hex(quint32 color)
{
    return QStringLiteral("%1").arg(color, 6, 16, QLatin1Char('0')).toUpper();
}

QString Frame(const TPreparedObject &o)
{
    if (o.Kind == TPreparedObject::TKind::Line)
        return Hex(o.FrameColor);
    if (o.FrameSides == FrameNone)
        return QStringLiteral("-");
    QString sides;
    if (o.FrameSides & FrameLeft)
        sides += u'L';
    if (o.FrameSides & FrameTop)
        sides += u'T';
    if (o.FrameSides & FrameRight)
        sides += u'R';
    if (o.FrameSides & FrameBottom)
        sides += u'B';
    return sides + u' ' + Hex(o.FrameColor);
}

QString Fill(const TPreparedObject &o)
{
    return o.FillColor == TReportMemo::NoFill ? QStringLiteral("none") : Hex(o.FillColor);
}

QString Escaped(QString text)
{
    // The backslash goes first; done last, it would double the ones just added for CR and LF.
    return text.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'\r', QStringLiteral("\\r"))
        .replace(u'\n', QStringLiteral("\\n"));
}

} // namespace

QString TPreparedReport::Dump() const
{
    QString out;
    for (qsizetype p = 0; p < Pages.size(); ++p) {
        for (const TPreparedObject &o : Pages[p]) {
            const QStringList fields{QString::number(p + 1),
                                     o.Name,
                                     o.Kind == TPreparedObject::TKind::Memo ? QStringLiteral("memo")
                                                                            : QStringLiteral("line"),
                                     TenthMm(o.LeftCm),
                                     TenthMm(o.TopCm),
                                     TenthMm(o.WidthCm),
                                     TenthMm(o.HeightCm),
                                     Frame(o),
                                     Fill(o),
                                     Escaped(o.Text)};
            out += fields.join(u'\t') + u'\n';
        }
    }
    return out;
}

QString TPreparedReport::PrintedText(const TPreparedObject &object)
{
    QStringList lines;
    for (const TMarkupLine &line : ParseMemoMarkup(object.Text, object.AllowHtml, object.Font.Bold)) {
        QString text;
        for (const TMarkupRun &run : line)
            text += run.Text;
        lines << text;
    }
    return lines.join(u' ');
}

TPreparedReport::THit TPreparedReport::Find(const QString &text, const THit &from, bool backwards) const
{
    if (text.isEmpty())
        return {};
    const int step = backwards ? -1 : 1;
    qsizetype page = from.Page;
    qsizetype object = from.Object;
    if (!from.IsValid()) {
        // Starts one step outside the page, so that the first step lands on its last or first
        // object.
        page = backwards ? Pages.size() - 1 : 0;
        object = backwards && page >= 0 ? Pages[page].size() : -1;
    }
    while (page >= 0 && page < Pages.size()) {
        for (object += step; object >= 0 && object < Pages[page].size(); object += step) {
            const TPreparedObject &o = Pages[page][object];
            if (o.Kind == TPreparedObject::TKind::Memo && PrintedText(o).contains(text, Qt::CaseInsensitive))
                return {page, object};
        }
        page += step;
        // Backwards enters the earlier page just past its last object; page -1 ends the outer
        // loop.
        object = backwards && page >= 0 ? Pages.value(page).size() : -1;
    }
    return {};
}

TPreparedReport TPreparedReport::OnPaper(const TReportPage &paper) const
{
    TPreparedReport out(*this);
    out.Paper = paper;
    // The tighter direction decides: printable widths of 20 and 18 cm with equal heights give 0.9.
    const double scale = std::min({1.0, paper.PrintableWidthCm() / Paper.PrintableWidthCm(),
                                   paper.PrintableHeightCm() / Paper.PrintableHeightCm()});
    // Paper is still the old paper here, as only the copy got the new one. With margins of 10 and
    // 15 mm and scale 0.9, an object at 3 cm moves to 1.5 + 2 * 0.9 = 3.3 cm.
    const auto left = [&](double cm) { return paper.LeftMarginMm / 10.0 + (cm - Paper.LeftMarginMm / 10.0) * scale; };
    const auto top = [&](double cm) { return paper.TopMarginMm / 10.0 + (cm - Paper.TopMarginMm / 10.0) * scale; };
    for (TPage &page : out.Pages) {
        for (TPreparedObject &o : page) {
            o.LeftCm = left(o.LeftCm);
            o.TopCm = top(o.TopCm);
            o.WidthCm *= scale;
            o.HeightCm *= scale;
            o.GapXCm *= scale;
            o.Font.SizePt *= scale;
            // Multiplied, not set, so that repeated shrinking adds up: 0.9 and then 0.5 give 0.45.
            o.Scale *= scale;
        }
    }
    for (TOutlineEntry &entry : out.Outline)
        entry.TopCm = top(entry.TopCm);
    return out;
}
