// The number checks of the employee dialog: the German social-insurance
// number and the tax identification number. No database, no widgets.

#include "app/masterdata/tfrmpersonal.h"

#include "framework/core/qorformatsettings.h"

#include <array>

namespace {

// Only ASCII 0 to 9 pass, where QChar::isDigit would also take digits of other scripts. Both
// number checks run it before they calculate.
bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Needs a range already checked for digits, as toInt returns 0 for anything it cannot read.
int Digits(const QString &text, int from, int count)
{
    return text.mid(from, count).toInt();
}

// Sum of the decimal digits, so 9 * 7 = 63 gives 6 + 3 = 9; 0 gives 0.
int Quersumme(int value)
{
    int sum = 0;
    for (; value > 0; value /= 10)
        sum += value % 10;
    return sum;
}

// The area numbers (first two digits) the pension insurers hand out.
bool ValidArea(int area)
{
    static const std::pair<int, int> ranges[] = {{2, 4},   {8, 21},  {23, 26}, {28, 29}, {38, 39}, {42, 44},
                                                  {48, 61}, {63, 66}, {68, 69}, {78, 82}, {89, 89}};
    // Both bounds belong to a range, so {89, 89} admits 89 alone.
    for (const auto &[low, high] : ranges) {
        if (area >= low && area <= high)
            return true;
    }
    return false;
}

// A day and month in the two-digit year Year: February 29 only in a year
// divisible by four, 00 included, as the number cannot tell the century.
bool ValidDayInYear(int day, int month, int year)
{
    static const std::array<int, 12> days = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is tested before it serves as an index into days; swapping the tests would read
    // outside the array for 00. February counts 29 days here, and the leap year is judged below.
    if (month < 1 || month > 12 || day < 1 || day > days[month - 1])
        return false;
    return !(month == 2 && day == 29 && year % 4 != 0);
}

// Expects a number that passed the length and character tests. The letter becomes its two-digit
// place in the alphabet (A = 01, Z = 26), which makes twelve digits for the twelve weights; the
// check digit itself stays out. For 12010180A00 the digits are 120101800100, the cross sums of the
// products add up to 2 + 2 + 5 + 1 + 7 + 1 = 18, and the result is 8.
int CheckDigit(const QString &vsnr)
{
    static const std::array<int, 12> weights = {2, 1, 2, 5, 7, 1, 2, 1, 2, 1, 2, 1};
    const int letter = vsnr.at(8).unicode() - u'A' + 1;
    const QString digits = vsnr.left(8) + QStringLiteral("%1").arg(letter, 2, 10, QLatin1Char('0')) + vsnr.mid(9, 2);
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += Quersumme(digits.at(i).digitValue() * weights[size_t(i)]);
    return sum % 10;
}

// The serial is padded to two digits, so 7 appears as "07", just as it stands in the number.
QString SerialFinding(int serial, bool male)
{
    return QStringLiteral("Die Seriennummer \"%1\" in der Versicherungsnummer entspricht nicht dem Geschlecht \"%2\".")
        .arg(serial, 2, 10, QLatin1Char('0'))
        .arg(male ? QStringLiteral("männlich") : QStringLiteral("weiblich"));
}

// ISO 7064 MOD 11,10 over the first ten digits.
int SteuerIdCheckDigit(const QString &steuerID)
{
    // A sum of 0 counts as 10, which keeps product between 1 and 10 and the difference from 11 in
    // the same range; a difference of 10 is written as 0. For 4012345678 product runs 8, 5, 1, 6,
    // 7, 2, 3, 7, 8, 1, so 11 - 1 = 10 gives check digit 0.
    int product = 10;
    for (int i = 0; i < 10; ++i) {
        int sum = (steuerID.at(i).digitValue() + product) % 10;
        if (sum == 0)
            sum = 10;
        product = (sum * 2) % 11;
    }
    const int check = 11 - product;
    return check == 10 ? 0 : check;
}

// Exactly one digit twice among the first ten, every other at most once.
bool OnePairOnly(const QString &steuerID)
{
    // Ten different digits leave pairs at 0 and are refused too. The eleventh digit, the check
    // digit, is not counted.
    std::array<int, 10> counts{};
    for (int i = 0; i < 10; ++i)
        ++counts[size_t(steuerID.at(i).digitValue())];
    int pairs = 0;
    for (const int count : counts) {
        if (count > 2)
            return false;
        if (count == 2)
            ++pairs;
    }
    return pairs == 1;
}

} // namespace

