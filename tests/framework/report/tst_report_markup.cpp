// The memo markup: <b> and </b> with HTML allowed, line breaks, and every
// other character as it stands.

#include "framework/report/treportmarkup.h"

#include <gtest/gtest.h>

namespace {

// Feeds memo texts to ParseMemoMarkup and compares the lines it returns, each a list of runs with
// a text and a bold flag. Line breaks of any kind separate lines, bold tags switch the weight, and
// whatever else looks like markup stays in the text.
TEST(ReportMarkupTest, OnlyBoldTagsAreMarkup)
{
    const auto plain = [](const char *t) { return TMarkupRun{QString::fromUtf8(t), false}; };
    const auto bold = [](const char *t) { return TMarkupRun{QString::fromUtf8(t), true}; };
    // Bold carries over a line break, an empty line has no runs, and even the empty text gives one
    // line.
    const struct
    {
        const char *text;
        bool html;
        QList<TMarkupLine> lines;
    } cases[] = {
        {"<b>Erfassungsliste</b>\r\nMai 2026", true, {{bold("Erfassungsliste")}, {plain("Mai 2026")}}},
        {"<b>Erfassungsliste</b>", false, {{plain("<b>Erfassungsliste</b>")}}},
        {"a <B>b</B> c", true, {{plain("a "), bold("b"), plain(" c")}}},
        {"Müller & Söhne <GmbH>", true, {{plain("Müller & Söhne <GmbH>")}}},
        {"x < y &amp; <i>z</i> &lt;b&gt;", true, {{plain("x < y &amp; <i>z</i> &lt;b&gt;")}}},
        {"<br>Zeile", true, {{plain("<br>Zeile")}}},
        {"eins\r\n\r\nzwei\nkein\rEnde", true,
         {{plain("eins")}, {}, {plain("zwei")}, {plain("kein")}, {plain("Ende")}}},
        {"<b>fett\r\nweiter</b> normal", true, {{bold("fett")}, {bold("weiter"), plain(" normal")}}},
        {"<b", true, {{plain("<b")}}},
        {"", true, {{}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseMemoMarkup(QString::fromUtf8(c.text), c.html), c.lines);
    }
}

// The last argument makes the memo itself bold, so the closing tag falls back to bold, and
// neighbours of one weight join into a single run.
TEST(ReportMarkupTest, ClosingTagReturnsToTheMemosOwnWeight)
{
    const QList<TMarkupLine> lines = ParseMemoMarkup(QStringLiteral("a<b>b</b>c"), true, true);
    EXPECT_EQ(lines, (QList<TMarkupLine>{{{QStringLiteral("abc"), true}}}));
}

} // namespace
