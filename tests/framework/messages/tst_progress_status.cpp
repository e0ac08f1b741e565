// The progress window: its items, bars and labels, cancelling a running
// operation, and that it keeps every other window of the program from input
// while it is shown.

#include "framework/messages/tqorprogressstatus.h"
#include "platform/vcl/exception.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>


namespace {

// Turns Qt text into a UTF-8 std::string, so it compares directly with the plain literals, umlauts
// included, and GoogleTest prints it readably when a check fails.
std::string Str(const QString &text)
{
    return text.toStdString();
}

// Gives null both while the window has not been built and when no child of that type bears the
// name. findChild searches nested levels too, so callers need not know which panel holds a
// control, and some tests use the null result to prove that a control was not created.
template <typename T>
T *Child(const TQORProgressStatus &progress, const QString &name)
{
    return progress.Form() ? progress.Form()->findChild<T *>(name) : nullptr;
}

TEST(ProgressStatusTest, BuildsLabelsAndBarsFromTheItemsAtTheFirstShow)
{
    TQORProgressStatus progress;
    progress.SetCaption(QStringLiteral("Datensicherung"));
    progress.SetCount(2);
    progress.SetText(0, QStringLiteral("Tabelle PERSONAL"));
    progress.SetDefaultText(1, QStringLiteral("Bitte warten..."));
    progress.SetMax(0, 40);
    progress.SetPosition(0, 10);
    progress.SetInfo(QStringLiteral("Die Sicherung kann einige Minuten dauern."));
    progress.SetFooter(QStringLiteral("QOR-Software"));
    // The setters above have only filled the items. The window is created by Show, so the values
    // must be kept until then and applied to the new controls.
    EXPECT_EQ(progress.Form(), nullptr);

    progress.Show();
    ASSERT_NE(progress.Form(), nullptr);
    EXPECT_TRUE(progress.Form()->isVisible());
    EXPECT_EQ(Str(progress.Form()->windowTitle()), "Datensicherung");
    EXPECT_FALSE(progress.Form()->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(Str(Child<QLabel>(progress, "Label0")->text()), "Tabelle PERSONAL");
    EXPECT_EQ(Str(Child<QLabel>(progress, "Label1")->text()), "Bitte warten...");
    EXPECT_EQ(Str(Child<QLabel>(progress, "Info")->text()), "Die Sicherung kann einige Minuten dauern.");
    EXPECT_EQ(Str(Child<QLabel>(progress, "Footer")->text()), "QOR-Software");
    auto *bar = Child<QProgressBar>(progress, "Bar0");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->maximum(), 40);
    EXPECT_EQ(bar->value(), 10);
    // No width was set here, so 350 is the starting value. The bar is two pixels wider, 352, and
    // the window adds another 16, which makes 368.
    EXPECT_EQ(bar->width(), 350 + 2);
    EXPECT_EQ(progress.Form()->width(), 350 + 2 + 16);
    auto *cancel = Child<QPushButton>(progress, "btnAbbrechen");
    ASSERT_NE(cancel, nullptr);
    // Looks for the word instead of comparing the whole caption, so an ampersand in front of it
    // does no harm.
    EXPECT_EQ(Str(cancel->text()).find("Abbrechen") != std::string::npos, true);

    // From here on the controls exist, and a setter has to reach them at once: the bar fetched
    // before goes from 10 to 25 without another Show.
    progress.SetPosition(0, 25);
    EXPECT_EQ(bar->value(), 25);
    progress.SetText(1, QStringLiteral("Tabelle BEWEGDATEN"));
    EXPECT_EQ(Str(Child<QLabel>(progress, "Label1")->text()), "Tabelle BEWEGDATEN");
    // Item 1 has a default text, but an empty text set on purpose still gives an empty label. The
    // default is no substitute for empty text; it comes back through ResetItems.
    progress.SetText(1, QString());
    EXPECT_EQ(Str(Child<QLabel>(progress, "Label1")->text()), "");

    progress.Hide();
    // Hide keeps the window object, so Form() can still be dereferenced here.
    EXPECT_FALSE(progress.Form()->isVisible());
}

TEST(ProgressStatusTest, ContentIsWhiteOnlyWithCancelOrFooter)
{
    // Neither switch leaves the panel in the window colour; cancel alone or a footer alone is
    // enough to turn it to the Base colour.
    const struct Case
    {
        bool showCancel;
        const char *footer;
        bool white;
    } cases[] = {{false, "", false}, {true, "", true}, {false, "Fuß", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.showCancel);
        SCOPED_TRACE(c.footer);
        TQORProgressStatus progress;
        progress.SetShowCancel(c.showCancel);
        progress.SetFooter(QString::fromUtf8(c.footer));
        // One item is needed so that Bar0 exists, because the panel is reached below as the parent
        // of that bar.
        progress.SetCount(1);
        progress.Show();
        EXPECT_EQ(Child<QPushButton>(progress, "btnAbbrechen") != nullptr, c.showCancel);
        const QWidget *panel = Child<QProgressBar>(progress, "Bar0")->parentWidget();
        // The expected colours are read from the form's own palette, so the check does not depend
        // on the desktop theme.
        const QPalette palette = progress.Form()->palette();
        EXPECT_EQ(panel->palette().color(QPalette::Window),
                  palette.color(c.white ? QPalette::Base : QPalette::Window));
        progress.Hide();
    }
}

TEST(ProgressStatusTest, CancelStopsTheRunningOperation)
{
    TQORProgressStatus progress;
    progress.SetCount(1);
    progress.SetMax(0, 1000);
    int cancelEvents = 0;
    progress.OnCancel = [&](QObject *sender) {
        EXPECT_EQ(sender, &progress);
        ++cancelEvents;
    };
    progress.Show();
    auto *cancel = Child<QPushButton>(progress, "btnAbbrechen");
    ASSERT_NE(cancel, nullptr);

    // The click arrives while the operation processes events in StepIt.
    QTimer::singleShot(0, cancel, [cancel] { QTest::mouseClick(cancel, Qt::LeftButton); });
    // The loop has no event processing of its own, so the timer can fire only inside StepIt. The
    // limit of 1000 ends the loop if the click is not delivered, and the EXPECT_LT below then
    // fails.
    int steps = 0;
    while (!progress.Cancelled() && steps < 1000) {
        progress.StepIt(0);
        ++steps;
    }
    EXPECT_TRUE(progress.Cancelled());
    EXPECT_LT(steps, 1000);
    EXPECT_EQ(cancelEvents, 1);
    // A disabled button ignores further clicks, so one run cannot raise OnCancel twice through it.
    EXPECT_FALSE(cancel->isEnabled());

    // A new run starts uncancelled, with the button enabled again.
    progress.Hide();
    progress.Show();
    EXPECT_FALSE(progress.Cancelled());
    // The pointer fetched in the first run is used again: the second Show brings back the same
    // window and button and only resets their state.
    EXPECT_TRUE(cancel->isEnabled());
    // Esc takes the same path as the button, including the OnCancel event, so the counter goes
    // from 1 to 2.
    QTest::keyClick(progress.Form(), Qt::Key_Escape);
    EXPECT_TRUE(progress.Cancelled());
    EXPECT_EQ(cancelEvents, 2);
    progress.Hide();
}

// A click as the window system delivers it, so that modality applies.
void SystemClick(QWidget *widget)
{
    // The click must be given in the coordinates of the top-level window, since it is sent to that
    // window's handle. The handle exists only once the window has been shown.
    QWidget *window = widget->window();
    const QPoint pos = widget->mapTo(window, widget->rect().center());
    // The overload for a widget would hand the event straight to the button and pass by the modal
    // block. Sent to the window, it goes through Qt's own input handling, which drops it while
    // another window is modal.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, pos);
    QCoreApplication::processEvents();
}

TEST(ProgressStatusTest, WhileShownOtherWindowsGetNoInputAndCannotClose)
{
    QMainWindow main;
    auto *start = new QPushButton(QStringLiteral("Datensicherung"), &main);
    main.setCentralWidget(start);
    main.resize(300, 200);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    int started = 0;
    QObject::connect(start, &QPushButton::clicked, [&] { ++started; });

    TQORProgressStatus progress;
    progress.SetCount(1);
    progress.Show();
    EXPECT_EQ(QApplication::activeModalWidget(), progress.Form());
    SystemClick(start);
    // StepIt processes events, so a click that was merely queued would arrive here. A count still
    // at 0 shows that it was dropped, not delayed.
    progress.StepIt(0);
    EXPECT_EQ(started, 0);
    EXPECT_TRUE(main.isVisible());

    // The progress window itself refuses to be closed mid-run.
    progress.Form()->close();
    EXPECT_TRUE(progress.Form()->isVisible());

    progress.Hide();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The same click now counts, which proves that the earlier 0 came from the modal window and
    // not from a click that missed the button.
    SystemClick(start);
    EXPECT_EQ(started, 1);
}

TEST(ProgressStatusTest, ItemRulesForCountPositionStyleAndReset)
{
    TQORProgressStatus progress;
    progress.SetCount(3);
    EXPECT_EQ(progress.GetCount(), 3);
    // Lowering the count drops the items at the end. Valid indexes run from 0 to count - 1, so
    // with one item both 1 and -1 throw.
    progress.SetCount(1);
    EXPECT_EQ(progress.GetCount(), 1);
    EXPECT_THROW(progress.GetItem(1), Exception);
    EXPECT_THROW(progress.SetText(-1, QString()), Exception);
    EXPECT_EQ(progress.GetMax(0), 100);

    progress.SetMax(0, 3);
    progress.Show();
    // Five steps against a maximum of 3 end at 3: the position is held at the maximum, in the item
    // as well as in the bar.
    for (int i = 0; i < 5; ++i)
        progress.StepIt(0);
    auto *bar = Child<QProgressBar>(progress, "Bar0");
    EXPECT_EQ(progress.GetItem(0).GetPosition(), 3);
    EXPECT_EQ(bar->value(), 3);

    // A QProgressBar whose range is 0 to 0 shows a busy animation. Only the bar's maximum is set
    // to 0; the item keeps its own 3, so GetMax must not be answered from the bar.
    progress.SetStyle(0, TQORProgressStatusItem::psMarquee);
    EXPECT_EQ(bar->maximum(), 0);
    EXPECT_EQ(progress.GetMax(0), 3);

    // Items added after the first Show get no bar.
    progress.SetCount(2);
    // Bar() may be null for a valid item, so setters have to store the value in the item and touch
    // the bar only if there is one.
    EXPECT_EQ(progress.GetItem(1).Bar(), nullptr);
    progress.SetPosition(1, 7);
    EXPECT_EQ(progress.GetItem(1).GetPosition(), 7);
    EXPECT_EQ(Child<QProgressBar>(progress, "Bar1"), nullptr);

    // Maximum 3, position 3 and the marquee style are left over from above. With the text, state
    // and ellipsis set here, each property checked after the reset has been moved off its starting
    // value first.
    progress.SetDefaultText(0, QStringLiteral("Bitte warten"));
    progress.SetText(0, QStringLiteral("Schritt 3"));
    progress.SetState(0, TQORProgressStatusItem::psRed);
    progress.SetEllipsis(0, TQORProgressStatusItem::elEnd);
    progress.ResetItems(0);
    const TQORProgressStatusItem &item = progress.GetItem(0);
    EXPECT_EQ(Str(item.Text()), "Bitte warten");
    EXPECT_EQ(Str(Child<QLabel>(progress, "Label0")->text()), "Bitte warten");
    EXPECT_EQ(item.GetMax(), 100);
    EXPECT_EQ(item.GetPosition(), 0);
    EXPECT_EQ(item.State(), TQORProgressStatusItem::psGreen);
    EXPECT_EQ(item.Style(), TQORProgressStatusItem::psNormal);
    EXPECT_EQ(item.Ellipsis(), TQORProgressStatusItem::elNone);
    // The reset reaches the bar too: its maximum goes from the marquee's 0 to 100.
    EXPECT_EQ(bar->maximum(), 100);
    progress.Hide();
}

TEST(ProgressStatusTest, LongLabelsAreShortenedByTheirEllipsis)
{
    // Well over a hundred characters cannot fit into the 150 pixels set below, so the label has to
    // shorten the text whatever the font.
    const QString path = QStringLiteral("/var/lib/kolvarendaten/Daten/") + QString(80, QLatin1Char('x'))
                         + QStringLiteral("/KVR_MANDANT.FDB");
    TQORProgressStatus progress;
    progress.SetCount(1);
    progress.SetWidth(150);
    progress.Show();
    const struct Case
    {
        // The path style cuts in the middle and keeps both the root and the file name; the end
        // style cuts the tail, so the extension is lost.
        quint8 ellipsis;
        bool keepsStart;
        bool keepsEnd;
    } cases[] = {{TQORProgressStatusItem::elPath, true, true}, {TQORProgressStatusItem::elEnd, true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ellipsis);
        progress.SetEllipsis(0, c.ellipsis);
        progress.SetText(0, path);
        const QString shown = Child<QLabel>(progress, "Label0")->text();
        EXPECT_LT(shown.size(), path.size());
        EXPECT_EQ(shown.startsWith(QStringLiteral("/var")), c.keepsStart);
        EXPECT_EQ(shown.endsWith(QStringLiteral(".FDB")), c.keepsEnd);
    }
    progress.SetEllipsis(0, TQORProgressStatusItem::elNone);
    progress.SetText(0, path);
    // Without an ellipsis the label holds the full text even though it is too long for the width.
    EXPECT_EQ(Str(Child<QLabel>(progress, "Label0")->text()), Str(path));
    progress.Hide();
}

TEST(ProgressStatusTest, ItemsDropTheirControlsWhenTheWindowGoes)
{
    auto progress = std::make_unique<TQORProgressStatus>();
    progress->SetCount(1);
    progress->Show();
    TQORProgressStatusItem &item = progress->GetItem(0);
    // Deletes the bar behind the item's back, as happens when the window is destroyed first. The
    // item must notice this and return null, and a later SetPosition must then change only the
    // stored value.
    delete progress->Form()->findChild<QProgressBar *>(QStringLiteral("Bar0"));
    EXPECT_EQ(item.Bar(), nullptr);
    progress->SetPosition(0, 50);
    EXPECT_EQ(item.GetPosition(), 50);
}

} // namespace
