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
#include "framework/report/treportrenderer.h"
#include "tests/framework/report/tst_report_helpers.h"
#include "tests/support/runmodal.h"
#include "tests/support/scriptedmsgdlg.h"
#include "tests/support/testenv.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrintPreviewWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

// A fixed time for the report clock, so that prepared pages carry the same date and time on every
// run.
const QDateTime Noon(QDate(2026, 12, 16), QTime(14, 5, 9));

// Esc as the user gives it: to the control with the focus, else the window.
void PressEscape(QWidget *window)
{
    // The focus can be nowhere or in another window; in both cases the key goes to the preview
    // itself.
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == window ? focus : window, Qt::Key_Escape);
}

// Shows the preview of Pages modally; Drive works it and must close it.
int ShowPreview(const TPreparedReport &pages, const std::function<void(TfrmReportPreview *)> &drive)
{
    // The window lives on the stack for this one modal run. exec() returns when Drive has closed
    // it, and its result is handed on, so a caller can check how the window was left.
    TfrmReportPreview preview(pages, QStringLiteral("Liste"));
    return msgtest::RunModal<TfrmReportPreview>([&preview] { return preview.exec(); }, drive);
}

// Joins the number in the spin box with the label behind it, as the user reads them. The label
// brings its own blanks: a value of 1 and the label " von 4 " give "1 von 4 ", which is why the
// expected texts end in a blank.
QString PageBoxText(TfrmReportPreview *preview)
{
    const auto *box = preview->findChild<QSpinBox *>(QStringLiteral("edtSeite"));
    const auto *count = preview->findChild<QLabel *>(QStringLiteral("lblSeitenzahl"));
    return QString::number(box->value()) + count->text();
}

// 200 data lines: four A4 portrait pages.
TPreparedReport FourPages()
{
    // The clock has to stand only while Prepare runs; the finished pages keep the text they were
    // given.
    FixedReportClock clock(Noon);
    ListReport list(200);
    return list.report.Prepare();
}

// No message when Error is empty, else that one error.
void ExpectOnlyError(const ScriptedMsgDlg &messages, const QString &error)
{
    // The ASSERT guards Last() against an empty list. In a helper it leaves the helper alone, so
    // the calling test goes on after a failure.
    ASSERT_EQ(messages.Messages().size(), error.isEmpty() ? 0u : 1u);
    if (!error.isEmpty()) {
        EXPECT_EQ(messages.Last().Text(), error);
    }
}

// The preview keeps its placement like every window of the program.
class ReportPreviewTest : public testing::Test
{
protected:
    // Remembers the registry prefix in use and puts one for tests in its place, so that window
    // placements saved here do not mix with those under the normal prefix. The tests of this
    // fixture share the test prefix, so a placement can pass from one to the next.
    ReportPreviewTest() : FPrefix(FormRegistryKeyPrefix)
    {
        FormRegistryKeyPrefix = QStringLiteral("Software\\QOR-Software\\Tests\\ReportPreview\\");
    }
    // Puts the remembered prefix back, also after a failed test, since the fixture is destroyed
    // either way.
    ~ReportPreviewTest() override { FormRegistryKeyPrefix = FPrefix; }

private:
    QString FPrefix;
};

// The steps go against both ends of the report. With 4 pages they run 4, 4 (no page after the
// last), 3, 1, 1 (none before the first), 2. With a single page all of them stay at 1, which
// qMax(1, c.pages - 1) and qMin(2, c.pages) express. An empty list still gives one page.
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
            // One arg() call fills both places, because QString::arg replaces every occurrence of
            // the lowest marker: 4 gives "4 von 4 ".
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
        // Esc counts as cancelling the dialog, so the modal result is mrCancel.
        EXPECT_EQ(result, mrCancel);
    }
}

