// Printing from the preview's "Drucken..." as the clerk prints: through the
// platform's print dialog onto a CUPS queue of its own scheduler (a file
// device behind the generic PDF printer, Letter portrait by default) and
// into a PDF file. What comes out is read back with poppler: the pages
// chosen, each once and in the order chosen, on the report's paper, with
// every text of the preview's page on the paper.

#include "app/report/tkvrfrxreport.h"
#include "framework/core/qorfolders.h"
#include "framework/messages/tsimpleprinter.h"
#include "framework/report/treportrenderer.h"
#include "tests/app/report/tst_print_dialog.h"
#include "tests/framework/report/tst_report_helpers.h"
#include "tests/support/scriptedmsgdlg.h"
#include "tests/support/testcups.h"
#include "tests/support/testenv.h"

#include <QFileInfo>

#include <iostream>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QDateTime Noon(QDate(2026, 12, 16), QTime(14, 5, 9));

class ReportPrintTest : public testing::Test
{
protected:

    ReportPrintTest() : FPrefix(FormRegistryKeyPrefix)
    {
        FormRegistryKeyPrefix = QStringLiteral("Software\\QOR-Software\\Tests\\ReportPrint\\");
    }
    ~ReportPrintTest() override { FormRegistryKeyPrefix = FPrefix; }

    void SetUp() override
    {
        Cups = &TestCups::Shared();
        KVR_REQUIRE_CUPS(Cups);
        FPrevious = TSimplePrinter::PrinterSetup();
        TSimplePrinter::SetPrinterSetup(&TSimplePrinter::SystemPrinterSetup);
    }

    void TearDown() override
    {
        if (FPrevious)
            TSimplePrinter::SetPrinterSetup(FPrevious);
    }

    // Prints Pages from the preview as Choice says, on the queue or
    // (Queue false) into File; the pages that came out. A choice that
    // prints nothing sends no job.
    QList<TestCups::TPdfPage> Print(const TPreparedReport &pages, const TPrintChoice &choice, bool queue,
                                    const QString &file, TPreparedReport *shown)
    {
        const TestCups::Scheduler::TMark mark = Cups->Mark();
        *shown = PrintFromPreview(pages, choice, queue ? TestCups::Scheduler::QueueName() : QString(), file);
        if (choice.Printed.isEmpty()) {
            EXPECT_EQ(Cups->Mark().Finished, mark.Finished);
            EXPECT_FALSE(Cups->JobsPending()) << "no job is sent";
            EXPECT_FALSE(QFileInfo::exists(file));
            return {};
        }
        if (queue) {
            if (!Cups->WaitForJob(mark)) {
                ADD_FAILURE() << Cups->Error().toStdString();
                return {};
            }
            return TestCups::ReadPdf(Cups->OutputFile());
        }
        return QFileInfo::exists(file) ? TestCups::ReadPdf(file) : QList<TestCups::TPdfPage>();
    }

    TestCups::Scheduler *Cups = nullptr;

private:
    QString FPrefix;
    TSimplePrinter::TPrinterSetup FPrevious;
};

QString PageList(const QList<int> &pages)
{
    QStringList numbers;
    for (const int page : pages)
        numbers << QString::number(page);
    return numbers.isEmpty() ? QStringLiteral("-") : numbers.join(u' ');
}