bool TfrmPersonal::CheckVSNR(const QString &vsnr, const QString &geschlecht, const QString &geburtsdatum,
                             TMessageList &list)
{
    // The list may already hold findings of other checks, so the result depends on whether it
    // grew, not on whether it is empty.
    const int findings = list.Count();
    const QString number = QString(vsnr).remove(QLatin1Char(' '));
    // Ends the check with one finding. The birth date and serial findings are added without it, so
    // they can stand in the list together with a later one.
    const auto fail = [&list](const QString &text) {
        list.AddError(text);
        return false;
    };
    if (number.isEmpty())
        return fail(QStringLiteral("Keine Versicherungsummer eingetragen."));
    if (number.size() != 12)
        return fail(QStringLiteral("Ungültige Länge der Versicherungsnummer"));
    // Everything below relies on this loop: after it the ninth character is A to Z and the others
    // are ASCII digits. The message counts places from 1.
    for (int i = 0; i < 12; ++i) {
        const QChar c = number.at(i);
        const bool valid = i == 8 ? c >= QLatin1Char('A') && c <= QLatin1Char('Z') : IsDigit(c);
        if (!valid)
            return fail(QStringLiteral("Ungültiges Zeichen an %1. Stelle im Feld Versicherungsnummer.").arg(i + 1));
    }
    if (!ValidArea(Digits(number, 0, 2)))
        return fail(QStringLiteral("Unzulässige Bereichsnummer bei Versicherungsnummer."));

    // Reduced below by the largest fitting multiple of 32, hence the tests from the top down: 47
    // and 79 both become 15. From 96 on only 97 is let through, and it becomes 1.
    int day = Digits(number, 2, 2);
    const int month = Digits(number, 4, 2);
    if (day >= 96 && day != 97)
        return fail(QStringLiteral("Ungültige Tagesangabe bei Versicherungsnummer."));
    if (month >= 13)
        return fail(QStringLiteral("Ungültige Monatsangabe bei Versicherungsnummer."));
    // Days above 31 mark numbers given twice on one birth date.
    if (day >= 96)
        day -= 96;
    else if (day >= 64)
        day -= 64;
    else if (day >= 32)
        day -= 32;
    // A day or month of 00 skips the date checks; a day of 32 or 64 has become 0 by now and does
    // so as well.
    if (day != 0 && month != 0) {
        if (!ValidDayInYear(day, month, Digits(number, 6, 2)))
            return fail(QStringLiteral("Ungültiges Geburtsdatum in der Versicherungsnummer."));
        const QDate born = QDate::fromString(geburtsdatum.trimmed(), FormatSettings().ShortDateFormat);
        if (!born.isValid() || born.toString(QStringLiteral("ddMMyy")) != number.mid(2, 6))
            list.AddError(QStringLiteral("Geburtsdatum in der VSNR und im Personalstamm stimmen nicht überein."));
    }

    // Only the first letter counts, in either case; an empty gender ends the check.
    const QString gender = geschlecht.trimmed().toUpper();
    const bool male = gender.startsWith(QLatin1Char('M'));
    if (!male && !gender.startsWith(QLatin1Char('W')))
        return fail(QStringLiteral("Ungültige Angaben bei Geschlecht"));
    const int serial = Digits(number, 9, 2);
    // Serials 00 to 49 belong to men, 50 to 99 to women: 07 with "weiblich" is a finding, 50 is
    // not.
    if (male != (serial <= 49))
        list.AddError(SerialFinding(serial, male));

    if (CheckDigit(number) != number.at(11).digitValue())
        return fail(QStringLiteral("Falsche Prüfziffer in der Versicherungsnummer."));
    return list.Count() == findings;
}

bool TfrmPersonal::CheckSteuerID(const QString &steuerID, const QDate &abrMonat, TMessageList &list)
{
    const auto fail = [&list](const QString &text) {
        list.AddError(text);
        return false;
    };
    // Blanks are not removed here, unlike in CheckVSNR, so they count towards the length. An empty
    // text gets this finding as well.
    if (steuerID.size() != 11)
        return fail(QStringLiteral("Die Steuer-IdNr muss aus 11 Ziffern bestehen."));
    for (const QChar c : steuerID) {
        if (!IsDigit(c))
            return fail(QStringLiteral("Die Steuer-IdNr darf nur aus Ziffern bestehen."));
    }
    const QChar first = steuerID.at(0);
    if (first == QLatin1Char('0'))
        return fail(QStringLiteral("An der 1. Stelle der Steuer-IdNr darf keine 0 stehen."));
    // 0 has been refused above, so this comparison concerns 1, 2 and 3 only.
    if (abrMonat < QDate(2011, 1, 1) && first <= QLatin1Char('3'))
        return fail(QStringLiteral("An der 1. Stelle der Steuer-IdNr sind nur die Zifferen 4,5,6,7,8,9 zulässig."));
    if (!OnePairOnly(steuerID))
        return fail(QStringLiteral("Die Steuer-IdNr ist fehlerhaft."));
    if (SteuerIdCheckDigit(steuerID) != steuerID.at(10).digitValue())
        return fail(QStringLiteral("Die Prüfziffer in der Steuer-IdNr ist falsch."));
    return true;
}
