#pragma once
// A question with the standard buttons plus caller-defined ones, shown in the
// standard message form (TMessageForm) and answered with the modal result of
// the pressed button. The caller-defined buttons come first, then the
// standard ones in a fixed order: Ja, Nein, OK, Abbrechen, &Abbrechen (Abort),
// Wiederholen, Ignorieren, Alle, Alle Nein, Alle Ja, Hilfe.
//
// Esc presses Abbrechen when offered, else Nein, else OK; the close box gives
// mrCancel. The Help button does not close the form.

#include "framework/messages/tqortaskdialogbuttons.h"

#include <QFlags>
#include <QObject>
#include <QString>
#include <QStringList>

class TMessageForm;

class TqorTaskDialog : public QObject
{
    Q_OBJECT

public:
    enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

    enum TMsgDlgBtn {
        mbYes = 0x001,
        mbNo = 0x002,
        mbOK = 0x004,
        mbCancel = 0x008,
        mbAbort = 0x010,
        mbRetry = 0x020,
        mbIgnore = 0x040,
        mbAll = 0x080,
        mbNoToAll = 0x100,
        mbYesToAll = 0x200,
        mbHelp = 0x400,
    };
    Q_DECLARE_FLAGS(TMsgDlgButtons, TMsgDlgBtn)

    explicit TqorTaskDialog(QObject *owner = nullptr);

    TqorTaskDialogButtons &Buttons() { return FButtons; }
    const TqorTaskDialogButtons &Buttons() const { return FButtons; }

    // Window title; empty = the title of MainIcon ("Warnung", "Fehler",
    // "Informationen", "Bestätigen", the application's title for mtCustom).
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &value) { FCaption = value; }

    TMsgDlgButtons CommonButtons() const { return FCommonButtons; }
    void SetCommonButtons(TMsgDlgButtons value) { FCommonButtons = value; }

    // The default among the standard buttons, unless a custom item is default.
    TMsgDlgBtn DefaultButton() const { return FDefaultButton; }
    void SetDefaultButton(TMsgDlgBtn value) { FDefaultButton = value; }

    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int value) { FHelpContext = value; }

    TMsgDlgType MainIcon() const { return FMainIcon; }
    void SetMainIcon(TMsgDlgType value) { FMainIcon = value; }

    // The message, one entry a line.
    QStringList &Text() { return FText; }
    const QStringList &Text() const { return FText; }

    // Shows the question modally and returns the modal result of the button
    // that ended it (mrCancel for the close box).
    int Execute();

    // Builds the form Execute shows, for the caller to show. Parent may be
    // nullptr.
    TMessageForm *CreateMessageForm(QWidget *parent) const;

    // The standard button captions and titles.
    static QString ButtonCaption(TMsgDlgBtn button);
    static QString TypeTitle(TMsgDlgType type);
    // The message service's icon (IQORMsgDlg::TMsgIcon) of a type.
    static quint8 TypeIcon(TMsgDlgType type);

private:
    TqorTaskDialogButtons FButtons;
    QString FCaption;
    TMsgDlgButtons FCommonButtons = TMsgDlgButtons(mbOK) | mbCancel;
    TMsgDlgBtn FDefaultButton = mbOK;
    int FHelpContext = 0;
    TMsgDlgType FMainIcon = mtInformation;
    QStringList FText;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TqorTaskDialog::TMsgDlgButtons)
