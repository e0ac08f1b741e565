/*
 * Builds modal messages and questions from objects that MsgDlgFactory hands out. The short
 * functions fill in a fixed German title and pass on to their Caption counterparts; those create a
 * fresh object, set its properties, call Execute and let the unique_ptr destroy it on return.
 * Properties have to be set before Execute, because the call returns only once the user has
 * answered. Exceptions fork in ShowException: database errors go to ShowDbError, the rest end in
 * the same plain box that ShowMessage uses.
 */
#include "framework/messages/qormsgdlg.h"

#include "framework/messages/dbrefusal.h"
#include "framework/messages/qormsgdlgtlb.h"
#include "platform/ibx/eiberror.h"
#include "platform/vcl/exception.h"

#include <QGuiApplication>

namespace {

const QString TitleInformation = QStringLiteral("Informationen");
const QString TitleWarning = QStringLiteral("Warnung");
const QString TitleError = QStringLiteral("Fehler");
const QString TitleConfirm = QStringLiteral("Bestätigen");

// The class library's Format, for string arguments only.
QString Format(const QString &formatText, const QStringList &args)
{
    // One pass over formatText, with next counting the arguments used so far. "%s: 100%%" with the
    // single argument "Rabatt" gives "Rabatt: 100%".
    QString result;
    qsizetype next = 0;
    for (qsizetype i = 0; i < formatText.size(); ++i) {
        const QChar c = formatText.at(i);
        if (c != QLatin1Char('%')) {
            result += c;
            continue;
        }
        // A '%' at the very end leaves a null directive, which matches neither branch and so ends
        // in the EConvertError below instead of a read past the end.
        const QChar directive = i + 1 < formatText.size() ? formatText.at(i + 1) : QChar();
        if (directive == QLatin1Char('%')) {
            result += directive;
        } else if (directive == QLatin1Char('s') || directive == QLatin1Char('S')) {
            if (next >= args.size())
                throw EConvertError(QStringLiteral("Kein Argument für Format '%1'").arg(formatText));
            // Inserted as it is: the scan runs over formatText only, so a percent sign inside an
            // argument is never taken for a directive.
            result += args.at(next++);
        } else {
            throw EConvertError(QStringLiteral("Format '%1' ungültig oder nicht kompatibel mit Argument").arg(formatText));
        }
        // Steps onto the directive character; the loop's own increment then steps past it.
        ++i;
    }
    return result;
}


// Common part of the Yes/No and No/Yes questions, which differ in the default button and in the
// answer they test for. The raw button identifier is returned so that each caller can make its own
// comparison.
int ShowQuestion(const QString &caption, const QString &msg, int defaultButton, const THyperlinkClick &onHyperlinkClick)
{
    std::unique_ptr<IQORMsgDlg> dlg = MsgDlgFactory();
    dlg->SetCaption(caption);
    dlg->SetText(msg);
    dlg->SetIcon(IQORMsgDlg::miQuestion);
    dlg->SetCommonButtons(IQORMsgDlg::cbYes | IQORMsgDlg::cbNo);
    dlg->SetDefaultButton(defaultButton);
    dlg->SetOnHyperlinkClick(onHyperlinkClick);
    return dlg->Execute();
}

} // namespace

// Each pass reads one item, quoted or not, then the blanks and at most one delimiter behind it.
// 'Ja;"Nicht jetzt";' gives "Ja", "Nicht jetzt" and an empty item; "a;;b" gives "a", an empty item
// and "b". Text that is empty or only blanks gives an empty list.
QStringList SplitDelimited(const QString &text)
{
    const auto isBlank = [](QChar c) { return c.unicode() <= 32; };
    const QChar delimiter = QLatin1Char(';');
    const QChar quote = QLatin1Char('"');
    const qsizetype n = text.size();
    QStringList items;
    qsizetype p = 0;
    while (p < n && isBlank(text.at(p)))
        ++p;
    while (p < n) {
        QString item;
        if (text.at(p) == quote) {
            // Starts behind the opening quote. A doubled quote adds one quote and skips both
            // characters, so '"a""b"' gives a"b. Without a closing quote the item runs to the end
            // of the text.
            for (++p; p < n; ++p) {
                if (text.at(p) != quote) {
                    item += text.at(p);
                } else if (p + 1 < n && text.at(p + 1) == quote) {
                    item += quote;
                    ++p;
                } else {
                    ++p;
                    break;
                }
            }
        } else {
            const qsizetype start = p;
            while (p < n && !isBlank(text.at(p)) && text.at(p) != delimiter)
                ++p;
            item = text.mid(start, p - start);
        }
        // Added even when empty. An unquoted item can be empty only when p stands on a delimiter,
        // which is consumed below, so every pass moves forward and the loop ends.
        items << item;
        while (p < n && isBlank(text.at(p)))
            ++p;
        if (p < n && text.at(p) == delimiter) {
            // The outer loop stops at the end of the text and would never see the item after a
            // final delimiter, so it is added here. This applies only when the delimiter is the
            // last character: "a; " gives just "a".
            if (p + 1 == n)
                items << QString();
            do
                ++p;
            while (p < n && isBlank(text.at(p)));
        }
    }
    return items;
}