// One step in and two steps out end one step below the start. A single step out would merely undo
// the step in and prove nothing about going below 1.0.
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
        // Here the mode is checked and not the factor, because the factor that fits the whole page
        // depends on the size of the window.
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
        // What the file dialog answers; the empty string plays the user who cancels.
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
        // Stands in for the save dialog: it answers with the case's path and records what it was
        // asked for, so that title and suffix can be checked below.
        backuptest::FakeFileDialogs files(c.answer);
        ShowPreview(prepared, [](TfrmReportPreview *preview) {
            preview->actPdfSpeichernExecute();
            PressEscape(preview);
        });
        // The user is asked once in all three cases. The list must hold an entry before
        // Requests[0] is read.
        ASSERT_EQ(files.Requests.size(), 1u);
        EXPECT_EQ(files.Requests[0].Title, QStringLiteral("Als PDF speichern"));
        EXPECT_EQ(files.Requests[0].DefaultSuffix, QStringLiteral("pdf"));
        EXPECT_EQ(QFileInfo::exists(c.answer), c.written);
        if (c.written) {
            const QByteArray pdf = TestEnv::ReadFile(c.answer);
            EXPECT_EQ(PdfPageCount(pdf), 4);
            // The length is given because the literal holds zero bytes, at which a QByteArray
            // built from the bare pointer would end. It counts 8 for "/Title (", 2 for the byte
            // order mark, 10 for the five letters of two bytes and 1 for the bracket: 21.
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

    // Keeps the setup in force until now and installs its own. For NoSetup the new one stays
    // empty, which is how the program sees that there is no printer. The lambda captures this, so
    // the object must stay where it is as long as its setup is installed.
    FakePrinterSetup(TKind kind, const QString &fileName)
        : FPrevious(TSimplePrinter::PrinterSetup()), FWriter(fileName)
    {
        TSimplePrinter::TPrinterSetup setup;
        if (kind != NoSetup)
            setup = [this, kind](bool showDialog, const TSimplePrinter::TPrintPages &) -> QPagedPaintDevice * {
                // Recorded before the device is chosen, so a cancelled dialog counts as shown too.
                DialogShown = showDialog;
                // The device stays owned by this object and the caller gets a bare pointer.
                // nullptr is the answer for a cancelled dialog.
                return kind == PdfPrinter ? &FWriter : nullptr;
            };
        TSimplePrinter::SetPrinterSetup(std::move(setup));
    }
    // Puts the earlier setup back, so that no lambda pointing to a destroyed object stays
    // installed.
    ~FakePrinterSetup() { TSimplePrinter::SetPrinterSetup(FPrevious); }
    // A copy would leave the installed lambda pointing to the first object, and both would restore
    // the setup when they go.
    FakePrinterSetup(const FakePrinterSetup &) = delete;
    FakePrinterSetup &operator=(const FakePrinterSetup &) = delete;

    bool DialogShown = false;

private:
    TSimplePrinter::TPrinterSetup FPrevious;
    QPdfWriter FWriter;
};

// The three ways a print can go: onto a device, cancelled in the dialog, and without a printer.
// Cancelling prints nothing and says nothing, while a missing printer is reported and shows no
// dialog.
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
        // The kind's number names the file, 0.pdf to 2.pdf, so a case cannot pick up the output of
        // the one before.
        const QString file = dir + QStringLiteral("/%1.pdf").arg(c.kind);
        {
            // The inner block ends the life of the writer before the file is read below.
            // DialogShown must therefore be checked inside it.
            FakePrinterSetup printer(c.kind, file);
            ShowPreview(prepared, [](TfrmReportPreview *preview) {
                preview->actDruckenExecute();
                PressEscape(preview);
            });
            EXPECT_EQ(printer.DialogShown, c.dialog);
        }
        // A print that did not happen may leave no file; the empty array then stands for zero
        // pages.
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
    // Stays 0 if the preview does not open, so the check for 1 at the end also proves that the
    // window was there.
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

// Count lines of the texts Line gives ("Zeile <n>" where it gives none),
// each with the outline entry Entry gives (none where it gives none).
TPreparedReport LinesOf(int count, const std::function<QString(int)> &line, const std::function<QString(int)> &entry)
{
    // The clock is needed just for the Prepare call at the end of this function.
    FixedReportClock clock(Noon);
    // Built without lines of its own; the record callback set below supplies them instead.
    ListReport list(0);
    int next = 0;
    list.report.SetNextRecord([&] {
        // Asked before counting on, so Line and Entry see the numbers 1 to count and are not
        // called for the record that ends the list. A count of 0 gives no lines at all.
        if (next >= count)
            return false;
        ++next;
        const QString text = line(next);
        list.row->Text = text.isEmpty() ? QStringLiteral("Zeile %1").arg(next) : text;
        // Set for each line, also to the empty text: the band keeps its outline text, so a line
        // without an entry would otherwise repeat the one before.
        list.report.MasterData().OutlineText = entry(next);
        return true;
    });
    return list.report.Prepare();
}

// 200 lines on four pages; "Muster" in lines 70 (page 2), 130 and 135
// (page 3); every 50th line an outline entry "Person <n>".
TPreparedReport SearchablePages()
{
    return LinesOf(
        200,
        [](int n) {
            if (n == 70 || n == 130)
                return QStringLiteral("Muster, Max %1").arg(n);
            return n == 135 ? QStringLiteral("Frau MUSTERFRAU") : QString();
        },
        [](int n) { return n % 50 == 1 ? QStringLiteral("Person %1").arg(n / 50 + 1) : QString(); });
}

