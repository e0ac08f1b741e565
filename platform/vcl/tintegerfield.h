#pragma once
// A 32-bit integer column. Read as Boolean it is True when not 0; a
// descendant may change that (GetAsBoolean/SetAsBoolean are virtual).
// Values outside the 32-bit range are refused.

#include "platform/vcl/tnumericfield.h"

class TIntegerField : public TNumericField
{
public:
    explicit TIntegerField(TDataSet *dataSet = nullptr, const QString &fieldName = QString());

    QString GetAsString() const override;
    void SetAsString(const QString &value) override;
    int GetAsInteger() const override;
    void SetAsInteger(int value) override;
    qint64 GetAsLargeInt() const override;
    void SetAsLargeInt(qint64 value) override;
    double GetAsFloat() const override;
    void SetAsFloat(double value) override;
    bool GetAsBoolean() const override;
    void SetAsBoolean(bool value) override;
    QVariant GetAsVariant() const override;
    void SetAsVariant(const QVariant &value) override;
    bool ToStored(const QVariant &key, TFieldValue *out) const override;

protected:
    TIntegerField(TFieldType type, qint64 minValue, qint64 maxValue, TDataSet *dataSet, const QString &fieldName);
    QString FormatNumber(const QString &pattern) const override;
    int DefaultDisplayWidth() const override { return 11; }
    void CheckRange(qint64 value) const;

private:
    qint64 FMinValue;
    qint64 FMaxValue;
};
