// Setting a memo's text: lines from line breaks and bold markup, words
// carried over only with word wrap on, the space that ends a line dropped,
// and whether the text fits the memo's width.

#include "framework/report/treporttextlayout.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

constexpr double DotsPerCm = 300.0 / 2.54;

// Nothing is painted here, so one pixel is enough; what counts is the resolution that the layouts
// measure with. Qt keeps dots per metre as whole numbers, so 300 / 2.54 * 100 = 11811.02 is
// rounded to 11811.
QImage Device()
{
    QImage image(1, 1, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(DotsPerCm * 100.0));
    image.setDotsPerMeterY(qRound(DotsPerCm * 100.0));
    return image;
}

TEST(ReportTextLayoutTest, LinesRunsAndFit)
{
    const QString longText = QStringLiteral("Zeile mit einem Text, der viel zu lang für die Spalte ist");
    const struct
    {
        const char *name;
        QString text;
        bool allowHtml;
        bool wordWrap;
        double widthCm;
        QStringList lines; // runs joined by "|", bold runs in brackets; empty: more than one line
        bool fits;
    } cases[] = {
        {"one line", QStringLiteral("1001 - Muster, Max"), false, true, 4.0, {QStringLiteral("1001 - Muster, Max")},
         true},
        {"too long without word wrap", longText, false, false, 2.0, {longText}, false},
        {"heading", QStringLiteral("<b>Erfassungsliste</b>\r\nJanuar 2014"), true, false, 27.7,
         {QStringLiteral("[Erfassungsliste]"), QStringLiteral("Januar 2014")}, true},
        {"bold in the line", QStringLiteral("Lohn <b>1234,50</b> EUR"), true, false, 6.0,
         {QStringLiteral("Lohn |[1234,50]| EUR")}, true},
        {"markup off", QStringLiteral("<b>A & B</b>"), false, false, 6.0, {QStringLiteral("<b>A & B</b>")}, true},
        {"ending spaces", QStringLiteral("Urlaub   "), false, true, 4.0, {QStringLiteral("Urlaub")}, true},
        {"a word wider than the memo", QStringLiteral("Donaudampfschifffahrtsgesellschaft"), false, true, 1.0,
         {QStringLiteral("Donaudampfschifffahrtsgesellschaft")}, false},
        {"empty", QString(), false, true, 4.0, {}, true},
    };
    QImage device = Device();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TReportMemo memo(QStringLiteral("Memo"));
        memo.Text = c.text;
        memo.AllowHtml = c.allowHtml;
        memo.WordWrap = c.wordWrap;
        memo.WidthCm = c.widthCm;
        // The layout is given the width between the memo's side gaps, in dots: WidthCm less twice
        // GapXCm, times DotsPerCm. With the full WidthCm a text could count as fitting although it
        // runs into the gaps.
        const TReportTextLayout layout(memo, (c.widthCm - 2 * memo.GapXCm) * DotsPerCm, &device);
        QStringList lines;
        for (const TReportTextLayout::TLine &line : layout.Lines()) {
            QStringList runs;
            double width = 0.0;
            for (const TReportTextLayout::TRun &run : line.Runs) {
                // Brackets make the bold flag part of the compared string, so a run with the right
                // text but the wrong weight fails too.
                runs << (run.Bold ? u'[' + run.Text + u']' : run.Text);
                width += run.Width;
            }
            EXPECT_DOUBLE_EQ(line.Width, width);
            lines << runs.join(u'|');
        }
        // The comparison is exact: in the case "empty" no line at all is expected, which makes the
        // expected height below 0 * LineHeight() = 0.
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(layout.FitsWidth(), c.fits);
        EXPECT_DOUBLE_EQ(layout.Height(), layout.LineHeight() * double(c.lines.size()));
    }
}

TEST(ReportTextLayoutTest, WordWrapCarriesWordsOverAtTheInnerWidth)
{
    TReportMemo memo(QStringLiteral("Memo"));
    memo.Text = QStringLiteral("Zeile mit einem Text, der viel zu lang für die Spalte ist");
    memo.WordWrap = true;
    memo.WidthCm = 2.5;
    QImage device = Device();
    const double inner = (memo.WidthCm - 2 * memo.GapXCm) * DotsPerCm;
    const TReportTextLayout layout(memo, inner, &device);
    // More than two lines prove that the text was really wrapped; a single line would make the
    // joining below pass without testing anything.
    ASSERT_GT(layout.Lines().size(), 2);
    QStringList words;
    for (const TReportTextLayout::TLine &line : layout.Lines()) {
        // Text without bold markup gives one run a line. The check must end the test when it
        // fails, since Runs[0] is read right after it.
        ASSERT_EQ(line.Runs.size(), 1);
        EXPECT_LE(line.Width, inner);
        EXPECT_FALSE(line.Runs[0].Text.endsWith(u' '));
        words += line.Runs[0].Text.split(u' ');
    }
    // Every break replaces exactly one space. Joining the words with single spaces therefore gives
    // the memo's text again only if no word was lost, doubled or split.
    EXPECT_EQ(words.join(u' '), memo.Text);
    EXPECT_TRUE(layout.FitsWidth());
    // HeightCm gets the memo alone and has to arrive at the same lines as the layout built here
    // with the inner width; the small tolerance covers the conversion from dots to centimetres.
    EXPECT_NEAR(TReportTextLayout::HeightCm(memo), layout.Height() / DotsPerCm, 1e-9);
}

// With word break a word wider than the memo goes on in the next line where
// it reaches the edge; without it the word stands alone and is cut.
TEST(ReportTextLayoutTest, WordBreakCarriesTheRestOfAWideWordOver)
{
    const struct
    {
        const char *name;
        QString text;
        double widthCm;
        bool wordBreak;
        bool fits;
    } cases[] = {
        {"long word", QStringLiteral("Überstundenzuschlag"), 1.5, true, true},
        {"long word after a short one", QStringLiteral("Lohn Donaudampfschifffahrtsgesellschaft"), 1.5, true, true},
        {"narrower than a letter", QStringLiteral("Lohn"), 0.2, true, false},
        {"without word break", QStringLiteral("Überstundenzuschlag"), 1.5, false, false},
    };
    QImage device = Device();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TReportMemo memo(QStringLiteral("Memo"));
        memo.Text = c.text;
        memo.WordWrap = true;
        memo.WordBreak = c.wordBreak;
        memo.WidthCm = c.widthCm;
        const TReportTextLayout layout(memo, (c.widthCm - 2 * memo.GapXCm) * DotsPerCm, &device);
        // The texts have no hyphens of their own: one that ends a line
        // hyphenates its word.
        QString joined;
        for (const TReportTextLayout::TLine &line : layout.Lines()) {
            QString text;
            for (const TReportTextLayout::TRun &run : line.Runs)
                text += run.Text;
            // Only a hyphen before a break may be taken off; in the last line it would belong to
            // the text. Comparing addresses works because both calls of Lines() refer to the same
            // list.
            if (&line != &layout.Lines().back() && text.endsWith(u'-'))
                text.chop(1);
            joined += text;
        }
        // Spaces are ignored on both sides, because the one at a break between words is dropped
        // while a break inside a word has none.
        EXPECT_EQ(joined.remove(u' '), QString(c.text).remove(u' '));
        EXPECT_EQ(layout.FitsWidth(), c.fits);
        EXPECT_EQ(layout.Lines().size() > 1, c.wordBreak);
    }
}

} // namespace
