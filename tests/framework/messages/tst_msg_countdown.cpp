// Countdowns and the automatic retry of the shut-down dialog, on a clock the
// test moves by hand.

#include "framework/messages/tqormsgdlgformular.h"
#include "framework/messages/tqortaskmessageform.h"
#include "tests/framework/messages/tst_msg_helpers.h"

#include <QLabel>
#include <QTest>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using namespace msgtest;
using Form = TQORTaskMessageForm;

// Runs the message dialog modally while a callback moves a manual clock and looks at the form
// between the steps. Each test creates the clock first, sets the properties on the message object,
// and lets RunModal call Execute and hand over the open form. The callback reads footer and
// buttons, advances the time in milliseconds and ends the dialog, unless the clock does so. The
// return value of Execute then tells which button counted as pressed.
QPushButton *Button(Form *form, int id)
{
    return form->findChild<QPushButton *>(Form::ButtonName(id));
}

// Needs a form with a label named Footer. It reads the text even while the label is hidden, so
// visibility has to be checked separately.
QString FooterText(Form *form)
{
    return form->findChild<QLabel *>(QStringLiteral("Footer"))->text();
}

// Yes and No are locked during the countdown; Retry, Close, Cancel and the custom button stay
// usable.
TEST(MsgCountDownTest, ConfirmingButtonsWaitWhileCancelWorks)
{
    ManualClock clock;
    TQORMsgDlgFormular dlg;
    dlg.SetCountDown(15);
    dlg.SetAllowCancel(true);
    dlg.SetAutoClose(true);
    dlg.SetCommonButtons(IQORMsgDlg::cbYes | IQORMsgDlg::cbNo | IQORMsgDlg::cbRetry | IQORMsgDlg::cbClose);
    dlg.CustomButtons() = QStringList{QStringLiteral("Später")};
    dlg.SetDefaultButton(mrYes);
    const int result = RunModal<Form>([&] { return dlg.Execute(); }, [&](Form *form) {
        for (int id : {mrYes, mrNo}) {
            SCOPED_TRACE(id);
            EXPECT_FALSE(Button(form, id)->isEnabled());
        }
        for (int id : {mrRetry, mrClose, mrCancel, mrCustom}) {
            SCOPED_TRACE(id);
            EXPECT_TRUE(Button(form, id)->isEnabled());
        }
        EXPECT_EQ(Str(FooterText(form)), "Bitte noch 15 Sekunden warten.");
        // The remaining time is rounded up: after 400 ms there are 14.6 seconds left, shown as 15.
        // After 14100 ms in all, 0.9 seconds are left, shown as 1.
        clock.Advance(400);
        EXPECT_EQ(Str(FooterText(form)), "Bitte noch 15 Sekunden warten.");
        clock.Advance(13700);
        EXPECT_EQ(Str(FooterText(form)), "Bitte noch 1 Sekunden warten.");
        // Enter presses the focused button; a locked one cannot have the focus.
        EXPECT_FALSE(Button(form, mrYes)->hasFocus());
        // The dialog is left before the 15 seconds are over, so the automatic closing set above
        // has no part in the result.
        Button(form, mrCancel)->setFocus();
        QTest::keyClick(Button(form, mrCancel), Qt::Key_Return);
    });
    EXPECT_EQ(result, mrCancel);
    // Closing early must also stop the countdown; a ticker left behind would go on working for a
    // dialog that has ended.
    EXPECT_EQ(clock.Tickers(), 0);
}

// Runs the same three seconds twice: without automatic closing the user has to press the unlocked
// button, with it the dialog ends itself. Both ways must give mrOk.
TEST(MsgCountDownTest, WhenTheTimeIsUpButtonsUnlockAndAutoClosePressesOk)
{
    for (bool autoClose : {false, true}) {
        SCOPED_TRACE(autoClose);
        ManualClock clock;
        TQORMsgDlgFormular dlg;
        dlg.SetCountDown(3);
        dlg.SetAutoClose(autoClose);
        const int result = RunModal<Form>([&] { return dlg.Execute(); }, [&](Form *form) {
            EXPECT_EQ(VisibleButtonCaptions(form), QStringList{"OK"});
            EXPECT_FALSE(Button(form, mrOk)->isEnabled());
            // Checks both sides of the limit: at 2999 ms the button is still locked, and one
            // millisecond later the time is up.
            clock.Advance(2999);
            EXPECT_FALSE(Button(form, mrOk)->isEnabled());
            clock.Advance(1);
            // The dialog has already closed itself here, so the checks of the unlocked state and
            // the key press below apply only to the other pass.
            if (autoClose) {
                EXPECT_FALSE(form->isVisible());
                return;
            }
            EXPECT_TRUE(Button(form, mrOk)->isEnabled());
            EXPECT_EQ(Str(FooterText(form)), "Sie können fortfahren.");
            SendKey(form, Qt::Key_Return);
        });
        EXPECT_EQ(result, mrOk);
    }
}

