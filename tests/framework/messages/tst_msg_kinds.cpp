// Every kind of message as the program shows it: the message functions on
// the real windows (title, texts, icon, buttons in order, the pressed button
// becoming the function's result) and the same calls answered by the scripted
// service.

#include "framework/messages/qormsgdlg.h"
#include "framework/messages/tmessageform.h"
#include "framework/messages/tqortaskmessageform.h"
#include "tests/framework/messages/tst_msg_helpers.h"
#include "tests/support/scriptedmsgdlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using namespace msgtest;
using Form = TQORTaskMessageForm;

// Checks each message function twice from one table: on the window it really opens, and against a
// scripted service that answers without one. Each row wraps a call into a function returning a
// number and holds what should be seen, the button to press and the result to expect. In the
// window test RunModal hands over the open form, and the click made there lets the call return. In
// the scripted test the answer has to be set before the call, and the recorded message is read
// after it. Messages with details open another window class and therefore have tests of their own.
struct KindCase
{
    const char *name;
    std::function<int()> call;   // the function's result as a number
    const char *title;
    const char *instruction;     // "" = none
    const char *text;
    bool icon;
    QStringList buttons;         // in screen order
    int press;                   // identifier of the button the user presses
    // Differs from press where the function does not return the button itself: 0 is filled in for
    // a function without a result, 1 stands for true. NoYesDlg, for example, gives 1 when mrNo is
    // pressed.
    int result;
};

// The countdown row spells the same sentence out again as its expected text, so both places must
// be changed together.
QString Shutdown()
{
    return QStringLiteral("Falls Sie diesen Vorgang abbrechen möchten, klicken Sie bitte auf \"Abbrechen\".");
}

// Builds the table anew for each test. The input row keeps a reference to value, so the string
// must outlive the returned rows. Captions are listed as the buttons carry them, including the "&"
// of the shortcut key: a lone button reads "OK", one of several "&OK".
std::vector<KindCase> Cases(QString &value)
{
    return {
        {"information", [] { InfoDlg(QStringLiteral("Daten erfolgreich Exportiert!")); return 0; }, "Informationen", "",
         "Daten erfolgreich Exportiert!", true, {"OK"}, mrOk, 0},
        {"warning", [] { WarningDlg(QStringLiteral("Betriebsnummer ist falsch!")); return 0; }, "Warnung", "",
         "Betriebsnummer ist falsch!", true, {"OK"}, mrOk, 0},
        {"error", [] { ErrorDlg(QStringLiteral("Der Datensatz ist gesperrt.")); return 0; }, "Fehler", "",
         "Der Datensatz ist gesperrt.", true, {"OK"}, mrOk, 0},
        {"confirmation", [] { return ConfirmDlg(QStringLiteral("Wollen Sie die Datei importieren?"), true); },
         "Bestätigen", "", "Wollen Sie die Datei importieren?", true, {"&Ja", "&Nein", "&Abbrechen"}, mrCancel, mrCancel},
        {"confirmation without cancel",
         [] { return ConfirmDlgCaption(QStringLiteral("Import"), QStringLiteral("Weiter?"), false); }, "Import", "",
         "Weiter?", true, {"&Ja", "&Nein"}, mrNo, mrNo},
        {"yes-no", [] { return int(YesNoDlg(QStringLiteral("Datensatz löschen?"))); }, "Bestätigen", "",
         "Datensatz löschen?", true, {"&Ja", "&Nein"}, mrYes, 1},
        {"no-yes", [] { return int(NoYesDlg(QStringLiteral("Programm beenden?"))); }, "Bestätigen", "",
         "Programm beenden?", true, {"&Ja", "&Nein"}, mrNo, 1},
        {"button choice",
         [] {
             // The captions go in as one string, quoted and separated by semicolons, and come out
             // as buttons with an "&" added. The row presses the second one, which is identified
             // and returned as mrCustom + 1.
             return ButtonDlg(QStringLiteral("Abrechnungsmonat"), QStringLiteral("Welchen Monat importieren?"), 0, false,
                              QStringLiteral("\"Monat der Datei\";\"Aktueller Monat\""), QString());
         },
         "Abrechnungsmonat", "", "Welchen Monat importieren?", true, {"&Monat der Datei", "&Aktueller Monat"},
         mrCustom + 1, mrCustom + 1},
        {"countdown",
         [] {
             // No captions are passed here, and the row expects "&OK" and "&Abbrechen". The last
             // argument appears as the instruction above the text.
             return ButtonDlg(QStringLiteral("Information"), Shutdown(), 15, true, QString(),
                              QStringLiteral("Computer wird heruntergefahren"));
         },
         "Information", "Computer wird heruntergefahren", "Falls Sie diesen Vorgang abbrechen möchten, klicken Sie "
                                                           "bitte auf \"Abbrechen\".",
         true, {"&OK", "&Abbrechen"}, mrCancel, mrCancel},
        {"input",
         [&value] {
             // Value goes in as "alt" and is overwritten on OK. The function itself only reports
             // true, which the row expects as 1, so the entered text is checked after the loop.
             return int(InputDlg(QStringLiteral("Passwort für Datensicherung"), QStringLiteral("Passwort eingeben"),
                                 value, 0, QLatin1Char('*'), 250, 0, 0));
         },
         "Passwort für Datensicherung", "", "Passwort eingeben", false, {"&OK", "&Abbrechen"}, mrOk, 1},
    };
}

