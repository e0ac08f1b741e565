/*
 * Fits a time of day into the date-time field by overriding its conversions, and adds access as a
 * plain QTime without a date.
 */
#pragma once
// A TIME column; AsDateTime gives the time on 30 December 1899.

#include "platform/vcl/tdatetimefield.h"

#include <QTime>

class TTimeField : public TDateTimeField
{
public:
    explicit TTimeField(TDataSet *dataSet = nullptr, const QString &fieldName = QString());

    QTime AsTime() const;
    void SetAsTime(const QTime &value);
    QVariant GetAsVariant() const override;
    // Accepts a date-time, a time or text as the key; false means that no valid time came of it.
    bool ToStored(const QVariant &key, TFieldValue *out) const override;

protected:
    bool Parse(const QString &text, QDateTime *value) const override;
    // Eight characters fit a time such as 23:59:59.
    int DefaultDisplayWidth() const override { return 8; }
    TFieldValue Encode(const QDateTime &value) const override;
    QDateTime Decode(const TFieldValue &value) const override;
    QString FormatValue(const QDateTime &value, bool displayText) const override;
};
