#pragma once
// An exact decimal column (NUMERIC, DECIMAL), kept as a 64-bit integer
// scaled by 10^Size (Size = decimals, 2 for NUMERIC(15,2)), so 0.30 stays
// 0.30 and 9999999999999.99 stays intact. AsFloat gives a double; a double
// or text assigned is rounded half away from zero to the scale. As every
// number field, AsString writes and reads the FieldFormat separators ("0,3").
// A value with more digits than the column's Precision is refused, naming
// the field: the engine keeps a NUMERIC(15,2) in 64 bits and would store
// 17 digits, which its sums then cannot add up.

#include "platform/vcl/tnumericfield.h"

class TBCDField : public TNumericField
{
public:
    explicit TBCDField(TDataSet *dataSet = nullptr, const QString &fieldName = QString(), int scale = 2);

    // The exact value: AsScaled() / 10^Size().
    qint64 AsScaled() const;
    void SetAsScaled(qint64 value);
    // Digits in all (15 for NUMERIC(15,2)); 0 sets no bound but 64 bits.
    int Precision() const { return FPrecision; }
    void SetPrecision(int digits) { FPrecision = digits; }

    QString GetAsString() const override;
    void SetAsString(const QString &value) override;
    int GetAsInteger() const override;
    void SetAsInteger(int value) override;
    qint64 GetAsLargeInt() const override;
    void SetAsLargeInt(qint64 value) override;
    double GetAsFloat() const override;
    void SetAsFloat(double value) override;
    QVariant GetAsVariant() const override;
    void SetAsVariant(const QVariant &value) override;
    bool ToStored(const QVariant &key, TFieldValue *out) const override;

protected:
    QString FormatNumber(const QString &pattern) const override;
    int DefaultDisplayWidth() const override { return 17; }

private:
    int FPrecision = 0;
};
