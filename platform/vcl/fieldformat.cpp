/*
 * Turns numbers, dates and times into text and back by one shared set of format settings, which
 * Set replaces and the other functions read through Get. Decimals are handled as 64-bit integers
 * with a scale; doubles are first written as decimal text, so that rounding happens on decimal
 * digits in RoundDigits and not on binary fractions. The parsers return false on bad input and
 * write their result only on success. Date-times also convert to a day count from DayZero and to
 * an integer stamp in milliseconds.
 */
#include "platform/vcl/fieldformat.h"

#include "platform/vcl/exception.h"

#include <QStringList>

#include <cmath>
#include <limits>
#include <utility>

namespace FieldFormat {

// N may be at most 18, the largest power of ten that a qint64 holds; zero or less gives 1.
qint64 Pow10(int n)
{
    qint64 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

bool FitsDigits(qint64 value, int digits)
{
    const qint64 bound = Pow10(digits);
    // Both bounds are exclusive: 4 digits allow -9999 to 9999.
    return value > -bound && value < bound;
}

qint64 Rescale(qint64 value, int fromScale, int toScale)
{
    // Going to more decimals is exact, but the caller must know that the product fits 64 bits.
    if (toScale >= fromScale)
        return value * Pow10(toScale - fromScale);
    const qint64 div = Pow10(fromScale - toScale);
    const qint64 q = value / div;
    const qint64 r = value % div;
    // Division truncates toward zero, so the remainder decides the rounding: -125 from scale 2 to
    // 1 gives q = -12 and r = -5, hence -13. The sign comes from value because q may be 0: -5 from
    // scale 1 to 0 gives -1.
    if (2 * (r < 0 ? -r : r) >= div)
        return q + (value < 0 ? -1 : 1);
    return q;
}

namespace {

TFieldFormat &Current()
{
    // The single instance behind Get and Set, created at first use. Get hands out a reference to
    // it, so a later Set shows through references already held.
    static TFieldFormat format;
    return format;
}

std::function<QDate()> &TodayFunction()
{
    // Empty until SetTodayFunction fills it; Today then uses the system date.
    static std::function<QDate()> function;
    return function;
}

enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };

// The order of the parts is that of the short date format.
DateOrder DateOrderOf(const QString &format)
{
    // The first d, m or y in the format decides, in either case: "dd.MM.yyyy" gives DayMonthYear.
    // A format without these letters counts as DayMonthYear too.
    for (QChar ch : format) {
        switch (ch.toLower().unicode()) {
        case u'd':
            return DateOrder::DayMonthYear;
        case u'm':
            return DateOrder::MonthDayYear;
        case u'y':
            return DateOrder::YearMonthDay;
        default:
            break;
        }
    }
    return DateOrder::DayMonthYear;
}

// Reads the parts of a date as the class library's locale date conversion
// does: numbers of up to four digits, blanks (only blanks) around them.
class DateScanner
{
public:
    explicit DateScanner(QStringView text) : FText(text) {}

    // Up to four digits after optional blanks; Length is the count of digits.
    bool Number(int &value, int &length)
    {
        Blanks();
        const qsizetype start = FPos;
        value = 0;
        // The bound on value ends the number after four digits: of "20245" the 5 stays unread, and
        // the separator or end expected next then fails. Leading zeros do not use up this limit.
        while (FPos < FText.size() && FText.at(FPos) >= u'0' && FText.at(FPos) <= u'9' && value < 1000)
            value = value * 10 + (FText.at(FPos++).unicode() - u'0');
        length = int(FPos - start);
        return length > 0;
    }

    bool Char(QChar ch)
    {
        // Blanks are skipped in any case, but another character stays unread, so a caller may also
        // use this to test for an optional one.
        Blanks();
        if (FPos < FText.size() && FText.at(FPos) == ch) {
            ++FPos;
            return true;
        }
        return false;
    }

    bool AtEnd()
    {
        Blanks();
        return FPos == FText.size();
    }

private:
    void Blanks()
    {
        while (FPos < FText.size() && FText.at(FPos) == u' ')
            ++FPos;
    }

    // Only a view: the scanned text must outlive the scanner.
    QStringView FText;
    qsizetype FPos = 0;
};

QString Grouped(const QString &digits, QChar separator)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // A separator goes where the count of digits left is a multiple of three: "1234567" gets
        // one before the 2 and one before the 5.
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits.at(i);
    }
    return out;
}

