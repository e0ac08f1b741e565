/*
 * Converts the stored double of a floating-point column to and from text, integers and variants.
 * Numbers are written through SetAsFloat, which lets only finite values reach SetValue, and
 * integer reads go through the rounding in GetAsLargeInt. A null reads as 0, an empty text or an
 * invalid variant.
 */
#include "platform/vcl/tfloatfield.h"

#include "platform/vcl/exception.h"
#include "platform/vcl/fieldformat.h"

#include <cmath>
#include <limits>

TFloatField::TFloatField(TDataSet *dataSet, const QString &fieldName)
    : TNumericField(ftFloat, dataSet, fieldName)
{
}

QString TFloatField::GetAsString() const
{
    return IsNull() ? QString() : FieldFormat::FormatFloat(GetAsFloat(), QString());
}

void TFloatField::SetAsString(const QString &value)
{
    const QString text = value.trimmed();
    if (text.isEmpty()) {
        Clear();
        return;
    }
    double v = 0;
    if (!FieldFormat::ParseFloat(text, &v))
        ConversionError(text, QStringLiteral("Zahlenwert"));
    SetAsFloat(v);
}

int TFloatField::GetAsInteger() const
{
    const qint64 v = GetAsLargeInt();
    // Checked in 64 bits before narrowing: 3000000000 is above 2147483647 and throws instead of
    // wrapping.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        TypeError("32-Bit-Zahl");
    return int(v);
}

void TFloatField::SetAsInteger(int value)
{
    SetAsFloat(value);
}

qint64 TFloatField::GetAsLargeInt() const
{
    return IsNull() ? 0 : FieldFormat::RoundToScale(GetAsFloat(), 0, DisplayName());
}

void TFloatField::SetAsLargeInt(qint64 value)
{
    // A double holds whole numbers exactly up to 2^53; 9007199254740993 is stored as
    // 9007199254740992.
    SetAsFloat(double(value));
}

double TFloatField::GetAsFloat() const
{
    // Needs no null test, because a null value carries Float = 0.
    return Value().Float;
}

void TFloatField::SetAsFloat(double value)
{
    if (!std::isfinite(value))
        ConversionError(QString::number(value), QStringLiteral("Zahlenwert"));
    SetValue(TFieldValue::FromFloat(value));
}

QVariant TFloatField::GetAsVariant() const
{
    return IsNull() ? QVariant() : QVariant(GetAsFloat());
}

void TFloatField::SetAsVariant(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        Clear();
    else if (value.typeId() == QMetaType::QString)
        SetAsString(value.toString());
    else
        SetAsFloat(value.toDouble());
}

bool TFloatField::ToStored(const QVariant &key, TFieldValue *out) const
{
    bool ok = false;
    double d = 0;
    if (key.typeId() == QMetaType::QString)
        ok = FieldFormat::ParseFloat(key.toString(), &d);
    else
        d = key.toDouble(&ok);
    *out = TFieldValue::FromFloat(d);
    // *out is written even when the key is no number, so only the result tells whether it counts.
    return ok;
}

QString TFloatField::FormatNumber(const QString &pattern) const
{
    // Null is not tested here and would be formatted as 0.
    return FieldFormat::FormatFloat(GetAsFloat(), pattern);
}