// The memo text of the hit and whether it is marked on screen only.
QString MarkedText(TfrmReportPreview *preview)
{
    // A hit is a page index and an object index on that page, and the same pair serves for both
    // reports the preview holds. The marking fill may appear in the shown one alone, so it does
    // not get onto paper.
    const TPreparedReport::THit &hit = preview->Hit();
    // Without a hit the empty text is returned, which differs from the expected texts and so fails
    // the caller's comparison.
    if (!hit.IsValid())
        return {};
    EXPECT_EQ(preview->Shown().Pages[hit.Page][hit.Object].FillColor, TfrmReportPreview::HitFill);
    EXPECT_NE(preview->Printed().Pages[hit.Page][hit.Object].FillColor, TfrmReportPreview::HitFill);
    return preview->Shown().Pages[hit.Page][hit.Object].Text;
}

// Sends the key straight to the focused control. Some control must have the focus, so the tests
// call Activate first. The events are then processed, so that what the key set off is done before
// the next check.
void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QCoreApplication::processEvents();
}

// Shortcuts and keyboard focus belong to the active window, so the tests wait until the preview
// really is active before they send keys.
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
        // Moves the focus away from the search field, so that Ctrl+F has to bring it there.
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
            // Each step is judged by its own messages, and those of the step before would be
            // counted with them.
            messages.Clear();
            Key(step.key, step.modifiers);
            EXPECT_EQ(preview->CurrentPage(), step.page);
            EXPECT_EQ(PageBoxText(preview), QStringLiteral("%1 von 4 ").arg(step.page));
            EXPECT_EQ(MarkedText(preview), step.marked);
            ExpectOnlyError(messages, step.message);
        }
        // A text that is not there: said so, the page and the mark stay.
        messages.Clear();
        // From outside the field again: Ctrl+F must select the old text, because the typing below
        // is meant to replace "muster" and not to extend it.
        preview->Outline()->setFocus();
        Key(Qt::Key_F, Qt::ControlModifier);
        ASSERT_EQ(QApplication::focusWidget(), preview->SearchEdit());
        EXPECT_EQ(preview->SearchEdit()->selectedText(), QStringLiteral("muster"));
        EXPECT_EQ(preview->CurrentPage(), 2);
        QTest::keyClicks(preview->SearchEdit(), QStringLiteral("Schulze"));
        Key(Qt::Key_Return);
        EXPECT_EQ(preview->CurrentPage(), 2);
        EXPECT_EQ(MarkedText(preview), QStringLiteral("Muster, Max 70"));
        // A text found nowhere gets other words than one that has no further hit, where the
        // message says "nicht weiter gefunden".
        ExpectOnlyError(messages, QStringLiteral("Der Text \"Schulze\" wurde nicht gefunden."));
        PressEscape(preview);
    });
}

// Keys as the clerk gives them: to the preview's window, which routes them
// to the focused control or its shortcuts.
void WindowKey(TfrmReportPreview *preview, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Goes to the native window and not to a control as Key does, so Qt itself decides between
    // shortcut and focused control, as with a real keyboard.
    QTest::keyClick(preview->windowHandle(), key, modifiers);
    QCoreApplication::processEvents();
}

void WindowType(TfrmReportPreview *preview, const QString &text)
{
    // Each character is sent as a Latin-1 key, so the text may hold only characters of that set.
    for (const QChar c : text)
        QTest::keyClick(preview->windowHandle(), c.toLatin1());
    QCoreApplication::processEvents();
}

