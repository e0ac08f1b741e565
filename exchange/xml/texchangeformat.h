#pragma once
// The text forms of the exchange file's values, written and read with the
// program's one set of regional formats (FormatSettings(): on the German
// formats a decimal comma and dates as 31.12.2013), whatever the process
// locale is.
//
// The parsers throw EConvertError with the texts the user sees when an
// import meets a value it cannot read; the import then ends and changes
// nothing.

#include "platform/ibx/tibxsqlvar.h"

#include <QDate>
#include <QString>

namespace ExchangeFormat {

// Shortest decimal text, at most 15 significant digits, no thousand
// groups, the regional decimal separator: 7.50 gives "7,5", 20.00 "20",
// 0.25 "0,25". A NULL column is written as "0" by the caller.
QString FormatDecimal(const TNumeric &value);
// Decimal digits with a leading "-" for negative values.
QString FormatInteger(qint64 value);
// The regional short date form; an invalid (NULL) date gives "".
QString FormatDate(const QDate &date);
// "0" or "1": a stored flag is written as the small integer it is.
QString FormatFlag(int value);

// A decimal with the regional decimal separator, rounded half away from
// zero to Scale decimals. Empty or unreadable text ("7.5", "1,2,3", "12a"):
// "'%s' ist kein gültiger Gleitkommawert".
TNumeric ParseDecimal(const QString &text, int scale);
// A 32-bit integer; otherwise "'%s' ist kein gültiger Integerwert".
qint32 ParseInteger(const QString &text);
// True for "True" in any case or a number other than 0, false for "False"
// in any case or 0; otherwise (the empty text included)
// "'%s' ist kein gültiger boolescher Wert".
bool ParseFlag(const QString &text);
// The regional short date form; otherwise (the empty text and "30.02.2024"
// included) "'%s' ist kein gültiges Datum".
QDate ParseDate(const QString &text);

} // namespace ExchangeFormat
