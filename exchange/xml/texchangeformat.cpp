/*
 * Turns values into the texts of the exchange file and back. Decimals go through FieldFormat in
 * both directions, dates follow the regional short form, and integers use Qt's plain digits. The
 * parsers share one way out: text that cannot be read ends in Refuse, which throws, so a caller
 * never gets a substitute value.
 */
#include "exchange/xml/texchangeformat.h"

#include "framework/core/qorformatsettings.h"
#include "platform/vcl/exception.h"

namespace ExchangeFormat {

namespace {

[[noreturn]] void Refuse(const char *pattern, const QString &text)
{
    throw EConvertError(QString::fromUtf8(pattern).arg(text));
}

} // namespace

QString FormatDecimal(const TNumeric &value)
{
    // The columns hold at most 15 digits, so the exact decimal text is
    // already the shortest one with at most 15 significant digits.
    return FieldFormat::FormatDecimal(value.Value, value.Scale, QString());
}

QString FormatInteger(qint64 value)
{
    return QString::number(value);
}

QString FormatDate(const QDate &date)
{
    return date.isValid() ? date.toString(FormatSettings().ShortDateFormat) : QString();
}

QString FormatFlag(int value)
{
    return QString::number(value);
}

TNumeric ParseDecimal(const QString &text, int scale)
{
    TNumeric result;
    result.Scale = scale;
    if (!FieldFormat::ParseDecimal(text, scale, &result.Value))
        Refuse("'%1' ist kein gültiger Gleitkommawert", text);
    return result;
}

qint32 ParseInteger(const QString &text)
{
    bool ok = false;
    // Blanks around the number are dropped, so " 42 " gives 42; "2147483648" exceeds qint32,
    // clears ok and is refused.
    const qint32 value = text.trimmed().toInt(&ok, 10);
    if (!ok)
        Refuse("'%1' ist kein gültiger Integerwert", text);
    return value;
}

bool ParseFlag(const QString &text)
{
    // The two words are tried before the number, and without trimming, so "TRUE" returns here and
    // never reaches ParseFloat.
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    // Any number counts: "-1" and "2" are true, "0" and "0,0" false.
    double number = 0;
    if (!FieldFormat::ParseFloat(text, &number))
        Refuse("'%1' ist kein gültiger boolescher Wert", text);
    return number != 0;
}

QDate ParseDate(const QString &text)
{
    QDate date;
    if (!FieldFormat::ParseDate(text, &date))
        Refuse("'%1' ist kein gültiges Datum", text);
    return date;
}

} // namespace ExchangeFormat
