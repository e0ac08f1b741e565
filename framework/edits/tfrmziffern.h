#pragma once
// The number pad pop-up: digits, a comma and a sign build a text in the
// display; Enter or "OK" writes it back into the edit, Esc cancels.

#include "framework/edits/teditpopup.h"

#include <QChar>

class QLineEdit;

class TfrmZiffern : public TEditPopup
{
    Q_OBJECT

public:
    TfrmZiffern(QWidget *Owner, QWidget *Sender);

    QString Display() const;
    // A digit or the comma, appended to the display.
    void TypeChar(QChar c);
    // Puts a "-" in front or takes it away; nothing on an empty display.
    void ToggleSign();
    void Backspace();
    void Clear();
    void WriteBack();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *FedtZahl;
};

// Creates the number pad at Sender and shows it without waiting; Sender null
// throws Exception "Ziffern: Sender fehlt.".
TfrmZiffern *ShowZiffern(QWidget *Owner, QWidget *Sender);
