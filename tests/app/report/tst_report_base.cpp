// The program's list report: column layout, the overflow warning, landscape,
// the footer and colours, and pages prepared from the layout.

#include "app/report/tkvrfrxreport.h"
#include "tests/framework/report/tst_report_helpers.h"
#include "tests/support/scriptedmsgdlg.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// The expected warning is held word for word, the double \r between heading and body included,
// because the test compares the whole message text.
const QString OverflowText = QStringLiteral(
    "Bei der Erstellung dieses Reports trat das folgende Problem auf.\r\rDie von Ihnen ausgewählten Spalten "
    "(Spaltenbreiten) passen nicht in das Format des Reports. Einige Spalten sind somit nur teilweise oder gar "
    "nicht sichtbar.");

const TkvrfrxReport::TProgramStamp Stamp{QStringLiteral("1.2.3.4"), QDate(2026, 12, 16)};

// The cases sit on both sides of the limit. The portrait page offers 18.0 cm: 11 columns of 1.5 cm
// leave 1.5, 12 leave exactly 0.0, and 13 need 19.5 and leave -1.5. Using the width up to the last
// bit must stay silent, so the warning belongs to a negative remainder.
TEST(ReportBaseTest, ColumnsFillThePrintableWidthAndAnOverflowWarns)
{
    const struct
    {
        int columns;
        double remaining;
        bool warns;
    } cases[] = {{11, 1.5, false}, {12, 0.0, false}, {13, -1.5, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.columns);
        // Created anew for each case, so that the message count below starts at zero.
        ScriptedMsgDlg messages;
        TkvrfrxReport report(QStringLiteral("Liste"), Stamp);
        EXPECT_DOUBLE_EQ(report.PrintableWidthCm(), 18.0);
        EXPECT_NEAR(report.PrintableWidth(), 18.0 * 37.7953, 1e-9);
        for (int i = 0; i < c.columns; ++i)
            report.AddColumn(TReportHAlign::Left, QStringLiteral("Spalte"), 1.5);
        EXPECT_NEAR(report.RemainingWidth(), c.remaining, 1e-9);
        // The overflow is a warning and no refusal: the page is prepared in the warning case as
        // well.
        const TPreparedReport prepared = report.PrepareChecked();
        EXPECT_EQ(prepared.Pages.size(), 1);
        // An ASSERT, because Last() below needs a recorded message.
        ASSERT_EQ(messages.Messages().size(), c.warns ? 1u : 0u);
        if (c.warns) {
            EXPECT_EQ(messages.Last().Text(), OverflowText);
        }
    }
}

// Columns of 17.0 and 2.0 cm need 19.0 of the 18.0 cm. Without wrapping, B starts at 17.0 and runs
// over the edge. With wrapping it starts a second row at the left, 0.4 cm lower, and both bands
// grow by that row: the header from 3.41 to 3.81, the data band from 0.4 to 0.8.
TEST(ReportBaseTest, TooWideColumnWrapsOnlyWhenAsked)
{
    const struct
    {
        bool wrap;
        double left;
        double top;
        double headerHeight;
        double dataHeight;
    } cases[] = {{false, 17.0, 3.0, 3.41, 0.4}, {true, 0.0, 3.4, 3.81, 0.8}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.wrap);
        TkvrfrxReport report(QStringLiteral("Liste"), Stamp);
        report.WrapColumns = c.wrap;
        report.AddColumn(TReportHAlign::Left, QStringLiteral("A"), 17.0);
        report.AddColumn(TReportHAlign::Left, QStringLiteral("B"), 2.0);
        const TReportMemo *header = report.HeaderColumns().at(1);
        // Header and data memo are held to the same left edge, so that the values stand under
        // their heading in either mode.
        EXPECT_DOUBLE_EQ(header->LeftCm, c.left);
        EXPECT_DOUBLE_EQ(header->TopCm, c.top);
        EXPECT_DOUBLE_EQ(report.GetDataColumn(1)->LeftCm, c.left);
        EXPECT_NEAR(report.Report().PageHeader().HeightCm, c.headerHeight, 1e-9);
        EXPECT_NEAR(report.DataBand().HeightCm, c.dataHeight, 1e-9);
    }
}

