#pragma once
// A TIMESTAMP column, to the millisecond. Display text after DisplayFormat
// (QDateTime::toString notation) or, when empty, the date and time formats
// of FieldFormat; typed text may leave out the time.

#include "platform/vcl/tfield.h"

class TDateTimeField : public TField
{
public:
    explicit TDateTimeField(TDataSet *dataSet = nullptr, const QString &fieldName = QString());

    QString DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const QString &pattern);

    QString GetAsString() const override;
    void SetAsString(const QString &value) override;
    double GetAsFloat() const override; // days since 30 December 1899
    void SetAsFloat(double value) override;
    QDateTime GetAsDateTime() const override;
    void SetAsDateTime(const QDateTime &value) override;
    QVariant GetAsVariant() const override;
    void SetAsVariant(const QVariant &value) override;
    bool ToStored(const QVariant &key, TFieldValue *out) const override;

protected:
    TDateTimeField(TFieldType type, TDataSet *dataSet, const QString &fieldName);
    QString GetText(bool displayText) const override;
    // Typed or assigned text; false when it is no value of this type.
    virtual bool Parse(const QString &text, QDateTime *value) const;
    int DefaultDisplayWidth() const override { return 19; }
    // The stored form of a date-time for this field type.
    virtual TFieldValue Encode(const QDateTime &value) const;
    virtual QDateTime Decode(const TFieldValue &value) const;
    virtual QString FormatValue(const QDateTime &value, bool displayText) const;

private:
    QString FDisplayFormat;
};