// Rounds the decimal digits Digits (no sign, no point; the point stands
// PointPos digits from the left) half away from zero to Scale decimals.
bool RoundDigits(const QString &digits, int pointPos, int scale, bool negative, qint64 *value)
{
    // Keep pointPos + scale digits, look at the next one.
    const int keep = pointPos + scale;
    unsigned long long result = 0;
    constexpr unsigned long long limit = static_cast<unsigned long long>(std::numeric_limits<qint64>::max());
    // Positions past the end of digits count as 0, which fills up missing decimals: "5" with
    // pointPos 1 and scale 2 gives 500.
    for (int i = 0; i < keep; ++i) {
        const int d = i < digits.size() && i >= 0 ? digits.at(i).digitValue() : 0;
        // Tested before multiplying, so that result never passes the largest qint64. The same
        // limit holds for negative numbers.
        if (result > (limit - unsigned(d)) / 10)
            return false;
        result = result * 10 + unsigned(d);
    }
    // Only the first dropped digit matters: "1725" with pointPos 1 and scale 2 keeps 172, sees the
    // 5 and gives 173.
    if (keep >= 0 && keep < digits.size() && digits.at(keep).digitValue() >= 5) {
        if (result == limit)
            return false;
        ++result;
    }
    if (keep < 0)
        result = 0;
    *value = negative ? -qint64(result) : qint64(result);
    return true;
}

// What a display pattern asks for (see FormatDecimal).
struct TPattern
{
    int MinDecimals = 0;
    int MaxDecimals = 0;
    bool Thousands = false;
};

TPattern PatternOf(const QString &pattern)
{
    // For "#,##0.00#" this gives Thousands, MinDecimals 2 and MaxDecimals 3. Left of the point
    // only the comma counts; the placeholders there have no effect.
    TPattern p;
    const int point = int(pattern.indexOf(QLatin1Char('.')));
    const QString intPart = point < 0 ? pattern : pattern.left(point);
    const QString decPart = point < 0 ? QString() : pattern.mid(point + 1);
    p.Thousands = intPart.contains(QLatin1Char(','));
    p.MinDecimals = int(decPart.count(QLatin1Char('0')));
    p.MaxDecimals = p.MinDecimals + int(decPart.count(QLatin1Char('#')));
    return p;
}

// A number written as QString::number writes it ("-1.725", "1e+20") rounded
// half away from zero to Scale decimals; false when it does not fit 64 bits.
bool ScaledOfText(const QString &text, int scale, qint64 *value)
{
    // The text must be that of a finite number; both callers check this first.
    const bool negative = text.startsWith(QLatin1Char('-'));
    QString body = negative ? text.mid(1) : text;
    int exponent = 0;
    const int e = int(body.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive));
    if (e >= 0) {
        exponent = body.mid(e + 1).toInt();
        body = body.left(e);
    }
    const int point = int(body.indexOf(QLatin1Char('.')));
    QString digits = point < 0 ? body : body.left(point) + body.mid(point + 1);
    // The exponent only moves the point: "1e+20" becomes the digit 1 with the point at 21, and
    // RoundDigits supplies the zeros.
    int pointPos = (point < 0 ? int(body.size()) : point) + exponent;
    // Zeros in front bring the point back to the start: "5e-05" has pointPos -4 and becomes
    // "00005" with pointPos 0.
    if (pointPos < 0) {
        digits = QString(-pointPos, QLatin1Char('0')) + digits;
        pointPos = 0;
    }
    return RoundDigits(digits, pointPos, scale, negative, value);
}

} // namespace

const TFieldFormat &Get()
{
    return Current();
}

