#pragma once
// The program's own task dialog, on which every message of the message
// service is shown: an icon, the main instruction as a heading, the content, an
// optional input control, an expandable details text, a verification check
// box, the custom buttons followed by the standard ones, and a footer.
//
// Configure it with the setters, then call Execute, which builds the controls
// and shows the form modally. The buttons carry the message service's
// identifiers (OK 1, Cancel 2, Retry 4, Yes 6, No 7, Close 8, custom buttons
// mrCustom + index) as their results; each is found by its object name
// ButtonName(id). Enter presses the default button: the one chosen with
// SetDefaultButton, else the first button. A form without any button gets OK.
// Esc and the close box end the form with mrCancel when cancelling is allowed
// (SetAllowCancel), when it has a Cancel button or when it has a single
// button; otherwise the message needs an answer. With two buttons or more
// each carries an access letter of its own (GiveAccessLetters).
//
// Texts keep their "\r" and "\r\n"; the labels show them as line breaks.

#include "framework/messages/iqormsgdlg.h"

#include <QDialog>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <map>

class QCheckBox;
class QLabel;
class QPushButton;

class TQORTaskMessageForm : public QDialog
{
    Q_OBJECT

public:
    explicit TQORTaskMessageForm(QWidget *parent = nullptr);

    void SetInstruction(const QString &value) { FInstruction = value; }
    void SetContent(const QString &value) { FContent = value; }
    // Main icon as IQORMsgDlg::Icon; SetIconPixmap puts another picture in.
    void SetIcon(quint8 icon);
    void SetIconPixmap(const QPixmap &pixmap) { FIcon = pixmap; }

    IQORMsgDlg::TCommonButtons CommonButtons() const { return FCommonButtons; }
    void SetCommonButtons(IQORMsgDlg::TCommonButtons value) { FCommonButtons = value; }
    void SetCustomButtons(const QStringList &captions) { FCustomButtons = captions; }
    // The custom buttons as command links under the content, as
    // IQORMsgDlg::CommandLinks says.
    void SetCommandLinks(bool value) { FCommandLinks = value; }
    // Identifier of the default button; 0 = the first button.
    void SetDefaultButton(int id) { FDefaultButton = id; }
    // Lets Esc and the close box end the form; adds no button.
    bool AllowCancel() const { return FAllowCancel; }
    void SetAllowCancel(bool value) { FAllowCancel = value; }

    // Details shown under the content when the switch is pressed; the switch
    // reads CollapseControlText while they are hidden and ExpandControlText
    // while they are shown.
    void SetExpandedText(const QString &value) { FExpandedText = value; }
    void SetExpandControlText(const QString &value) { FExpandControlText = value; }
    void SetCollapseControlText(const QString &value) { FCollapseControlText = value; }

    void SetVerificationText(const QString &value) { FVerificationText = value; }
    bool VerificationChecked() const;

    // Also changes the footer of a form that is shown.
    QString Footer() const { return FFooter; }
    void SetFooter(const QString &value);

    // Assigned: links in the content are active and call the handler with
    // this form and the link.
    void SetHyperlinkHandler(const IQORMsgDlg::THyperlinkClick &handler) { FHyperlinkHandler = handler; }

    // An input control shown under the content; the form takes ownership.
    void SetInputControl(QWidget *control) { FInputControl = control; }

    // Builds the controls and shows the form modally; returns the identifier
    // of the button that ended it.
    virtual int Execute();

    // The button with identifier Id once the form is built, else nullptr.
    QPushButton *Button(int id) const;
    static QString ButtonName(int id);

    void reject() override;

protected:
    // Called by Execute once the controls exist, right before the form is
    // shown.
    virtual void Started() {}

    void closeEvent(QCloseEvent *event) override;

private:
    void Build();
    QWidget *BuildContent();
    QWidget *BuildButtonRow();
    // Gives Button its name and its result Id.
    void AddButton(QPushButton *button, int id);
    bool CanClose() const;

    QString FInstruction;
    QString FContent;
    QPixmap FIcon;
    IQORMsgDlg::TCommonButtons FCommonButtons;
    QStringList FCustomButtons;
    bool FCommandLinks = false;
    int FDefaultButton = 0;
    bool FAllowCancel = false;
    QString FExpandedText;
    QString FExpandControlText;
    QString FCollapseControlText;
    QString FVerificationText;
    QString FFooter;
    IQORMsgDlg::THyperlinkClick FHyperlinkHandler;
    QWidget *FInputControl = nullptr;

    std::map<int, QPushButton *> FButtons;
    QCheckBox *FVerification = nullptr;
    QLabel *FFooterLabel = nullptr;
};
