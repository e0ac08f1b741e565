/*
 * Decides whether a field's value passes a typed filter. ParseFilterOperator first splits off a
 * leading "=", "<" or ">"; without one, FilterAccepts looks for the text anywhere in the field.
 * With an operator it compares as date, as number or as text, depending on the field's type and on
 * what can be read.
 */
#include "framework/db/grids/qorcomp.h"

#include "platform/vcl/ansistring.h"
#include "platform/vcl/fieldformat.h"
#include "platform/vcl/tfield.h"

#include <QCollator>
#include <QDateTime>
#include <QLocale>

#include <cmath>
#include <optional>

namespace {

bool IsDateTimeField(const TField &field)
{
    switch (field.DataType()) {
    case ftDate:
    case ftTime:
    case ftDateTime:
        return true;
    default:
        return false;
    }
}

// A date, optionally followed by a time of day, in the program's formats.
std::optional<QDateTime> ReadDateTime(const QString &text)
{
    QDateTime value;
    return FieldFormat::ParseDateTime(text, &value) ? std::optional<QDateTime>(value) : std::nullopt;
}

std::optional<int> ReadYear(const QString &text)
{
    bool ok = false;
    const int year = text.trimmed().toInt(&ok);
    // Small numbers are not taken as years: "20", perhaps the start of "2024", gives no year, and
    // 1001 is the first one accepted.
    if (!ok || year <= 1000)
        return std::nullopt;
    return year;
}

// A number as a float field reads it.
std::optional<double> ReadNumber(const QString &text)
{
    double value = 0;
    return FieldFormat::ParseFloat(text, &value) ? std::optional<double>(value) : std::nullopt;
}

bool SameNumber(double a, double b)
{
    // The tolerance grows with the smaller number but never falls below 1e-12: about 1e-6 for
    // 1000000, and 1e-12 for 0.5.
    const double tolerance = std::max(std::min(std::fabs(a), std::fabs(b)) * 1e-12, 1e-12);
    return std::fabs(a - b) <= tolerance;
}

int CompareText(const QString &a, const QString &b)
{
    // Built once and then shared, with German sorting rules, so umlauts are ordered as German
    // readers expect.
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::German, QLocale::Germany));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(a, b);
}

bool DateTimeAccepts(int op, const QDateTime &field, const QString &value)
{
    const qint64 second = 1000;
    if (const std::optional<QDateTime> wanted = ReadDateTime(value)) {
        const qint64 diff = field.msecsTo(*wanted);
        switch (op) {
        case foEqual:
            // Differences below a second count as equal: 12:00:00.400 matches "=12:00:00" on the
            // same day.
            return std::llabs(diff) < second;
        case foLess:
            return field < *wanted;
        default:
            return field > *wanted;
        }
    }
    if (const std::optional<int> year = ReadYear(value)) {
        // A year stands for its whole span, with the end left out. For 2023, "=" accepts from 1
        // January 2023 until just before 1 January 2024, "<" anything earlier, and ">" starts with
        // 2024.
        const QDateTime begin(QDate(*year, 1, 1), QTime(0, 0));
        const QDateTime next(QDate(*year + 1, 1, 1), QTime(0, 0));
        switch (op) {
        case foEqual:
            return begin <= field && field < next;
        case foLess:
            return field < begin;
        default:
            return field >= next;
        }
    }
    // A value that is neither date nor year does not restrict, so a half-typed filter hides no
    // records.
    return true;
}

} // namespace

int ParseFilterOperator(QString &value)
{
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return foContains;
    const QChar first = trimmed.front();
    int op;
    if (first == QLatin1Char('='))
        op = foEqual;
    else if (first == QLatin1Char('<'))
        op = foLess;
    else if (first == QLatin1Char('>'))
        op = foGreater;
    else
        return foContains;
    // The value changes only when an operator was found: " = 5" gives foEqual and leaves " 5".
    value = trimmed.mid(1);
    return op;
}

bool FilterAccepts(const TField &field, const QString &filterValue)
{
    QString value = filterValue;
    const int op = ParseFilterOperator(value);
    const QString text = field.EditText();
    if (op == foContains)
        return Ansi::UpperCase(text).contains(Ansi::UpperCase(value));

    // A date field without a readable date, such as an empty one, goes on to the text comparison
    // below.
    if (IsDateTimeField(field) && ReadDateTime(text))
        return DateTimeAccepts(op, field.AsDateTime(), value);
    if (IsNumericType(field.DataType())) {
        const std::optional<double> record = ReadNumber(text);
        const std::optional<double> wanted = ReadNumber(value);
        if (record && wanted) {
            // The text only shows that the field holds a number; the comparison uses the field's
            // own value, so rounding in the displayed text has no effect.
            const double a = field.AsFloat();
            switch (op) {
            case foEqual:
                return SameNumber(a, *wanted);
            case foLess:
                return a < *wanted;
            default:
                return a > *wanted;
            }
        }
    }
    switch (op) {
    case foEqual:
        return text.compare(value, Qt::CaseInsensitive) == 0;
    case foLess:
        return CompareText(text, value) < 0;
    default:
        return CompareText(text, value) > 0;
    }
}
