#pragma once
// An exact decimal column (NUMERIC, DECIMAL), kept as a 64-bit integer
// scaled by 10^Size (Size = decimals, 2 for NUMERIC(15,2)), so 0.30 stays
// 0.30 and 9999999999999.99 stays intact. AsFloat gives a double; a double
// or text assigned is rounded half away from zero to the scale. As every
// number field, AsString writes and reads the FieldFormat separators ("0,3").

#include "platform/vcl/tnumericfield.h"

class TBCDField : public TNumericField
{
public:
    explicit TBCDField(TDataSet *dataSet = nullptr, const QString &fieldName = QString(), int scale = 2);

    // The exact value: AsScaled() / 10^Size().
    qint64 AsScaled() const;
    void SetAsScaled(qint64 value);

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
};