// Each call blocks until its window closes, so everything about the form is checked in the
// callback, and only the returned number is checked afterwards.
TEST(MsgKindsTest, EveryKindOnItsRealWindow)
{
    RealMessages real;
    ManualClock clock;
    QString value = QStringLiteral("alt");
    for (const KindCase &c : Cases(value)) {
        SCOPED_TRACE(c.name);
        const int result = RunModal<Form>(c.call, [&](Form *form) {
            EXPECT_EQ(Str(form->windowTitle()), c.title);
            // A message without an instruction has no such label at all. The missing label counts
            // as an empty string, which matches the "" in the table.
            auto *instruction = form->findChild<QLabel *>(QStringLiteral("Instruction"));
            EXPECT_EQ(instruction ? Str(instruction->text()) : std::string(), c.instruction);
            EXPECT_EQ(Str(form->findChild<QLabel *>(QStringLiteral("Content"))->text()), c.text);
            EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("Icon")) != nullptr, c.icon);
            EXPECT_EQ(VisibleButtonCaptions(form), c.buttons);
            // Only a window with an input field gets text. It must be entered before the click
            // below, because that click ends the call.
            if (auto *edit = form->findChild<QLineEdit *>(QStringLiteral("InputEdit")))
                edit->setText(QStringLiteral("geheim"));
            // The button is found by the object name belonging to its identifier, so the press
            // does not depend on the caption or the position.
            QPushButton *button = form->findChild<QPushButton *>(Form::ButtonName(c.press));
            // A failed ASSERT leaves only this callback, not the test, and skips the click.
            ASSERT_NE(button, nullptr);
            // click() does nothing on a disabled button, so this reports the reason before the
            // window merely stays open.
            ASSERT_TRUE(button->isEnabled());
            button->click();
        });
        EXPECT_EQ(result, c.result);
    }
    EXPECT_EQ(Str(value), "geheim");
}

TEST(MsgKindsTest, EveryKindThroughTheScriptedService)
{
    QString value = QStringLiteral("alt");
    for (const KindCase &c : Cases(value)) {
        SCOPED_TRACE(c.name);
        // A new script per row keeps the count and Last() limited to the call of this row.
        ScriptedMsgDlg script;
        // The text is offered to every row, but only the input row has a string that can receive
        // it.
        script.Answer(c.press, QStringLiteral("geheim"));
        EXPECT_EQ(c.call(), c.result);
        ASSERT_EQ(script.Messages().size(), 1u);
        EXPECT_EQ(Str(script.Last().Caption()), c.title);
        EXPECT_EQ(Str(script.Last().Text()), c.text);
        EXPECT_EQ(Str(script.Last().Instruction()), c.instruction);
    }
    EXPECT_EQ(Str(value), "geheim");
}

// The details window is a TMessageForm, not the form class of the table, and shows its text in
// MessageLabel().
TEST(MsgKindsTest, ErrorWithDetailsOnItsRealWindow)
{
    RealMessages real;
    const int result = RunModal<TMessageForm>(
        [] {
            ErrorDlgDetails(QStringLiteral("Es ist ein Fehler aufgetreten."),
                            QStringLiteral("violation of FOREIGN KEY constraint"));
            return 0;
        },
        [](TMessageForm *form) {
            EXPECT_EQ(Str(form->windowTitle()), "Fehler");
            EXPECT_EQ(Str(form->MessageLabel()->text()), "Es ist ein Fehler aufgetreten.");
            EXPECT_EQ(VisibleButtonCaptions(form), (QStringList{"&OK", "&Details..."}));
            // The button named "Cancel" is the one captioned "&Details...". Pressing it must leave
            // the window open, and only OK ends the call.
            form->findChild<QPushButton *>(QStringLiteral("Cancel"))->click();
            EXPECT_TRUE(form->isVisible());
            form->findChild<QPushButton *>(QStringLiteral("OK"))->click();
        });
    EXPECT_EQ(result, 0);
}

TEST(MsgKindsTest, ErrorDetailsThroughTheScriptedService)
{
    ScriptedMsgDlg script;
    ErrorDlgDetails(QStringLiteral("Es ist ein Fehler aufgetreten."), QStringLiteral("violation"));
    ASSERT_EQ(script.Messages().size(), 1u);
    // The details are recorded apart from the text, and the call asks for the non-native dialog.
    EXPECT_EQ(Str(script.Last().Details()), "violation");
    EXPECT_EQ(script.Last().NonNativeDialog(), 1);
}

} // namespace
