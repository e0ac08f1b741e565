// The program's message object on its real windows: buttons and their
// identifiers, Esc and the close box, the default button, texts, details,
// the verification box, the input kinds, the details form and the shut-down
// dialog.

#include "framework/messages/tmessageform.h"
#include "framework/messages/tqormsgdlgformular.h"
#include "framework/edits/tqornumedit.h"
#include "framework/messages/tqortaskmessageform.h"
#include "platform/vcl/exception.h"
#include "tests/framework/messages/tst_msg_helpers.h"
#include "tests/support/fixedtoday.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

#include <gtest/gtest.h>

namespace {

using namespace msgtest;
using Form = TQORTaskMessageForm;

// Opens the real message windows and operates them from a callback while Execute is still running.
// Show does this for the task dialog; the tests of the details form call RunModal with
// TMessageForm themselves. A test sets properties on the message object, the callback finds the
// widgets by object name, checks them and ends the dialog with a click, a key or accept. After
// that the test compares the returned identifier or the values the dialog wrote back into the
// message object.
int Show(IQORMsgDlg &dlg, const std::function<void(Form *)> &drive)
{
    return RunModal<Form>([&] { return dlg.Execute(); }, drive);
}

// The form itself supplies the object name for an identifier, so the tests do not repeat the
// naming scheme. The result is null when the dialog has no such button.
QPushButton *Button(Form *form, int id)
{
    return form->findChild<QPushButton *>(Form::ButtonName(id));
}

// Custom buttons come first and are numbered from mrCustom, so "Zwei" answers with mrCustom + 1.
// With no button asked for, the dialog shows OK, or Cancel alone if cancelling is allowed.
TEST(MsgDlgFormularTest, ButtonsCarryTheirCaptionsIdentifiersAndOrder)
{
    using B = IQORMsgDlg;
    const struct Case
    {
        B::TCommonButtons common;
        // Adds a cancel button to the row even when the common buttons do not contain one.
        bool allowCancel;
        QStringList custom;
        // A button standing alone has no accelerator, as in "OK"; as soon as there are several,
        // each gets one, as in "&OK" and "&Abbrechen".
        QStringList captions; // in screen order
        // Serves both as the button to click and as the result expected from Execute.
        int press;
    } cases[] = {
        {B::cbOK, false, {}, {"OK"}, mrOk},
        {B::cbYes | B::cbNo, false, {}, {"&Ja", "&Nein"}, mrYes},
        {B::cbYes | B::cbNo, false, {}, {"&Ja", "&Nein"}, mrNo},
        {B::cbCancel, false, {}, {"Abbrechen"}, mrCancel},
        {B::cbRetry | B::cbCancel, false, {}, {"&Wiederholen", "&Abbrechen"}, mrRetry},
        {B::cbClose, false, {}, {"Schließen"}, mrClose},
        {B::cbYes | B::cbNo, true, {}, {"&Ja", "&Nein", "&Abbrechen"}, mrCancel},
        {{}, false, {}, {"OK"}, mrOk},
        {{}, true, {}, {"Abbrechen"}, mrCancel},
        {{}, false, {"Eins", "Zwei"}, {"&Eins", "&Zwei"}, mrCustom + 1},
        {B::cbOK | B::cbCancel, false, {"Eins"}, {"&Eins", "&OK", "&Abbrechen"}, mrCustom},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.captions.join(QLatin1Char(',')).toStdString() + " " + std::to_string(c.press));
        TQORMsgDlgFormular dlg;
        dlg.SetCommonButtons(c.common);
        dlg.SetAllowCancel(c.allowCancel);
        dlg.CustomButtons() = c.custom;
        const int result = Show(dlg, [&](Form *form) {
            EXPECT_EQ(VisibleButtonCaptions(form), c.captions);
            QPushButton *button = Button(form, c.press);
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->autoDefault()) << "the default follows the focus";
            button->click();
        });
        EXPECT_EQ(result, c.press);
    }
}

