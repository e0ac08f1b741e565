// The program's message object on real dialogs: buttons and their
// identifiers, Esc and the close box, the default button, texts, icons and
// the text input.

#include "framework/tqormsgdlgformular.h"
#include "platform/vcl/exception.h"

#include <QApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Gives UTF-8, so that texts with umlauts compare with plain literals and are readable in a
// failure message.
std::string Str(const QString &text)
{
    return text.toStdString();
}

// Both events are delivered at once and straight to the widget, whether or not it has the keyboard
// focus. The press may already close a dialog, but the widget must still exist afterwards because
// the release goes to the same pointer.
void SendKey(QWidget *widget, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

// Runs Execute while Drive works the modal dialog it shows. A dialog that
// Drive leaves open fails the test and is rejected, so no test hangs.
template <typename TDialog>
int ExecuteWith(IQORMsgDlg &dlg, const std::function<void(TDialog *)> &drive)
{
    bool driven = false;
    // Execute blocks until its dialog ends, so the work is queued beforehand and runs in the
    // dialog's own event loop. The lambda refers to locals of this function; use the helper only
    // where Execute really runs such a loop.
    QTimer::singleShot(0, [&] {
        // Drive may end the dialog and with it the object; the QPointer then becomes null, which
        // the check after the call relies on.
        QPointer<TDialog> dialog = qobject_cast<TDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no dialog of the expected kind is shown";
            // A dialog of another kind must be closed as well, or Execute would not return.
            if (auto *other = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                other->reject();
            return;
        }
        drive(dialog);
        driven = true;
        // A failed ASSERT inside Drive leaves only Drive itself, with the dialog still open. This
        // is where such a dialog is ended.
        if (dialog && dialog->isVisible()) {
            ADD_FAILURE() << "the dialog was left open";
            dialog->reject();
        }
    });
    const int result = dlg.Execute();
    EXPECT_TRUE(driven);
    return result;
}

// The caption must match exactly, so a button with a mnemonic sign in its text is not found. The
// result is null when no button matches or the match is no QPushButton; callers check it before
// clicking.
QPushButton *ButtonByText(QMessageBox *box, const QString &caption)
{
    for (QAbstractButton *button : box->buttons()) {
        if (button->text() == caption)
            return qobject_cast<QPushButton *>(button);
    }
    return nullptr;
}

QStringList Captions(QMessageBox *box)
{
    QStringList captions;
    for (QAbstractButton *button : box->buttons())
        captions << button->text();
    // The order of a message box's buttons depends on the platform's style. Sorting removes that
    // dependence, so the expected lists must be sorted too, as in "Abbrechen", "Ja", "Nein".
    captions.sort();
    return captions;
}

TEST(MsgDlgFormularTest, ButtonsCarryTheirCaptionsAndIdentifiers)
{
    using B = IQORMsgDlg;
    // With neither common nor custom buttons the box shows "OK", but if cancelling is allowed it
    // shows "Abbrechen" alone. Custom buttons return mrCustom plus their index: "Zwei" is at index
    // 1 and gives mrCustom + 1.
    const struct Case
    {
        B::TCommonButtons common;
        bool allowCancel;
        QStringList custom;
        QStringList captions; // sorted
        const char *press;
        int result;
    } cases[] = {
        {B::cbOK, false, {}, {"OK"}, "OK", mrOk},
        {B::cbYes | B::cbNo, false, {}, {"Ja", "Nein"}, "Ja", mrYes},
        {B::cbYes | B::cbNo, false, {}, {"Ja", "Nein"}, "Nein", mrNo},
        {B::cbCancel, false, {}, {"Abbrechen"}, "Abbrechen", mrCancel},
        {B::cbRetry | B::cbCancel, false, {}, {"Abbrechen", "Wiederholen"}, "Wiederholen", mrRetry},
        {B::cbClose, false, {}, {"Schließen"}, "Schließen", mrClose},
        {B::cbYes | B::cbNo, true, {}, {"Abbrechen", "Ja", "Nein"}, "Abbrechen", mrCancel},
        {{}, false, {}, {"OK"}, "OK", mrOk},
        {{}, true, {}, {"Abbrechen"}, "Abbrechen", mrCancel},
        {{}, false, {"Eins", "Zwei"}, {"Eins", "Zwei"}, "Zwei", mrCustom + 1},
        {B::cbOK, false, {"Eins"}, {"Eins", "OK"}, "Eins", mrCustom},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.press);
        SCOPED_TRACE(int(c.common));
        TQORMsgDlgFormular dlg;
        dlg.SetCommonButtons(c.common);
        dlg.SetAllowCancel(c.allowCancel);
        // CustomButtons() hands out the list itself, so assigning to the call's result sets the
        // buttons.
        dlg.CustomButtons() = c.custom;
        const int result = ExecuteWith<QMessageBox>(dlg, [&](QMessageBox *box) {
            EXPECT_EQ(Captions(box), c.captions);
            QPushButton *button = ButtonByText(box, QString::fromUtf8(c.press));
            ASSERT_NE(button, nullptr);
            button->click();
        });
        EXPECT_EQ(result, c.result);
    }
}

