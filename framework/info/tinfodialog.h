#pragma once
// What both program-information dialogs share: F1 calls the help event with
// the dialog as Sender; Esc, the close button and the window's close box end
// the dialog with Cancel.

#include <QDialog>

#include <functional>

class TQORBitBtn;

class TInfoDialog : public QDialog
{
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(QObject *Sender)>;

    using QDialog::QDialog;

    TNotifyEvent OnHelp;

    void reject() override;

protected:
    // The default button "&Schließen" (btnSchliessen).
    TQORBitBtn *NewCloseButton();
    void keyPressEvent(QKeyEvent *event) override;
};
