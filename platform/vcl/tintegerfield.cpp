/*
 * Converts an integer column's value to and from text, numbers, Booleans and variants. A setter
 * that has a number to store ends in SetAsLargeInt, which checks the bounds before SetValue, so no
 * path into the field skips the range. The bounds are given to the constructor, and a descendant
 * of another width needs no conversion code of its own. ToStored stands apart: it turns a search
 * key into the stored form and reports failure by its result.
 */
#include "platform/vcl/tintegerfield.h"

#include "platform/vcl/exception.h"
#include "platform/vcl/fieldformat.h"

#include <cmath>
#include <limits>

TIntegerField::TIntegerField(TDataSet *dataSet, const QString &fieldName)
    : TIntegerField(ftInteger, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), dataSet, fieldName)
{
}

TIntegerField::TIntegerField(TFieldType type, qint64 minValue, qint64 maxValue, TDataSet *dataSet,
                             const QString &fieldName)
    : TNumericField(type, dataSet, fieldName), FMinValue(minValue), FMaxValue(maxValue)
{
}

void TIntegerField::CheckRange(qint64 value) const
{
    // Both bounds are allowed values: a 32-bit field takes 2147483647 and throws for 2147483648.
    if (value < FMinValue || value > FMaxValue)
        throw EDatabaseError(QStringLiteral("Der Wert %1 liegt außerhalb des gültigen Bereichs des Feldes \"%2\" (%3 bis %4).")
                                 .arg(value).arg(DisplayName()).arg(FMinValue).arg(FMaxValue));
}

QString TIntegerField::GetAsString() const
{
    const TFieldValue v = Value();
    // NULL gives empty text, which keeps it apart from a stored 0.
    return v.IsNull() ? QString() : QString::number(v.Int);
}

void TIntegerField::SetAsString(const QString &value)
{
    const QString text = value.trimmed();
    // Blank text clears the field; it is not treated as a malformed number.
    if (text.isEmpty()) {
        Clear();
        return;
    }
    bool ok = false;
    // Parsing covers the full 64 bits, so "12a" or "1.5" ends in ConversionError, while 3000000000
    // parses and is left to CheckRange.
    const qint64 v = text.toLongLong(&ok);
    if (!ok)
        ConversionError(text, QStringLiteral("ganzzahliger Wert"));
    SetAsLargeInt(v);
}

int TIntegerField::GetAsInteger() const
{
    const qint64 v = GetAsLargeInt();
    // Matters for a field with 64-bit bounds: without the test the cast would drop the upper half
    // of 3000000000.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        TypeError("32-Bit-Zahl");
    return int(v);
}

void TIntegerField::SetAsInteger(int value)
{
    SetAsLargeInt(value);
}

qint64 TIntegerField::GetAsLargeInt() const
{
    return Value().Int;
}

void TIntegerField::SetAsLargeInt(qint64 value)
{
    CheckRange(value);
    SetValue(TFieldValue::FromInt(value));
}

double TIntegerField::GetAsFloat() const
{
    // A double holds integers exactly only up to 2^53; 9007199254740993 comes out as
    // 9007199254740992.
    return double(GetAsLargeInt());
}

void TIntegerField::SetAsFloat(double value)
{
    SetAsLargeInt(FieldFormat::RoundToScale(value, 0, DisplayName()));
}

bool TIntegerField::GetAsBoolean() const
{
    return GetAsLargeInt() != 0;
}

void TIntegerField::SetAsBoolean(bool value)
{
    SetAsLargeInt(value ? 1 : 0);
}

QVariant TIntegerField::GetAsVariant() const
{
    const TFieldValue v = Value();
    return v.IsNull() ? QVariant() : QVariant(v.Int);
}

void TIntegerField::SetAsVariant(const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        Clear();
        return;
    }
    switch (value.typeId()) {
    // Calls the virtual setter, so that a descendant with its own stored form of True applies it
    // here too.
    case QMetaType::Bool: SetAsBoolean(value.toBool()); break;
    case QMetaType::Double:
    case QMetaType::Float: SetAsFloat(value.toDouble()); break;
    case QMetaType::QString: SetAsString(value.toString()); break;
    default: {
        bool ok = false;
        const qint64 v = value.toLongLong(&ok);
        if (!ok)
            ConversionError(value.toString(), QStringLiteral("ganzzahliger Wert"));
        SetAsLargeInt(v);
    }
    }
}

// The result must be tested before out is used: out is written on failure as well, then with 0.
// The field's own bounds are not applied.
bool TIntegerField::ToStored(const QVariant &key, TFieldValue *out) const
{
    bool ok = false;
    qint64 v = 0;
    if (key.typeId() == QMetaType::Bool) {
        v = key.toBool() ? 1 : 0;
        ok = true;
    } else if (key.typeId() == QMetaType::Double) {
        // A whole number within 64 bits only; 2^63 itself is out.
        const double d = key.toDouble();
        // NaN fails the first comparison, as does 2.5; infinity fails the second. The cast below
        // runs only after both, because converting a double outside the target range is undefined.
        ok = d == std::floor(d) && std::fabs(d) < 9223372036854775808.0;
        v = ok ? qint64(d) : 0;
    } else {
        v = key.toString().trimmed().toLongLong(&ok);
    }
    *out = TFieldValue::FromInt(v);
    return ok;
}

QString TIntegerField::FormatNumber(const QString &pattern) const
{
    return FieldFormat::FormatDecimal(GetAsLargeInt(), 0, pattern);
}