// The same key has two meanings here. The first Return starts the search, and as long as the text
// is unchanged each further one goes on to the next hit, until the fourth reports the end. A
// changed text starts a new search.
TEST_F(ReportPreviewTest, EnterInTheSearchFieldGoesOnAndCtrlFSelectsItsText)
{
    ScriptedMsgDlg messages;
    ShowPreview(SearchablePages(), [&messages](TfrmReportPreview *preview) {
        Activate(preview);
        WindowKey(preview, Qt::Key_F, Qt::ControlModifier);
        ASSERT_EQ(QApplication::focusWidget(), preview->SearchEdit());
        WindowType(preview, QStringLiteral("muster"));
        const struct
        {
            int page;
            QString marked;
            QString message;
        } steps[] = {
            {2, QStringLiteral("Muster, Max 70"), {}},
            {3, QStringLiteral("Muster, Max 130"), {}},
            {3, QStringLiteral("Frau MUSTERFRAU"), {}},
            {3, QStringLiteral("Frau MUSTERFRAU"), QStringLiteral("Der Text \"muster\" wurde nicht weiter gefunden.")},
        };
        for (const auto &step : steps) {
            SCOPED_TRACE(step.marked.toStdString());
            messages.Clear();
            WindowKey(preview, Qt::Key_Return);
            // The focus has to stay in the field, or the next Return would go to another control.
            EXPECT_EQ(QApplication::focusWidget(), preview->SearchEdit());
            EXPECT_EQ(preview->CurrentPage(), step.page);
            EXPECT_EQ(MarkedText(preview), step.marked);
            ExpectOnlyError(messages, step.message);
        }
        // Ctrl+F in the field selects its text: what is typed replaces it.
        messages.Clear();
        WindowKey(preview, Qt::Key_F, Qt::ControlModifier);
        EXPECT_EQ(preview->SearchEdit()->selectedText(), QStringLiteral("muster"));
        WindowType(preview, QStringLiteral("Zeile 150"));
        EXPECT_EQ(preview->SearchEdit()->text(), QStringLiteral("Zeile 150"));
        WindowKey(preview, Qt::Key_Return);
        EXPECT_EQ(MarkedText(preview), QStringLiteral("Zeile 150"));
        EXPECT_EQ(preview->CurrentPage(), 3);
        ExpectOnlyError(messages, {});
        PressEscape(preview);
    });
}

// 220 lines on four pages; "Weber, Anna" near the foot of pages 1 and 2
// and in the middle of page 4, each line an outline entry "Person <n>".
TPreparedReport PagesWithLowHits()
{
    // Decides both the text and the outline entry, so the hits and the three entries fall on the
    // same lines. The lambdas below hold it by reference, which works because LinesOf has called
    // them for the last time when it returns.
    const auto hit = [](int n) { return n == 55 || n == 112 || n == 200; };
    return LinesOf(
        220, [&hit](int n) { return hit(n) ? QStringLiteral("Weber, Anna %1").arg(n) : QString(); },
        [&hit](int n) { return hit(n) ? QStringLiteral("Person %1").arg(n) : QString(); });
}

// The rectangle of the pixels in the preview's visible area that show the
// hit's marking fill.
QRect MarkedPixels(TfrmReportPreview *preview)
{
    // QPrintPreviewWidget draws its pages in an inner QGraphicsView, and the viewport of that view
    // is what the user sees of them. A picture of it shows what scrolling has really brought into
    // sight.
    auto *view = preview->Preview()->findChild<QGraphicsView *>();
    const QImage shown = view->viewport()->grab().toImage();
    // Compared exactly, so pixels of the letters or of blended edges are passed over. The result
    // is the rectangle around all that match, and it is empty if the mark is out of sight.
    const QRgb fill = TReportRenderer::ColorOf(TfrmReportPreview::HitFill).rgb();
    QRect marked;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) == fill)
                marked |= QRect(x, y, 1, 1);
    return marked;
}

// The marking shows whole in the height of the view, from its left end on.
void ExpectMarkInView(TfrmReportPreview *preview)
{
    // A mark cut off at the top or bottom would reach the first or last pixel row, so one row must
    // stay free on either side. The right end is not checked, because at a high zoom the memo may
    // be wider than the view.
    const QRect marked = MarkedPixels(preview);
    const QSize view = preview->Preview()->findChild<QGraphicsView *>()->viewport()->size();
    ASSERT_FALSE(marked.isEmpty()) << "the hit is out of sight";
    EXPECT_GT(marked.top(), 0);
    EXPECT_LT(marked.bottom(), view.height() - 1);
    EXPECT_GT(marked.left(), 0);
}