TEST(MsgDlgFormularTest, EscAndCloseBoxEndOnlyWhenCancelIsOffered)
{
    using B = IQORMsgDlg;
    // Esc and the close box count as Cancel where that is offered, by a button or by
    // SetAllowCancel. A lone OK button takes them as OK. With several buttons and no Cancel there
    // is no clear answer, and the box stays.
    const struct Case
    {
        const char *name;
        B::TCommonButtons common;
        bool allowCancel;
        bool useCloseBox;
        int result; // mrNone: the message stays open
    } cases[] = {
        {"yes/no, Esc", B::cbYes | B::cbNo, false, false, mrNone},
        {"yes/no, close box", B::cbYes | B::cbNo, false, true, mrNone},
        {"ok/retry, Esc", B::cbOK | B::cbRetry, false, false, mrNone},
        {"allow cancel, Esc", B::cbYes | B::cbNo, true, false, mrCancel},
        {"allow cancel, close box", B::cbYes | B::cbNo, true, true, mrCancel},
        {"cancel button, Esc", B::cbOK | B::cbCancel, false, false, mrCancel},
        {"ok alone, Esc", B::cbOK, false, false, mrOk},
        {"ok alone, close box", B::cbOK, false, true, mrOk},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TQORMsgDlgFormular dlg;
        dlg.SetCommonButtons(c.common);
        dlg.SetAllowCancel(c.allowCancel);
        const int result = ExecuteWith<QMessageBox>(dlg, [&](QMessageBox *box) {
            if (c.useCloseBox)
                box->close();
            else
                SendKey(box, Qt::Key_Escape);
            // Checked right after the key or the close, before any button is clicked: this is the
            // proof that the box ignored the attempt.
            EXPECT_EQ(box->isVisible(), c.result == mrNone);
            if (box->isVisible())
                box->buttons().first()->click();
        });
        // A box that stayed open was ended through its first button, and which one that is depends
        // on the order of the buttons. So only mrCancel can be ruled out here.
        if (c.result == mrNone)
            EXPECT_NE(result, mrCancel);
        else
            EXPECT_EQ(result, c.result);
    }
}

TEST(MsgDlgFormularTest, EnterPressesTheDefaultButton)
{
    // In the third case the box has the common buttons "Ja" and "Nein" and custom ones with the
    // same captions. Only the result tells them apart: mrCustom is expected, not mrYes, so the
    // default is found by identifier and not by caption.
    const struct Case
    {
        int defaultButton;
        QStringList custom;
        int result;
    } cases[] = {{mrYes, {}, mrYes}, {mrNo, {}, mrNo}, {mrCustom, {"Ja", "Nein"}, mrCustom}, {mrCancel, {}, mrCancel}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.defaultButton);
        TQORMsgDlgFormular dlg;
        dlg.SetCommonButtons(IQORMsgDlg::cbYes | IQORMsgDlg::cbNo);
        dlg.SetAllowCancel(c.defaultButton == mrCancel);
        dlg.CustomButtons() = c.custom;
        dlg.SetDefaultButton(c.defaultButton);
        // The key goes to the box and not to a button, so the box itself has to find its default
        // button.
        EXPECT_EQ(ExecuteWith<QMessageBox>(dlg, [](QMessageBox *box) { SendKey(box, Qt::Key_Return); }), c.result);
    }
}

