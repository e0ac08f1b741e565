#pragma once
// A DATE column; AsDateTime gives midnight of the day.

#include "platform/vcl/tdatetimefield.h"

#include <QDate>

class TDateField : public TDateTimeField
{
public:
    explicit TDateField(TDataSet *dataSet = nullptr, const QString &fieldName = QString());

    QDate AsDate() const;
    void SetAsDate(const QDate &value);
    QVariant GetAsVariant() const override;
    bool ToStored(const QVariant &key, TFieldValue *out) const override;

protected:
    // The day alone: a moment in local time would ask the time zone
    // database for every text (a grid's paint formats every date cell).
    QString GetText(bool displayText) const override;
    bool Parse(const QString &text, QDateTime *value) const override;
    int DefaultDisplayWidth() const override { return 10; }
    TFieldValue Encode(const QDateTime &value) const override;
    QDateTime Decode(const TFieldValue &value) const override;
    QString FormatValue(const QDateTime &value, bool displayText) const override;
};
