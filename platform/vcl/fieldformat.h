#pragma once
// The program's one set of regional formats, and the rules by which numbers
// and dates are shown and read everywhere: fields, edits, reports and the
// exchange file. It is German by default and never follows the process
// locale; tests may swap it for the duration of a test and put the German
// one back.
//
// Exact decimals travel as a 64-bit integer with a scale (12.34 is 1234 at
// scale 2); rounding is always half away from zero.

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

#include <array>
#include <functional>

struct TFieldFormat
{
    QChar DateSeparator = QLatin1Char('.');
    QChar DecimalSeparator = QLatin1Char(',');
    QChar ThousandSeparator = QLatin1Char('.');
    // In QDate::toString() notation: d, dd, M, MM, yy, yyyy.
    QString ShortDateFormat = QStringLiteral("dd.MM.yyyy");
    QString TimeFormat = QStringLiteral("HH:mm:ss"); // QTime::toString() notation
    // Index 0 is January.
    std::array<QString, 12> LongMonthNames = {
        QStringLiteral("Januar"),  QStringLiteral("Februar"),   QStringLiteral("März"),     QStringLiteral("April"),
        QStringLiteral("Mai"),     QStringLiteral("Juni"),      QStringLiteral("Juli"),     QStringLiteral("August"),
        QStringLiteral("September"), QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("Dezember")};
    std::array<QString, 12> ShortMonthNames = {
        QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mrz"), QStringLiteral("Apr"),
        QStringLiteral("Mai"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
        QStringLiteral("Sep"), QStringLiteral("Okt"), QStringLiteral("Nov"), QStringLiteral("Dez")};
    // Index 0 is Monday, as QDate::dayOfWeek() - 1.
    std::array<QString, 7> LongDayNames = {QStringLiteral("Montag"),     QStringLiteral("Dienstag"),
                                           QStringLiteral("Mittwoch"),   QStringLiteral("Donnerstag"),
                                           QStringLiteral("Freitag"),    QStringLiteral("Samstag"),
                                           QStringLiteral("Sonntag")};
    std::array<QString, 7> ShortDayNames = {QStringLiteral("Mo"), QStringLiteral("Di"), QStringLiteral("Mi"),
                                            QStringLiteral("Do"), QStringLiteral("Fr"), QStringLiteral("Sa"),
                                            QStringLiteral("So")};
};

namespace FieldFormat {

// The formats in use; the reference stays valid until the next Set().
const TFieldFormat &Get();
void Set(const TFieldFormat &format);

// Today's date as date reading sees it: the system clock, unless a test
// installed its own source. An empty function puts the system clock back.
QDate Today();
void SetTodayFunction(std::function<QDate()> today);

// ---- Numbers ----------------------------------------------------------------

// 10^N for N from 0 to 18.
qint64 Pow10(int n);

// Whether the scaled Value has at most Digits digits (1 to 18), as a
// NUMERIC of that precision holds them whatever its scale.
bool FitsDigits(qint64 value, int digits);

// Whether V holds one of the integer types (of any width and sign).
bool IsIntegerVariant(const QVariant &v);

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

// A double as amounts are shown on screen and paper, after a pattern as
// FormatDecimal takes it: the double's decimal text of 15 significant
// digits (8.5 * 13.35 gives 113.475, not the binary 113.47499...), rounded
// half away from zero to the pattern's decimals, so that 113.475 shows
// "113,48" and 1.5 * 1.15 shows "1,73". An empty pattern, a value that is
// no finite number or one beyond 64 bits at that scale gives that 15-digit
// text itself, with the decimal separator of Get().
QString FormatFloat(double value, const QString &pattern);

// Reads a decimal number written with the decimal separator of Get() (also
// "." when that is not the thousand separator), optional sign, no thousand
// groups; rounds half away from zero to Scale. False when it is no number.
bool ParseDecimal(const QString &text, int scale, qint64 *value);

// A finite double written with the decimal separator of Get() (also "."
// when that is not the thousand separator), optional sign and exponent, no
// thousand groups. False when it is no such number.
bool ParseFloat(const QString &text, double *value);

// ---- Dates and times ----------------------------------------------------------

// Milliseconds of a day, and day 0 of the day-count form (days since
// 30 December 1899, the time of day as the fraction).
constexpr qint64 MsPerDay = 86400000;
QDate DayZero();
double DateTimeToDays(const QDateTime &value);
// Before day 0 the whole days count back and the fraction still counts
// forward from midnight: -1.25 is 29 December 1899, 06:00.
QDateTime DaysToDateTime(double days);

// The stored form of a moment: Julian day * MsPerDay plus the milliseconds
// since midnight.
qint64 DateTimeToStamp(const QDateTime &value);
QDateTime StampToDateTime(qint64 stamp);

// A year written with one or two digits, in the hundred years that begin
// fifty years before Today()'s year (in 2026: 76 is 1976, 75 is 2075).
int WindowedYear(int year);

// Three numbers between date separators in the order of the short date
// format; blanks around the parts and one separator after the year are
// allowed, a year of one or two digits goes through WindowedYear(). Date is
// set only when the result is true.
bool ParseDate(const QString &text, QDate *date);
// Hours and minutes, optionally seconds, between ":".
bool ParseTime(const QString &text, QTime *time);
// A date, optionally followed by a blank and a time of day (midnight when
// left out).
bool ParseDateTime(const QString &text, QDateTime *value);

QString FormatDate(const QDate &date);

} // namespace FieldFormat