// Whether the top of the entry's band on its page lies in the visible area,
// found from the preview's page items (laid out top down, each as tall as
// the paper and a border of a 25th of it on either side).
bool EntryInView(TfrmReportPreview *preview, const TPreparedReport::TOutlineEntry &entry)
{
    auto *view = preview->Preview()->findChild<QGraphicsView *>();
    // The scene gives its items in stacking order, not in page order. Sorted by their position
    // from the top, they can be indexed by the entry's page, which counts from 0.
    QList<QGraphicsItem *> pages = view->scene()->items();
    std::sort(pages.begin(), pages.end(),
              [](const QGraphicsItem *a, const QGraphicsItem *b) { return a->pos().y() < b->pos().y(); });
    const QGraphicsItem *page = pages.at(entry.Page);
    // With a border of 1/25 above and below, the item is 27/25 of the paper high, so 25/27 of it
    // is the paper, and 29.7 cm is the height of A4 portrait. An item 1188 high gives 1100 for the
    // paper and about 37.04 dots per cm.
    const double dotsPerCm = page->boundingRect().height() * 25.0 / 27.0 / 29.7;
    const QPointF top = page->mapToScene(QPointF(2.0 * dotsPerCm, entry.TopCm * dotsPerCm));
    const QRectF visible = view->mapToScene(view->viewport()->rect()).boundingRect();
    // A second point 0.4 cm further down is tested too, so that a line with just its upper edge in
    // sight does not pass.
    return visible.contains(top) && visible.contains(top + QPointF(0.0, 0.4 * dotsPerCm));
}

// The hits lie near the foot of pages 1 and 2 and in the middle of page 4, so bringing the right
// page to the top of the view is not enough when the page is larger than the view. Each zoom gets
// a fresh window, and page 3 has no hit, so the second F3 goes from 2 to 4.
TEST_F(ReportPreviewTest, AHitAndAnOutlineEntryAreScrolledIntoViewAtEveryZoom)
{
    const TPreparedReport pages = PagesWithLowHits();
    ASSERT_EQ(pages.Pages.size(), 4);
    ASSERT_EQ(pages.Outline.size(), 3);
    const struct
    {
        const char *zoom;
        const char *action;
        // How often the action is triggered. With 0 the loop does not run, so the case without an
        // action looks none up.
        int steps;
    } zooms[] = {{"100 %", nullptr, 0},           {"ganze Seite", "actGanzeSeite", 1},
                 {"vergrößert", "actVergroessern", 2}, {"stark vergrößert", "actVergroessern", 5},
                 {"verkleinert", "actVerkleinern", 1}};
    for (const auto &zoom : zooms) {
        SCOPED_TRACE(zoom.zoom);
        ShowPreview(pages, [&](TfrmReportPreview *preview) {
            // One fixed size for all zooms, so the result does not hang on a placement saved by
            // another window.
            preview->resize(900, 700);
            Activate(preview);
            for (int i = 0; i < zoom.steps; ++i)
                preview->findChild<QAction *>(QLatin1String(zoom.action))->trigger();
            QCoreApplication::processEvents();
            WindowKey(preview, Qt::Key_F, Qt::ControlModifier);
            WindowType(preview, QStringLiteral("weber"));
            WindowKey(preview, Qt::Key_Return);
            EXPECT_EQ(preview->CurrentPage(), 1);
            ExpectMarkInView(preview);
            WindowKey(preview, Qt::Key_F3);
            EXPECT_EQ(preview->CurrentPage(), 2);
            ExpectMarkInView(preview);
            WindowKey(preview, Qt::Key_F3);
            EXPECT_EQ(preview->CurrentPage(), 4);
            ExpectMarkInView(preview);
            WindowKey(preview, Qt::Key_F3, Qt::ShiftModifier);
            EXPECT_EQ(preview->CurrentPage(), 2);
            ExpectMarkInView(preview);
            // The outline's entries, each clicked.
            QTreeWidget *outline = preview->Outline();
            for (int i = 0; i < outline->topLevelItemCount(); ++i) {
                SCOPED_TRACE(outline->topLevelItem(i)->text(0).toStdString());
                // The item's rectangle is given in coordinates of the viewport, so the click goes
                // to the viewport and not to the tree widget.
                const QRect item = outline->visualItemRect(outline->topLevelItem(i));
                QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, item.center());
                // Outline pages count from 0 and CurrentPage from 1.
                EXPECT_EQ(preview->CurrentPage(), pages.Outline[i].Page + 1);
                EXPECT_TRUE(EntryInView(preview, pages.Outline[i]));
            }
            PressEscape(preview);
        });
    }
}

// The page numbers a PDF prints in its "Seite: n" lines, in page order.
QList<int> PrintedPageNumbers(const QByteArray &pdf)
{
    // Reads the numbers from the info block that each page carries. That shows which pages were
    // printed and in what order, which a mere page count cannot: two collated copies of pages 2 to
    // 3 give 2, 3, 2, 3.
    QList<int> numbers;
    static const QRegularExpression page(QStringLiteral("Seite: (\\d+)"));
    for (const QString &text : PdfTexts(pdf)) {
        const QRegularExpressionMatch match = page.match(text);
        if (match.hasMatch())
            numbers << match.captured(1).toInt();
    }
    return numbers;
}