// Esc and the close box count as cancelling. They work if cancelling is allowed, if there is a
// cancel button, or if OK is the only button; OK together with Retry is not enough.
TEST(MsgDlgFormularTest, EscAndCloseBoxEndOnlyWhenCancellingIsAllowed)
{
    using B = IQORMsgDlg;
    const struct Case
    {
        const char *name;
        B::TCommonButtons common;
        bool allowCancel;
        bool useCloseBox;
        bool ends;
    } cases[] = {
        {"yes/no, Esc", B::cbYes | B::cbNo, false, false, false},
        {"yes/no, close box", B::cbYes | B::cbNo, false, true, false},
        {"ok/retry, Esc", B::cbOK | B::cbRetry, false, false, false},
        {"allow cancel, Esc", B::cbYes | B::cbNo, true, false, true},
        {"allow cancel, close box", B::cbYes | B::cbNo, true, true, true},
        {"cancel button, Esc", B::cbOK | B::cbCancel, false, false, true},
        {"ok alone, Esc", B::cbOK, false, false, true},
        {"ok alone, close box", B::cbOK, false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TQORMsgDlgFormular dlg;
        dlg.SetCommonButtons(c.common);
        dlg.SetAllowCancel(c.allowCancel);
        const int result = Show(dlg, [&](Form *form) {
            if (c.useCloseBox)
                form->close();
            else
                SendKey(form, Qt::Key_Escape);
            // Key and close request are handled at once, so the visibility already shows whether
            // the dialog accepted them.
            EXPECT_EQ(form->isVisible(), !c.ends);
            // A dialog that refused to close still has to be ended, or Execute would not return.
            // The OK/Retry row has an OK button, the Yes/No rows fall back to Yes.
            if (form->isVisible())
                Button(form, mrOk) ? Button(form, mrOk)->click() : Button(form, mrYes)->click();
        });
        // The result is mrCancel even where OK is the only button, so callers can tell Esc from a
        // click on OK.
        if (c.ends)
            EXPECT_EQ(result, mrCancel);
        else
            EXPECT_NE(result, mrCancel);
    }
}

// Custom buttons stand before Yes and No, so with no default given Return answers mrYes without
// them and mrCustom with them.
TEST(MsgDlgFormularTest, EnterPressesTheDefaultButtonElseTheFirst)
{
    const struct Case
    {
        // 0 stands for no default button given.
        int defaultButton;
        QStringList custom;
        bool allowCancel;
        int result;
    } cases[] = {
        {mrYes, {}, false, mrYes},
        {mrNo, {}, false, mrNo},
        {0, {}, false, mrYes},
        {mrCustom, {"Ja", "Nein"}, false, mrCustom},
        {0, {"Ja", "Nein"}, false, mrCustom},
        {mrCancel, {}, true, mrCancel},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.defaultButton);
        TQORMsgDlgFormular dlg;
        dlg.SetCommonButtons(IQORMsgDlg::cbYes | IQORMsgDlg::cbNo);
        dlg.SetAllowCancel(c.allowCancel);
        dlg.CustomButtons() = c.custom;
        dlg.SetDefaultButton(c.defaultButton);
        EXPECT_EQ(Show(dlg, [](Form *form) { SendKey(form, Qt::Key_Return); }), c.result);
    }
}