TEST(MsgCountDownTest, InputWithCountDownLocksOkButNotCancel)
{
    ManualClock clock;
    TQORMsgDlgFormular dlg;
    dlg.SetInputKind(IQORMsgDlg::ikText);
    // Set on purpose, although it must have no effect here: text typed by the user would otherwise
    // be sent off when the time is up.
    dlg.SetCountDown(5);
    dlg.SetAutoClose(true);
    const int result = RunModal<Form>([&] { return dlg.Execute(); }, [&](Form *form) {
        EXPECT_FALSE(Button(form, mrOk)->isEnabled());
        EXPECT_TRUE(Button(form, mrCancel)->isEnabled());
        EXPECT_EQ(Str(FooterText(form)), "Bitte noch 5 Sekunden warten.");
        clock.Advance(5000);
        // The input dialog never closes by itself.
        EXPECT_TRUE(form->isVisible());
        // The button has to be unlocked before the click below, because a disabled button ignores
        // it and the dialog would stay open.
        ASSERT_TRUE(Button(form, mrOk)->isEnabled());
        form->findChild<QLineEdit *>(QStringLiteral("InputEdit"))->setText(QStringLiteral("geheim"));
        Button(form, mrOk)->click();
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(Str(dlg.InputText()), "geheim");
}

TEST(MsgShutDownDialogTest, RetriesByItselfAfterTwentySeconds)
{
    ManualClock clock;
    TQORMsgDlgFormular dlg;
    dlg.SetInputKind(IQORMsgDlg::ikDBShutDown);
    dlg.SetCaption(QStringLiteral("Datenbank"));
    dlg.SetText(QStringLiteral("Die Datenbank ist heruntergefahren."));
    dlg.SetIcon(IQORMsgDlg::miError);
    // The Yes button, the footer and the countdown of 3 are set to show that this kind ignores
    // them: it offers only the retry button and waits its own 20 seconds.
    dlg.SetCommonButtons(IQORMsgDlg::cbYes);
    dlg.SetFooter(QStringLiteral("nicht gezeigt"));
    dlg.SetCountDown(3);
    const int result = RunModal<Form>([&] { return dlg.Execute(); }, [&](Form *form) {
        EXPECT_EQ(Str(form->windowTitle()), "Datenbank");
        EXPECT_EQ(VisibleButtonCaptions(form), QStringList{"&Wiederholen"});
        EXPECT_TRUE(Button(form, mrRetry)->isDefault());
        EXPECT_EQ(Str(FooterText(form)), "Automatisch wiederholen in 20 Sekunden.");
        // After 10.5 seconds 9.5 are left, rounded up to 10. The next step completes exactly 20
        // seconds, and the form closes as if retry had been pressed.
        clock.Advance(10500);
        EXPECT_EQ(Str(FooterText(form)), "Automatisch wiederholen in 10 Sekunden.");
        clock.Advance(9500);
        EXPECT_FALSE(form->isVisible());
    });
    EXPECT_EQ(result, mrRetry);
}

// With the start button there is no automatic retry: the footer is hidden, and a full minute on
// the clock changes nothing.
TEST(MsgShutDownDialogTest, StartButtonWaitsForTheUserAndEscCancels)
{
    ManualClock clock;
    for (bool useStart : {true, false}) {
        SCOPED_TRACE(useStart);
        TQORMsgDlgFormular dlg;
        dlg.SetInputKind(IQORMsgDlg::ikDBShutDown);
        dlg.SetDBStartButton(true);
        const int result = RunModal<Form>([&] { return dlg.Execute(); }, [&](Form *form) {
            EXPECT_EQ(VisibleButtonCaptions(form), (QStringList{"&DB hochfahren", "&Wiederholen"}));
            EXPECT_TRUE(Button(form, mrCustom)->isDefault());
            EXPECT_FALSE(form->findChild<QLabel *>(QStringLiteral("Footer"))->isVisibleTo(form));
            clock.Advance(60000);
            EXPECT_TRUE(form->isVisible());
            // Return presses the default button, which is the start button with mrCustom. Esc
            // gives mrCancel, although no cancel button is on show.
            SendKey(form, useStart ? Qt::Key_Return : Qt::Key_Escape);
        });
        EXPECT_EQ(result, useStart ? mrCustom : mrCancel);
    }
}

} // namespace
