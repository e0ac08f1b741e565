/*
 * Keeps the value as text and converts it on access. Integer and variant setters go through
 * SetAsString, or Clear for an invalid or null variant, so the length check and the empty-as-NULL
 * rule hold for them too. Both integer getters parse in GetAsLargeInt.
 */
#include "platform/vcl/tstringfield.h"

#include "platform/vcl/exception.h"

#include <limits>

TStringField::TStringField(TDataSet *dataSet, const QString &fieldName, int size)
    : TStringField(ftString, dataSet, fieldName, size)
{
}

TStringField::TStringField(TFieldType type, TDataSet *dataSet, const QString &fieldName, int size)
    : TField(type, dataSet, fieldName)
{
    SetSize(size);
}

int TStringField::DefaultDisplayWidth() const
{
    // A field without a limit has no length to go by, so it gets 20.
    return Size() > 0 ? Size() : 20;
}

QString TStringField::GetAsString() const
{
    return Value().Text;
}

void TStringField::CheckLength(const QString &value) const
{
    // size() counts UTF-16 units, so a character outside the basic plane, such as an emoji, uses
    // up two of Size.
    if (Size() > 0 && value.size() > Size())
        throw EDatabaseError(QStringLiteral("Der Text für das Feld \"%1\" ist länger als %2 Zeichen.")
                                 .arg(DisplayName()).arg(Size()));
}

void TStringField::SetAsString(const QString &value)
{
    // Checked before anything is stored, so refused text leaves the old value in place.
    CheckLength(value);
    if (value.isEmpty() && FEmptyAsNull)
        Clear();
    else
        SetValue(TFieldValue::FromText(value));
}

int TStringField::GetAsInteger() const
{
    // Parsed with 64 bits first, so that 3000000000 is caught by the range test instead of being
    // cut down to a wrong int.
    const qint64 v = GetAsLargeInt();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        ConversionError(GetAsString(), QStringLiteral("ganzzahliger Wert"));
    return int(v);
}

void TStringField::SetAsInteger(int value)
{
    SetAsString(QString::number(value));
}

qint64 TStringField::GetAsLargeInt() const
{
    const QString text = GetAsString().trimmed();
    // Blank text reads as 0, not as a conversion error.
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok)
        ConversionError(text, QStringLiteral("ganzzahliger Wert"));
    return v;
}

void TStringField::SetAsLargeInt(qint64 value)
{
    SetAsString(QString::number(value));
}

QVariant TStringField::GetAsVariant() const
{
    return IsNull() ? QVariant() : QVariant(GetAsString());
}

void TStringField::SetAsVariant(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        Clear();
    else
        SetAsString(value.toString());
}