// Each row answers the same dialog in another way: a click on the second link, Return for the
// first link, and Esc for Cancel.
TEST(MsgDlgFormularTest, CommandLinksShowTheirNoteLineAndAnswerWithTheirIdentifier)
{
    const struct Case
    {
        std::function<void(Form *)> answer;
        int result;
    } cases[] = {
        {[](Form *form) { Button(form, mrCustom + 1)->click(); }, mrCustom + 1},
        {[](Form *form) { SendKey(form, Qt::Key_Return); }, mrCustom},
        {[](Form *form) { SendKey(form, Qt::Key_Escape); }, mrCancel},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.result);
        TQORMsgDlgFormular dlg;
        dlg.SetCommonButtons(IQORMsgDlg::cbCancel);
        dlg.SetAllowCancel(true);
        dlg.SetCommandLinks(true);
        // The separator is a backslash followed by the letter n, not a line break. The part before
        // it becomes the caption and the part after it the note.
        dlg.CustomButtons() << QStringLiteral("Erste Wahl\\nAbrechnungsmonat: März 2014")
                            << QStringLiteral("Ohne Notiz");
        const int result = Show(dlg, [&](Form *form) {
            // A command link is also a push button, so Button finds it by name; the cast gives
            // null if the dialog had made an ordinary button instead.
            const auto *first = qobject_cast<QCommandLinkButton *>(Button(form, mrCustom));
            const auto *second = qobject_cast<QCommandLinkButton *>(Button(form, mrCustom + 1));
            ASSERT_NE(first, nullptr);
            ASSERT_NE(second, nullptr);
            EXPECT_EQ(first->text(), QStringLiteral("&Erste Wahl"));
            EXPECT_EQ(first->description(), QStringLiteral("Abrechnungsmonat: März 2014"));
            EXPECT_EQ(second->text(), QStringLiteral("&Ohne Notiz"));
            // A text without the separator must leave the note empty and not repeat the caption
            // there.
            EXPECT_EQ(second->description(), QString());
            // The links stand above each other in the content, the row
            // keeps Cancel alone.
            EXPECT_LT(first->mapTo(form, QPoint()).y(), second->mapTo(form, QPoint()).y());
            EXPECT_EQ(first->parentWidget()->objectName(), QStringLiteral("ContentPanel"));
            EXPECT_EQ(Button(form, mrCancel)->parentWidget()->objectName(), QStringLiteral("ButtonPanel"));
            // Comes last because the answer closes the form, and the checks above need it open.
            c.answer(form);
        });
        EXPECT_EQ(result, c.result);
    }
}

// Line breaks are unified for display only; the message object must return the text exactly as it
// was set.
TEST(MsgDlgFormularTest, ShowsTextsWithLineBreaksAndKeepsThemInTheProperties)
{
    TQORMsgDlgFormular dlg;
    // Holds both a CR LF pair and a lone CR, and each must show as one line feed. The tags check
    // that markup appears literally.
    const QString text = QStringLiteral("<b>Zeile 1</b>\r\nZeile 2\rZeile 3");
    dlg.SetCaption(QStringLiteral("Titel"));
    dlg.SetInstruction(QStringLiteral("Überschrift"));
    dlg.SetText(text);
    dlg.SetFooter(QStringLiteral("Fuß\r\nzeile"));
    Show(dlg, [](Form *form) {
        EXPECT_EQ(Str(form->windowTitle()), "Titel");
        auto *instruction = form->findChild<QLabel *>(QStringLiteral("Instruction"));
        auto *content = form->findChild<QLabel *>(QStringLiteral("Content"));
        auto *footer = form->findChild<QLabel *>(QStringLiteral("Footer"));
        ASSERT_TRUE(instruction && content && footer);
        EXPECT_EQ(Str(instruction->text()), "Überschrift");
        EXPECT_EQ(Str(content->text()), "<b>Zeile 1</b>\nZeile 2\nZeile 3");
        // No hyperlink handler is set here, so the text is plain; the hyperlink test below expects
        // rich text once there is one.
        EXPECT_EQ(content->textFormat(), Qt::PlainText);
        EXPECT_EQ(Str(footer->text()), "Fuß\nzeile");
        EXPECT_TRUE(footer->isVisibleTo(form));
        // Widgets for properties that were not set are not merely hidden, they are not created at
        // all.
        EXPECT_EQ(form->findChild<QWidget *>(QStringLiteral("ExpandButton")), nullptr);
        EXPECT_EQ(form->findChild<QCheckBox *>(), nullptr);
        form->accept();
    });
    EXPECT_EQ(Str(dlg.Text()), Str(text));
}

// Values 1 to 4 give an icon. 0 and the unknown value 9 both leave the label out, so an unexpected
// value is no error.
TEST(MsgDlgFormularTest, IconsComeFromTheGlyphs)
{
    const struct Case
    {
        quint8 icon;
        bool shown;
    } cases[] = {{0, false}, {1, true}, {2, true}, {3, true}, {4, true}, {9, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.icon);
        TQORMsgDlgFormular dlg;
        dlg.SetIcon(c.icon);
        Show(dlg, [&](Form *form) {
            auto *icon = form->findChild<QLabel *>(QStringLiteral("Icon"));
            EXPECT_EQ(icon != nullptr, c.shown);
            if (icon) {
                EXPECT_EQ(icon->pixmap().width(), 32);
            }
            form->accept();
        });
    }
}

