// Preparing a list report: pages, page header and footer, the data band's
// instances, the filled-in date, time and page number, and the text dump.

#include "tests/framework/report/tst_report_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Builds small list reports with ListReport, prepares them under a stopped clock and checks the
// finished pages: how many data lines each holds, where the objects stand in centimetres, which
// bands print once or on each page, and what the text dump says. FixedReportClock has to be in
// place before Prepare, which fills date and time into the page header's memo. The expected counts
// and positions rest on one sum: portrait paper of 29.7 cm, less margins of 1 cm above and below,
// the 3.41 cm header and the 0.4 cm footer, leaves 23.89 cm for data.
const QDateTime Noon(QDate(2026, 12, 16), QTime(14, 5, 9));

TEST(ReportLayoutTest, DataLinesFillPagesBetweenHeaderAndFooter)
{
    const struct
    {
        QPageLayout::Orientation orientation;
        int lines;
        QList<int> perPage;
    } cases[] = {
        {QPageLayout::Portrait, 200, {59, 59, 59, 23}},
        {QPageLayout::Portrait, 59, {59}},
        {QPageLayout::Portrait, 60, {59, 1}},
        {QPageLayout::Portrait, 0, {0}},
        {QPageLayout::Landscape, 200, {35, 35, 35, 35, 35, 25}},
        {QPageLayout::Landscape, 35, {35}},
    };
    FixedReportClock clock(Noon);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.orientation << " " << c.lines);
        ListReport list(c.lines, c.orientation);
        const TPreparedReport prepared = list.report.Prepare();
        ASSERT_EQ(prepared.Pages.size(), c.perPage.size());
        EXPECT_EQ(prepared.Paper.Orientation, c.orientation);
        // Number of the first line due on the page: 1, 60, 119 and 178 for 200 portrait lines, so
        // a line lost or printed twice at a page break shows.
        int first = 1;
        for (qsizetype p = 0; p < prepared.Pages.size(); ++p) {
            const auto &page = prepared.Pages[p];
            const QStringList rows = TextsOf(page, QStringLiteral("Zeile"));
            ASSERT_EQ(rows.size(), c.perPage[p]);
            if (!rows.isEmpty()) {
                EXPECT_EQ(rows.front(), QStringLiteral("Zeile %1").arg(first));
                EXPECT_EQ(rows.back(), QStringLiteral("Zeile %1").arg(first + c.perPage[p] - 1));
            }
            first += c.perPage[p];
            EXPECT_EQ(TextsOf(page, QStringLiteral("Infoblock")),
                      QStringList{QStringLiteral("16.12.2026 14:05:09\r\nSeite: %1").arg(p + 1)});
            EXPECT_EQ(TextsOf(page, QStringLiteral("Version")).size(), 1);
        }
    }
}

TEST(ReportLayoutTest, BandsSitOnThePaperInsideTheMargins)
{
    FixedReportClock clock(Noon);
    ListReport list(60);
    const TPreparedReport prepared = list.report.Prepare();
    // Gives a copy of the index-th object of that name, counted from 0. A name or index not found
    // fails the test and returns an empty object, so the checks after it still run.
    const auto find = [&](qsizetype page, const QString &name, int index) {
        int seen = 0;
        for (const TPreparedObject &o : prepared.Pages[page])
            if (o.Name == name && seen++ == index)
                return o;
        ADD_FAILURE() << name.toStdString();
        return TPreparedObject();
    };
    const TPreparedObject first = find(0, QStringLiteral("Zeile"), 0);
    EXPECT_DOUBLE_EQ(first.LeftCm, 2.0);
    EXPECT_DOUBLE_EQ(first.TopCm, 1.0 + 3.41);
    EXPECT_DOUBLE_EQ(first.HeightCm, 0.4);
    // The 59th line starts at 27.61 cm and ends at 28.01 cm; another would end at 28.41 cm, below
    // the footer's top at 28.3 cm.
    EXPECT_NEAR(find(0, QStringLiteral("Zeile"), 58).TopCm, 1.0 + 3.41 + 58 * 0.4, 1e-9);
    EXPECT_NEAR(find(1, QStringLiteral("Zeile"), 0).TopCm, 1.0 + 3.41, 1e-9);
    // The footer stands at the bottom margin on every page, the last page too.
    EXPECT_NEAR(find(0, QStringLiteral("Version"), 0).TopCm, 29.7 - 1.0 - 0.4, 1e-9);
    EXPECT_NEAR(find(1, QStringLiteral("Version"), 0).TopCm, 29.7 - 1.0 - 0.4, 1e-9);
}

