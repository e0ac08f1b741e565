#pragma once
// The standard message form: an icon, the message and one row of buttons,
// sized from the font's average character like the class library's message
// dialog. The task dialog shows its questions in it and the details form
// builds on it.
//
// A button with a modal result ends the form with that result; a button with
// mrNone does not close it (its clicked signal is for the caller). Esc clicks
// the cancel button, when there is one; the close box ends the form with
// mrCancel. Enter clicks the default button. When it is shown, two buttons
// or more get access letters of their own (GiveAccessLetters). Ctrl+C copies the form's text to
// the clipboard unless OnKeyDown takes the keys over.

#include "framework/core/qormodalresult.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;

class TMessageForm : public QDialog
{
    Q_OBJECT

public:
    struct TButton
    {
        QString Name;    // object name of the button
        QString Caption; // may hold a "&" before the mnemonic letter
        int ModalResult = mrNone;
        // Caller-defined buttons are sized to their caption; the standard
        // ones share the width of the widest.
        bool Custom = false;
    };

    explicit TMessageForm(QWidget *parent = nullptr);

    // Creates the controls: the icon "Image" (IQORMsgDlg numbering, 0 none),
    // the label "Message" with Text and the buttons in the given order.
    // DefaultIndex and CancelIndex point into Buttons; -1 = none. Call once.
    void Build(const QString &text, quint8 icon, const std::vector<TButton> &buttons, int defaultIndex,
               int cancelIndex);

    QLabel *MessageLabel() const { return FMessage; }
    // The message as given to Build, line breaks unchanged.
    const QString &MessageText() const { return FText; }
    const QList<QPushButton *> &Buttons() const { return FButtons; }
    QPushButton *CancelButton() const { return FCancelButton; }

    // The text that Ctrl+C copies: caption, message and button captions framed
    // by lines of 27 hyphens, each part ended by "\r\n".
    QString GetFormText() const;

    // When set, sees every key press that reaches the form first, in place of
    // the form's own Ctrl+C; a key it accepts goes no further.
    std::function<void(QKeyEvent *)> OnKeyDown;

    // Ctrl+C: beeps and puts Text on the clipboard as plain text.
    static void CopyToClipboard(const QString &text);
    // True for Ctrl+C with no other modifier.
    static bool IsCopyKey(const QKeyEvent *event);
    // Caption with every "&" removed.
    static QString StripAmpersands(QString caption);

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *FMessage = nullptr;
    QList<QPushButton *> FButtons;
    QPushButton *FCancelButton = nullptr;
    QString FText;
};