void InfoDlg(const QString &Msg, const THyperlinkClick &OnHyperlinkClick)
{
    InfoDlgCaption(TitleInformation, Msg, OnHyperlinkClick);
}

// No buttons are chosen here, so the object's defaults apply, and the result of Execute is dropped
// because there is nothing to decide.
void InfoDlgCaption(const QString &Caption, const QString &Msg, const THyperlinkClick &OnHyperlinkClick)
{
    std::unique_ptr<IQORMsgDlg> dlg = MsgDlgFactory();
    dlg->SetCaption(Caption);
    dlg->SetText(Msg);
    dlg->SetIcon(IQORMsgDlg::miInformation);
    dlg->SetOnHyperlinkClick(OnHyperlinkClick);
    dlg->Execute();
}

void WarningDlg(const QString &Msg, const THyperlinkClick &OnHyperlinkClick)
{
    WarningDlgCaption(TitleWarning, Msg, OnHyperlinkClick);
}

void WarningDlgCaption(const QString &Caption, const QString &Msg, const THyperlinkClick &OnHyperlinkClick)
{
    std::unique_ptr<IQORMsgDlg> dlg = MsgDlgFactory();
    dlg->SetCaption(Caption);
    dlg->SetText(Msg);
    dlg->SetIcon(IQORMsgDlg::miWarning);
    dlg->SetOnHyperlinkClick(OnHyperlinkClick);
    dlg->Execute();
}

void ErrorDlg(const QString &Msg, const TUserData &UserData, const THyperlinkClick &OnHyperlinkClick)
{
    ErrorDlgCaption(TitleError, Msg, UserData, OnHyperlinkClick);
}

void ErrorDlgCaption(const QString &Caption, const QString &Msg, const TUserData &UserData,
                     const THyperlinkClick &OnHyperlinkClick)
{
    std::unique_ptr<IQORMsgDlg> dlg = MsgDlgFactory();
    dlg->SetCaption(Caption);
    dlg->SetText(Msg);
    dlg->SetIcon(IQORMsgDlg::miError);
    dlg->SetUserData(UserData);
    dlg->SetOnHyperlinkClick(OnHyperlinkClick);
    dlg->Execute();
}

void ErrorDlgFmt(const QString &FormatText, const QStringList &Args, const TUserData &UserData,
                 const THyperlinkClick &OnHyperlinkClick)
{
    ErrorDlg(Format(FormatText, Args), UserData, OnHyperlinkClick);
}

void ErrorDlgDetails(const QString &Msg, const QString &DetailsText, const TUserData &UserData)
{
    std::unique_ptr<IQORMsgDlg> dlg = MsgDlgFactory();
    dlg->SetCaption(TitleError);
    dlg->SetText(Msg);
    dlg->SetDetails(DetailsText);
    dlg->SetIcon(IQORMsgDlg::miError);
    dlg->SetNonNativeDialog(1);
    dlg->SetUserData(UserData);
    dlg->Execute();
}

int ConfirmDlg(const QString &Msg, bool AllowCancel, const THyperlinkClick &OnHyperlinkClick)
{
    return ConfirmDlgCaption(TitleConfirm, Msg, AllowCancel, OnHyperlinkClick);
}

// Sets no default button, unlike ShowQuestion, and returns the identifier itself because three
// possible answers don't fit into a bool.
int ConfirmDlgCaption(const QString &Caption, const QString &Msg, bool AllowCancel,
                      const THyperlinkClick &OnHyperlinkClick)
{
    std::unique_ptr<IQORMsgDlg> dlg = MsgDlgFactory();
    dlg->SetCaption(Caption);
    dlg->SetText(Msg);
    dlg->SetIcon(IQORMsgDlg::miQuestion);
    dlg->SetAllowCancel(AllowCancel);
    dlg->SetCommonButtons(IQORMsgDlg::cbYes | IQORMsgDlg::cbNo);
    dlg->SetOnHyperlinkClick(OnHyperlinkClick);
    return dlg->Execute();
}

bool YesNoDlg(const QString &Msg, const THyperlinkClick &OnHyperlinkClick)
{
    return YesNoDlgCaption(TitleConfirm, Msg, OnHyperlinkClick);
}