TEST(ReportLayoutTest, TitleAndSummaryPrintOnceAndHiddenObjectsNotAtAll)
{
    FixedReportClock clock(Noon);
    // With the title, 22.89 cm remain on the first page for 57 lines; the other 43 leave the
    // second page room for the summary.
    ListReport list(100);
    list.report.Title().Visible = true;
    list.report.Title().HeightCm = 1.0;
    list.report.Title().AddMemo(QStringLiteral("Titel"))->Text = QStringLiteral("Titel");
    list.report.Summary().Visible = true;
    list.report.Summary().HeightCm = 0.4;
    list.report.Summary().AddMemo(QStringLiteral("Summe"))->Text = QStringLiteral("Summe");
    list.report.PageHeader().AddMemo(QStringLiteral("Versteckt"))->Visible = false;
    TReportLine *line = list.report.MasterData().AddLine(QStringLiteral("Datenlinie"));
    line->Visible = false;
    const TPreparedReport prepared = list.report.Prepare();
    ASSERT_EQ(prepared.Pages.size(), 2);
    // The title takes a centimetre of the first page: two data lines fewer.
    EXPECT_EQ(TextsOf(prepared.Pages[0], QStringLiteral("Zeile")).size(), 57);
    EXPECT_EQ(TextsOf(prepared.Pages[0], QStringLiteral("Titel")).size(), 1);
    EXPECT_EQ(TextsOf(prepared.Pages[1], QStringLiteral("Titel")).size(), 0);
    EXPECT_EQ(TextsOf(prepared.Pages[1], QStringLiteral("Summe")).size(), 1);
    for (const auto &page : prepared.Pages) {
        EXPECT_TRUE(TextsOf(page, QStringLiteral("Versteckt")).isEmpty());
        EXPECT_TRUE(TextsOf(page, QStringLiteral("Datenlinie")).isEmpty());
    }
}

TEST(ReportLayoutTest, TextsWithoutExpressionsPrintAsTheyStand)
{
    FixedReportClock clock(Noon);
    ListReport list(1);
    list.row->Expressions = false;
    // Takes the place of ListReport's own callback. exchange returns the old value of done, so the
    // first call delivers a record and the second ends the data.
    list.report.SetNextRecord([&list, done = false]() mutable {
        list.row->Text = QStringLiteral("Notiz: [Page] [<Date>]");
        return !std::exchange(done, true);
    });
    const TPreparedReport prepared = list.report.Prepare();
    EXPECT_EQ(TextsOf(prepared.Pages[0], QStringLiteral("Zeile")),
              QStringList{QStringLiteral("Notiz: [Page] [<Date>]")});
}

// The columns are page, name, kind, left, top, width, height, frame, fill and text, separated by
// tabs. The info memo's 1600 is the 2.0 cm margin plus 18.0 - 4.0 cm. Line breaks are written out
// as \r\n so that each object keeps to one row, and a line's colour stands in the frame column.
TEST(ReportLayoutTest, DumpListsEveryObjectInTenthsOfAMillimetre)
{
    FixedReportClock clock(Noon);
    ListReport list(2);
    list.row->FillColor = 0xFBEDDD;
    TReportLine *line = list.report.PageHeader().AddLine(QStringLiteral("Kopflinie"));
    line->TopCm = 3.41;
    line->WidthCm = 18.0;
    line->Color = 0x707070;
    const QString expected = QStringLiteral(
        "1\tInfoblock\tmemo\t1600\t100\t400\t100\t-\tnone\t16.12.2026 14:05:09\\r\\nSeite: 1\n"
        "1\tKopflinie\tline\t200\t441\t1800\t0\t707070\tnone\t\n"
        "1\tZeile\tmemo\t200\t441\t1800\t40\tLR 707070\tFBEDDD\tZeile 1\n"
        "1\tZeile\tmemo\t200\t481\t1800\t40\tLR 707070\tFBEDDD\tZeile 2\n"
        "1\tVersion\tmemo\t200\t2830\t1800\t40\tT 000000\tnone\tKolvarendaten\n");
    EXPECT_EQ(list.report.Prepare().Dump(), expected);
}

