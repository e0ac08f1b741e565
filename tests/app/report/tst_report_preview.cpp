// The preview window of prepared reports: the pages it shows, its page
// navigation, zoom, printing through the program's printer setup, saving as
// a PDF file through the program's save dialog, Esc, search by keys, the
// tool bar at the default size and narrower, the outline, saving and
// loading the report file, page setup through the platform's dialog, and
// ShowReport opening it when no viewer is set.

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

#include <QAction>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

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
            const QByteArray pdf = TestEnv::ReadFile(c.answer);
            EXPECT_EQ(PdfPageCount(pdf), 4);
            EXPECT_TRUE(pdf.contains(QByteArray("/Title (\xfe\xff\0L\0i\0s\0t\0e)", 21)));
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

// 200 lines on four pages; "Muster" in lines 70 (page 2), 130 and 135
// (page 3); every 50th line an outline entry "Person <n>".
TPreparedReport SearchablePages()
{
    FixedReportClock clock(Noon);
    ListReport list(0);
    int next = 0;
    list.report.SetNextRecord([&list, &next] {
        if (next >= 200)
            return false;
        ++next;
        list.row->Text = QStringLiteral("Zeile %1").arg(next);
        if (next == 70 || next == 130)
            list.row->Text = QStringLiteral("Muster, Max %1").arg(next);
        if (next == 135)
            list.row->Text = QStringLiteral("Frau MUSTERFRAU");
        list.report.MasterData().OutlineText =
            next % 50 == 1 ? QStringLiteral("Person %1").arg(next / 50 + 1) : QString();
        return true;
    });
    return list.report.Prepare();
}

// The memo text of the hit and whether it is marked on screen only.
QString MarkedText(TfrmReportPreview *preview)
{
    const TPreparedReport::THit &hit = preview->Hit();
    if (!hit.IsValid())
        return {};
    EXPECT_EQ(preview->Shown().Pages[hit.Page][hit.Object].FillColor, TfrmReportPreview::HitFill);
    EXPECT_NE(preview->Printed().Pages[hit.Page][hit.Object].FillColor, TfrmReportPreview::HitFill);
    return preview->Shown().Pages[hit.Page][hit.Object].Text;
}

void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QCoreApplication::processEvents();
}

