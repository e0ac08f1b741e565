/*
 * Stores a time of day as milliseconds since midnight, so 01:00:00 is kept as 3600000. Towards the
 * date-time base class it appears as a moment on the fixed day zero; Encode drops the date again
 * and Decode puts it back.
 */
#include "platform/vcl/ttimefield.h"

#include "platform/vcl/fieldformat.h"

TTimeField::TTimeField(TDataSet *dataSet, const QString &fieldName)
    : TDateTimeField(ftTime, dataSet, fieldName)
{
}

QTime TTimeField::AsTime() const
{
    const TFieldValue v = Value();
    return v.IsNull() ? QTime() : QTime::fromMSecsSinceStartOfDay(int(v.Int));
}

void TTimeField::SetAsTime(const QTime &value)
{
    // An invalid time stands for NULL, matching AsTime, which returns an invalid time for a NULL
    // field.
    if (!value.isValid())
        Clear();
    else
        SetValue(TFieldValue::FromInt(value.msecsSinceStartOfDay()));
}

QVariant TTimeField::GetAsVariant() const
{
    return IsNull() ? QVariant() : QVariant(AsTime());
}

bool TTimeField::ToStored(const QVariant &key, TFieldValue *out) const
{
    QDateTime dt;
    QTime time = key.typeId() == QMetaType::QDateTime ? key.toDateTime().time() : key.toTime();
    // The field's own parser has the last word on text; when it refuses, the result of QVariant's
    // conversion above stays.
    if (key.typeId() == QMetaType::QString && Parse(key.toString(), &dt))
        time = dt.time();
    *out = TFieldValue::FromInt(time.msecsSinceStartOfDay());
    // For an invalid key a value has already been written to out, so the caller must go by this
    // result.
    return time.isValid();
}

bool TTimeField::Parse(const QString &text, QDateTime *value) const
{
    QTime time;
    if (!FieldFormat::ParseTime(text, &time))
        return false;
    *value = QDateTime(FieldFormat::DayZero(), time);
    return true;
}

TFieldValue TTimeField::Encode(const QDateTime &value) const
{
    return TFieldValue::FromInt(value.time().msecsSinceStartOfDay());
}

QDateTime TTimeField::Decode(const TFieldValue &value) const
{
    return QDateTime(FieldFormat::DayZero(), QTime::fromMSecsSinceStartOfDay(int(value.Int)));
}

QString TTimeField::FormatValue(const QDateTime &value, bool) const
{
    return value.time().toString(FieldFormat::Get().TimeFormat);
}
