/*
 * Keeps a date as its Julian day number in the value's Int, so 2000-01-01 is stored as 2451545.
 * Encode and Decode translate between that number and the midnight QDateTime that the date-time
 * base class works with.
 */
#include "platform/vcl/tdatefield.h"

#include "platform/vcl/fieldformat.h"

TDateField::TDateField(TDataSet *dataSet, const QString &fieldName)
    : TDateTimeField(ftDate, dataSet, fieldName)
{
}

QDate TDateField::AsDate() const
{
    const TFieldValue v = Value();
    return v.IsNull() ? QDate() : QDate::fromJulianDay(v.Int);
}

void TDateField::SetAsDate(const QDate &value)
{
    if (!value.isValid())
        Clear();
    else
        SetValue(TFieldValue::FromInt(value.toJulianDay()));
}

QString TDateField::GetText(bool displayText) const
{
    if (IsNull())
        return QString();
    // Only display text follows DisplayFormat; edit text keeps the FieldFormat form.
    if (displayText && !DisplayFormat().isEmpty())
        return TDateTimeField::GetText(displayText);
    return FieldFormat::FormatDate(AsDate());
}

QVariant TDateField::GetAsVariant() const
{
    return IsNull() ? QVariant() : QVariant(AsDate());
}

bool TDateField::ToStored(const QVariant &key, TFieldValue *out) const
{
    QDateTime dt;
    QDate date = key.typeId() == QMetaType::QDateTime ? key.toDateTime().date() : key.toDate();
    // Text that Parse accepts overrides Qt's own reading of the string; otherwise the result of
    // toDate stands. A QDateTime key loses its time, so 17:30 matches the whole day.
    if (key.typeId() == QMetaType::QString && Parse(key.toString(), &dt))
        date = dt.date();
    *out = TFieldValue::FromInt(date.toJulianDay());
    // The output is written even for an invalid date, so it counts only when this returns true.
    return date.isValid();
}

bool TDateField::Parse(const QString &text, QDateTime *value) const
{
    QDate date;
    if (!FieldFormat::ParseDate(text, &date))
        return false;
    *value = QDateTime(date, QTime(0, 0));
    return true;
}

TFieldValue TDateField::Encode(const QDateTime &value) const
{
    return TFieldValue::FromInt(value.date().toJulianDay());
}

QDateTime TDateField::Decode(const TFieldValue &value) const
{
    return QDateTime(QDate::fromJulianDay(value.Int), QTime(0, 0));
}

QString TDateField::FormatValue(const QDateTime &value, bool) const
{
    return FieldFormat::FormatDate(value.date());
}