TEST(MsgDlgFormularTest, ShowsTextsWithLineBreaksAndKeepsThemInTheProperties)
{
    TQORMsgDlgFormular dlg;
    const QString text = QStringLiteral("<b>Zeile 1</b>\r\nZeile 2\rZeile 3");
    dlg.SetCaption(QStringLiteral("Titel"));
    dlg.SetInstruction(QStringLiteral("Überschrift"));
    dlg.SetText(text);
    dlg.SetDetails(QStringLiteral("d1\r\nd2"));
    ExecuteWith<QMessageBox>(dlg, [](QMessageBox *box) {
        EXPECT_EQ(Str(box->windowTitle()), "Titel");
        // The instruction and the text are joined by an empty line. "\r\n" counts as one break and
        // a lone "\r" as one too, so three lines of text follow. The bold marks stay visible
        // because the box shows plain text.
        EXPECT_EQ(Str(box->text()), "Überschrift\n\n<b>Zeile 1</b>\nZeile 2\nZeile 3");
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(Str(box->detailedText()), "d1\nd2");
        box->accept();
    });
    // The line breaks are converted only for display; the properties return what was set, with
    // "\r\n" and "\r" unchanged.
    EXPECT_EQ(Str(dlg.Text()), Str(text));
    EXPECT_EQ(Str(dlg.Details()), "d1\r\nd2");
}

TEST(MsgDlgFormularTest, IconsMapToTheBoxIcons)
{
    // Numbers without an icon of their own, here 9, show none instead of failing.
    const struct Case
    {
        quint8 icon;
        QMessageBox::Icon expected;
    } cases[] = {{0, QMessageBox::NoIcon},         {1, QMessageBox::Warning},     {2, QMessageBox::Question},
                 {3, QMessageBox::Critical},       {4, QMessageBox::Information}, {9, QMessageBox::NoIcon}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.icon);
        TQORMsgDlgFormular dlg;
        dlg.SetIcon(c.icon);
        ExecuteWith<QMessageBox>(dlg, [&](QMessageBox *box) {
            EXPECT_EQ(box->icon(), c.expected);
            box->buttons().first()->click();
        });
    }
}

TEST(MsgDlgFormularTest, TextInputMasksLimitsAndAlwaysReturnsTheText)
{
    // A null password character means readable input, and a maximum length of 0 means no limit.
    // With a limit of 5, "abcdefg" ends as "abcde".
    const struct Case
    {
        const char *name;
        QChar passwordChar;
        int maxLength;
        bool cancel;
        int result;
        const char *text;
    } cases[] = {
        {"password, limited, OK", QLatin1Char('*'), 5, false, mrOk, "abcde"},
        {"plain, unlimited, OK", QChar(), 0, false, mrOk, "abcdefg"},
        {"plain, cancelled", QChar(), 0, true, mrCancel, "abcdefg"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TQORMsgDlgFormular dlg;
        dlg.SetInputKind(IQORMsgDlg::ikText);
        dlg.SetCaption(QStringLiteral("Passwort für Datensicherung"));
        dlg.SetText(QStringLiteral("Passwort\r\neingeben"));
        dlg.SetInputText(QStringLiteral("alt"));
        dlg.SetPasswordChar(c.passwordChar);
        dlg.SetMaxLength(c.maxLength);
        const int result = ExecuteWith<QInputDialog>(dlg, [&](QInputDialog *input) {
            EXPECT_EQ(Str(input->windowTitle()), "Passwort für Datensicherung");
            EXPECT_EQ(Str(input->labelText()), "Passwort\neingeben");
            QLineEdit *edit = input->findChild<QLineEdit *>();
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(Str(edit->text()), "alt");
            EXPECT_EQ(edit->width(), 250);
            if (c.passwordChar.isNull()) {
                EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);
            } else {
                EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
                // The masking character reaches the edit through its style, so the style is asked
                // for it: for '*' the hint must be 42, the character's Unicode value.
                EXPECT_EQ(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit),
                          int(c.passwordChar.unicode()));
            }
            edit->clear();
            // insert() obeys the edit's maximum length as typing does, so the limit is tested on
            // the way a user would meet it.
            edit->insert(QStringLiteral("abcdefg"));
            SendKey(input, c.cancel ? Qt::Key_Escape : Qt::Key_Return);
        });
        EXPECT_EQ(result, c.result);
        // The typed text is handed back after Esc as well: the cancelled case expects "abcdefg"
        // and not the "alt" it started with. Callers must look at the result to tell the two
        // apart.
        EXPECT_EQ(Str(dlg.InputText()), c.text);
    }
}

TEST(MsgDlgFormularTest, RefusesInputKindsItCannotShow)
{
    TQORMsgDlgFormular dlg;
    dlg.SetInputKind(IQORMsgDlg::ikDate);
    // Execute is called directly, without ExecuteWith, because it must throw before a dialog or
    // its event loop exists. The next check makes sure that no dialog is left behind.
    EXPECT_THROW(dlg.Execute(), Exception);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