// The program's own printer and its print dialog, printing into a PDF file
// as the clerk fills the dialog in.
TEST_F(ReportPreviewTest, ThePrintDialogOffersEveryPageAndPrintsTheChosenOnes)
{
    const QString dir = TestEnv::NewDir(QStringLiteral("bereich"));
    const struct
    {
        const char *name;
        const char *range; // "printAll", "printRange", "printCurrentPage"
        // 0 leaves the range boxes of the dialog as they are.
        int from;
        int to;
        int copies;
        bool collate;
        QList<int> printed;
    } cases[] = {
        {"all pages", "printAll", 0, 0, 1, true, {1, 2, 3, 4}},
        {"pages 2 to 3", "printRange", 2, 3, 1, true, {2, 3}},
        {"the current page", "printCurrentPage", 0, 0, 1, true, {3}},
        {"two copies collated", "printRange", 2, 3, 2, true, {2, 3, 2, 3}},
        {"two copies page by page", "printRange", 3, 4, 2, false, {3, 3, 4, 4}},
    };
    // The printer setup and the printer belong to the whole program. The setup is kept here and
    // put back at the end; the ASSERTs in between stand in lambdas and leave just those, so the
    // last line is reached after their failures too.
    const TSimplePrinter::TPrinterSetup previous = TSimplePrinter::PrinterSetup();
    TSimplePrinter::SetPrinterSetup(&TSimplePrinter::SystemPrinterSetup);
    TSimplePrinter::CurrentPrinter().setOutputFormat(QPrinter::PdfFormat);
    const TPreparedReport prepared = FourPages();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMsgDlg messages;
        const QString file = dir + QStringLiteral("/%1.pdf").arg(QLatin1String(c.name));
        ShowPreview(prepared, [&](TfrmReportPreview *preview) {
            Activate(preview);
            // Page 3 is shown.
            WindowKey(preview, Qt::Key_PageDown);
            // Two steps down from page 1. The case "the current page" expects 3, which could not
            // be confused with the first or last page.
            WindowKey(preview, Qt::Key_PageDown);
            ASSERT_EQ(preview->CurrentPage(), 3);
            bool driven = false;
            // Prepared before Ctrl+P, because the print dialog is modal: the key call does not
            // return until the dialog is closed, so whatever works it must be waiting already.
            msgtest::DriveNextModal<QPrintDialog>(
                [&](QPrintDialog *dialog) {
                    // The file, whatever printer an earlier print chose.
                    auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
                    ASSERT_NE(printers, nullptr);
                    printers->setCurrentIndex(printers->count() - 1);
                    EXPECT_EQ(dialog->minPage(), 1);
                    EXPECT_EQ(dialog->maxPage(), 4);
                    // These are the object names inside Qt's own print dialog. The test therefore
                    // needs that dialog and not a native one, and the null checks show when a
                    // control is not there.
                    auto *from = dialog->findChild<QSpinBox *>(QStringLiteral("from"));
                    auto *to = dialog->findChild<QSpinBox *>(QStringLiteral("to"));
                    ASSERT_TRUE(from && to);
                    EXPECT_EQ(to->maximum(), 4);
                    EXPECT_EQ(to->value(), 4) << "the range offered reaches the last page";
                    auto *range = dialog->findChild<QRadioButton *>(QLatin1String(c.range));
                    ASSERT_NE(range, nullptr);
                    EXPECT_TRUE(range->isEnabled());
                    range->click();
                    if (c.from > 0) {
                        from->setValue(c.from);
                        to->setValue(c.to);
                    }
                    dialog->findChild<QSpinBox *>(QStringLiteral("copies"))->setValue(c.copies);
                    dialog->findChild<QCheckBox *>(QStringLiteral("collate"))->setChecked(c.collate);
                    dialog->findChild<QLineEdit *>(QStringLiteral("filename"))->setText(file);
                    dialog->accept();
                },
                &driven);
            Key(Qt::Key_P, Qt::ControlModifier);
            // Without this check a dialog that did not open would show itself only as a missing
            // file.
            EXPECT_TRUE(driven);
            PressEscape(preview);
        });
        const QByteArray pdf = QFileInfo::exists(file) ? TestEnv::ReadFile(file) : QByteArray();
        EXPECT_EQ(PdfPageCount(pdf), c.printed.size());
        EXPECT_EQ(PrintedPageNumbers(pdf), c.printed);
        ExpectOnlyError(messages, {});
    }
    TSimplePrinter::SetPrinterSetup(previous);
}