TEST_F(ReportPrintTest, ThePagesChosenPrintOnceInTheirOrderOnTheReportsPaper)
{
    using C = TPrintChoice;
    FixedReportClock clock(Noon);
    ListReport list(200, QPageLayout::Landscape);
    const TPreparedReport pages = list.report.Prepare();
    ASSERT_EQ(pages.Pages.size(), 6);
    const QString nothingThere = QStringLiteral("Der Report konnte nicht gedruckt werden.\r\rDer Report hat nur 6 "
                                                "Seiten; die Seiten 60-70 gibt es darin nicht.");
    const QString noOddOne =
        QStringLiteral("Der Report konnte nicht gedruckt werden.\r\rUnter den gewählten Seiten 2 ist keine ungerade.");
    // Name, pages, from, to, list, copies, collated, last first, printed, page set, message.
    const TPrintChoice choices[] = {
        {"all pages", C::All, 0, 0, "", 1, true, false, {1, 2, 3, 4, 5, 6}},
        {"pages 2-3,5", C::Listed, 0, 0, "2-3,5", 1, true, false, {2, 3, 5}},
        {"pages 2 to 3", C::FromTo, 2, 3, "", 1, true, false, {2, 3}},
        {"the current page", C::Current, 0, 0, "", 1, true, false, {3}},
        {"two copies collated", C::FromTo, 2, 3, "", 2, true, false, {2, 3, 2, 3}},
        {"two copies page by page", C::FromTo, 3, 4, "", 2, false, false, {3, 3, 4, 4}},
        {"last page first", C::FromTo, 2, 4, "", 1, true, true, {4, 3, 2}},
        {"the odd pages", C::All, 0, 0, "", 1, true, false, {1, 3, 5}, C::Odd},
        {"the even pages last first", C::All, 0, 0, "", 1, true, true, {6, 4, 2}, C::Even},
        {"odd pages of 2 to 5 last first", C::FromTo, 2, 5, "", 1, true, true, {5, 3}, C::Odd},
        {"even pages of 2 to 5", C::FromTo, 2, 5, "", 1, true, false, {2, 4}, C::Even},
        {"odd pages of 3 to 6", C::FromTo, 3, 6, "", 1, true, false, {3, 5}, C::Odd},
        {"odd pages of 2-3,5", C::Listed, 0, 0, "2-3,5", 1, true, false, {3, 5}, C::Odd},
        {"even pages of 2-3,5 last first", C::Listed, 0, 0, "2-3,5", 1, true, true, {2}, C::Even},
        {"two copies of the odd pages collated, last first", C::All, 0, 0, "", 2, true, true, {5, 3, 1, 5, 3, 1},
         C::Odd},
        {"two copies of the even pages of 2 to 5 page by page", C::FromTo, 2, 5, "", 2, false, false, {2, 2, 4, 4},
         C::Even},
        {"Letter portrait in the dialog's page setup, pages 2 to 4 last first", C::FromTo, 2, 4, "", 1, true, true,
         {4, 3, 2}, C::AllOfThem, {}, false, true},
        {"pages 60-70 of six", C::Listed, 0, 0, "60-70", 1, true, false, {}, C::AllOfThem, nothingThere},
        {"the odd pages of page 2", C::FromTo, 2, 2, "", 1, true, false, {}, C::Odd, noOddOne},
    };
    const QMarginsF queueMargins = QueueMargins(TestCups::Scheduler::QueueName());
    const QString dir = TestEnv::NewDir(QStringLiteral("druck"));
    QStringList table;
    for (const bool queue : {true, false}) {
        for (const TPrintChoice &choice : choices) {
            // The dialog offers a list of pages and the odd or even ones
            // only for a printer queue, whose scheduler could pick them.
            if (!queue && (choice.Pages == C::Listed || choice.Set != C::AllOfThem))
                continue;
            SCOPED_TRACE(testing::Message() << choice.Name << (queue ? " on the queue" : " into a PDF file"));
            ScriptedMsgDlg messages;
            TPreparedReport shown;
            const QString file = dir + QStringLiteral("/%1.pdf").arg(QLatin1String(choice.Name));
            const QList<TestCups::TPdfPage> printed = Print(pages, choice, queue, file, &shown);
            QStringList texts;
            for (const TestCups::TPdfPage &page : printed)
                texts << page.Text;
            const QList<int> numbers = PageNumbersIn(texts);
            EXPECT_EQ(numbers, choice.Printed);
            ExpectPagesAsShown(printed, choice.Printed, shown, queue ? queueMargins : QMarginsF());
            EXPECT_EQ(messages.Messages().size(), choice.Error.isEmpty() ? 0u : 1u);
            if (!choice.Error.isEmpty() && !messages.Messages().empty()) {
                EXPECT_EQ(messages.Last().Text(), choice.Error);
            }
            table << QStringLiteral("%1 | %2 | %3")
                         .arg(QLatin1String(choice.Name), queue ? QStringLiteral("Letter queue") : QStringLiteral("PDF file"),
                              choice.Error.isEmpty() ? PageList(numbers) : choice.Error.section(u'\r', -1));
        }
    }
    std::cout << "choice | printed on | pages (their \"Seite: N\") or message\n"
              << table.join(u'\n').toStdString() << std::endl;
}

