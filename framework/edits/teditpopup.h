#pragma once
// What the edit pop-ups (calendar, calculator, number pad) share: a
// borderless window that opens below the edit that asked for it (above it
// when the screen ends below), writes its result back into that edit and
// closes when the user confirms, cancels or clicks elsewhere.
//
// Ownership: the pop-up is a child of its owner (the edit) and deletes
// itself when it closes. Results are those of the dialogs: mrOk after a
// write-back, mrCancel otherwise.

#include <QDialog>
#include <QPointer>

class QFrame;
class QKeyEvent;
class TField;

class TEditPopup : public QDialog
{
    Q_OBJECT

public:
    // The edit the pop-up writes into; nullptr once it was deleted.
    QWidget *Sender() const { return FSender; }

    void reject() override;
    // Shows the pop-up at Sender without waiting for it.
    void ShowAtSender();

protected:
    TEditPopup(QWidget *owner, QWidget *sender);

    // The bordered panel that fills the window; the forms put their controls on it.
    QFrame *Panel() const { return FPanel; }
    // The field behind a data-aware Sender, else nullptr.
    TField *SenderField() const;
    // Puts a data-aware Sender's dataset into edit state and returns its
    // field; nullptr for a plain edit.
    TField *BeginWriteBack() const;
    // After the value went in: the whole text of Sender is selected and the
    // pop-up closes with mrOk.
    void EndWriteBack();
    // For a plain edit: Text becomes its text, marked as typed.
    void WriteSenderText(const QString &text);
    // Writes Text back as the field's edit text, or into a plain edit, and
    // closes with mrOk.
    void WriteBackText(const QString &text);
    // The error box for Message, answered while the pop-up is hidden; the
    // pop-up then shows again where it was and takes the next input.
    void ShowError(const QString &message);

private:
    void ShowAgain(const QPoint &at);

    QPointer<QWidget> FSender;
    QFrame *FPanel;
};