// The preview is larger than a small screen: it opens shrunk to the work
// area with its frame and title bar, none of them beyond the screen.
TEST_F(ReportPreviewTest, OpensWithItsTitleBarOnTheWorkArea)
{
    ShowPreview(FourPages(), [](TfrmReportPreview *preview) {
        const QRect work = preview->screen()->availableGeometry();
        // The test says something only where the preview's 900 pixels do not fit; on a wider
        // screen it fails here instead of passing without having tested the shrinking.
        ASSERT_LT(work.width(), 900) << "a screen narrower than the preview";
        // On a platform without window frames the frame and the client area are the same, and a
        // title bar beyond the screen could not be noticed.
        ASSERT_FALSE(preview->windowHandle()->frameMargins().isNull()) << "the platform frames its windows";
        // frameGeometry includes the title bar and the borders, which geometry leaves out.
        const QRect frame = preview->frameGeometry();
        EXPECT_TRUE(work.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                          << frame.height() << " on " << work.width() << "x" << work.height();
        EXPECT_GE(frame.top(), work.top()) << "the title bar";
        preview->reject();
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
            // A button's geometry is relative to the tool bar, so it is held against the bar's own
            // rectangle, while the bar's geometry above is held against the window.
            EXPECT_TRUE(preview->ToolBar()->rect().contains(button->geometry()));
            // Collected by the action behind the button, so the list below names actions and does
            // not depend on the order of the buttons.
            shown << button->defaultAction()->objectName();
        }
        for (const char *name : {"actDrucken", "actPdfSpeichern", "actSeiteEinrichten", "actOeffnen", "actSpeichern",
                                 "actSuchen", "actWeitersuchen", "actZuruecksuchen", "actGliederung", "actGanzeSeite",
                                 "actVergroessern", "actVerkleinern", "actErsteSeite", "actVorherigeSeite",
                                 "actNaechsteSeite", "actLetzteSeite", "actSchliessen"})
            EXPECT_TRUE(shown.contains(QLatin1String(name))) << name;
        // Narrower, the bar takes more rows and still shows every button.
        const int height = bar.height();
        // At 500 pixels the buttons no longer fit into the rows they had at 900, so the bar must
        // become higher. The height before was copied above, as the bar changes with the resize.
        preview->resize(500, 700);
        QCoreApplication::processEvents();
        EXPECT_GT(preview->ToolBar()->height(), height);
        for (const QToolButton *button : preview->ToolBar()->findChildren<QToolButton *>())
            EXPECT_TRUE(preview->ToolBar()->rect().contains(button->geometry())) << button->objectName().toStdString();
        // The window keeps its placement when it closes, so the default size is restored for the
        // tests that follow.
        preview->resize(900, 700);
        preview->reject();
    });
}

TEST_F(ReportPreviewTest, OutlineJumpsToThePageOfTheEntry)
{
    ShowPreview(SearchablePages(), [](TfrmReportPreview *preview) {
        Activate(preview);
        // Mouse and keyboard act differently: a click jumps at once, while the Down key merely
        // moves the selection and the page stays at 2 until Return is pressed.
        QTreeWidget *outline = preview->Outline();
        ASSERT_TRUE(outline->isVisible());
        QStringList texts;
        for (int i = 0; i < outline->topLevelItemCount(); ++i)
            texts << outline->topLevelItem(i)->text(0);
        EXPECT_EQ(texts, (QStringList{QStringLiteral("Person 1"), QStringLiteral("Person 2"),
                                      QStringLiteral("Person 3"), QStringLiteral("Person 4")}));
        // A click on "Person 3" (line 101, page 2).
        const QRect third = outline->visualItemRect(outline->topLevelItem(2));
        // The click also has to give the outline the focus, which the keys below depend on.
        QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, third.center());
        EXPECT_EQ(preview->CurrentPage(), 2);
        // Down to "Person 4" (line 151, page 3) and Enter.
        EXPECT_EQ(QApplication::focusWidget(), outline);
        Key(Qt::Key_Down);
        EXPECT_EQ(preview->CurrentPage(), 2);
        Key(Qt::Key_Return);
        EXPECT_EQ(preview->CurrentPage(), 3);
        // The action switches the outline, which was visible at the start, so one trigger hides
        // it.
        preview->findChild<QAction *>(QStringLiteral("actGliederung"))->trigger();
        EXPECT_FALSE(outline->isVisible());
        PressEscape(preview);
    });
}

