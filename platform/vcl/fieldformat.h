#pragma once
// How fields show and read numbers and dates. The platform holds only these
// few separators and patterns (German by default); the program's regional
// format object sets them, so fields never depend on the process locale.
//
// Exact decimals travel as a 64-bit integer with a scale (12.34 is 1234 at
// scale 2); rounding is always half away from zero.

#include <QChar>
#include <QDate>
#include <QTime>
#include <QString>

struct TFieldFormat
{
    QChar DecimalSeparator = QLatin1Char(',');
    QChar ThousandSeparator = QLatin1Char('.');
    QString DateFormat = QStringLiteral("dd.MM.yyyy");    // QDate::toString() notation
    QString TimeFormat = QStringLiteral("HH:mm:ss");      // QTime::toString() notation
};

namespace FieldFormat {

// The formats in use; the reference stays valid until the next Set().
const TFieldFormat &Get();
void Set(const TFieldFormat &format);

// 10^N for N from 0 to 18.
qint64 Pow10(int n);

// A scaled value at another scale, rounded half away from zero when
// decimals go.
qint64 Rescale(qint64 value, int fromScale, int toScale);

// Formats Value (scaled by 10^Scale) after a pattern such as "0.00",
// "#,##0.00" or "0.###": '.' marks the decimals ('0' always shown, '#' only
// when not zero), ',' before it asks for thousand groups. An empty pattern
// shows all significant decimals ("0,3", "12"). Separators from Get().
QString FormatDecimal(qint64 value, int scale, const QString &pattern);

// A double rounded half away from zero to Scale decimals, by its shortest
// decimal form (so 2.675 gives 268 at scale 2). Throws EDatabaseError when
// the result does not fit into 64 bits; Name names the field in the message.
qint64 RoundToScale(double value, int scale, const QString &name);

// Reads a decimal number written with the decimal separator of Get() (also
// "." when that is not the thousand separator), optional sign, no thousand
// groups; rounds half away from zero to Scale. False when it is no number.
bool ParseDecimal(const QString &text, int scale, qint64 *value);

// Dates and times in the patterns of Get(). Parsing accepts one or two digit
// days and months and two-digit years (below 50 in this century, else in
// the last).
QString FormatDate(const QDate &date);
bool ParseDate(const QString &text, QDate *date);
bool ParseTime(const QString &text, QTime *time);

} // namespace FieldFormat
