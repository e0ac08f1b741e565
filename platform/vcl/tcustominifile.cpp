/*
 * Builds numbers, Booleans and existence checks on the text operations that a concrete store
 * supplies. Reading runs from ReadBool to ReadInteger to ReadString, with TryStrToInt64 deciding
 * what counts as a number; writing ends in WriteString.
 */
#include "platform/vcl/tcustominifile.h"

#include "platform/vcl/exception.h"

#include <limits>

// The sign comes before the base prefix: "-$10" is -16, while "$-10" fails at the digit check.
// Value is left untouched when the result is false.
bool TryStrToInt64(const QString &text, qint64 &value)
{
    QString digits = text.trimmed();
    bool negative = false;
    if (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+'))) {
        negative = digits.startsWith(QLatin1Char('-'));
        digits.remove(0, 1);
    }
    int base = 10;
    if (digits.startsWith(QLatin1Char('$'))) {
        base = 16;
        digits.remove(0, 1);
    } else if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        digits.remove(0, 2);
    }
    if (digits.isEmpty())
        return false;
    for (const QChar c : digits) {
        // QString::toULongLong would also take blanks and a second sign.
        if (!(c.isDigit() || (base == 16 && QStringLiteral("abcdefABCDEF").contains(c))))
            return false;
    }
    bool ok = false;
    // Parsed without sign because the smallest qint64, -2^63, has a magnitude one above the
    // largest positive value. Subtracting from 0 in unsigned arithmetic then reaches it without
    // signed overflow.
    const quint64 magnitude = digits.toULongLong(&ok, base);
    if (!ok)
        return false;
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    if (magnitude > limit)
        return false;
    value = negative ? qint64(0 - magnitude) : qint64(magnitude);
    return true;
}

// Numbers are tried first, so "0x0" is False and "-2" is True.
bool StrToBool(const QString &text)
{
    qint64 number = 0;
    if (TryStrToInt64(text, number))
        return number != 0;
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    throw EConvertError(QStringLiteral("'%1' ist kein gültiger Boolescher Wert").arg(text));
}

// A stored "True" or "False" is no number for ReadInteger and therefore yields the default;
// StrToBool is not involved here.
bool TCustomIniFile::ReadBool(const QString &section, const QString &ident, bool defaultValue)
{
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const QString &section, const QString &ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// Key names are compared without regard to letter case.
bool TCustomIniFile::ValueExists(const QString &section, const QString &ident)
{
    QStringList keys;
    ReadSection(section, keys);
    return keys.contains(ident, Qt::CaseInsensitive);
}

int TCustomIniFile::ReadInteger(const QString &section, const QString &ident, int defaultValue)
{
    qint64 value = 0;
    // A missing key comes back as the null text, which fails the conversion just as malformed text
    // does, so both end in defaultValue. A number such as 3000000000 converts but exceeds int and
    // gives the default too.
    if (!TryStrToInt64(ReadString(section, ident, QString()), value) || value < std::numeric_limits<int>::min()
        || value > std::numeric_limits<int>::max())
        return defaultValue;
    return int(value);
}

void TCustomIniFile::WriteInteger(const QString &section, const QString &ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

bool TCustomIniFile::SectionExists(const QString &section)
{
    QStringList keys;
    ReadSection(section, keys);
    return !keys.isEmpty();
}
