// The preview window of prepared reports: the pages it shows, its page
// navigation, zoom, printing through the program's printer setup, saving as
// a PDF file through the program's save dialog, Esc,
// and ShowReport opening it when no viewer is set.

#include "app/report/tfrmreportpreview.h"
#include "app/report/tkvrfrxreport.h"
#include "framework/core/qorfolders.h"
#include "framework/core/qormodalresult.h"
#include "tests/framework/db/backupdialogs/tst_backupdialogs_helpers.h"
#include "framework/messages/tsimpleprinter.h"
#include "tests/framework/report/tst_report_helpers.h"
#include "tests/support/runmodal.h"
#include "tests/support/scriptedmsgdlg.h"
#include "tests/support/testenv.h"

#include <QFileInfo>
#include <QLabel>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QDateTime Noon(QDate(2026, 12, 16), QTime(14, 5, 9));

// Esc as the user gives it: to the control with the focus, else the window.
void PressEscape(QWidget *window)
{
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == window ? focus : window, Qt::Key_Escape);
}

// Shows the preview of Pages modally; Drive works it and must close it.
int ShowPreview(const TPreparedReport &pages, const std::function<void(TfrmReportPreview *)> &drive)
{
    TfrmReportPreview preview(pages, QStringLiteral("Liste"));
    return msgtest::RunModal<TfrmReportPreview>([&preview] { return preview.exec(); }, drive);
}

QString PageBoxText(TfrmReportPreview *preview)
{
    const auto *box = preview->findChild<QSpinBox *>(QStringLiteral("edtSeite"));
    const auto *count = preview->findChild<QLabel *>(QStringLiteral("lblSeitenzahl"));
    return QString::number(box->value()) + count->text();
}

// 200 data lines: four A4 portrait pages.
TPreparedReport FourPages()
{
    FixedReportClock clock(Noon);
    ListReport list(200);
    return list.report.Prepare();
}

// No message when Error is empty, else that one error.
void ExpectOnlyError(const ScriptedMsgDlg &messages, const QString &error)
{
    ASSERT_EQ(messages.Messages().size(), error.isEmpty() ? 0u : 1u);
    if (!error.isEmpty()) {
        EXPECT_EQ(messages.Last().Text(), error);
    }
}

// The preview keeps its placement like every window of the program.
class ReportPreviewTest : public testing::Test
{
protected:
    ReportPreviewTest() : FPrefix(FormRegistryKeyPrefix)
    {
        FormRegistryKeyPrefix = QStringLiteral("Software\\QOR-Software\\Tests\\ReportPreview\\");
    }
    ~ReportPreviewTest() override { FormRegistryKeyPrefix = FPrefix; }

private:
    QString FPrefix;
};

TEST_F(ReportPreviewTest, ShowsEveryPageAndMovesBetweenThem)
{
    const struct
    {
        int lines;
        QPageLayout::Orientation orientation;
        int pages;
    } cases[] = {{0, QPageLayout::Portrait, 1},
                 {200, QPageLayout::Portrait, 4},
                 {200, QPageLayout::Landscape, 6}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.lines << " lines, orientation " << c.orientation);
        FixedReportClock clock(Noon);
        ListReport list(c.lines, c.orientation);
        const TPreparedReport prepared = list.report.Prepare();
        ASSERT_EQ(prepared.Pages.size(), c.pages);
        const int result = ShowPreview(prepared, [&c](TfrmReportPreview *preview) {
            EXPECT_EQ(preview->PageCount(), c.pages);
            EXPECT_EQ(preview->Preview()->orientation(), c.orientation);
            EXPECT_EQ(PageBoxText(preview), QStringLiteral("1 von %1 ").arg(c.pages));
            preview->actLetzteSeiteExecute();
            EXPECT_EQ(preview->CurrentPage(), c.pages);
            EXPECT_EQ(PageBoxText(preview), QStringLiteral("%1 von %1 ").arg(c.pages));
            preview->actNaechsteSeiteExecute();
            EXPECT_EQ(preview->CurrentPage(), c.pages);
            preview->actVorherigeSeiteExecute();
            EXPECT_EQ(preview->CurrentPage(), qMax(1, c.pages - 1));
            preview->actErsteSeiteExecute();
            preview->actVorherigeSeiteExecute();
            EXPECT_EQ(preview->CurrentPage(), 1);
            preview->actNaechsteSeiteExecute();
            EXPECT_EQ(preview->CurrentPage(), qMin(2, c.pages));
            PressEscape(preview);
        });
        EXPECT_EQ(result, mrCancel);
    }
}

TEST_F(ReportPreviewTest, ZoomChangesTheScaleOfThePages)
{
    FixedReportClock clock(Noon);
    ListReport list(3);
    ShowPreview(list.report.Prepare(), [](TfrmReportPreview *preview) {
        QPrintPreviewWidget *widget = preview->Preview();
        EXPECT_DOUBLE_EQ(widget->zoomFactor(), 1.0);
        preview->actVergroessernExecute();
        EXPECT_GT(widget->zoomFactor(), 1.0);
        preview->actVerkleinernExecute();
        preview->actVerkleinernExecute();
        EXPECT_LT(widget->zoomFactor(), 1.0);
        preview->actGanzeSeiteExecute();
        EXPECT_EQ(widget->zoomMode(), QPrintPreviewWidget::FitInView);
        preview->reject();
    });
}

