// The calendar pop-up opened from a date edit: start date, month and year
// steps, the month menu, today, writing back into a plain and a data-aware
// edit, cancelling, and that the form goes when it closes.

#include "framework/core/qorstrutils.h"
#include "framework/edits/tfrmkalender.h"
#include "framework/edits/teditex.h"
#include "platform/vcl/exception.h"
#include "tests/framework/edits/tst_editex_window.h"
#include "tests/support/exceptiontext.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QMenu>
#include <QScreen>

namespace {

class KalenderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Today feeds the fallback date, the label and the reading of two-digit years, so it has
        // to be fixed before a pop-up opens.
        SetTodayFunction([] { return QDate(2026, 3, 15); });
        w.edit->SetDropDownTyp(ddKalender);
    }
    // The function is shared state that would outlast the test, so it is taken out again.
    void TearDown() override { SetTodayFunction({}); }

    // The form is looked up as a child of the edit. An earlier form must be deleted before the
    // next call, or the search may find that one. The check for null doesn't stop the test, so the
    // caller may get a null pointer.
    TfrmKalender *Open(const QString &text)
    {
        w.edit->setText(text);
        w.Enter();
        QTest::keyClick(w.edit, Qt::Key_F3);
        auto *form = w.edit->findChild<TfrmKalender *>();
        EXPECT_NE(form, nullptr);
        return form;
    }
    static QString Label(TfrmKalender *form, const char *name)
    {
        return form->findChild<QLabel *>(QLatin1String(name))->text();
    }
    static QWidget *Grid(TfrmKalender *form) { return form->findChild<QCalendarWidget *>(QStringLiteral("Kalender")); }

    EditWindow<TEditEx> w;
};

} // namespace

TEST_F(KalenderTest, OpensAtTheEditsDateOrToday)
{
    // With today in 2026 the hundred years start at 1976, so "1.2.76" is just inside as 1976. Text
    // that is no date opens at today.
    const struct
    {
        const char *text;
        QDate date;
    } cases[] = {{"24.12.2025", QDate(2025, 12, 24)}, {"1.2.2024", QDate(2024, 2, 1)},
                 {"1.2.76", QDate(1976, 2, 1)},         {"kein Datum", QDate(2026, 3, 15)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        TfrmKalender *form = Open(QString::fromUtf8(c.text));
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->CalendarDate(), c.date);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Datum auswählen"));
        EXPECT_EQ(Label(form, "lblHeute"), QStringLiteral("Heute: So, 15.03.2026"));
        QPointer<TfrmKalender> alive(form);
        QTest::keyClick(Grid(form), Qt::Key_Escape);
        EXPECT_EQ(form->result(), 2);
        // Closing only posts the deletion; it has to run here so that the next round finds its own
        // form.
        RunDeferredDeletes();
        EXPECT_TRUE(alive.isNull());
        // Cancelling leaves the text as typed, so "1.2.76" is not spelled out to four digits.
        EXPECT_EQ(w.edit->text(), QString::fromUtf8(c.text));
    }
}

TEST_F(KalenderTest, CtrlArrowsStepMonthsAndYearsKeepingTheDayWherePossible)
{
    // The day is cut to the month's length and not remembered: 31 January gives 29 February in the
    // leap year 2024, and the next step goes to 29 March, not 31. Likewise 28 February 2025 goes
    // back to 28 February 2024, not 29. The last step crosses into the previous year.
    TfrmKalender *form = Open(QStringLiteral("31.01.2024"));
    QWidget *grid = Grid(form);
    const struct
    {
        Qt::Key key;
        QDate date;
        const char *month;
    } steps[] = {
        {Qt::Key_Right, QDate(2024, 2, 29), "Februar"}, {Qt::Key_Right, QDate(2024, 3, 29), "März"},
        {Qt::Key_Up, QDate(2025, 3, 29), "März"},       {Qt::Key_Left, QDate(2025, 2, 28), "Februar"},
        {Qt::Key_Down, QDate(2024, 2, 28), "Februar"},  {Qt::Key_Left, QDate(2024, 1, 28), "Januar"},
        {Qt::Key_Left, QDate(2023, 12, 28), "Dezember"},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.date.toString().toStdString());
        QTest::keyClick(grid, step.key, Qt::ControlModifier);
        EXPECT_EQ(form->CalendarDate(), step.date);
        EXPECT_EQ(Label(form, "lblMonat"), QString::fromUtf8(step.month));
        EXPECT_EQ(Label(form, "lblJahr"), QString::number(step.date.year()));
    }
    form->reject();
}