// No page has room for 40 cm, so waiting for a page where the band fits would never end. Each of
// the three records takes a page of its own.
TEST(ReportLayoutTest, BandTallerThanAPageStillPrintsOncePerPage)
{
    FixedReportClock clock(Noon);
    ListReport list(3);
    list.report.MasterData().HeightCm = 40.0;
    EXPECT_EQ(list.report.Prepare().Pages.size(), 3);
}

// A stretched band grows to hold the text of its memos that stretch to it,
// and all of those reach its new bottom; it goes to the next page whole when
// it no longer fits. Without stretching it keeps its height.
TEST(ReportLayoutTest, StretchedBandGrowsWithItsText)
{
    const QString threeLines = QStringLiteral("Summe 1\r\nSumme 2\r\nSumme 3");
    const QString wrapped = QStringLiteral("Lohnsumme des Monats für alle Mitarbeiter der Abteilung Verwaltung "
                                           "und der Abteilung Vertrieb, ohne Reisekosten und Zuschläge");
    const struct
    {
        const char *name;
        bool stretched;
        QString text;
        bool wordWrap;
        // Bounds rather than one height, as the height of several text lines depends on the font;
        // where both are 0.4 the band must not grow.
        double minHeight;
        double maxHeight;
        // Number of pages expected, the summary being on the last: 58 lines use 23.2 of 23.89 cm,
        // so 0.4 cm still fit and 0.8 cm do not.
        int page;
    } cases[] = {
        {"three lines", true, threeLines, false, 0.8, 1.2, 2},
        {"words carried over", true, wrapped, true, 0.8, 2.0, 2},
        {"one short line", true, QStringLiteral("Summe"), true, 0.4, 0.4, 1},
        {"not stretched", false, threeLines, false, 0.4, 0.4, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FixedReportClock clock(Noon);
        // 58 data lines leave room for one more 0.4 cm line on the first page.
        ListReport list(58);
        TReportBand &summary = list.report.Summary();
        summary.Visible = true;
        summary.HeightCm = 0.4;
        summary.Stretched = c.stretched;
        TReportMemo *text = summary.AddMemo(QStringLiteral("Summe"));
        text->WidthCm = 6.0;
        text->HeightCm = 0.4;
        text->StretchToBand = true;
        text->WordWrap = c.wordWrap;
        text->Text = c.text;
        // Has one short line only, so it can match its neighbour's height only by following the
        // band.
        TReportMemo *beside = summary.AddMemo(QStringLiteral("Daneben"));
        beside->LeftCm = 6.0;
        beside->WidthCm = 2.0;
        beside->StretchToBand = true;
        beside->Text = QStringLiteral("1234,50");

        const TPreparedReport prepared = list.report.Prepare();
        ASSERT_EQ(prepared.Pages.size(), c.page);
        const TPreparedReport::TPage &page = prepared.Pages.back();
        const auto find = [&page](const QString &name) {
            return *std::find_if(page.begin(), page.end(), [&](const TPreparedObject &o) { return o.Name == name; });
        };
        const TPreparedObject summe = find(QStringLiteral("Summe"));
        EXPECT_GE(summe.HeightCm, c.minHeight - 1e-9);
        EXPECT_LE(summe.HeightCm, c.maxHeight + 1e-9);
        EXPECT_DOUBLE_EQ(find(QStringLiteral("Daneben")).HeightCm, summe.HeightCm);
        EXPECT_NEAR(summe.TopCm, c.page == 1 ? 1.0 + 3.41 + 58 * 0.4 : 1.0 + 3.41, 1e-9);
        EXPECT_NEAR(find(QStringLiteral("Version")).TopCm, 29.7 - 1.0 - 0.4, 1e-9);
    }
}

} // namespace