void Set(const TFieldFormat &format)
{
    Current() = format;
}

QDate Today()
{
    const auto &function = TodayFunction();
    // WindowedYear takes its date from here, so a function that is set also moves the window for
    // two-digit years.
    return function ? function() : QDate::currentDate();
}

void SetTodayFunction(std::function<QDate()> today)
{
    TodayFunction() = std::move(today);
}

bool IsIntegerVariant(const QVariant &v)
{
    // Booleans, floating point numbers and invalid variants give false.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::SChar:
        return true;
    default:
        return false;
    }
}

QString FormatDecimal(qint64 value, int scale, const QString &pattern)
{
    const TFieldFormat &f = Get();
    const bool negative = value < 0;
    // Negated as unsigned, because the smallest qint64 has no positive counterpart in its own
    // type.
    const unsigned long long magnitude = negative ? 0ull - static_cast<unsigned long long>(value)
                                                  : static_cast<unsigned long long>(value);
    // Padding to scale + 1 digits leaves at least one before the point: 5 at scale 2 becomes
    // "005", split into "0" and "05".
    QString digits = QString::number(magnitude).rightJustified(scale + 1, QLatin1Char('0'));
    QString whole = digits.left(digits.size() - scale);
    QString frac = digits.right(scale);

    // Without a pattern all decimals count, but trailing zeros go: 1250 at scale 2 shows 12 and
    // one decimal, 5.
    int minDecimals = 0;
    int maxDecimals = scale;
    bool thousands = false;
    if (!pattern.isEmpty()) {
        const TPattern p = PatternOf(pattern);
        minDecimals = p.MinDecimals;
        maxDecimals = p.MaxDecimals;
        thousands = p.Thousands;
    }
    if (maxDecimals < scale) {
        // Round the scaled value to fewer decimals, half away from zero.
        const qint64 div = Pow10(scale - maxDecimals);
        unsigned long long q = magnitude / static_cast<unsigned long long>(div);
        // 12345 at scale 3 with the pattern "0.00" gives q = 1234 and remainder 5; twice 5 reaches
        // div = 10, so the digits become 1235.
        if (magnitude % static_cast<unsigned long long>(div) * 2 >= static_cast<unsigned long long>(div))
            ++q;
        digits = QString::number(q).rightJustified(maxDecimals + 1, QLatin1Char('0'));
        whole = digits.left(digits.size() - maxDecimals);
        frac = digits.right(maxDecimals);
    } else {
        frac += QString(maxDecimals - scale, QLatin1Char('0'));
    }
    // Decimals asked for by '#' vanish when they are zero; those asked for by '0' stay.
    while (frac.size() > minDecimals && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    QString text = thousands ? Grouped(whole, f.ThousandSeparator) : whole;
    if (!frac.isEmpty())
        text += f.DecimalSeparator + frac;
    // The sign is judged on the rounded digits, so that -4 at scale 3 with the pattern "0.00" does
    // not show as a negative zero.
    const bool zero = whole.count(QLatin1Char('0')) == whole.size() && frac.count(QLatin1Char('0')) == frac.size();
    return negative && !zero ? QLatin1Char('-') + text : text;
}

qint64 RoundToScale(double value, int scale, const QString &name)
{
    if (!std::isfinite(value))
        throw EDatabaseError(QStringLiteral("Der Wert für das Feld \"%1\" ist keine Zahl.").arg(name));
    // The shortest decimal form that reads back as the same double, so that
    // a value like 2.675 rounds the way it was written.
    const QString text = QString::number(value, 'g', 17);
    QString shortest = text;
    // 17 significant digits restore any double, so the loop finds a match at the latest there. For
    // 2.675 it stops at four digits and scale 2 gives 268; the 17-digit text 2.6749999999999998
    // would give 267.
    for (int precision = 1; precision <= 17; ++precision) {
        const QString candidate = QString::number(value, 'g', precision);
        if (candidate.toDouble() == value) {
            shortest = candidate;
            break;
        }
    }
    qint64 result = 0;
    if (!ScaledOfText(shortest, scale, &result))
        throw EDatabaseError(QStringLiteral("Der Wert %1 liegt außerhalb des gültigen Bereichs des Feldes \"%2\".")
                                 .arg(text, name));
    return result;
}

QString FormatFloat(double value, const QString &pattern)
{
    // 15 significant digits are what a double holds for certain: the text is
    // the decimal a computation in decimals gives, without the binary tail.
    const QString text = QString::number(value, 'g', 15);
    const int decimals = PatternOf(pattern).MaxDecimals;
    qint64 scaled = 0;
    // Without a pattern, for infinity or NaN, and for numbers beyond 64 bits once scaled, the
    // plain text is shown with only its point replaced. The finite test must come before
    // ScaledOfText, which expects digits.
    if (pattern.isEmpty() || !std::isfinite(value) || !ScaledOfText(text, decimals, &scaled))
        return QString(text).replace(QLatin1Char('.'), Get().DecimalSeparator);
    return FormatDecimal(scaled, decimals, pattern);
}

bool ParseDecimal(const QString &input, int scale, qint64 *value)
{
    const TFieldFormat &f = Get();
    QString text = input.trimmed();
    bool negative = false;
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
        negative = text.at(0) == QLatin1Char('-');
        text = text.mid(1).trimmed();
    }
    QString digits;
    int pointPos = -1;
    for (QChar ch : std::as_const(text)) {
        // isDigit also accepts digits of other scripts; the second test keeps ASCII ones only.
        if (ch.isDigit() && ch.unicode() < 128) {
            // Thousand separators are not skipped but refused. A point serves as a second decimal
            // sign unless it is the thousand separator, so that "1.234" is then rejected and not
            // read as a little over one.
            digits += ch;
        } else if (pointPos < 0 && (ch == f.DecimalSeparator
                                    || (ch == QLatin1Char('.') && f.ThousandSeparator != QLatin1Char('.')))) {
            pointPos = int(digits.size());
        } else {
            return false;
        }
    }
    // Refuses an empty text, a lone sign and a lone separator; ",5" and "5," pass when the comma
    // is the decimal separator.
    if (digits.isEmpty())
        return false;
    if (pointPos < 0)
        pointPos = int(digits.size());
    // Surplus decimals are rounded, not refused: digits 1005 with one before the point give 101 at
    // scale 2.
    return RoundDigits(digits, pointPos, scale, negative, value);
}

