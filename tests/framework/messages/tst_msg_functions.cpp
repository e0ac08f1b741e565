// The message functions: which properties each one sets, how answers turn
// into results, the format and button-list rules, and the standard error box.

#include "framework/messages/qormsgdlg.h"
#include "framework/messages/qormsgdlgtlb.h"
#include "framework/messages/tqormsgdlgformular.h"
#include "platform/vcl/exception.h"
#include "tests/support/scriptedmsgdlg.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <typeinfo>

#include <functional>
#include <stdexcept>

namespace {

using Msg = ScriptedMsgDlg::Message;

// Gives UTF-8 bytes in a std::string, so the comparisons below work by content against plain
// literals such as "außen", and a failed check prints readable text.
std::string Str(const QString &text)
{
    return text.toStdString();
}

// Every property must match: a function that sets one property too many (or
// too few) differs from the defaults somewhere.
void ExpectSameProperties(const IQORMsgDlg &actual, const IQORMsgDlg &expected)
{
    EXPECT_EQ(Str(actual.Caption()), Str(expected.Caption()));
    EXPECT_EQ(Str(actual.Text()), Str(expected.Text()));
    EXPECT_EQ(actual.Icon(), expected.Icon());
    // Cast to int so that a mismatch prints the flag bits as a number.
    EXPECT_EQ(int(actual.CommonButtons()), int(expected.CommonButtons()));
    EXPECT_EQ(actual.DefaultButton(), expected.DefaultButton());
    EXPECT_EQ(actual.AllowCancel(), expected.AllowCancel());
    EXPECT_EQ(actual.CountDown(), expected.CountDown());
    // Compares whether a handler is set on both sides, not which handler it is. UserData below is
    // treated the same way.
    EXPECT_EQ(bool(actual.OnHyperlinkClick()), bool(expected.OnHyperlinkClick()));
    EXPECT_EQ(Str(actual.VerificationText()), Str(expected.VerificationText()));
    EXPECT_EQ(actual.VerificationChecked(), expected.VerificationChecked());
    EXPECT_EQ(actual.InputKind(), expected.InputKind());
    EXPECT_EQ(Str(actual.InputText()), Str(expected.InputText()));
    EXPECT_EQ(actual.InputItems(), expected.InputItems());
    EXPECT_EQ(actual.InputWidth(), expected.InputWidth());
    EXPECT_EQ(actual.PasswordChar(), expected.PasswordChar());
    EXPECT_EQ(Str(actual.Details()), Str(expected.Details()));
    EXPECT_EQ(actual.DBStartButton(), expected.DBStartButton());
    EXPECT_EQ(Str(actual.Instruction()), Str(expected.Instruction()));
    EXPECT_EQ(Str(actual.ExpandControlText()), Str(expected.ExpandControlText()));
    EXPECT_EQ(Str(actual.CollapseControlText()), Str(expected.CollapseControlText()));
    EXPECT_EQ(Str(actual.Footer()), Str(expected.Footer()));
    EXPECT_EQ(actual.NonNativeDialog(), expected.NonNativeDialog());
    EXPECT_EQ(actual.CustomButtons(), expected.CustomButtons());
    EXPECT_EQ(actual.AutoClose(), expected.AutoClose());
    EXPECT_EQ(bool(actual.UserData()), bool(expected.UserData()));
    EXPECT_EQ(actual.MaxLength(), expected.MaxLength());
}

// Each row pairs a call with a function that puts the expected properties on a fresh message. A
// property the row leaves out must still have its default, so a new side effect in one of the
// message functions fails here until its row names it.
TEST(MsgFunctionsTest, EachFunctionSetsExactlyItsProperties)
{
    // The bodies are empty because the handler is never called here. It is passed in some rows and
    // left out in others, so both the set and the unset state get compared.
    const THyperlinkClick link = [](QObject *, const QString &) {};
    const TUserData data = [] {};
    // Mixes CR LF with a lone CR. The rows expect this same string back, so the functions must
    // hand line breaks on unchanged.
    const QString text = QStringLiteral("Zeile 1\r\nZeile 2\rZeile 3");
    // InputDlg takes this by reference, and its row expects the starting text "alt" as the input
    // text of the message.
    QString value = QStringLiteral("alt");

    const struct Case
    {
        const char *name;
        // The lambdas capture the locals above by reference and run later in the loop, so those
        // locals must stay declared ahead of the table.
        std::function<void()> call;
        std::function<void(Msg &)> expect;
    } cases[] = {
        {"InfoDlg", [&] { InfoDlg(text); },
         [&](Msg &m) {
             m.SetCaption(QStringLiteral("Informationen"));
             m.SetText(text);
             m.SetIcon(IQORMsgDlg::miInformation);
         }},
        {"InfoDlgCaption", [&] { InfoDlgCaption(QStringLiteral("Titel"), text, link); },
         [&](Msg &m) {
             m.SetCaption(QStringLiteral("Titel"));
             m.SetText(text);
             m.SetIcon(IQORMsgDlg::miInformation);
             m.SetOnHyperlinkClick(link);
         }},
        {"WarningDlg", [&] { WarningDlg(text, link); },
         [&](Msg &m) {
             m.SetCaption(QStringLiteral("Warnung"));
             m.SetText(text);
             m.SetIcon(IQORMsgDlg::miWarning);
             m.SetOnHyperlinkClick(link);
         }},
        {"WarningDlgCaption", [&] { WarningDlgCaption(QStringLiteral("Achtung"), text); },
         [&](Msg &m) {
             m.SetCaption(QStringLiteral("Achtung"));
             m.SetText(text);
             m.SetIcon(IQORMsgDlg::miWarning);
         }},
        {"ErrorDlg", [&] { ErrorDlg(text); },
         [&](Msg &m) {
             m.SetCaption(QStringLiteral("Fehler"));
             m.SetText(text);
             m.SetIcon(IQORMsgDlg::miError);
         }},
        {"ErrorDlgCaption", [&] { ErrorDlgCaption(QStringLiteral("Oje"), text, data, link); },
         [&](Msg &m) {
             m.SetCaption(QStringLiteral("Oje"));
             m.SetText(text);
             m.SetIcon(IQORMsgDlg::miError);
             m.SetUserData(data);
             m.SetOnHyperlinkClick(link);
         }},
        {"ErrorDlgFmt", [&] { ErrorDlgFmt(QStringLiteral("Die Eingabe \"%s\" ist nicht korrekt."), {"12:8"}, data); },
         [&](Msg &m) {
             m.SetCaption(QStringLiteral("Fehler"));
             // The argument replaces %s and the quotes around it belong to the format, so "%s"
             // with 12:8 becomes "12:8".
             m.SetText(QStringLiteral("Die Eingabe \"12:8\" ist nicht korrekt."));
             m.SetIcon(IQORMsgDlg::miError);
             m.SetUserData(data);
         }},
        {"ErrorDlgDetails", [&] { ErrorDlgDetails(text, QStringLiteral("a\r\nb")); },
         [&](Msg &m) {
             m.SetCaption(QStringLiteral("Fehler"));
             m.SetText(text);
             m.SetDetails(QStringLiteral("a\r\nb"));
             m.SetIcon(IQORMsgDlg::miError);
             // The plain ErrorDlg row does not have this: passing details is what brings in the
             // non-native dialog.
             m.SetNonNativeDialog(1);
         }},
        {"ConfirmDlg", [&] { ConfirmDlg(text, true); },
         [&](Msg &m) {
             m.SetCaption(QStringLiteral("Bestätigen"));
             m.SetText(text);
             m.SetIcon(IQORMsgDlg::miQuestion);
             // Permission to cancel travels in its own property. The common buttons stay Yes and
             // No, with no Cancel flag among them. The next row passes false and expects the
             // default.
             m.SetAllowCancel(true);
             m.SetCommonButtons(IQORMsgDlg::cbYes | IQORMsgDlg::cbNo);
         }},
        {"ConfirmDlgCaption", [&] { ConfirmDlgCaption(QStringLiteral("Frage"), text, false, link); },
         [&](Msg &m) {
             m.SetCaption(QStringLiteral("Frage"));
             m.SetText(text);
             m.SetIcon(IQORMsgDlg::miQuestion);
             m.SetCommonButtons(IQORMsgDlg::cbYes | IQORMsgDlg::cbNo);
             m.SetOnHyperlinkClick(link);
         }},
        {"YesNoDlg", [&] { YesNoDlg(text); },
         [&](Msg &m) {
             m.SetCaption(QStringLiteral("Bestätigen"));
             m.SetText(text);
             m.SetIcon(IQORMsgDlg::miQuestion);
             m.SetCommonButtons(IQORMsgDlg::cbYes | IQORMsgDlg::cbNo);
             // ConfirmDlg shows the same two buttons but sets no default button; here Yes is named
             // explicitly.
             m.SetDefaultButton(mrYes);
         }},
        {"NoYesDlgCaption", [&] { NoYesDlgCaption(QStringLiteral("Frage"), text, link); },
         [&](Msg &m) {
             m.SetCaption(QStringLiteral("Frage"));
             m.SetText(text);
             m.SetIcon(IQORMsgDlg::miQuestion);
             m.SetCommonButtons(IQORMsgDlg::cbYes | IQORMsgDlg::cbNo);
             // The buttons are the same as for YesNoDlg. What differs is the default, which moves
             // to No.
             m.SetDefaultButton(mrNo);
             m.SetOnHyperlinkClick(link);
         }},
        {"ButtonDlg",
         [&] {
             // The arguments after the text are the countdown (15), whether cancelling is allowed
             // (false) and the button list, which is split at the semicolon into two captions.
             ButtonDlg(QStringLiteral("Information"), text, 15, false, QStringLiteral("Ja;Nein"),
                       QStringLiteral("Computer wird heruntergefahren"), link);
         },
         [&](Msg &m) {
             m.SetCaption(QStringLiteral("Information"));
             m.SetText(text);
             m.SetIcon(IQORMsgDlg::miInformation);
             m.SetCountDown(15);
             // With custom buttons and no cancelling, the default is the custom result. The other
             // combinations are covered by ButtonDlgSplitsButtonsAndChoosesDefault.
             m.SetDefaultButton(mrCustom);
             m.CustomButtons() = QStringList{QStringLiteral("Ja"), QStringLiteral("Nein")};
             m.SetOnHyperlinkClick(link);
             m.SetInstruction(QStringLiteral("Computer wird heruntergefahren"));
             // No argument of the call asks for this; ButtonDlg switches it on by itself.
             m.SetAutoClose(true);
         }},
        {"InputDlg",
         [&] {
             // The numbers are a countdown of 5, a width of 300 and a maximum length of 8. They
             // are all different, so swapped arguments would show up in the comparison.
             InputDlg(QStringLiteral("Passwort für Datensicherung"), QStringLiteral("Passwort eingeben"), value, 5,
                      QLatin1Char('*'), 300, IQORMsgDlg::miWarning, 8);
         },
         [&](Msg &m) {
             m.SetCaption(QStringLiteral("Passwort für Datensicherung"));
             m.SetText(QStringLiteral("Passwort eingeben"));
             m.SetIcon(IQORMsgDlg::miWarning);
             m.SetCountDown(5);
             m.SetPasswordChar(QLatin1Char('*'));
             m.SetInputKind(IQORMsgDlg::ikText);
             m.SetInputText(QStringLiteral("alt"));
             m.SetInputWidth(300);
             m.SetMaxLength(8);
         }},
        {"ShowErrorBox", [&] { ShowErrorBox(text); },
         [&](Msg &m) {
             // Read when the row is checked, so the caption follows whatever display name the
             // application has at that moment instead of a fixed word like "Fehler".
             m.SetCaption(QGuiApplication::applicationDisplayName());
             m.SetText(text);
             m.SetIcon(IQORMsgDlg::miError);
             // Unlike the ErrorDlg rows, the standard error box names its OK button explicitly.
             m.SetCommonButtons(IQORMsgDlg::cbOK);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Must exist before the call, because it takes over the message factory for as long as it
        // lives. A new one per row also keeps the count below at exactly one.
        ScriptedMsgDlg script;
        c.call();
        // Stops before Last() is asked for a message that was never recorded.
        ASSERT_EQ(script.Messages().size(), 1u);
        Msg expected;
        c.expect(expected);
        ExpectSameProperties(script.Last(), expected);
    }
}

// The scripted answer plays the part of the pressed button, and the row states what the function
// makes of it. ConfirmDlg and ButtonDlg pass the identifier through, for instance 101 stays 101,
// while the Boolean questions reduce it to 1 or 0.
TEST(MsgFunctionsTest, AnswersBecomeResults)
{
    const QString q = QStringLiteral("Weiter?");
    const struct Case
    {
        const char *name;
        // The Boolean functions are cast to int so that they fit in one table with those returning
        // an identifier. NoYesDlg is true for No: mrNo gives 1 and mrYes gives 0.
        std::function<int()> call;
        int answer;
        int result;
    } cases[] = {
        {"ConfirmDlg yes", [&] { return ConfirmDlg(q, false); }, mrYes, mrYes},
        {"ConfirmDlg no", [&] { return ConfirmDlg(q, false); }, mrNo, mrNo},
        {"ConfirmDlg cancel", [&] { return ConfirmDlg(q, true); }, mrCancel, mrCancel},
        {"YesNoDlg yes", [&] { return int(YesNoDlg(q)); }, mrYes, 1},
        {"YesNoDlg no", [&] { return int(YesNoDlg(q)); }, mrNo, 0},
        {"NoYesDlg no", [&] { return int(NoYesDlg(q)); }, mrNo, 1},
        {"NoYesDlg yes", [&] { return int(NoYesDlg(q)); }, mrYes, 0},
        {"ButtonDlg custom", [&] { return ButtonDlg(q, q, 0, false, QStringLiteral("A;B"), QString()); }, 101, 101},
        {"ButtonDlg countdown ok", [&] { return ButtonDlg(q, q, 15, true, QString(), QString()); }, mrOk, mrOk},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMsgDlg script;
        // Has to be queued before the call, since the function asks for its answer while it runs.
        script.Answer(c.answer);
        EXPECT_EQ(c.call(), c.result);
    }
}

// The script supplies "geheim" with all three answers. After mrOk the variable holds it, while
// after mrCancel or mrCustom it must still be "alt", so typed text is not taken over unless the
// answer was OK.
TEST(MsgFunctionsTest, InputDlgChangesValueOnlyOnOk)
{
    const struct Case
    {
        int answer;
        bool result;
        const char *value;
    } cases[] = {{mrOk, true, "geheim"}, {mrCancel, false, "alt"}, {mrCustom, false, "alt"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        ScriptedMsgDlg script;
        script.Answer(c.answer, QStringLiteral("geheim"));
        // Declared inside the loop so that a value changed by the mrOk row cannot leak into the
        // next one.
        QString value = QStringLiteral("alt");
        EXPECT_EQ(InputDlg(QStringLiteral("T"), QStringLiteral("P"), value, 0, QChar(), 250, 0, 0), c.result);
        EXPECT_EQ(Str(value), c.value);
        // The recorded message keeps the text it was opened with, even in the row where the caller
        // receives "geheim".
        EXPECT_EQ(Str(script.Last().InputText()), "alt");
    }
}

// The accepted rows show that %S works like %s, that %% yields one percent sign and that a surplus
// argument is ignored: "100%% von %s" with two arguments gives "100% von x". Too few arguments, %d
// with a text argument and a trailing % are refused.
TEST(MsgFunctionsTest, ErrorDlgFmtFormatsOrRefusesBeforeShowing)
{
    const struct Case
    {
        const char *format;
        QStringList args;
        const char *text; // nullptr: format error
    } cases[] = {
        {"Wert \"%s\" in %S", {"a", "b"}, "Wert \"a\" in b"},
        {"100%% von %s", {"x", "überzählig"}, "100% von x"},
        {"ohne Platzhalter", {}, "ohne Platzhalter"},
        {"%s und %s", {"eins"}, nullptr},
        {"Zahl %d", {"1"}, nullptr},
        {"offen %", {}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        ScriptedMsgDlg script;
        if (!c.text) {
            EXPECT_THROW(ErrorDlgFmt(QString::fromUtf8(c.format), c.args), EConvertError);
            // Formatting has to fail before a dialog is opened, so the user never sees a
            // half-finished text.
            EXPECT_TRUE(script.Messages().empty());
            continue;
        }
        ErrorDlgFmt(QString::fromUtf8(c.format), c.args);
        ASSERT_EQ(script.Messages().size(), 1u);
        EXPECT_EQ(Str(script.Last().Text()), c.text);
    }
}

// The list is split at semicolons and also at blanks, so an unquoted "Ja bitte" becomes two
// buttons. Quotes keep a caption together, and a doubled quote inside them stands for one. "Ja;"
// ends in an empty second caption, whereas an empty or blank list gives no buttons.
TEST(MsgFunctionsTest, ButtonDlgSplitsButtonsAndChoosesDefault)
{
    const struct Case
    {
        const char *buttons;
        bool allowCancel;
        QStringList captions;
        // Allowed cancelling wins: the default is then mrCancel with or without buttons. Otherwise
        // it is mrCustom if the list has captions and 0 if it has none.
        int defaultButton;
    } cases[] = {
        {"Ja;Nein", false, {"Ja", "Nein"}, mrCustom},
        {"Ja;Nein", true, {"Ja", "Nein"}, mrCancel},
        {"\"Ja bitte\";Nein", false, {"Ja bitte", "Nein"}, mrCustom},
        {"Ja bitte", false, {"Ja", "bitte"}, mrCustom},
        {" Ja ; Nein ", false, {"Ja", "Nein"}, mrCustom},
        {"\"Sag \"\"Ja\"\"\"", false, {"Sag \"Ja\""}, mrCustom},
        {"Ja;", false, {"Ja", ""}, mrCustom},
        {"", false, {}, 0},
        {"   ", false, {}, 0},
        {"", true, {}, mrCancel},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.buttons);
        ScriptedMsgDlg script;
        ButtonDlg(QStringLiteral("T"), QStringLiteral("X"), 0, c.allowCancel, QString::fromUtf8(c.buttons), QString());
        ASSERT_EQ(script.Messages().size(), 1u);
        EXPECT_EQ(script.Last().CustomButtons(), c.captions);
        EXPECT_EQ(script.Last().DefaultButton(), c.defaultButton);
    }
}

TEST(MsgFunctionsTest, ShowExceptionShowsTheMessageInTheStandardErrorBox)
{
    // The display name belongs to the whole process, so it is kept here and put back at the end
    // for the tests that follow.
    const QString oldName = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("QOR-Kolvarendaten"));
    const struct Case
    {
        const char *name;
        // Throws for real, so that ShowException gets its argument the way a handler would, as a
        // reference to the base class std::exception.
        std::function<void()> raise;
        const char *text;
    } cases[] = {
        {"Exception", [] { throw EDatabaseError(QStringLiteral("Größe\r\nzweite Zeile")); }, "Größe\r\nzweite Zeile"},
        {"std::exception", [] { throw std::runtime_error("Überlauf"); }, "Überlauf"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMsgDlg script;
        try {
            c.raise();
        } catch (const std::exception &e) {
            ShowException(e);
        }
        ASSERT_EQ(script.Messages().size(), 1u);
        const Msg &m = script.Last();
        EXPECT_EQ(Str(m.Caption()), "QOR-Kolvarendaten");
        // The first row proves that umlauts and the line break survive. The second proves that the
        // narrow text of a standard exception is read as UTF-8.
        EXPECT_EQ(Str(m.Text()), c.text);
        EXPECT_EQ(m.Icon(), IQORMsgDlg::miError);
        EXPECT_EQ(m.CommonButtons(), IQORMsgDlg::TCommonButtons(IQORMsgDlg::cbOK));
    }
    QGuiApplication::setApplicationDisplayName(oldName);
}

TEST(ScriptedMsgDlgTest, UnscriptedMessagesGetWhatEnterWouldGive)
{
    ScriptedMsgDlg script;
    EXPECT_TRUE(YesNoDlg(QStringLiteral("?")));
    // True although the question is the reverse of the one above: the default is No, and No is the
    // answer for which NoYesDlg returns true. The result checked at index 1 confirms it.
    EXPECT_TRUE(NoYesDlg(QStringLiteral("?")));
    EXPECT_EQ(ConfirmDlg(QStringLiteral("?"), false), mrYes);
    EXPECT_EQ(ButtonDlg(QStringLiteral("T"), QStringLiteral("?"), 0, false, QStringLiteral("A;B"), QString()), mrCustom);
    QString value = QStringLiteral("bleibt");
    // An unscripted input counts as confirmed with its starting text, so the variable keeps its
    // value.
    EXPECT_TRUE(InputDlg(QStringLiteral("T"), QStringLiteral("?"), value, 0, QChar(), 250, 0, 0));
    EXPECT_EQ(Str(value), "bleibt");
    ASSERT_EQ(script.Messages().size(), 5u);
    EXPECT_EQ(script.Messages()[1].Result, mrNo);

    for (bool startButton : {false, true}) {
        // Made through the factory directly, which yields the scripted dialog here because script
        // is still alive.
        std::unique_ptr<IQORMsgDlg> dlg = MsgDlgFactory();
        dlg->SetInputKind(IQORMsgDlg::ikDBShutDown);
        dlg->SetDBStartButton(startButton);
        // For this input kind the start button decides the answer: mrCustom when it is offered,
        // mrRetry when it is not.
        EXPECT_EQ(dlg->Execute(), startButton ? int(mrCustom) : int(mrRetry));
    }
}

TEST(ScriptedMsgDlgTest, PutsThePreviousFactoryBack)
{
    // typeid looks at the dynamic type of the dialog the factory makes. The dialog itself is gone
    // after this statement, but the type information lives until the program ends.
    const std::type_info &before = typeid(*MsgDlgFactory());
    {
        ScriptedMsgDlg outer;
        {
            // Nested on purpose: while it lives it receives the messages, and its destructor must
            // hand the factory back to outer, not to the original.
            ScriptedMsgDlg inner;
            InfoDlg(QStringLiteral("innen"));
            EXPECT_EQ(inner.Messages().size(), 1u);
        }
        InfoDlg(QStringLiteral("außen"));
        // A count of one also proves that "innen" did not reach the outer script.
        ASSERT_EQ(outer.Messages().size(), 1u);
        EXPECT_EQ(Str(outer.Last().Text()), "außen");
    }
    EXPECT_EQ(typeid(*MsgDlgFactory()), before);
}

} // namespace
