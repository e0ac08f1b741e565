#pragma once
// A line edit that can be limited to digits: with NumbersOnly, typed
// characters other than 0-9 are dropped (pasting is not filtered, as with
// the system's digits-only edit style).

#include <QLineEdit>

class TQORCustomEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TQORCustomEdit(QWidget *parent = nullptr);

    bool NumbersOnly() const { return FNumbersOnly; }
    void SetNumbersOnly(bool Value) { FNumbersOnly = Value; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool FNumbersOnly = false;
};
