/*
 * Converts integers, doubles, text and variants to one scaled 64-bit integer and back. The setters
 * go through FieldFormat at the scale in Size() and end in SetAsScaled, which checks the digit
 * bound before the base class gets the value; empty input calls Clear() instead. The getters work
 * back from AsScaled(), and ToStored converts a search key without touching the field.
 */
#include "platform/vcl/tbcdfield.h"

#include "platform/vcl/exception.h"
#include "platform/vcl/fieldformat.h"

#include <limits>

TBCDField::TBCDField(TDataSet *dataSet, const QString &fieldName, int scale)
    : TNumericField(ftBCD, dataSet, fieldName)
{
    SetSize(scale);
}

qint64 TBCDField::AsScaled() const
{
    return Value().Int;
}

// With FPrecision 4 and Size 2 the bound is 9999: 99,99 is taken, while 10000 (100,00) throws
// before SetValue, so the old value stays.
void TBCDField::SetAsScaled(qint64 value)
{
    if (FPrecision > 0 && !FieldFormat::FitsDigits(value, FPrecision)) {
        const qint64 largest = FieldFormat::Pow10(FPrecision) - 1;
        throw EDatabaseError(
            QStringLiteral("Der Wert %1 liegt außerhalb des gültigen Bereichs des Feldes \"%2\" (%3 bis %4).")
                .arg(FieldFormat::FormatDecimal(value, Size(), QString()), DisplayName(),
                     FieldFormat::FormatDecimal(-largest, Size(), QString()),
                     FieldFormat::FormatDecimal(largest, Size(), QString())));
    }
    SetValue(TFieldValue::FromInt(value));
}

QString TBCDField::GetAsString() const
{
    return IsNull() ? QString() : FieldFormat::FormatDecimal(AsScaled(), Size(), QString());
}

void TBCDField::SetAsString(const QString &value)
{
    const QString text = value.trimmed();
    if (text.isEmpty()) {
        Clear();
        return;
    }
    qint64 scaled = 0;
    if (!FieldFormat::ParseDecimal(text, Size(), &scaled))
        ConversionError(text, QStringLiteral("Zahlenwert"));
    SetAsScaled(scaled);
}

int TBCDField::GetAsInteger() const
{
    // Decimals are rounded first (2.5 gives 3); the range test applies to the rounded number.
    const qint64 v = GetAsLargeInt();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        TypeError("32-Bit-Zahl");
    return int(v);
}

void TBCDField::SetAsInteger(int value)
{
    SetAsLargeInt(value);
}

qint64 TBCDField::GetAsLargeInt() const
{
    return FieldFormat::Rescale(AsScaled(), Size(), 0);
}

void TBCDField::SetAsLargeInt(qint64 value)
{
    // Dividing the limits avoids a signed overflow in the product. At scale 2, p is 100 and
    // 92233720368547758 still passes here, though FPrecision may refuse it in SetAsScaled.
    const qint64 p = FieldFormat::Pow10(Size());
    if (value > std::numeric_limits<qint64>::max() / p || value < std::numeric_limits<qint64>::min() / p)
        throw EDatabaseError(QStringLiteral("Der Wert %1 liegt außerhalb des gültigen Bereichs des Feldes \"%2\".")
                                 .arg(value).arg(DisplayName()));
    SetAsScaled(value * p);
}

double TBCDField::GetAsFloat() const
{
    return double(AsScaled()) / double(FieldFormat::Pow10(Size()));
}

void TBCDField::SetAsFloat(double value)
{
    SetAsScaled(FieldFormat::RoundToScale(value, Size(), DisplayName()));
}

QVariant TBCDField::GetAsVariant() const
{
    return IsNull() ? QVariant() : QVariant(GetAsFloat());
}

void TBCDField::SetAsVariant(const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        Clear();
        return;
    }
    // Text and integers keep their own paths because a double holds whole numbers exactly only up
    // to 2^53.
    if (value.typeId() == QMetaType::QString)
        SetAsString(value.toString());
    else if (FieldFormat::IsIntegerVariant(value))
        SetAsLargeInt(value.toLongLong());
    else
        SetAsFloat(value.toDouble());
}

// A fractional key is rounded as an assigned value is: 12.345 at scale 2 becomes 1235. Out is
// written even when the result is false, so callers must test the result first.
bool TBCDField::ToStored(const QVariant &key, TFieldValue *out) const
{
    bool ok = false;
    qint64 v = 0;
    if (FieldFormat::IsIntegerVariant(key)) {
        v = key.toLongLong() * FieldFormat::Pow10(Size());
        ok = true;
    } else if (key.typeId() == QMetaType::QString) {
        ok = FieldFormat::ParseDecimal(key.toString(), Size(), &v);
    } else {
        const double d = key.toDouble(&ok);
        if (ok)
            v = FieldFormat::RoundToScale(d, Size(), DisplayName());
    }
    *out = TFieldValue::FromInt(v);
    return ok;
}

QString TBCDField::FormatNumber(const QString &pattern) const
{
    return FieldFormat::FormatDecimal(AsScaled(), Size(), pattern);
}