void Activate(QWidget *window)
{
    window->activateWindow();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

TEST_F(ReportPreviewTest, FindShowsThePageOfEachHitAndMarksIt)
{
    ScriptedMsgDlg messages;
    ShowPreview(SearchablePages(), [&messages](TfrmReportPreview *preview) {
        Activate(preview);
        preview->Outline()->setFocus();
        Key(Qt::Key_F, Qt::ControlModifier);
        ASSERT_EQ(QApplication::focusWidget(), preview->SearchEdit());
        QTest::keyClicks(preview->SearchEdit(), QStringLiteral("muster"));
        Key(Qt::Key_Return);
        EXPECT_EQ(preview->CurrentPage(), 2);
        EXPECT_EQ(MarkedText(preview), QStringLiteral("Muster, Max 70"));
        const struct
        {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            int page;
            QString marked;
            QString message;
        } steps[] = {
            {Qt::Key_F3, Qt::NoModifier, 3, QStringLiteral("Muster, Max 130"), {}},
            {Qt::Key_F3, Qt::NoModifier, 3, QStringLiteral("Frau MUSTERFRAU"), {}},
            {Qt::Key_F3, Qt::NoModifier, 3, QStringLiteral("Frau MUSTERFRAU"),
             QStringLiteral("Der Text \"muster\" wurde nicht weiter gefunden.")},
            {Qt::Key_F3, Qt::ShiftModifier, 3, QStringLiteral("Muster, Max 130"), {}},
            {Qt::Key_F3, Qt::ShiftModifier, 2, QStringLiteral("Muster, Max 70"), {}},
        };
        for (const auto &step : steps) {
            SCOPED_TRACE(step.marked.toStdString());
            messages.Clear();
            Key(step.key, step.modifiers);
            EXPECT_EQ(preview->CurrentPage(), step.page);
            EXPECT_EQ(PageBoxText(preview), QStringLiteral("%1 von 4 ").arg(step.page));
            EXPECT_EQ(MarkedText(preview), step.marked);
            ExpectOnlyError(messages, step.message);
        }
        // A text that is not there: said so, the page and the mark stay.
        messages.Clear();
        preview->Outline()->setFocus();
        Key(Qt::Key_F, Qt::ControlModifier);
        ASSERT_EQ(QApplication::focusWidget(), preview->SearchEdit());
        EXPECT_EQ(preview->SearchEdit()->selectedText(), QStringLiteral("muster"));
        EXPECT_EQ(preview->CurrentPage(), 2);
        QTest::keyClicks(preview->SearchEdit(), QStringLiteral("Schulze"));
        Key(Qt::Key_Return);
        EXPECT_EQ(preview->CurrentPage(), 2);
        EXPECT_EQ(MarkedText(preview), QStringLiteral("Muster, Max 70"));
        ExpectOnlyError(messages, QStringLiteral("Der Text \"Schulze\" wurde nicht gefunden."));
        PressEscape(preview);
    });
}

TEST_F(ReportPreviewTest, EveryToolBarActionIsVisibleAtTheDefaultSize)
{
    ShowPreview(FourPages(), [](TfrmReportPreview *preview) {
        // The preview's own size; another test may have left its placement.
        preview->resize(900, 700);
        QCoreApplication::processEvents();
        const QRect bar = preview->ToolBar()->geometry();
        EXPECT_TRUE(preview->rect().contains(bar));
        QStringList shown;
        for (const QToolButton *button : preview->ToolBar()->findChildren<QToolButton *>()) {
            SCOPED_TRACE(button->objectName().toStdString());
            EXPECT_TRUE(button->isVisible());
            EXPECT_TRUE(preview->ToolBar()->rect().contains(button->geometry()));
            shown << button->defaultAction()->objectName();
        }
        for (const char *name : {"actDrucken", "actPdfSpeichern", "actSeiteEinrichten", "actOeffnen", "actSpeichern",
                                 "actSuchen", "actWeitersuchen", "actZuruecksuchen", "actGliederung", "actGanzeSeite",
                                 "actVergroessern", "actVerkleinern", "actErsteSeite", "actVorherigeSeite",
                                 "actNaechsteSeite", "actLetzteSeite", "actSchliessen"})
            EXPECT_TRUE(shown.contains(QLatin1String(name))) << name;
        // Narrower, the bar takes more rows and still shows every button.
        const int height = bar.height();
        preview->resize(500, 700);
        QCoreApplication::processEvents();
        EXPECT_GT(preview->ToolBar()->height(), height);
        for (const QToolButton *button : preview->ToolBar()->findChildren<QToolButton *>())
            EXPECT_TRUE(preview->ToolBar()->rect().contains(button->geometry())) << button->objectName().toStdString();
        preview->resize(900, 700);
        preview->reject();
    });
}

TEST_F(ReportPreviewTest, OutlineJumpsToThePageOfTheEntry)
{
    ShowPreview(SearchablePages(), [](TfrmReportPreview *preview) {
        Activate(preview);
        QTreeWidget *outline = preview->Outline();
        ASSERT_TRUE(outline->isVisible());
        QStringList texts;
        for (int i = 0; i < outline->topLevelItemCount(); ++i)
            texts << outline->topLevelItem(i)->text(0);
        EXPECT_EQ(texts, (QStringList{QStringLiteral("Person 1"), QStringLiteral("Person 2"),
                                      QStringLiteral("Person 3"), QStringLiteral("Person 4")}));
        // A click on "Person 3" (line 101, page 2).
        const QRect third = outline->visualItemRect(outline->topLevelItem(2));
        QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, third.center());
        EXPECT_EQ(preview->CurrentPage(), 2);
        // Down to "Person 4" (line 151, page 3) and Enter.
        EXPECT_EQ(QApplication::focusWidget(), outline);
        Key(Qt::Key_Down);
        EXPECT_EQ(preview->CurrentPage(), 2);
        Key(Qt::Key_Return);
        EXPECT_EQ(preview->CurrentPage(), 3);
        preview->findChild<QAction *>(QStringLiteral("actGliederung"))->trigger();
        EXPECT_FALSE(outline->isVisible());
        PressEscape(preview);
    });
}