TEST_F(ReportPreviewTest, SavedReportLoadsBackWithItsPagesAndTexts)
{
    const QString dir = TestEnv::NewDir(QStringLiteral("reportfile"));
    const QString file = dir + QStringLiteral("/liste.kvrr");
    // Has texts, four pages and an outline, so the comparison after loading covers all three.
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
    // Two ways a file can be unusable: a real report cut off after 3000 bytes, which is reported
    // as damaged, and one that begins like a GIF picture, which is not taken for a report at all.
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
    // Another report than the saved one, with other contents and another title. A load that fails
    // or is cancelled must leave exactly this one in the window.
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
                                                 // Pages, contents, outline and title are all
                                                 // compared with the same side, so a load that
                                                 // replaced just a part of them would be noticed.
                                                 const TPreparedReport &expected = c.loaded ? original : shownBefore;
                                                 EXPECT_EQ(window->PageCount(), expected.Pages.size());
                                                 EXPECT_EQ(window->Printed().Dump(), expected.Dump());
                                                 EXPECT_EQ(window->Outline()->topLevelItemCount(),
                                                           expected.Outline.size());
                                                 // The name comes back from the file: the window was
                                                 // opened as "Andere" and shows "Liste" after
                                                 // loading.
                                                 EXPECT_EQ(window->windowTitle(), c.loaded
                                                                                      ? QStringLiteral("Vorschau - Liste")
                                                                                      : QStringLiteral("Vorschau - Andere"));
                                                 PressEscape(window);
                                             });
        ASSERT_EQ(files.Requests.size(), 1u);
        EXPECT_EQ(files.Requests[0].Title, QStringLiteral("Report öffnen"));
        ASSERT_EQ(messages.Messages().size(), c.error.isEmpty() ? 0u : 1u);
        if (!c.error.isEmpty()) {
            // Only the beginning is compared, because the message about a damaged file goes on
            // after the expected words.
            EXPECT_TRUE(messages.Last().Text().startsWith(c.error)) << messages.Last().Text().toStdString();
        }
    }
}

TEST_F(ReportPreviewTest, PageSetupReachesThePrinter)
{
    const QString file = TestEnv::NewDir(QStringLiteral("seite")) + QStringLiteral("/druck.pdf");
    ScriptedMsgDlg messages;
    {
        // The writer lives in this block, so the file is complete when it is read after it.
        FakePrinterSetup printer(FakePrinterSetup::PdfPrinter, file);
        ShowPreview(FourPages(), [](TfrmReportPreview *preview) {
            bool driven = false;
            // Prepared before the action is triggered, since the page setup dialog holds up the
            // call until it is closed.
            msgtest::DriveNextModal<QPageSetupDialog>(
                [](QPageSetupDialog *dialog) {
                    auto *landscape = dialog->findChild<QRadioButton *>(QStringLiteral("landscape"));
                    ASSERT_NE(landscape, nullptr);
                    landscape->click();
                    const struct
                    {
                        const char *name;
                        // Four values with left, top and right all different, so that swapped
                        // margins would show. They are in millimetres, as the comparison with
                        // LeftMarginMm and TopMarginMm below expects.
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
            // The new paper must be part of the report that gets printed and not just a setting of
            // the view, which is checked on its own below.
            const TReportPage &paper = preview->Printed().Paper;
            EXPECT_EQ(paper.Orientation, QPageLayout::Landscape);
            EXPECT_NEAR(paper.LeftMarginMm, 25.0, 0.01);
            EXPECT_NEAR(paper.TopMarginMm, 15.0, 0.01);
            EXPECT_EQ(preview->Preview()->orientation(), QPageLayout::Landscape);
            // The first object of the page header sits at the new margins.
            const TPreparedObject &first = preview->Printed().Pages[0][0];
            // Positions count from the edge of the paper: the top margin of 15 mm puts the first
            // object at 1.5 cm, and the left margin of 25 mm allows nothing to its left before 2.5
            // cm.
            EXPECT_NEAR(first.TopCm, 1.5, 1e-6);
            EXPECT_GE(first.LeftCm, 2.5 - 1e-6);
            preview->actDruckenExecute();
            PressEscape(preview);
        });
    }
    const QByteArray pdf = TestEnv::ReadFile(file);
    // Still the four pages prepared in portrait. A landscape list of 200 lines would take six, so
    // page setup moves the finished pages onto the new paper and does not divide the lines anew.
    EXPECT_EQ(PdfPageCount(pdf), 4);
    // The page box in the PDF starts with the width in points: 297 mm / 25.4 * 72 is about 842,
    // the long side of A4, so the page really lies in landscape.
    EXPECT_TRUE(pdf.contains("[0 0 842")) << pdf.left(1500).toStdString();
    ExpectOnlyError(messages, {});
}

} // namespace
