#pragma once
// An edit for amounts in the German notation ("1.234,50"). The text is the
// only storage of the value. While the field has the focus the formatting
// is stripped; on leaving it the typed text becomes the value again.
//
// Typing: digits, one comma (none with Decimals 0) and "-", which toggles
// the sign instead of being inserted. With Comma off the amount is typed
// in units of 10^-Decimals ("1250" is 12,50) unless a comma is typed.
// Ctrl+D multiplies the amount by the euro rate of the German mark (1.95583),
// Ctrl+E divides by it. A text that is no number (a lone "-", pasted letters) reads
// as 0 and becomes 0 on leaving the field.
//
// Separators are those of FormatSettings().

#include "framework/edits/tqorcustomedit.h"

class TQORNumEdit : public TQORCustomEdit
{
    Q_OBJECT

public:
    // The fixed conversion rate of the German mark to the euro.
    static constexpr double DMRate = 1.95583;

    explicit TQORNumEdit(QWidget *parent = nullptr);

    Qt::Alignment Alignment() const { return alignment(); }
    void SetAlignment(Qt::Alignment Value) { setAlignment(Value); }

    bool Comma() const { return FComma; }
    void SetComma(bool Value);
    int Decimals() const { return FDecimals; }
    void SetDecimals(int Value);
    bool ThousandSepVisible() const { return FThousandSepVisible; }
    void SetThousandSepVisible(bool Value);

    double Value() const;
    void SetValue(double Value);
    // The amount with a debit/credit suffix: "|S" for a positive amount,
    // "|H" for a negative one, none for 0.
    double SHValue() const;
    void SetSHValue(double Value);

    // The amount as the control shows it: its 15-digit decimal rounded half
    // away from zero to Decimals, with thousands separators when asked for.
    static QString FormatAmount(double Value, int Decimals, bool ThousandSeparators);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Reformat();
    void ToggleSign();

    bool FComma = true;
    int FDecimals = 2;
    bool FThousandSepVisible = true;
};
