#pragma once
// One message of the program, configured property by property and then shown
// with Execute. Callers obtain a fresh object per message from MsgDlgFactory
// (framework/messages/qormsgdlgtlb.h) and never name the implementing class; the
// implementation only decides how the message looks. The properties and their
// defaults live here, so every implementation (the real dialog, the test
// stand-in) reads the same values.
//
// Texts keep the caller's "\r" and "\r\n"; only the display turns them into
// line breaks. Execute returns a button identifier (framework/core/qormodalresult.h):
// mrOk, mrCancel, mrRetry, mrYes, mrNo, mrClose, or mrCustom + the index of a
// caption in CustomButtons.

#include "framework/core/qormodalresult.h"

#include <QChar>
#include <QFlags>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

class IQORMsgDlg
{
public:
    // Main icon (property Icon).
    enum TMsgIcon : quint8 { miNone = 0, miWarning = 1, miQuestion = 2, miError = 3, miInformation = 4 };

    // Standard buttons (property CommonButtons).
    enum TCommonButton : quint8 { cbOK = 1, cbYes = 2, cbNo = 4, cbCancel = 8, cbRetry = 16, cbClose = 32 };
    Q_DECLARE_FLAGS(TCommonButtons, TCommonButton)

    // What the dialog asks for (property InputKind).
    enum TInputKind : quint8 {
        ikMessage = 0,
        ikText = 1,
        ikNumber = 2,
        ikDate = 3,
        ikFixedList = 4,
        ikEditableList = 5,
        ikDBShutDown = 6,
    };

    // Handler of a link in the texts: the dialog that shows it, the link text.
    using THyperlinkClick = std::function<void(QObject *sender, const QString &link)>;
    // Kept for the caller; nothing that shows the message calls it.
    using TUserData = std::function<void()>;

    virtual ~IQORMsgDlg() = default;

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &value) { FCaption = value; }

    QString Text() const { return FText; }
    void SetText(const QString &value) { FText = value; }

    quint8 Icon() const { return FIcon; }
    void SetIcon(quint8 value) { FIcon = value; }

    TCommonButtons CommonButtons() const { return FCommonButtons; }
    void SetCommonButtons(TCommonButtons value) { FCommonButtons = value; }

    // Identifier of the default button; 0 = none chosen.
    int DefaultButton() const { return FDefaultButton; }
    void SetDefaultButton(int value) { FDefaultButton = value; }

    // Adds Cancel and lets Esc and the close box end the dialog with mrCancel.
    bool AllowCancel() const { return FAllowCancel; }
    void SetAllowCancel(bool value) { FAllowCancel = value; }

    // Seconds during which the confirming buttons stay disabled; 0 = none.
    int CountDown() const { return FCountDown; }
    void SetCountDown(int value) { FCountDown = value; }

    // Links in the texts are active only while a handler is set.
    THyperlinkClick OnHyperlinkClick() const { return FOnHyperlinkClick; }
    void SetOnHyperlinkClick(const THyperlinkClick &value) { FOnHyperlinkClick = value; }

    // Caption of the verification check box; empty = none.
    QString VerificationText() const { return FVerificationText; }
    void SetVerificationText(const QString &value) { FVerificationText = value; }

    // State of the verification check box after Execute.
    bool VerificationChecked() const { return FVerificationChecked; }
    void SetVerificationChecked(bool value) { FVerificationChecked = value; }

    quint8 InputKind() const { return FInputKind; }
    void SetInputKind(quint8 value) { FInputKind = value; }

    // Initial text of the input field; after Execute the text entered,
    // whichever button ended the dialog.
    QString InputText() const { return FInputText; }
    void SetInputText(const QString &value) { FInputText = value; }

    // Items of the list kinds; the caller fills the list.
    QStringList &InputItems() { return FInputItems; }
    const QStringList &InputItems() const { return FInputItems; }

    // Width in pixels of the text edit; the number of decimals of the number edit.
    int InputWidth() const { return FInputWidth; }
    void SetInputWidth(int value) { FInputWidth = value; }

    // Shown in place of each typed character; a null character = plain text.
    QChar PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(QChar value) { FPasswordChar = value; }

    // Expandable details text.
    QString Details() const { return FDetails; }
    void SetDetails(const QString &value) { FDetails = value; }

    // Shut-down dialog: offer a start button instead of the automatic retry.
    bool DBStartButton() const { return FDBStartButton; }
    void SetDBStartButton(bool value) { FDBStartButton = value; }

    // Main instruction, shown as a heading above Text.
    QString Instruction() const { return FInstruction; }
    void SetInstruction(const QString &value) { FInstruction = value; }

    // Captions of the details switch while the details are shown / hidden.
    QString ExpandControlText() const { return FExpandControlText; }
    void SetExpandControlText(const QString &value) { FExpandControlText = value; }
    QString CollapseControlText() const { return FCollapseControlText; }
    void SetCollapseControlText(const QString &value) { FCollapseControlText = value; }

    QString Footer() const { return FFooter; }
    void SetFooter(const QString &value) { FFooter = value; }

    // 1 = always the program's own drawn dialog; details then go to a details form.
    quint8 NonNativeDialog() const { return FNonNativeDialog; }
    void SetNonNativeDialog(quint8 value) { FNonNativeDialog = value; }

    // Captions of additional buttons, identifiers mrCustom + index; the caller
    // fills the list.
    QStringList &CustomButtons() { return FCustomButtons; }
    const QStringList &CustomButtons() const { return FCustomButtons; }

    // The custom buttons as command links under the content: the part of a
    // caption before the two characters "\n" (backslash, n) is the link's
    // text, the part after it the link's note line.
    bool CommandLinks() const { return FCommandLinks; }
    void SetCommandLinks(bool value) { FCommandLinks = value; }

    // With a countdown: press OK when the countdown ends.
    bool AutoClose() const { return FAutoClose; }
    void SetAutoClose(bool value) { FAutoClose = value; }

    TUserData UserData() const { return FUserData; }
    void SetUserData(const TUserData &value) { FUserData = value; }

    // Maximum length of the text edit; 0 = unlimited.
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int value) { FMaxLength = value; }

    // Shows the message modally and returns the identifier of the button that
    // ended it. Exceptions of the display pass to the caller.
    virtual int Execute() = 0;

protected:
    IQORMsgDlg() = default;
    IQORMsgDlg(const IQORMsgDlg &) = default;
    IQORMsgDlg &operator=(const IQORMsgDlg &) = default;

private:
    QString FCaption;
    QString FText;
    quint8 FIcon = miNone;
    TCommonButtons FCommonButtons;
    int FDefaultButton = 0;
    bool FAllowCancel = false;
    int FCountDown = 0;
    THyperlinkClick FOnHyperlinkClick;
    QString FVerificationText;
    bool FVerificationChecked = false;
    quint8 FInputKind = ikMessage;
    QString FInputText;
    QStringList FInputItems;
    int FInputWidth = 250;
    QChar FPasswordChar;
    QString FDetails;
    bool FDBStartButton = false;
    QString FInstruction;
    QString FExpandControlText;
    QString FCollapseControlText;
    QString FFooter;
    quint8 FNonNativeDialog = 0;
    QStringList FCustomButtons;
    bool FCommandLinks = false;
    bool FAutoClose = false;
    TUserData FUserData;
    int FMaxLength = 0;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(IQORMsgDlg::TCommonButtons)