// The details start hidden, and each click on the switch changes both their visibility and the
// caption of the switch.
TEST(MsgDlgFormularTest, DetailsFoldBehindTheSwitch)
{
    const struct Case
    {
        // An empty text selects the built-in caption. The expand text is shown while the details
        // are open and the collapse text while they are hidden, so "Mehr" is the first one seen.
        const char *expand;
        const char *collapse;
        const char *shownCaption;
        const char *hiddenCaption;
    } cases[] = {
        {"", "", "Details ausblenden", "Dateils einblenden"},
        {"Weniger", "Mehr", "Weniger", "Mehr"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hiddenCaption);
        TQORMsgDlgFormular dlg;
        dlg.SetText(QStringLiteral("Es ist ein Fehler aufgetreten."));
        dlg.SetDetails(QStringLiteral("Zeile 1\r\nZeile 2"));
        dlg.SetExpandControlText(QString::fromUtf8(c.expand));
        dlg.SetCollapseControlText(QString::fromUtf8(c.collapse));
        Show(dlg, [&](Form *form) {
            auto *toggle = form->findChild<QPushButton *>(QStringLiteral("ExpandButton"));
            auto *details = form->findChild<QLabel *>(QStringLiteral("ExpandedText"));
            ASSERT_TRUE(toggle && details);
            EXPECT_EQ(Str(toggle->text()), c.hiddenCaption);
            EXPECT_FALSE(details->isVisible());
            toggle->click();
            EXPECT_EQ(Str(toggle->text()), c.shownCaption);
            EXPECT_TRUE(details->isVisible());
            EXPECT_EQ(Str(details->text()), "Zeile 1\nZeile 2");
            toggle->click();
            EXPECT_EQ(Str(toggle->text()), c.hiddenCaption);
            EXPECT_FALSE(details->isVisible());
            // The switch is a push button in the same dialog, and clicking it must not end the
            // dialog as an answer button would.
            EXPECT_TRUE(form->isVisible());
            Button(form, mrOk)->click();
        });
        // The built-in caption is used for display only and must not be written back: a property
        // that was empty stays empty.
        EXPECT_EQ(Str(dlg.ExpandControlText()), c.expand);
    }
}

TEST(MsgDlgFormularTest, VerificationBoxReportsItsState)
{
    // Both states are tried, so neither a fixed answer nor the initial state of the box can pass.
    for (bool check : {false, true}) {
        SCOPED_TRACE(check);
        TQORMsgDlgFormular dlg;
        dlg.SetVerificationText(QStringLiteral("Nicht mehr anzeigen"));
        Show(dlg, [&](Form *form) {
            auto *box = form->findChild<QCheckBox *>(QStringLiteral("Verification"));
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(Str(box->text()), "Nicht mehr anzeigen");
            box->setChecked(check);
            Button(form, mrOk)->click();
        });
        // Read after Execute has returned, so the state has to be carried over to the message
        // object.
        EXPECT_EQ(dlg.VerificationChecked(), check);
    }
}

// Setting a handler switches the content to rich text, which makes the link clickable. Without one
// the same markup is shown as plain text.
TEST(MsgDlgFormularTest, HyperlinksReachTheHandlerOnlyWhenOneIsSet)
{
    QString clicked;
    TQORMsgDlgFormular dlg;
    dlg.SetText(QStringLiteral("Siehe <a href=\"hilfe\">Hilfe</a>"));
    dlg.SetOnHyperlinkClick([&](QObject *sender, const QString &link) {
        // The handler receives the dialog form as sender, not the label that raised the signal.
        EXPECT_NE(qobject_cast<Form *>(sender), nullptr);
        clicked = link;
    });
    Show(dlg, [](Form *form) {
        auto *content = form->findChild<QLabel *>(QStringLiteral("Content"));
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->textFormat(), Qt::RichText);
        // Raises the label's signal directly, which spares the test from finding the link's
        // position on the screen.
        Q_EMIT content->linkActivated(QStringLiteral("hilfe"));
        form->accept();
    });
    EXPECT_EQ(Str(clicked), "hilfe");
}