TEST_F(ReportPreviewTest, SavedReportLoadsBackWithItsPagesAndTexts)
{
    const QString dir = TestEnv::NewDir(QStringLiteral("reportfile"));
    const QString file = dir + QStringLiteral("/liste.kvrr");
    const TPreparedReport original = SearchablePages();
    {
        ScriptedMsgDlg messages;
        backuptest::FakeFileDialogs files(file);
        ShowPreview(original, [](TfrmReportPreview *preview) {
            Activate(preview);
            Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
            PressEscape(preview);
        });
        ASSERT_EQ(files.Requests.size(), 1u);
        EXPECT_EQ(files.Requests[0].Title, QStringLiteral("Report speichern"));
        EXPECT_EQ(files.Requests[0].DefaultSuffix, QStringLiteral("kvrr"));
        ExpectOnlyError(messages, {});
    }
    TestEnv::WriteFile(dir + QStringLiteral("/kaputt.kvrr"), TestEnv::ReadFile(file).left(3000));
    TestEnv::WriteFile(dir + QStringLiteral("/bild.kvrr"), QByteArray("GIF89a"));
    const struct
    {
        const char *name;
        QString answer;
        bool loaded;
        QString error;
    } cases[] = {
        {"saved report", file, true, {}},
        {"cancelled", QString(), false, {}},
        {"cut short", dir + QStringLiteral("/kaputt.kvrr"), false,
         QStringLiteral("Die Datei \"%1/kaputt.kvrr\" ist beschädigt").arg(dir)},
        {"not a report", dir + QStringLiteral("/bild.kvrr"), false,
         QStringLiteral("Die Datei \"%1/bild.kvrr\" ist kein gespeicherter Report.").arg(dir)},
    };
    FixedReportClock clock(Noon);
    ListReport one(3);
    const TPreparedReport shownBefore = one.report.Prepare();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMsgDlg messages;
        backuptest::FakeFileDialogs files(c.answer);
        TfrmReportPreview preview(shownBefore, QStringLiteral("Andere"));
        msgtest::RunModal<TfrmReportPreview>([&preview] { return preview.exec(); },
                                             [&c, &original, &shownBefore](TfrmReportPreview *window) {
                                                 Activate(window);
                                                 Key(Qt::Key_O, Qt::ControlModifier);
                                                 const TPreparedReport &expected = c.loaded ? original : shownBefore;
                                                 EXPECT_EQ(window->PageCount(), expected.Pages.size());
                                                 EXPECT_EQ(window->Printed().Dump(), expected.Dump());
                                                 EXPECT_EQ(window->Outline()->topLevelItemCount(),
                                                           expected.Outline.size());
                                                 EXPECT_EQ(window->windowTitle(), c.loaded
                                                                                      ? QStringLiteral("Vorschau - Liste")
                                                                                      : QStringLiteral("Vorschau - Andere"));
                                                 PressEscape(window);
                                             });
        ASSERT_EQ(files.Requests.size(), 1u);
        EXPECT_EQ(files.Requests[0].Title, QStringLiteral("Report öffnen"));
        ASSERT_EQ(messages.Messages().size(), c.error.isEmpty() ? 0u : 1u);
        if (!c.error.isEmpty()) {
            EXPECT_TRUE(messages.Last().Text().startsWith(c.error)) << messages.Last().Text().toStdString();
        }
    }
}

TEST_F(ReportPreviewTest, PageSetupReachesThePrinter)
{
    const QString file = TestEnv::NewDir(QStringLiteral("seite")) + QStringLiteral("/druck.pdf");
    ScriptedMsgDlg messages;
    {
        FakePrinterSetup printer(FakePrinterSetup::PdfPrinter, file);
        ShowPreview(FourPages(), [](TfrmReportPreview *preview) {
            bool driven = false;
            msgtest::DriveNextModal<QPageSetupDialog>(
                [](QPageSetupDialog *dialog) {
                    auto *landscape = dialog->findChild<QRadioButton *>(QStringLiteral("landscape"));
                    ASSERT_NE(landscape, nullptr);
                    landscape->click();
                    const struct
                    {
                        const char *name;
                        double mm;
                    } margins[] = {{"leftMargin", 25.0}, {"topMargin", 15.0}, {"rightMargin", 12.0},
                                   {"bottomMargin", 12.0}};
                    for (const auto &m : margins) {
                        auto *box = dialog->findChild<QDoubleSpinBox *>(QLatin1String(m.name));
                        ASSERT_NE(box, nullptr) << m.name;
                        box->setValue(m.mm);
                    }
                    dialog->accept();
                },
                &driven);
            preview->findChild<QAction *>(QStringLiteral("actSeiteEinrichten"))->trigger();
            EXPECT_TRUE(driven);
            const TReportPage &paper = preview->Printed().Paper;
            EXPECT_EQ(paper.Orientation, QPageLayout::Landscape);
            EXPECT_NEAR(paper.LeftMarginMm, 25.0, 0.01);
            EXPECT_NEAR(paper.TopMarginMm, 15.0, 0.01);
            EXPECT_EQ(preview->Preview()->orientation(), QPageLayout::Landscape);
            // The first object of the page header sits at the new margins.
            const TPreparedObject &first = preview->Printed().Pages[0][0];
            EXPECT_NEAR(first.TopCm, 1.5, 1e-6);
            EXPECT_GE(first.LeftCm, 2.5 - 1e-6);
            preview->actDruckenExecute();
            PressEscape(preview);
        });
    }
    const QByteArray pdf = TestEnv::ReadFile(file);
    EXPECT_EQ(PdfPageCount(pdf), 4);
    EXPECT_TRUE(pdf.contains("[0 0 842")) << pdf.left(1500).toStdString();
    ExpectOnlyError(messages, {});
}

} // namespace
