/*
 * Converts a dataset's stored integer to and from QDateTime, text, day counts and variants. The
 * reads fetch Value() once, answer a null with their own empty result and pass anything else
 * through Decode. The writes meet in SetAsDateTime, which encodes the moment and calls SetValue,
 * or clears the field when the moment is invalid. Encode, Decode, Parse and FormatValue are
 * virtual, so a derived type can change its stored form and its texts and keep the conversions
 * here.
 */
#include "platform/vcl/tdatetimefield.h"

#include "platform/vcl/exception.h"
#include "platform/vcl/fieldformat.h"
#include "platform/vcl/tdataset.h"

#include <cmath>

TDateTimeField::TDateTimeField(TDataSet *dataSet, const QString &fieldName)
    : TDateTimeField(ftDateTime, dataSet, fieldName)
{
}

TDateTimeField::TDateTimeField(TFieldType type, TDataSet *dataSet, const QString &fieldName)
    : TField(type, dataSet, fieldName)
{
}

void TDateTimeField::SetDisplayFormat(const QString &pattern)
{
    FDisplayFormat = pattern;
    if (DataSet())
        DataSet()->DataEvent(deLayoutChange);
}

TFieldValue TDateTimeField::Encode(const QDateTime &value) const
{
    return TFieldValue::FromInt(FieldFormat::DateTimeToStamp(value));
}

QDateTime TDateTimeField::Decode(const TFieldValue &value) const
{
    // Int is read without a look at Kind, so callers test IsNull first; a null would decode as
    // stamp 0.
    return FieldFormat::StampToDateTime(value.Int);
}

QString TDateTimeField::FormatValue(const QDateTime &value, bool) const
{
    return FieldFormat::FormatDate(value.date()) + QLatin1Char(' ') + value.time().toString(FieldFormat::Get().TimeFormat);
}

bool TDateTimeField::Parse(const QString &text, QDateTime *value) const
{
    return FieldFormat::ParseDateTime(text, value);
}

QString TDateTimeField::GetText(bool displayText) const
{
    const TFieldValue v = Value();
    if (v.IsNull())
        return QString();
    const QDateTime dt = Decode(v);
    // The pattern is for showing only. The edit text keeps the form of FormatValue, whatever
    // DisplayFormat says.
    if (displayText && !FDisplayFormat.isEmpty())
        return dt.toString(FDisplayFormat);
    return FormatValue(dt, displayText);
}

QString TDateTimeField::GetAsString() const
{
    const TFieldValue v = Value();
    return v.IsNull() ? QString() : FormatValue(Decode(v), false);
}

void TDateTimeField::SetAsString(const QString &value)
{
    if (value.trimmed().isEmpty()) {
        Clear();
        return;
    }
    QDateTime dt;
    // ConversionError does not return, so dt holds a parsed moment below.
    if (!Parse(value, &dt))
        ConversionError(value.trimmed(), DataType() == ftTime ? QStringLiteral("Zeitwert") : QStringLiteral("Datumswert"));
    SetAsDateTime(dt);
}

double TDateTimeField::GetAsFloat() const
{
    const TFieldValue v = Value();
    // A null gives the same 0 as midnight of 30 December 1899; only IsNull tells them apart.
    if (v.IsNull())
        return 0;
    return FieldFormat::DateTimeToDays(Decode(v));
}

void TDateTimeField::SetAsFloat(double value)
{
    // NaN and the infinities stand for no day, so they are refused before the conversion.
    if (!std::isfinite(value))
        ConversionError(QString::number(value), QStringLiteral("Datumswert"));
    SetAsDateTime(FieldFormat::DaysToDateTime(value));
}

QDateTime TDateTimeField::GetAsDateTime() const
{
    const TFieldValue v = Value();
    return v.IsNull() ? QDateTime() : Decode(v);
}

void TDateTimeField::SetAsDateTime(const QDateTime &value)
{
    if (!value.isValid())
        Clear();
    else
        SetValue(Encode(value));
}

QVariant TDateTimeField::GetAsVariant() const
{
    const TFieldValue v = Value();
    return v.IsNull() ? QVariant() : QVariant(Decode(v));
}

void TDateTimeField::SetAsVariant(const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        Clear();
        return;
    }
    switch (value.typeId()) {
    case QMetaType::QDateTime: SetAsDateTime(value.toDateTime()); break;
    case QMetaType::QDate: SetAsDateTime(QDateTime(value.toDate(), QTime(0, 0))); break;
    // A time alone needs a day to form a QDateTime, so it is put on DayZero.
    case QMetaType::QTime: SetAsDateTime(QDateTime(FieldFormat::DayZero(), value.toTime())); break;
    case QMetaType::QString: SetAsString(value.toString()); break;
    // Other types count as days: 1.5 is noon on 31 December 1899.
    default: SetAsFloat(value.toDouble()); break;
    }
}

bool TDateTimeField::ToStored(const QVariant &key, TFieldValue *out) const
{
    QDateTime dt;
    // Text that Parse rejects gets a second try through QVariant's own conversion, which reads ISO
    // 8601. A date alone becomes midnight, as in SetAsVariant. On failure *out stays untouched.
    if (key.typeId() != QMetaType::QString || !Parse(key.toString(), &dt))
        dt = key.typeId() == QMetaType::QDate ? QDateTime(key.toDate(), QTime(0, 0)) : key.toDateTime();
    // An invalid moment has no day to count from.
    if (!dt.isValid())
        return false;
    *out = Encode(dt);
    return true;
}