// The typed text comes back after Cancel as well, so a caller has to look at the result before
// using it.
TEST(MsgDlgFormularTest, TextInputMasksLimitsAndAlwaysReturnsTheText)
{
    const struct Case
    {
        const char *name;
        // A null character means that the input is shown openly; any other character switches to
        // password mode.
        QChar passwordChar;
        // 0 means no limit. With 5 only "abcde" remains of the seven letters typed.
        int maxLength;
        int width;
        bool cancel;
        int result;
        const char *text;
    } cases[] = {
        {"password, limited, OK", QLatin1Char('*'), 5, 250, false, mrOk, "abcde"},
        {"plain, unlimited, OK", QChar(), 0, 300, false, mrOk, "abcdefg"},
        {"plain, cancelled", QChar(), 0, 250, true, mrCancel, "abcdefg"},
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
        dlg.SetInputWidth(c.width);
        const int result = Show(dlg, [&](Form *form) {
            EXPECT_EQ(Str(form->windowTitle()), "Passwort für Datensicherung");
            EXPECT_EQ(Str(form->findChild<QLabel *>(QStringLiteral("Content"))->text()), "Passwort\neingeben");
            EXPECT_EQ(VisibleButtonCaptions(form), (QStringList{"&OK", "&Abbrechen"}));
            auto *edit = form->findChild<QLineEdit *>(QStringLiteral("InputEdit"));
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(Str(edit->text()), "alt");
            EXPECT_EQ(edit->width(), c.width);
            if (c.passwordChar.isNull()) {
                EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);
            } else {
                EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
                // The echo mode alone does not tell which character is drawn; that comes from the
                // style hint, so both are checked.
                EXPECT_EQ(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit),
                          int(c.passwordChar.unicode()));
            }
            // Without this the old "alt" would use up three of the five places allowed in the
            // first row.
            edit->clear();
            edit->insert(QStringLiteral("abcdefg"));
            // The key goes to the edit, not to the form, so it also shows that the edit passes
            // Return and Esc on to the dialog.
            SendKey(edit, c.cancel ? Qt::Key_Escape : Qt::Key_Return);
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(Str(dlg.InputText()), c.text);
    }
}

// Covers the inputs that are chosen and not typed freely. Whatever the widget, the message object
// gets its value back as text.
TEST(MsgDlgFormularTest, DateAndListInputsReturnTheChosenText)
{
    {
        SCOPED_TRACE("date");
        TQORMsgDlgFormular dlg;
        dlg.SetInputKind(IQORMsgDlg::ikDate);
        dlg.SetInputText(QStringLiteral("24.12.2026"));
        Show(dlg, [](Form *form) {
            auto *edit = form->findChild<QDateEdit *>(QStringLiteral("InputDate"));
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->date(), QDate(2026, 12, 24));
            edit->setDate(QDate(2027, 1, 2));
            Button(form, mrOk)->click();
        });
        // The date is written with two digits for day and month and four for the year, so 2
        // January 2027 becomes "02.01.2027".
        EXPECT_EQ(Str(dlg.InputText()), "02.01.2027");
    }
    // The text given is read as fields read a date; none gives today.
    const FixedToday today(QDate(2026, 3, 15));
    // With today fixed in 2026, two-digit years cover 1976 to 2075: 76 is read as 1976 and 75 as
    // 2075. The fixed day keeps this border, and the fall-back for unreadable text, the same
    // whenever the test runs.
    const struct
    {
        const char *text;
        QDate shown;
    } given[] = {{"1.2.76", QDate(1976, 2, 1)}, {"1.2.75", QDate(2075, 2, 1)}, {"kein Datum", QDate(2026, 3, 15)}};
    for (const auto &c : given) {
        SCOPED_TRACE(c.text);
        TQORMsgDlgFormular dlg;
        dlg.SetInputKind(IQORMsgDlg::ikDate);
        dlg.SetInputText(QString::fromLatin1(c.text));
        Show(dlg, [&](Form *form) {
            EXPECT_EQ(form->findChild<QDateEdit *>(QStringLiteral("InputDate"))->date(), c.shown);
            Button(form, mrCancel)->click();
        });
    }
    // Both list kinds share one combo box and differ only in whether it can be edited.
    for (quint8 kind : {IQORMsgDlg::ikFixedList, IQORMsgDlg::ikEditableList}) {
        SCOPED_TRACE(kind);
        TQORMsgDlgFormular dlg;
        dlg.SetInputKind(kind);
        dlg.InputItems() = QStringList{"Januar", "Februar", "März"};
        dlg.SetInputText(QStringLiteral("Februar"));
        const int result = Show(dlg, [&](Form *form) {
            auto *combo = form->findChild<QComboBox *>(QStringLiteral("InputCombo"));
            ASSERT_NE(combo, nullptr);
            EXPECT_EQ(combo->isEditable(), kind == IQORMsgDlg::ikEditableList);
            EXPECT_EQ(combo->count(), 3);
            EXPECT_EQ(Str(combo->currentText()), "Februar");
            // The editable list accepts "April", which is not among its items. The fixed list can
            // only choose an entry, and index 2 is "März".
            if (combo->isEditable())
                combo->setEditText(QStringLiteral("April"));
            else
                combo->setCurrentIndex(2);
            // No cancel button was asked for; input dialogs bring their own. The changed text is
            // expected back even though the dialog is cancelled.
            Button(form, mrCancel)->click();
        });
        EXPECT_EQ(result, mrCancel);
        EXPECT_EQ(Str(dlg.InputText()), kind == IQORMsgDlg::ikEditableList ? "April" : "März");
    }
}