// The alignment passed to AddColumn decides the number format: a left-aligned column keeps an
// empty one, a right-aligned one gets "%2.2n" in both its header and its data memo.
TEST(ReportBaseTest, RightAlignedColumnsCarryTheNumberFormat)
{
    TkvrfrxReport report(QStringLiteral("Liste"), Stamp);
    report.AddColumn(TReportHAlign::Left, QStringLiteral("Lohnart"), 3.0);
    report.AddColumn(TReportHAlign::Right, QStringLiteral("Lohn"), 1.6);
    EXPECT_EQ(report.HeaderColumns().at(0)->DisplayFormat, QString());
    EXPECT_EQ(report.GetDataColumn(0)->DisplayFormat, QString());
    EXPECT_EQ(report.HeaderColumns().at(1)->DisplayFormat, QStringLiteral("%2.2n"));
    EXPECT_EQ(report.GetDataColumn(1)->DisplayFormat, QStringLiteral("%2.2n"));
    EXPECT_EQ(report.GetDataColumn(1)->FrameSides, unsigned(FrameLeft | FrameRight));
    EXPECT_EQ(report.HeaderColumns().at(1)->FillColor, 0xF3F3F3u);
    EXPECT_EQ(report.GetDataColumn(1)->FillColor, TReportMemo::NoFill);
    // Two columns exist, so index 2 is the first one past the end and gives nullptr rather than a
    // memo.
    EXPECT_EQ(report.GetDataColumn(2), nullptr);
}

TEST(ReportBaseTest, LandscapeWidensHeadingAndLines)
{
    TkvrfrxReport report(QStringLiteral("Liste"), Stamp);
    report.SetLandscape();
    const TReportPage &page = report.Report().Page;
    EXPECT_EQ(page.Orientation, QPageLayout::Landscape);
    // The margins explain the width below: 29.7 cm of A4 on its long side less 1.0 cm left and 1.0
    // cm right gives 27.7.
    EXPECT_EQ((QList<double>{page.LeftMarginMm, page.TopMarginMm, page.RightMarginMm, page.BottomMarginMm}),
              (QList<double>{10, 20, 10, 10}));
    EXPECT_DOUBLE_EQ(report.PrintableWidthCm(), 27.7);
    EXPECT_DOUBLE_EQ(report.Heading().LeftCm, 0.0);
    EXPECT_DOUBLE_EQ(report.Heading().WidthCm, 27.7);
    EXPECT_DOUBLE_EQ(report.HeaderLine().WidthCm, 27.7);
    EXPECT_DOUBLE_EQ(report.DataLine().WidthCm, 27.7);
    // A reset takes back more than the columns: the orientation returns to portrait and the
    // heading to 18.0 cm.
    report.ResetLayout();
    EXPECT_EQ(report.Report().Page.Orientation, QPageLayout::Portrait);
    EXPECT_DOUBLE_EQ(report.Heading().WidthCm, 18.0);
}

TEST(ReportBaseTest, FooterNamesVersionAndDateAndSurvivesAReset)
{
    // The clock feeds the info block, whereas the version line takes its date from the stamp.
    FixedReportClock clock(QDateTime(QDate(2026, 12, 16), QTime(8, 0, 0)));
    TkvrfrxReport report(QStringLiteral("Liste"), Stamp);
    const QString footer = QStringLiteral("Kolvarendaten 1.2.3.4 vom 16.12.2026");
    EXPECT_EQ(report.VersionMemo().Text, footer);
    EXPECT_EQ(report.ReportName, QStringLiteral("Liste"));
    report.ResetLayout();
    const TPreparedReport prepared = report.PrepareChecked();
    EXPECT_EQ(TextsOf(prepared.Pages[0], QStringLiteral("Version")), QStringList{footer});
    EXPECT_EQ(TextsOf(prepared.Pages[0], QStringLiteral("Infoblock")),
              QStringList{QStringLiteral("16.12.2026 08:00:00\r\nSeite: 1")});
}

TEST(ReportBaseTest, ColoursOfTheProgramApplyToLayoutsBuiltAfterwards)
{
    // A plain base report shows the colours before the program's own ones come in, so the test can
    // tell the two sets apart.
    TqxfrxReport base;
    EXPECT_EQ(base.Heading().FillColor, 0xF4F2F0u);
    EXPECT_EQ(base.Colors.PersonRowBackground, 0xE0F0E0u);
    TkvrfrxReport report(QStringLiteral("Liste"), Stamp);
    EXPECT_EQ(report.Colors.PersonRowBackground, 0xFBEDDDu);
    // The heading gets its colours while the layout is built, so the layout is built again before
    // they are read.
    report.ResetLayout();
    EXPECT_EQ(report.Heading().FillColor, 0xF3F3F3u);
    EXPECT_EQ(report.Heading().FrameColor, 0x707070u);
}

