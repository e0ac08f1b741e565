#pragma once
// What both program-information dialogs share: F1 calls the help event with
// the dialog as Sender, Esc and the close button end the dialog with Cancel.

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

protected:
    // The default button "&Schließen" (btnSchliessen).
    TQORBitBtn *NewCloseButton();
    void keyPressEvent(QKeyEvent *event) override;
};