// The decimals determine how the result is written: with three of them 1234.5 comes back as
// "1.234,500", with a point for thousands and a comma for decimals.
TEST(MsgDlgFormularTest, NumberInputUsesTheNumericEditWithItsDecimals)
{
    TQORMsgDlgFormular dlg;
    dlg.SetInputKind(IQORMsgDlg::ikNumber);
    // For the number input this property holds the number of decimals, not a width in pixels; the
    // edit therefore keeps a width of 250.
    dlg.SetInputWidth(3);
    dlg.SetInputText(QStringLiteral("1,5"));
    Show(dlg, [](Form *form) {
        auto *edit = form->findChild<TQORNumEdit *>(QStringLiteral("InputNumber"));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->Decimals(), 3);
        EXPECT_EQ(edit->width(), 250);
        EXPECT_DOUBLE_EQ(edit->Value(), 1.5);
        edit->SetValue(1234.5);
        Button(form, mrOk)->click();
    });
    EXPECT_EQ(Str(dlg.InputText()), "1.234,500");
}

// The two values lie one step outside -128 to 127, the range of a signed 8-bit number.
TEST(MsgDlgFormularTest, NumberInputRefusesDecimalsOutOfRangeBeforeShowing)
{
    for (int decimals : {-129, 128}) {
        SCOPED_TRACE(decimals);
        TQORMsgDlgFormular dlg;
        dlg.SetInputKind(IQORMsgDlg::ikNumber);
        dlg.SetInputWidth(decimals);
        // The exception must come before the window opens. Execute is called without a driving
        // callback, so a dialog that did open would wait for a user.
        EXPECT_THROW(dlg.Execute(), Exception);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// Non-native mode together with details opens TMessageForm in place of the task dialog. Its second
// button unfolds the details and does not end the form.
TEST(MsgDlgFormularTest, DetailsFormFoldsAndCopiesItsText)
{
    TQORMsgDlgFormular dlg;
    dlg.SetCaption(QStringLiteral("Fehler"));
    dlg.SetText(QStringLiteral("Es ist ein Fehler aufgetreten."));
    dlg.SetDetails(QStringLiteral("violation of FOREIGN KEY\r\nconstraint \"FK_PERSONAL\""));
    dlg.SetIcon(IQORMsgDlg::miError);
    dlg.SetNonNativeDialog(1);
    // Emptied first, so that a text left from earlier cannot pass for the copied one.
    QGuiApplication::clipboard()->clear();
    const int result = RunModal<TMessageForm>([&] { return dlg.Execute(); }, [](TMessageForm *form) {
        EXPECT_EQ(Str(form->windowTitle()), "Fehler");
        EXPECT_EQ(Str(form->MessageLabel()->text()), "Es ist ein Fehler aufgetreten.");
        EXPECT_NE(form->findChild<QLabel *>(QStringLiteral("Image")), nullptr);
        EXPECT_EQ(VisibleButtonCaptions(form), (QStringList{"&OK", "&Details..."}));
        auto *memo = form->findChild<QPlainTextEdit *>(QStringLiteral("Details"));
        ASSERT_NE(memo, nullptr);
        EXPECT_FALSE(memo->isVisible());
        // The folded height is the reference for the two steps below: unfolding adds the memo and
        // a gap of 5 pixels, and folding has to bring back exactly this value.
        const int height = form->height();
        // The button with the object name Cancel is the one captioned "&Details...", so this click
        // unfolds the memo.
        form->findChild<QPushButton *>(QStringLiteral("Cancel"))->click();
        EXPECT_TRUE(memo->isVisible());
        EXPECT_EQ(form->height(), height + memo->height() + 5);
        EXPECT_GE(memo->y(), height);
        // Esc with the details open only folds them; the form stays on the screen and Execute goes
        // on running.
        SendKey(form, Qt::Key_Escape);
        EXPECT_FALSE(memo->isVisible());
        EXPECT_EQ(form->height(), height);
        EXPECT_TRUE(form->isVisible());

        SendKey(form, Qt::Key_C, Qt::ControlModifier);
        // The copied text is built from blocks separated by lines of 27 dashes: title, message
        // with details, and button captions.
        const QString line = QString(27, QLatin1Char('-')) + QLatin1String("\r\n");
        // The details keep their own line breaks, and the captions appear without the accelerator
        // sign, each followed by three spaces.
        EXPECT_EQ(Str(QGuiApplication::clipboard()->text()),
                  Str(line + "Fehler\r\n" + line + "Es ist ein Fehler aufgetreten.\r\n\r\n"
                      + "violation of FOREIGN KEY\r\nconstraint \"FK_PERSONAL\"\r\n\r\n" + line + "OK   Details...   \r\n"
                      + line));
        form->findChild<QPushButton *>(QStringLiteral("OK"))->click();
    });
    EXPECT_EQ(result, mrOk);
}

// For icons 1 to 4 the form takes a fixed title from the icon, and the caption that was set is
// ignored.
TEST(MsgDlgFormularTest, DetailsFormTakesTheTitleOfItsKindAndGivesCancelForTheCloseBox)
{
    const struct Case
    {
        quint8 icon;
        const char *title;
    } cases[] = {{1, "Warnung"}, {2, "Bestätigen"}, {3, "Fehler"}, {4, "Informationen"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        TQORMsgDlgFormular dlg;
        dlg.SetCaption(QStringLiteral("wird nicht gezeigt"));
        dlg.SetText(QStringLiteral("Text"));
        dlg.SetDetails(QStringLiteral("Details"));
        dlg.SetIcon(c.icon);
        dlg.SetNonNativeDialog(1);
        const int result = RunModal<TMessageForm>([&] { return dlg.Execute(); }, [&](TMessageForm *form) {
            EXPECT_EQ(Str(form->windowTitle()), c.title);
            // Cancelling was not allowed explicitly and the close box still works here, unlike in
            // a task dialog with Yes and No.
            form->close();
        });
        EXPECT_EQ(result, mrCancel);
    }
}

// The non-native setting alone does not lead to the details form: without details the dialog stays
// a TQORTaskMessageForm, the type Show waits for.
TEST(MsgDlgFormularTest, NonNativeWithoutDetailsIsTheTaskDialog)
{
    TQORMsgDlgFormular dlg;
    dlg.SetNonNativeDialog(1);
    dlg.SetText(QStringLiteral("ohne Details"));
    EXPECT_EQ(Show(dlg, [](Form *form) { Button(form, mrOk)->click(); }), mrOk);
}

} // namespace