bool YesNoDlgCaption(const QString &Caption, const QString &Msg, const THyperlinkClick &OnHyperlinkClick)
{
    // Any result other than mrYes counts as false, so a caller may act on true without further
    // checks.
    return ShowQuestion(Caption, Msg, mrYes, OnHyperlinkClick) == mrYes;
}

bool NoYesDlg(const QString &Msg, const THyperlinkClick &OnHyperlinkClick)
{
    return NoYesDlgCaption(TitleConfirm, Msg, OnHyperlinkClick);
}

bool NoYesDlgCaption(const QString &Caption, const QString &Msg, const THyperlinkClick &OnHyperlinkClick)
{
    // True means refusal here, the reverse of YesNoDlgCaption. Replacing one with the other
    // requires the caller's test to be inverted as well.
    return ShowQuestion(Caption, Msg, mrNo, OnHyperlinkClick) == mrNo;
}

int ButtonDlg(const QString &Caption, const QString &Text, int CountDown, bool AllowCancel, const QString &Buttons,
              const QString &Instruction, const THyperlinkClick &OnHyperlinkClick)
{
    std::unique_ptr<IQORMsgDlg> dlg = MsgDlgFactory();
    dlg->SetCaption(Caption);
    dlg->SetText(Text);
    dlg->SetIcon(IQORMsgDlg::miInformation);
    dlg->SetCountDown(CountDown);
    dlg->SetAllowCancel(AllowCancel);
    // Cancel takes precedence over custom buttons. The trimmed test agrees with SplitDelimited,
    // which returns no items for a text of spaces, so mrCustom is not made the default without a
    // custom button.
    if (AllowCancel)
        dlg->SetDefaultButton(mrCancel);
    else if (!Buttons.trimmed().isEmpty())
        dlg->SetDefaultButton(mrCustom);
    dlg->CustomButtons() = SplitDelimited(Buttons);
    dlg->SetOnHyperlinkClick(OnHyperlinkClick);
    dlg->SetInstruction(Instruction);
    dlg->SetAutoClose(true);
    return dlg->Execute();
}

bool InputDlg(const QString &Caption, const QString &Text, QString &Value, int CountDown, QChar PasswordChar,
              int InputWidth, quint8 Icon, int MaxLength, const THyperlinkClick &OnHyperlinkClick)
{
    std::unique_ptr<IQORMsgDlg> dlg = MsgDlgFactory();
    dlg->SetCaption(Caption);
    dlg->SetText(Text);
    dlg->SetIcon(Icon);
    dlg->SetCountDown(CountDown);
    dlg->SetPasswordChar(PasswordChar);
    dlg->SetInputKind(IQORMsgDlg::ikText);
    dlg->SetInputText(Value);
    dlg->SetInputWidth(InputWidth);
    dlg->SetOnHyperlinkClick(OnHyperlinkClick);
    dlg->SetMaxLength(MaxLength);
    // The object outlives Execute, so the entered text can still be read from it; on any other
    // result Value stays as the caller passed it.
    if (dlg->Execute() != mrOk)
        return false;
    Value = dlg->InputText();
    return true;
}

void ShowException(const std::exception &e)
{
    // What the engine says reaches the clerk through the one mapping,
    // wherever it was raised: a refusal he can understand in German, any
    // other as a German error with the engine's text under "Details...".
    // The program's own exceptions carry German texts already.
    if (dynamic_cast<const EIBInterBaseError *>(&e) || DbRefusalOf(e) != TDbRefusal::Other) {
        // Leaves at once, so the same exception doesn't bring up a second box.
        ShowDbError(e);
        return;
    }
    const auto *exception = dynamic_cast<const Exception *>(&e);
    ShowErrorBox(exception ? exception->Message() : QString::fromUtf8(e.what()));
}

namespace {

// Takes the title at the moment of the call, so a display name set during start-up is picked up.
// The button is fixed to OK and the result is dropped.
void ShowStandardBox(const QString &message, quint8 icon)
{
    std::unique_ptr<IQORMsgDlg> dlg = MsgDlgFactory();
    dlg->SetCaption(QGuiApplication::applicationDisplayName());
    dlg->SetText(message);
    dlg->SetIcon(icon);
    dlg->SetCommonButtons(IQORMsgDlg::cbOK);
    dlg->Execute();
}

} // namespace

void ShowErrorBox(const QString &message)
{
    ShowStandardBox(message, IQORMsgDlg::miError);
}

void ShowMessage(const QString &message)
{
    ShowStandardBox(message, IQORMsgDlg::miNone);
}