TEST_F(KalenderTest, TheMonthMenuClampsTheDay)
{
    TfrmKalender *form = Open(QStringLiteral("30.03.2025"));
    QLabel *month = form->findChild<QLabel *>(QStringLiteral("lblMonat"));
    QTest::mouseClick(month, Qt::LeftButton);
    // The click returns while the menu is still open, so the test can look at it and trigger an
    // entry itself.
    QMenu *menu = form->PopupMenuMonat();
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(form->MenuShown());
    ASSERT_EQ(menu->actions().size(), 12);
    // Entries are in month order from 0, so index 1 is February, and 30 March is cut to 28
    // February. Triggering an action from code doesn't close the menu, hence the hide after it.
    menu->actions().at(1)->trigger();
    menu->hide();
    EXPECT_EQ(form->CalendarDate(), QDate(2025, 2, 28));
    EXPECT_EQ(month->text(), QStringLiteral("Februar"));
    form->reject();
}

TEST_F(KalenderTest, TodayAndEnterWriteBack)
{
    TfrmKalender *form = Open(QStringLiteral("01.01.2020"));
    QTest::mouseDClick(form->findChild<QLabel *>(QStringLiteral("lblHeute")), Qt::LeftButton);
    EXPECT_EQ(form->CalendarDate(), QDate(2026, 3, 15));
    // One month on from today, so that the text written back must come from the calendar's current
    // date.
    QTest::keyClick(Grid(form), Qt::Key_Right, Qt::ControlModifier);
    QPointer<TfrmKalender> alive(form);
    QTest::keyClick(Grid(form), Qt::Key_Return);
    EXPECT_EQ(w.edit->text(), QStringLiteral("15.04.2026"));
    // QLineEdit::setText clears this flag, so taking a date has to set it again.
    EXPECT_TRUE(w.edit->isModified());
    EXPECT_EQ(w.edit->selectedText(), w.edit->text());
    RunDeferredDeletes();
    EXPECT_TRUE(alive.isNull());
}

// Keys through the window, as a clerk types them: wherever Tab took the focus
// in the pop-up, Enter takes the date and presses no month button.
TEST_F(KalenderTest, EnterTakesTheDateWhereverTabWent)
{
    for (int tabs = 0; tabs <= 4; ++tabs) {
        SCOPED_TRACE(tabs);
        w.edit->setText(QStringLiteral("24.12.2025"));
        w.Enter();
        // Keys sent to the window go to whatever has the focus, as with a real keyboard. Sent to a
        // widget, they would bypass the focus that Tab has moved.
        QWindow *window = w.window.windowHandle();
        QTest::keyClick(window, Qt::Key_F3);
        // Enter may delete the form, and the guarded pointer then turns null instead of dangling.
        const QPointer<TfrmKalender> form(w.edit->findChild<TfrmKalender *>());
        ASSERT_TRUE(form && form->isVisible());
        for (int i = 0; i < tabs; ++i)
            QTest::keyClick(window, Qt::Key_Tab);
        QTest::keyClick(window, Qt::Key_Return);
        EXPECT_FALSE(form && form->isVisible()) << "the pop-up took the date and closed";
        EXPECT_EQ(w.edit->text(), QStringLiteral("24.12.2025"));
        // Clears away a form that stayed open, so that a failed round doesn't spoil the next.
        if (form)
            form->reject();
        RunDeferredDeletes();
    }
}

TEST_F(KalenderTest, OpensAboveAnEditNearTheBottomOfTheScreen)
{
    const QRect screen = w.window.screen()->geometry();
    // Leaves 5 pixels below the window, too little for the pop-up to open downwards.
    w.window.move(screen.left() + 10, screen.bottom() - w.window.height() - 5);
    TfrmKalender *form = Open(QStringLiteral("01.01.2026"));
    const QPoint editTop = w.edit->mapToGlobal(QPoint(0, 0));
    // QRect::bottom is the last row inside the form, so one more is the first row below it: top
    // 600 and height 200 give 799, and the edit must start at 800.
    EXPECT_EQ(form->geometry().bottom() + 1, editTop.y());
    form->reject();
    RunDeferredDeletes();
    w.window.move(screen.topLeft() + QPoint(10, 10));
    form = Open(QStringLiteral("01.01.2026"));
    EXPECT_EQ(form->y(), w.edit->mapToGlobal(QPoint(0, w.edit->height())).y());
    form->reject();
}

TEST(Kalender, ASenderIsRequired)
{
    // A missing sender is reported by an exception, whose text is compared here.
    EXPECT_EQ(TestEnv::ExceptionText([&] { ShowKalender(nullptr, nullptr); }),
              QStringLiteral("Kalender: Sender fehlt."));
}
