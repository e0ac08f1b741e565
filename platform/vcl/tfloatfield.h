/*
 * Declares a numeric field whose typed reads and writes work on a double, with its own search-key
 * conversion and number formatting.
 */
#pragma once
// A floating-point column (DOUBLE PRECISION, FLOAT).

#include "platform/vcl/tnumericfield.h"

class TFloatField : public TNumericField
{
public:
    explicit TFloatField(TDataSet *dataSet = nullptr, const QString &fieldName = QString());

    QString GetAsString() const override;
    void SetAsString(const QString &value) override;
    // Rounds to a whole number and throws when that does not fit 32 bits.
    int GetAsInteger() const override;
    void SetAsInteger(int value) override;
    qint64 GetAsLargeInt() const override;
    void SetAsLargeInt(qint64 value) override;
    double GetAsFloat() const override;
    // Throws for NaN and infinities.
    void SetAsFloat(double value) override;
    QVariant GetAsVariant() const override;
    void SetAsVariant(const QVariant &value) override;
    bool ToStored(const QVariant &key, TFieldValue *out) const override;

protected:
    QString FormatNumber(const QString &pattern) const override;
};
