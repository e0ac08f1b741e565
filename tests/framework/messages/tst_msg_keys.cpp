// The keys of every kind of question the program asks, pressed as a clerk
// presses them: the focus moved first with Tab, then Enter or Space on the
// focused button, an untouched Enter, the access letters and Esc. No dialog
// answers Enter with a button that has no focus.

#include "framework/buttons/tqorbitbtn.h"
#include "framework/forms/tbasisdialogpnl.h"
#include "framework/messages/qormsgdlg.h"
#include "framework/messages/tfrmmessagesprn.h"
#include "framework/messages/tmessagelist.h"
#include "framework/messages/tqortaskdialog.h"
#include "tests/framework/messages/tst_msg_helpers.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace msgtest;

// One of the program's questions, shown with real windows; returns the
// button identifier it ended with (for the Boolean questions: 6 for the
// answer that returns true, 7 otherwise).
struct TQuestion
{
    // Goes into the failure trace together with the name of the keys.
    const char *name;
    std::function<int()> ask;
};

// Null while no widget has the focus, so the helpers below depend on Answer having made the window
// active first.
QWidget *Focused()
{
    return QApplication::focusWidget();
}

// Looks the focus up again for each key, because the key before may have moved it.
void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(Focused(), Qt::Key(key), modifiers);
}

// Tab until the button with Caption (access letter aside) has the focus.
void TabTo(const char *caption)
{
    // Checks before it tabs, so a button that already has the focus needs no Tab. The limit ends
    // the search when the caption never turns up.
    for (int i = 0; i < 12; ++i) {
        // The access letter mark is removed first, so a button text "&Nein" matches "Nein".
        if (auto *button = qobject_cast<QAbstractButton *>(Focused());
            button && QString(button->text()).remove(QLatin1Char('&')) == QString::fromUtf8(caption))
            return;
        Key(Qt::Key_Tab);
    }
    ADD_FAILURE() << "Tab never reaches " << caption;
}

struct TKeys
{
    std::string name;
    // Runs later, inside the open window, and not when the table row is built.
    std::function<void()> press;
};

// Sends no Tab first, so it shows which button the dialog itself put the focus on.
const TKeys UntouchedEnter{"untouched Enter", [] { Key(Qt::Key_Return); }};
const TKeys Escape{"Esc", [] { Key(Qt::Key_Escape); }};

// The lambda keeps the bare pointer, so the caption must outlive the row; the string literals
// passed here do.
TKeys TabEnter(const char *caption)
{
    return {std::string("Tab to ") + caption + " + Enter", [caption] {
                TabTo(caption);
                Key(Qt::Key_Return);
            }};
}

TKeys TabSpace(const char *caption)
{
    return {std::string("Tab to ") + caption + " + Space", [caption] {
                TabTo(caption);
                Key(Qt::Key_Space);
            }};
}

TKeys Alt(Qt::Key letter, const char *name)
{
    return {name, [letter] { Key(letter, Qt::AltModifier); }};
}

// Shows Question, makes its window active and presses Keys in it.
int Answer(const TQuestion &question, const TKeys &keys)
{
    // Has to be set up before the question is asked, because asking blocks until the window
    // closes. The function then runs against the open window, and its keys are what end it.
    DriveNextModal<QDialog>([&](QDialog *window) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
        // Keyboard focus needs an active window, so the keys wait until the activation has taken
        // effect.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        keys.press();
    });
    return question.ask();
}

// Brings a Boolean answer to the same identifiers the other questions return, so one expected
// column serves them all.
int YesNo(bool answer)
{
    return answer ? mrYes : mrNo;
}

int AskList(bool import)
{
    TfrmMessagesPrn form;
    if (import) {
        form.SetFooter(QStringLiteral("Wollen Sie die Datei importieren?"));
        // The import question is the same form with other captions. The button is still btnNein
        // behind "Abbrechen", which is why its row expects mrNo and not mrCancel. The lookups are
        // used unchecked, so both object names must exist in the form.
        form.findChild<TQORBitBtn *>(QStringLiteral("btnJa"))->SetCaption(QStringLiteral("Importieren"));
        form.findChild<TQORBitBtn *>(QStringLiteral("btnNein"))->SetCaption(QStringLiteral("Abbrechen"));
    }
    TMessageList list;
    list.AddInfo(QStringLiteral("3 Lohnarten anlegen"));
    list.AddInfo(QStringLiteral("2 Mitarbeiter ändern"));
    return YesNo(form.AskMessages(&list));
}

