// The demo client's capture list of its current month in the preview, as
// the clerk prints it: the print dialog offers every page, and the pages
// chosen (a range, the page shown) are the pages of the PDF the program's
// printer writes; after a page setup that shrinks the pages the preview
// shows the texts the PDF holds.

#include "app/report/tfrmerfassungsliste.h"
#include "app/report/tfrmreportpreview.h"
#include "bench/kvrdemodata.h"
#include "framework/messages/tsimpleprinter.h"
#include "tests/app/masterdata/tst_masterdata_fixture.h"
#include "tests/framework/db/backupdialogs/tst_backupdialogs_helpers.h"
#include "tests/framework/report/tst_report_helpers.h"
#include "tests/support/testenv.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>

namespace {

class DemoMonthPrintTest : public MasterDataTest
{
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        counts = KvrDemoData::Fill(*dmDaten->dbMandant, {40, 2, 5});
        FPrevious = TSimplePrinter::PrinterSetup();
        TSimplePrinter::SetPrinterSetup(&TSimplePrinter::SystemPrinterSetup);
        TSimplePrinter::CurrentPrinter().setOutputFormat(QPrinter::PdfFormat);
        dir = TestEnv::NewDir(QStringLiteral("demodruck"));
    }

    void TearDown() override
    {
        TSimplePrinter::SetPrinterSetup(FPrevious);
        MasterDataTest::TearDown();
    }

    // The list of all employees of 02/2014 in the preview; Drive works it.
    void ShowList(const std::function<void(TfrmReportPreview *)> &drive) const
    {
        TfrmErfassungsliste dialog(nullptr, dmDaten->dbMandant);
        dialog.SetMandantID(counts.ClientID);
        dialog.cbMonat->setCurrentIndex(1);
        dialog.sedtJahr->setValue(2014);
        msgtest::RunModal<TfrmReportPreview>(
            [&dialog] {
                dialog.actVorschau->trigger();
                return 0;
            },
            [&drive](TfrmReportPreview *preview) {
                preview->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(preview));
                drive(preview);
                preview->reject();
            });
    }

    // "Drucken..." in the preview; the print dialog is checked for the pages it
    // offers, then Range is chosen and the PDF printer's file set to File.
    static void Print(TfrmReportPreview *preview, const char *range, int from, int to, const QString &file)
    {
        const int count = preview->PageCount();
        bool driven = false;
        msgtest::DriveNextModal<QPrintDialog>(
            [&](QPrintDialog *dialog) {
                EXPECT_EQ(dialog->minPage(), 1);
                EXPECT_EQ(dialog->maxPage(), count);
                auto *first = dialog->findChild<QSpinBox *>(QStringLiteral("from"));
                auto *last = dialog->findChild<QSpinBox *>(QStringLiteral("to"));
                ASSERT_TRUE(first && last);
                EXPECT_EQ(last->maximum(), count);
                dialog->findChild<QRadioButton *>(QLatin1String(range))->click();
                if (from > 0) {
                    first->setValue(from);
                    last->setValue(to);
                }
                dialog->findChild<QLineEdit *>(QStringLiteral("filename"))->setText(file);
                dialog->accept();
            },
            &driven);
        preview->findChild<QAction *>(QStringLiteral("actDrucken"))->trigger();
        EXPECT_TRUE(driven);
    }

    KvrDemoData::TCounts counts;
    QString dir;

private:
    TSimplePrinter::TPrinterSetup FPrevious;
};

TEST_F(DemoMonthPrintTest, TheChosenPagesArePrinted)
{
    int pages = 0;
    ShowList([&](TfrmReportPreview *preview) {
        pages = preview->PageCount();
        ASSERT_GE(pages, 4);
        Print(preview, "printRange", 2, 3, dir + QStringLiteral("/bereich.pdf"));
        // The last page shown, "current page" printed.
        preview->findChild<QAction *>(QStringLiteral("actLetzteSeite"))->trigger();
        EXPECT_EQ(preview->CurrentPage(), pages);
        Print(preview, "printCurrentPage", 0, 0, dir + QStringLiteral("/aktuell.pdf"));
        Print(preview, "printAll", 0, 0, dir + QStringLiteral("/alle.pdf"));
    });
    const QByteArray range = TestEnv::ReadFile(dir + QStringLiteral("/bereich.pdf"));
    const QByteArray current = TestEnv::ReadFile(dir + QStringLiteral("/aktuell.pdf"));
    const QByteArray all = TestEnv::ReadFile(dir + QStringLiteral("/alle.pdf"));
    EXPECT_EQ(PdfPageCount(range), 2);
    EXPECT_EQ(PdfPageCount(current), 1);
    EXPECT_EQ(PdfPageCount(all), pages);
    const QString pageText = QStringLiteral("Seite: %1");
    const QStringList rangeTexts = PdfTexts(range);
    EXPECT_TRUE(rangeTexts.join(u'\n').contains(pageText.arg(2)));
    EXPECT_TRUE(rangeTexts.join(u'\n').contains(pageText.arg(3)));
    EXPECT_FALSE(rangeTexts.join(u'\n').contains(pageText.arg(1)));
    EXPECT_TRUE(PdfTexts(current).join(u'\n').contains(pageText.arg(pages)));
    EXPECT_TRUE(messages.Messages().empty());
}

// Page setup: wider margins left and right, so that the list shrinks to
// fit. What the preview draws, printed through its own printer into a PDF
// file, holds the texts of the PDF the program saves: the same lines, no
// word cut elsewhere.
TEST_F(DemoMonthPrintTest, AfterAShrinkingPageSetupThePreviewShowsThePrintedTexts)
{
    for (const double margin : {12.0, 17.0, 21.0, 27.0}) {
        SCOPED_TRACE(margin);
        const QString saved = dir + QStringLiteral("/gespeichert-%1.pdf").arg(margin);
        const QString shown = dir + QStringLiteral("/vorschau-%1.pdf").arg(margin);
        ShowList([&](TfrmReportPreview *preview) {
            const double fontBefore = preview->Printed().Pages[0][0].Font.SizePt;
            bool driven = false;
            msgtest::DriveNextModal<QPageSetupDialog>(
                [margin](QPageSetupDialog *dialog) {
                    for (const char *name : {"leftMargin", "rightMargin"})
                        dialog->findChild<QDoubleSpinBox *>(QLatin1String(name))->setValue(margin);
                    dialog->accept();
                },
                &driven);
            preview->findChild<QAction *>(QStringLiteral("actSeiteEinrichten"))->trigger();
            ASSERT_TRUE(driven);
            ASSERT_LT(preview->Printed().Pages[0][0].Font.SizePt, fontBefore) << "the pages did not shrink";
            backuptest::FakeFileDialogs files(saved);
            preview->findChild<QAction *>(QStringLiteral("actPdfSpeichern"))->trigger();
            QPrinter *screen = preview->PreviewPrinter();
            screen->setOutputFileName(shown);
            preview->Preview()->print();
        });
        const QStringList printed = PdfTexts(TestEnv::ReadFile(saved));
        ASSERT_FALSE(printed.isEmpty());
        EXPECT_TRUE(printed.join(u'\n').contains(QStringLiteral("01.02.2014")));
        EXPECT_EQ(PdfTexts(TestEnv::ReadFile(shown)), printed);
    }
    EXPECT_TRUE(messages.Messages().empty());
}

} // namespace