TEST_F(ReportPreviewTest, SavesThePagesAsPdfWhereTheUserSays)
{
    const QString dir = TestEnv::NewDir(QStringLiteral("preview"));
    const struct
    {
        const char *name;
        QString answer;
        bool written;
        QString error;
    } cases[] = {
        {"chosen file", dir + QStringLiteral("/liste.pdf"), true, {}},
        {"cancelled", QString(), false, {}},
        {"missing folder", dir + QStringLiteral("/fehlt/liste.pdf"), false,
         QStringLiteral("Die Datei \"%1/fehlt/liste.pdf\" konnte nicht geschrieben werden.")
             .arg(QDir::toNativeSeparators(dir))},
    };
    const TPreparedReport prepared = FourPages();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMsgDlg messages;
        backuptest::FakeFileDialogs files(c.answer);
        ShowPreview(prepared, [](TfrmReportPreview *preview) {
            preview->actPdfSpeichernExecute();
            PressEscape(preview);
        });
        ASSERT_EQ(files.Requests.size(), 1u);
        EXPECT_EQ(files.Requests[0].Title, QStringLiteral("Als PDF speichern"));
        EXPECT_EQ(files.Requests[0].DefaultSuffix, QStringLiteral("pdf"));
        EXPECT_EQ(QFileInfo::exists(c.answer), c.written);
        if (c.written) {
            EXPECT_EQ(PdfPageCount(TestEnv::ReadFile(c.answer)), 4);
        }
        ExpectOnlyError(messages, c.error);
    }
}

// Puts a printer setup in while it lives: a PDF file as the printer, a
// print dialog the user cancels (no device), or no printer at all.
class FakePrinterSetup
{
public:
    enum TKind { PdfPrinter, Cancelled, NoSetup };

    FakePrinterSetup(TKind kind, const QString &fileName)
        : FPrevious(TSimplePrinter::PrinterSetup()), FWriter(fileName)
    {
        TSimplePrinter::TPrinterSetup setup;
        if (kind != NoSetup)
            setup = [this, kind](bool showDialog) -> QPagedPaintDevice * {
                DialogShown = showDialog;
                return kind == PdfPrinter ? &FWriter : nullptr;
            };
        TSimplePrinter::SetPrinterSetup(std::move(setup));
    }
    ~FakePrinterSetup() { TSimplePrinter::SetPrinterSetup(FPrevious); }
    FakePrinterSetup(const FakePrinterSetup &) = delete;
    FakePrinterSetup &operator=(const FakePrinterSetup &) = delete;

    bool DialogShown = false;

private:
    TSimplePrinter::TPrinterSetup FPrevious;
    QPdfWriter FWriter;
};

TEST_F(ReportPreviewTest, PrintsOnTheProgramsPrinterAfterItsDialog)
{
    const QString dir = TestEnv::NewDir(QStringLiteral("druck"));
    const struct
    {
        const char *name;
        FakePrinterSetup::TKind kind;
        bool dialog;
        int pages;
        QString error;
    } cases[] = {
        {"printer", FakePrinterSetup::PdfPrinter, true, 4, {}},
        {"dialog cancelled", FakePrinterSetup::Cancelled, true, 0, {}},
        {"no printer", FakePrinterSetup::NoSetup, false, 0, QStringLiteral("Es ist kein Drucker eingerichtet.")},
    };
    const TPreparedReport prepared = FourPages();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMsgDlg messages;
        const QString file = dir + QStringLiteral("/%1.pdf").arg(c.kind);
        {
            FakePrinterSetup printer(c.kind, file);
            ShowPreview(prepared, [](TfrmReportPreview *preview) {
                preview->actDruckenExecute();
                PressEscape(preview);
            });
            EXPECT_EQ(printer.DialogShown, c.dialog);
        }
        const QByteArray pdf = QFileInfo::exists(file) ? TestEnv::ReadFile(file) : QByteArray();
        EXPECT_EQ(PdfPageCount(pdf), c.pages);
        // The report's name as the document title, in UTF-16 with its byte order mark.
        EXPECT_EQ(pdf.contains(QByteArray("/Title (\xfe\xff\0L\0i\0s\0t\0e)", 21)), c.pages > 0);
        ExpectOnlyError(messages, c.error);
    }
}

TEST_F(ReportPreviewTest, ShowReportOpensThePreviewWhenNoViewerIsSet)
{
    FixedReportClock clock(Noon);
    TkvrfrxReport report(QStringLiteral("Liste"), {QStringLiteral("1.2.3.4"), QDate(2026, 12, 16)});
    report.AddColumn(TReportHAlign::Left, QStringLiteral("Spalte"), 2.0);
    int pages = 0;
    msgtest::RunModal<TfrmReportPreview>(
        [&report] {
            report.ShowReport();
            return 0;
        },
        [&pages](TfrmReportPreview *preview) {
            pages = preview->PageCount();
            PressEscape(preview);
        });
    EXPECT_EQ(pages, 1);
}

} // namespace
