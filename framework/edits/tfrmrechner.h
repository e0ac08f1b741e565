#pragma once
// The calculator pop-up of the numeric edits. Digits and the comma build the
// number in the display; an operator key combines it with the result so far
// by the operator pending before it; Enter or "=" shows the result and a
// second Enter writes it back into the edit. "Ergebnis übernehmen" writes
// back at once, Esc cancels.
//
// A number that cannot be read (a second comma) or a result that is no
// finite number (a division by zero, an overflow) is refused with a message:
// the calculation ends with the result so far shown, the next digit starts a
// new one, and nothing but finite numbers reaches the edit.

#include "framework/edits/teditpopup.h"

#include <QChar>

class QLabel;
class QLineEdit;
class QToolButton;

class TfrmRechner : public TEditPopup
{
    Q_OBJECT

public:
    TfrmRechner(QWidget *Owner, QWidget *Sender);

    double Accumulator() const { return FAccumulator; }
    // The display text.
    QString Display() const;
    // What a typed or clicked character does ("0"-"9", ",", the operators,
    // "=").
    void TypeChar(QChar c);
    // Combines the display with the result by the pending operator; O becomes
    // the pending operator (blank for equals).
    void Evaluate(QChar O);
    void Backspace();
    void Clear();
    void WriteBack();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Ends the calculation at the result so far and shows Message.
    void Refuse(const QString &message);
    QToolButton *AddButton(const QString &caption, int row, int column, int rowSpan = 1, int columnSpan = 1);

    QLineEdit *FedtFormel;
    QLabel *FlblOperator;
    double FAccumulator = 0;
    QChar FOperator;
    bool FResultShown = false;
};

// Creates the calculator at Sender and shows it without waiting; Sender null
// throws Exception "Kalnder: Sender fehlt.".
TfrmRechner *ShowRechner(QWidget *Owner, QWidget *Sender);
