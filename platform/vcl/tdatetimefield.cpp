#include "platform/vcl/tdatetimefield.h"

#include "platform/vcl/exception.h"
#include "platform/vcl/fieldformat.h"
#include "platform/vcl/tdataset.h"

#include <cmath>

namespace {

constexpr qint64 MsPerDay = 86400000;
// 30 December 1899, day 0 of the day-count form.
const qint64 DayZero = QDate(1899, 12, 30).toJulianDay();

} // namespace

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
    return TFieldValue::FromInt(value.date().toJulianDay() * MsPerDay + value.time().msecsSinceStartOfDay());
}

QDateTime TDateTimeField::Decode(const TFieldValue &value) const
{
    const qint64 day = value.Int >= 0 ? value.Int / MsPerDay : -((-value.Int + MsPerDay - 1) / MsPerDay);
    return QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(int(value.Int - day * MsPerDay)));
}

QString TDateTimeField::FormatValue(const QDateTime &value, bool) const
{
    return FieldFormat::FormatDate(value.date()) + QLatin1Char(' ') + value.time().toString(FieldFormat::Get().TimeFormat);
}

bool TDateTimeField::Parse(const QString &text, QDateTime *value) const
{
    const QString trimmed = text.trimmed();
    const int blank = int(trimmed.indexOf(QLatin1Char(' ')));
    QDate date;
    QTime time(0, 0);
    if (!FieldFormat::ParseDate(blank < 0 ? trimmed : trimmed.left(blank), &date))
        return false;
    if (blank >= 0 && !FieldFormat::ParseTime(trimmed.mid(blank + 1), &time))
        return false;
    *value = QDateTime(date, time);
    return true;
}

QString TDateTimeField::GetText(bool displayText) const
{
    const TFieldValue v = Value();
    if (v.IsNull())
        return QString();
    const QDateTime dt = Decode(v);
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
    if (!Parse(value, &dt))
        ConversionError(value.trimmed(), DataType() == ftTime ? QStringLiteral("Zeitwert") : QStringLiteral("Datumswert"));
    SetAsDateTime(dt);
}

double TDateTimeField::GetAsFloat() const
{
    const TFieldValue v = Value();
    if (v.IsNull())
        return 0;
    const QDateTime dt = Decode(v);
    return double(dt.date().toJulianDay() - DayZero) + dt.time().msecsSinceStartOfDay() / double(MsPerDay);
}

void TDateTimeField::SetAsFloat(double value)
{
    if (!std::isfinite(value))
        ConversionError(QString::number(value), QStringLiteral("Datumswert"));
    const double days = std::floor(value);
    const int ms = int(std::llround((value - days) * double(MsPerDay)));
    SetAsDateTime(QDateTime(QDate::fromJulianDay(DayZero + qint64(days)), QTime(0, 0)).addMSecs(ms));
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
    case QMetaType::QTime: SetAsDateTime(QDateTime(QDate(1899, 12, 30), value.toTime())); break;
    case QMetaType::QString: SetAsString(value.toString()); break;
    default: SetAsFloat(value.toDouble()); break;
    }
}
