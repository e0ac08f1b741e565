/*
 * Pads and splits text, converts 8-bit text to and from hexadecimal digits, and completes
 * shortened date input. TryDateInput leads through TryInputToDateToday to TryInputToDate, which
 * fills in missing parts from the reference date and then either builds the date itself or hands
 * the completed text to FieldFormat::ParseDate. The date separator and today's date come from
 * FieldFormat's shared state, so changing the formats or the today function changes how input is
 * read.
 */
#include "framework/core/qorstrutils.h"

#include "framework/core/qorformatsettings.h"
#include "platform/vcl/ansistring.h"

#include <QByteArray>
#include <QStringList>

#include <utility>

QString PadLeft(const QString &s, int len)
{
    if (len <= 0)
        return QString();
    return s.size() > len ? s.left(len) : s.rightJustified(len, QLatin1Char(' '));
}

QString PadLeftZero(const QString &s, int len)
{
    if (len <= 0)
        return QString();
    // The zeros go in front of a sign as well: "-5" at length 4 becomes "00-5".
    return s.size() > len ? s.left(len) : s.rightJustified(len, QLatin1Char('0'));
}

QString GetToken(const QString &s, int index, QChar separator)
{
    if (index < 0)
        return QString();
    const QStringList columns = s.split(separator);
    return index < columns.size() ? columns.at(index) : QString();
}

QString BytesToHex(const QString &s)
{
    return QString::fromLatin1(Ansi::Encode(s).toHex().toUpper());
}

namespace {

int hexDigit(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

} // namespace

QString HexToBytes(const QString &s)
{
    QByteArray bytes;
    // The bound leaves out a last single digit: "4A4" gives only the byte 4A, that is 4 * 16 + 10
    // = 74.
    for (qsizetype i = 0; i + 1 < s.size(); i += 2) {
        const int high = hexDigit(s.at(i));
        const int low = hexDigit(s.at(i + 1));
        if (high < 0 || low < 0)
            break;
        bytes.append(char(high * 16 + low));
    }
    return Ansi::Decode(bytes);
}

namespace {

// The class library's reading of a decimal number: leading blanks, an
// optional sign, digits and nothing after them. Anything else reads as 0,
// which no calendar accepts as a day or month.
int readDecimal(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+'))
        negative = text.at(i++) == u'-';
    if (i == text.size())
        return 0;
    int value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // The limit is tested before the multiplication: 99999 may still grow to 999999, and a
        // further digit then gives 0, so the int cannot overflow.
        if (c < u'0' || c > u'9' || value > 99999)
            return 0;
        value = value * 10 + (c - u'0');
    }
    return negative ? -value : value;
}

bool makeDate(int year, int month, int day, QDate &date)
{
    if (year < 1 || year > 9999)
        return false;
    const QDate result(year, month, day);
    if (!result.isValid())
        return false;
    date = result;
    return true;
}

} // namespace

QDate Today()
{
    return FieldFormat::Today();
}

void SetTodayFunction(std::function<QDate()> today)
{
    FieldFormat::SetTodayFunction(std::move(today));
}

bool TryInputToDate(const QString &s, QChar altSeparator, QDate &date, const QDate &refDate)
{
    if (!refDate.isValid())
        return false;
    const QChar separator = FormatSettings().DateSeparator;
    // Four digits keep ParseDate from taking an early year as a two-digit one.
    const QString year = QStringLiteral("%1").arg(refDate.year(), 4, 10, QLatin1Char('0'));
    QString text = s;
    text.replace(altSeparator, separator);

    const qsizetype first = text.indexOf(separator);
    if (first >= 0) {
        const qsizetype second = text.indexOf(separator, first + 1);
        // Tested first, because "5." has no second separator and would otherwise reach the last
        // branch. With April 2026 as reference, "5." becomes "5.4.2026".
        if (first == text.size() - 1)
            text += QString::number(refDate.month()) + separator + year;
        else if (second == text.size() - 1)
            text += year;
        else if (second < 0)
            text += separator + year;
        return FieldFormat::ParseDate(text, &date);
    }

    switch (text.size()) {
    case 1:
    case 2:
        return makeDate(refDate.year(), refDate.month(), readDecimal(text), date);
    case 4:
        return makeDate(refDate.year(), readDecimal(QStringView(text).mid(2, 2)),
                        readDecimal(QStringView(text).left(2)), date);
    case 6:
    case 8:
        text.insert(2, separator);
        // Position 5 counts the separator just inserted: "050426" becomes "05.0426" and then
        // "05.04.26".
        text.insert(5, separator);
        return FieldFormat::ParseDate(text, &date);
    default:
        return false;
    }
}

bool TryInputToDateToday(const QString &s, QChar altSeparator, QDate &date)
{
    return TryInputToDate(s, altSeparator, date, Today());
}

bool TryDateInput(const QString &s, QDate &date)
{
    return TryInputToDateToday(s, QLatin1Char('/'), date);
}
