// Printing from the preview's "Drucken..." as the clerk prints: through the
// platform's print dialog onto a CUPS queue of its own scheduler (a file
// device behind the generic PDF printer, Letter portrait by default) and
// into a PDF file. What comes out is read back with poppler: the pages
// chosen, each once and in the order chosen, on the report's paper, with
// every text of the preview's page on the paper.

#include "framework/core/qorfolders.h"
#include "framework/messages/tsimpleprinter.h"
#include "tests/app/report/tst_print_dialog.h"
#include "tests/framework/report/tst_report_helpers.h"
#include "tests/support/scriptedmsgdlg.h"
#include "tests/support/testcups.h"
#include "tests/support/testenv.h"

#include <QFileInfo>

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
    // (Queue false) into File; the pages that came out.
    QList<TestCups::TPdfPage> Print(const TPreparedReport &pages, const TPrintChoice &choice, bool queue,
                                    const QString &file, TPreparedReport *shown)
    {
        const TestCups::Scheduler::TMark mark = Cups->Mark();
        *shown = PrintFromPreview(pages, choice, queue ? TestCups::Scheduler::QueueName() : QString(), file);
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

TEST_F(ReportPrintTest, ThePagesChosenPrintOnceInTheirOrderOnTheReportsPaper)
{
    FixedReportClock clock(Noon);
    ListReport list(200, QPageLayout::Landscape);
    const TPreparedReport pages = list.report.Prepare();
    ASSERT_EQ(pages.Pages.size(), 6);
    const TPrintChoice choices[] = {
        {"all pages", TPrintChoice::All, 0, 0, "", 1, true, false, {1, 2, 3, 4, 5, 6}},
        {"pages 2-3,5", TPrintChoice::Listed, 0, 0, "2-3,5", 1, true, false, {2, 3, 5}},
        {"pages 2 to 3", TPrintChoice::FromTo, 2, 3, "", 1, true, false, {2, 3}},
        {"the current page", TPrintChoice::Current, 0, 0, "", 1, true, false, {3}},
        {"two copies collated", TPrintChoice::FromTo, 2, 3, "", 2, true, false, {2, 3, 2, 3}},
        {"two copies page by page", TPrintChoice::FromTo, 3, 4, "", 2, false, false, {3, 3, 4, 4}},
        {"last page first", TPrintChoice::FromTo, 2, 4, "", 1, true, true, {4, 3, 2}},
    };
    const QMarginsF queueMargins = QueueMargins(TestCups::Scheduler::QueueName());
    const QString dir = TestEnv::NewDir(QStringLiteral("druck"));
    for (const bool queue : {true, false}) {
        for (const TPrintChoice &choice : choices) {
            // The dialog offers a list of pages only for a printer queue,
            // whose scheduler could pick them.
            if (!queue && choice.Pages == TPrintChoice::Listed)
                continue;
            SCOPED_TRACE(testing::Message() << choice.Name << (queue ? " on the queue" : " into a PDF file"));
            ScriptedMsgDlg messages;
            TPreparedReport shown;
            const QString file = dir + QStringLiteral("/%1.pdf").arg(QLatin1String(choice.Name));
            const QList<TestCups::TPdfPage> printed = Print(pages, choice, queue, file, &shown);
            QStringList texts;
            for (const TestCups::TPdfPage &page : printed)
                texts << page.Text;
            EXPECT_EQ(PageNumbersIn(texts), choice.Printed);
            ExpectPagesAsShown(printed, choice.Printed, shown, queue ? queueMargins : QMarginsF());
            EXPECT_TRUE(messages.Messages().empty());
        }
    }
}

} // namespace