// The rows of a case add up to the 200 records: 3 * 59 + 23 in portrait and 5 * 35 + 25 in
// landscape. A lost or doubled row at a page break would change one of the counts.
TEST(ReportBaseTest, ColumnRowsPaginateLikeTheCaptureList)
{
    const struct
    {
        bool landscape;
        QList<int> perPage;
    } cases[] = {{false, {59, 59, 59, 23}}, {true, {35, 35, 35, 35, 35, 25}}};
    FixedReportClock clock(QDateTime(QDate(2026, 12, 16), QTime(8, 0, 0)));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.landscape);
        TkvrfrxReport report(QStringLiteral("Liste"), Stamp);
        if (c.landscape)
            report.SetLandscape();
        report.AddColumn(TReportHAlign::Left, QStringLiteral("Zeile"), 4.0);
        int line = 0;
        // The callback fills the memo and then says whether that record exists. Call 200 still
        // returns true; call 201 writes "201" but returns false, so this text reaches no page.
        report.Report().SetNextRecord([&] {
            report.GetDataColumn(0)->Text = QString::number(++line);
            return line <= 200;
        });
        const TPreparedReport prepared = report.PrepareChecked();
        ASSERT_EQ(prepared.Pages.size(), c.perPage.size());
        for (qsizetype p = 0; p < prepared.Pages.size(); ++p) {
            EXPECT_EQ(TextsOf(prepared.Pages[p], QStringLiteral("Datenspalte1")).size(), c.perPage[p]);
            EXPECT_EQ(TextsOf(prepared.Pages[p], QStringLiteral("Kopfspalte1")), QStringList{"Zeile"});
            EXPECT_EQ(TextsOf(prepared.Pages[p], QStringLiteral("Infoblock")),
                      QStringList{QStringLiteral("16.12.2026 08:00:00\r\nSeite: %1").arg(p + 1)});
        }
    }
}

// Of the list report's bands only the summary grows with its text: a data
// line with three lines of text keeps its 0.4 cm, the summary does not.
TEST(ReportBaseTest, OnlyTheSummaryStretches)
{
    FixedReportClock clock(QDateTime(QDate(2026, 12, 16), QTime(8, 0, 0)));
    TkvrfrxReport report(QStringLiteral("Liste"), Stamp);
    report.ResetLayout();
    TReport &r = report.Report();
    const struct
    {
        const char *name;
        // A reference, so that the loop reads the report's own bands and no copies.
        TReportBand &band;
        bool stretched;
    } cases[] = {{"title", r.Title(), false},
                 {"page header", r.PageHeader(), false},
                 {"data", r.MasterData(), false},
                 {"summary", r.Summary(), true},
                 {"page footer", r.PageFooter(), false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.band.Stretched, c.stretched);
    }

    const QString threeLines = QStringLiteral("1\r\n2\r\n3");
    report.AddColumn(TReportHAlign::Left, QStringLiteral("Zeile"), 4.0);
    bool done = false;
    // std::exchange returns the old value: false on the first call, which yields one record, and
    // true on the second, which ends the data.
    r.SetNextRecord([&] {
        report.GetDataColumn(0)->Text = threeLines;
        return !std::exchange(done, true);
    });
    r.Summary().Visible = true;
    TReportMemo *summe = r.Summary().AddMemo(QStringLiteral("Summe"));
    summe->WidthCm = 4.0;
    summe->StretchToBand = true;
    summe->Text = threeLines;
    const TPreparedReport prepared = report.PrepareChecked();
    ASSERT_EQ(prepared.Pages.size(), 1);
    for (const TPreparedObject &o : prepared.Pages[0]) {
        if (o.Name == QLatin1String("Datenspalte1")) {
            EXPECT_DOUBLE_EQ(o.HeightCm, 0.4);
        }
        if (o.Name == QLatin1String("Summe")) {
            EXPECT_GT(o.HeightCm, 0.8);
            // The summary follows the single data row directly: 1.0 + 3.41 for the page header +
            // 0.4 for the row = 4.81 cm. A data row that grew with its three lines would push it
            // further down.
            EXPECT_NEAR(o.TopCm, 1.0 + 3.41 + 0.4, 1e-9);
        }
    }
    // The loop above checks just the objects it meets; this line proves that the summary memo was
    // printed, once and with its full text.
    EXPECT_EQ(TextsOf(prepared.Pages[0], QStringLiteral("Summe")), QStringList{threeLines});
}

} // namespace