TEST(MsgKeysTest, EveryQuestionAnswersTheFocusedButtonTheDefaultOrItsCancelRole)
{
    RealMessages real;
    const TQuestion confirm{
        "ConfirmDlg", [] { return ConfirmDlg(QStringLiteral("Möchten Sie diesen Datensatz wirklich löschen?"), false); }};
    const TQuestion confirmCancel{"ConfirmDlg with Cancel", [] { return ConfirmDlg(QStringLiteral("Speichern?"), true); }};
    const TQuestion yesNo{"YesNoDlg", [] { return YesNo(YesNoDlg(QStringLiteral("Weiter?"))); }};
    // NoYesDlg returns true for No.
    const TQuestion noYes{"NoYesDlg", [] { return NoYesDlg(QStringLiteral("Weiter?")) ? mrNo : mrYes; }};
    const TQuestion task{"task dialog", [] {
                             TqorTaskDialog dialog;
                             dialog.SetMainIcon(TqorTaskDialog::mtConfirmation);
                             // The first button is wrapped in the set type so that the following
                             // ones are combined as flags.
                             dialog.SetCommonButtons(TqorTaskDialog::TMsgDlgButtons(TqorTaskDialog::mbYes)
                                                     | TqorTaskDialog::mbNo | TqorTaskDialog::mbCancel);
                             dialog.SetDefaultButton(TqorTaskDialog::mbYes);
                             dialog.Text() = QStringList{QStringLiteral("Datenbank trotzdem sichern?")};
                             return dialog.Execute();
                         }};
    const TQuestion ask{"AskMessages", [] { return AskList(false); }};
    const TQuestion import{"import question", [] { return AskList(true); }};

    const struct
    {
        // A reference, so the questions above must outlive the table.
        const TQuestion &question;
        TKeys keys;
        // Esc shows the difference between the questions: the task dialog has a cancel result and
        // gives mrCancel, while AskMessages knows just true and false and gives mrNo.
        int expected;
    } cases[] = {
        {confirm, UntouchedEnter, mrYes},
        {confirm, TabEnter("Nein"), mrNo},
        {confirm, TabSpace("Nein"), mrNo},
        {confirm, Alt(Qt::Key_N, "Alt+N"), mrNo},
        {confirm, Alt(Qt::Key_J, "Alt+J"), mrYes},
        {confirmCancel, TabEnter("Abbrechen"), mrCancel},
        {confirmCancel, Escape, mrCancel},
        {yesNo, UntouchedEnter, mrYes},
        {yesNo, TabEnter("Nein"), mrNo},
        {noYes, UntouchedEnter, mrNo},
        {noYes, TabEnter("Ja"), mrYes},
        {noYes, Alt(Qt::Key_J, "Alt+J"), mrYes},
        {task, UntouchedEnter, mrYes},
        {task, TabEnter("Nein"), mrNo},
        {task, TabEnter("Abbrechen"), mrCancel},
        {task, TabSpace("Abbrechen"), mrCancel},
        {task, Alt(Qt::Key_N, "Alt+N"), mrNo},
        {task, Escape, mrCancel},
        {ask, UntouchedEnter, mrYes},
        {ask, TabEnter("Nein"), mrNo},
        {ask, TabSpace("Nein"), mrNo},
        {ask, Alt(Qt::Key_N, "Alt+N"), mrNo},
        {ask, Escape, mrNo},
        {import, UntouchedEnter, mrYes},
        {import, TabEnter("Abbrechen"), mrNo},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.question.name) + ": " + c.keys.name);
        EXPECT_EQ(Answer(c.question, c.keys), c.expected);
    }
}

TEST(MsgKeysTest, ABaseDialogPressesTheFocusedButtonAndMovesOnFromItsEdit)
{
    // The form is built inside the function, so each row starts with a new dialog and the focus in
    // the edit.
    const TQuestion dialog{"base dialog", [] {
                               TBasisDialogPnl form;
                               auto *edit = new QLineEdit(QStringLiteral("Verwaltung"), &form);
                               edit->setObjectName(QStringLiteral("edtName"));
                               form.ClientLayout()->addWidget(edit);
                               edit->setFocus();
                               return form.exec();
                           }};
    const struct
    {
        TKeys keys;
        int expected;
    } cases[] = {
        {TabEnter("Abbrechen"), mrCancel},
        {TabEnter("Übernehmen"), mrOk},
        {TabSpace("Abbrechen"), mrCancel},
        {{"Enter in the edit moves on, then Enter on the focused button",
          [] {
              // The first Enter must leave the dialog open and move the focus from the edit to
              // btnUebernehmen. The second then presses that button and gives mrOk. Checking the
              // focus before each key shows which step went wrong.
              ASSERT_EQ(Focused()->objectName(), QStringLiteral("edtName"));
              Key(Qt::Key_Return);
              ASSERT_EQ(Focused()->objectName(), QStringLiteral("btnUebernehmen"));
              Key(Qt::Key_Return);
          }},
         mrOk},
        {Escape, mrCancel},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys.name);
        EXPECT_EQ(Answer(dialog, c.keys), c.expected);
    }
}

} // namespace