bool ParseFloat(const QString &text, double *value)
{
    const TFieldFormat &f = Get();
    QString plain = text.trimmed();
    if (f.DecimalSeparator != QLatin1Char('.')) {
        // With the point as thousand separator, replacing the comma alone would let "1.234" pass
        // as 1.234, so any point is refused.
        if (f.ThousandSeparator == QLatin1Char('.') && plain.contains(QLatin1Char('.')))
            return false;
        plain.replace(f.DecimalSeparator, QLatin1Char('.'));
    }
    bool ok = false;
    const double v = plain.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

QDate DayZero()
{
    // The day that the day count calls 0, as in the date-time values of Delphi and OLE Automation.
    return QDate(1899, 12, 30);
}

double DateTimeToDays(const QDateTime &value)
{
    const qint64 days = DayZero().daysTo(value.date());
    const double fraction = value.time().msecsSinceStartOfDay() / double(MsPerDay);
    // Before day zero the time of day still counts away from zero: 29 December 1899, 06:00 is
    // -1.25, not -0.75. DaysToDateTime undoes this with trunc and fabs.
    return days < 0 ? double(days) - fraction : double(days) + fraction;
}

QDateTime DaysToDateTime(double days)
{
    const double whole = std::trunc(days);
    qint64 ms = std::llround(std::fabs(days - whole) * double(MsPerDay));
    QDate date = DayZero().addDays(qint64(whole));
    // The time of day is set as it is, not added to midnight, so that a
    // change to or from summer time on that day does not move it.
    if (ms >= MsPerDay) {
        // Rounding to milliseconds can fill up the day: 0.9999999999 gives MsPerDay, which QTime
        // cannot hold, so it becomes midnight of the next day.
        date = date.addDays(1);
        ms -= MsPerDay;
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

qint64 DateTimeToStamp(const QDateTime &value)
{
    // Counts milliseconds on the calendar and the clock without regard to time zone, so stamps
    // sort like the dates and times shown.
    return value.date().toJulianDay() * MsPerDay + value.time().msecsSinceStartOfDay();
}

QDateTime StampToDateTime(qint64 stamp)
{
    // Rounds the day down for negative stamps too, so that the time of day is never negative:
    // stamp -1 is the last millisecond of day -1.
    const qint64 day = stamp >= 0 ? stamp / MsPerDay : -((-stamp + MsPerDay - 1) / MsPerDay);
    return QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(int(stamp - day * MsPerDay)));
}

int WindowedYear(int year)
{
    // The window is the hundred years starting 50 years before today. In 2024 base is 1974: 74
    // gives 1974, while 73 first gives 1973, lies below base and becomes 2073.
    const int base = Today().year() - 50;
    int result = year + base / 100 * 100;
    if (result < base)
        result += 100;
    return result;
}

bool ParseDate(const QString &text, QDate *date)
{
    const TFieldFormat &f = Get();
    DateScanner scanner(text);
    int n1, n2, n3, l1, l2, l3;
    if (!scanner.Number(n1, l1) || !scanner.Char(f.DateSeparator) || !scanner.Number(n2, l2)
        || !scanner.Char(f.DateSeparator) || !scanner.Number(n3, l3))
        return false;
    // One separator after the year is optional, so the answer is ignored; AtEnd then refuses
    // whatever else follows.
    scanner.Char(f.DateSeparator);
    if (!scanner.AtEnd())
        return false;

    int day = n1, month = n2, year = n3, yearLength = l3;
    switch (DateOrderOf(f.ShortDateFormat)) {
    case DateOrder::DayMonthYear:
        break;
    case DateOrder::MonthDayYear:
        std::swap(day, month);
        break;
    case DateOrder::YearMonthDay:
        year = n1;
        yearLength = l1;
        day = n3;
        break;
    }
    // The count of digits decides, not the value: "24" is windowed, "0024" stays the year 24.
    if (yearLength <= 2)
        year = WindowedYear(year);
    if (year < 1 || year > 9999)
        return false;
    // QDate checks month and day together, so 31 February is refused here.
    const QDate result(year, month, day);
    if (!result.isValid())
        return false;
    *date = result;
    return true;
}

bool ParseTime(const QString &input, QTime *time)
{
    const QStringList parts = input.trimmed().split(QLatin1Char(':'));
    // Hours and minutes are required; seconds may be left out and are then 0.
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    int values[3] = {0, 0, 0};
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        values[i] = parts.at(i).trimmed().toInt(&ok);
        if (!ok)
            return false;
    }
    const QTime t(values[0], values[1], values[2]);
    // The ranges are checked by QTime, which refuses 24:00 and 12:60.
    if (!t.isValid())
        return false;
    *time = t;
    return true;
}

bool ParseDateTime(const QString &text, QDateTime *value)
{
    // Runs of white space become one blank, and the first blank ends the date. The date part may
    // therefore hold no blanks inside, though ParseDate alone allows them.
    const QString simple = text.simplified();
    const int blank = int(simple.indexOf(QLatin1Char(' ')));
    QDate date;
    // Midnight stands when the text has a date only.
    QTime time(0, 0);
    if (!ParseDate(blank < 0 ? simple : simple.left(blank), &date))
        return false;
    if (blank >= 0 && !ParseTime(simple.mid(blank + 1), &time))
        return false;
    *value = QDateTime(date, time);
    return true;
}

QString FormatDate(const QDate &date)
{
    // An invalid date shows as an empty text.
    return date.isValid() ? date.toString(Get().ShortDateFormat) : QString();
}

} // namespace FieldFormat