// A print of two copies of the odd pages backwards, page by page, on the
// queue; then Ctrl+P and "Drucken" as the dialog opens, on the queue and
// into a file: each dialog opens with every page, one copy, collated, in
// order and these options in view, and prints what it shows.
TEST_F(ReportPrintTest, ASecondPrintPrintsWhatItsOwnDialogShows)
{
    using C = TPrintChoice;
    FixedReportClock clock(Noon);
    ListReport list(200, QPageLayout::Landscape);
    const TPreparedReport pages = list.report.Prepare();
    ASSERT_EQ(pages.Pages.size(), 6);
    const QString dir = TestEnv::NewDir(QStringLiteral("zweiter"));
    struct TStep
    {
        TPrintChoice Choice;
        bool Queue;
    };
    const TStep steps[] = {
        {{"two copies of the odd pages of 2 to 5 backwards", C::FromTo, 2, 5, "", 2, false, true, {5, 5, 3, 3}, C::Odd},
         true},
        {{"as the dialog opens, on the queue", C::All, 0, 0, "", 1, true, false, {1, 2, 3, 4, 5, 6}, C::AllOfThem, {},
          true},
         true},
        {{"two copies of 2-3,5 backwards", C::Listed, 0, 0, "2-3,5", 2, true, true, {5, 3, 2, 5, 3, 2}}, true},
        {{"as the dialog opens, into a file", C::All, 0, 0, "", 1, true, false, {1, 2, 3, 4, 5, 6}, C::AllOfThem, {},
          true},
         false},
    };
    for (const TStep &step : steps) {
        SCOPED_TRACE(step.Choice.Name);
        ScriptedMsgDlg messages;
        const TestCups::Scheduler::TMark mark = Cups->Mark();
        const QString file = dir + QStringLiteral("/%1.pdf").arg(QLatin1String(step.Choice.Name));
        TPrintDialogState opened;
        PrintFromPreview(pages, step.Choice, step.Queue ? TestCups::Scheduler::QueueName() : QString(), file, &opened);
        EXPECT_TRUE(opened.AllPages);
        EXPECT_EQ(opened.Set, 0) << "all of the pages";
        EXPECT_EQ(opened.Copies, 1);
        EXPECT_TRUE(opened.Collate);
        EXPECT_FALSE(opened.LastFirst);
        EXPECT_TRUE(opened.OptionsShown) << "copies and order in view";
        QList<TestCups::TPdfPage> printed;
        if (step.Queue) {
            ASSERT_TRUE(Cups->WaitForJob(mark)) << Cups->Error().toStdString();
            printed = TestCups::ReadPdf(Cups->OutputFile());
        } else {
            printed = TestCups::ReadPdf(file);
        }
        QStringList texts;
        for (const TestCups::TPdfPage &page : printed)
            texts << page.Text;
        EXPECT_EQ(PageNumbersIn(texts), step.Choice.Printed);
        EXPECT_TRUE(messages.Messages().empty());
    }
}

// The list's captions on a portrait page, shrunk evenly to ever wider
// margins as for a printer that cannot print near the edges: each page in
// the PDF holds the words of the page as the preview shows it unshrunk, a
// caption broken where the preview breaks it and nowhere else.
TEST(ReportPaperTest, AShrunkPageBreaksItsCaptionsAsThePreviewDoes)
{
    FixedReportClock clock(Noon);
    ScriptedMsgDlg messages;
    TkvrfrxReport report(QStringLiteral("Liste"), TkvrfrxReport::TProgramStamp{QStringLiteral("1.2.3.4"),
                                                                               QDate(2026, 12, 16)});
    const struct
    {
        const char *caption;
        double width;
        TReportHAlign align;
    } columns[] = {
        {"Anfangsdatum", 1.7, TReportHAlign::Left},   {"Arbeitsmenge", 1.5, TReportHAlign::Right},
        {"Arbeitsstd", 1.5, TReportHAlign::Right},    {"Vergütung", 1.5, TReportHAlign::Right},
        {"Überstunden", 1.5, TReportHAlign::Left},    {"Überstundenzuschlag", 1.5, TReportHAlign::Left},
        {"Kostenstelle", 3.5, TReportHAlign::Left},   {"Lohn", 1.6, TReportHAlign::Right},
    };
    // Captions high enough for their three lines, inside the page header.
    report.HeaderTop = 2.0;
    report.HeaderRowHeight = 1.2;
    for (const auto &column : columns)
        report.AddColumn(column.align, QString::fromUtf8(column.caption), column.width);
    const TPreparedReport prepared = report.PrepareChecked();
    ASSERT_EQ(prepared.Paper.Orientation, QPageLayout::Portrait);
    const QStringList shown = SortedWords(prepared.Pages.first());
    const QString dir = TestEnv::NewDir(QStringLiteral("geschrumpft"));
    for (int extraMm = 1; extraMm <= 40; ++extraMm) {
        SCOPED_TRACE(testing::Message() << extraMm << " mm more on each side");
        TReportPage paper = prepared.Paper;
        paper.LeftMarginMm += extraMm;
        paper.RightMarginMm += extraMm;
        const TPreparedReport shrunk = prepared.OnPaper(paper);
        const QString file = dir + QStringLiteral("/%1.pdf").arg(extraMm);
        ASSERT_TRUE(TReportRenderer::SavePdf(shrunk, file));
        const QList<TestCups::TPdfPage> pdf = TestCups::ReadPdf(file);
        ASSERT_EQ(pdf.size(), 1);
        QStringList printed = pdf.first().Words;
        printed.sort();
        EXPECT_EQ(printed, shown);
    }
    EXPECT_TRUE(messages.Messages().empty());
}

} // namespace
