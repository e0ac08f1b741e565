// Lenient date input, with a fixed "today" and the program's formats.

#include "framework/core/qorformatsettings.h"
#include "framework/core/qorstrutils.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// The date of today, the format settings and Qt's default locale belong to the whole process.
// TearDown puts back all three, so a test may change them freely even if it fails halfway.
class DateInputTest : public testing::Test
{
protected:
    void SetUp() override { SetToday(QDate(2026, 3, 15)); }
    void TearDown() override
    {
        SetTodayFunction({});
        SetFormatSettings(GermanFormatSettings());
        QLocale::setDefault(QLocale::system());
    }

    static void SetToday(QDate today)
    {
        // The lambda holds its own copy of the date, since it is called long after this function
        // has returned.
        SetTodayFunction([today] { return today; });
    }
};

// One input with its result; a default QDate is invalid and stands for a refusal.
struct DateCase
{
    const char *input;
    QDate expected; // invalid: the input is refused
};

// Checks both halves of the contract of TryDateInput: the return value, and that a refused input
// leaves the caller's date as it was.
void ExpectDates(const DateCase *begin, const DateCase *end)
{
    for (const DateCase *c = begin; c != end; ++c) {
        SCOPED_TRACE(testing::Message() << '"' << c->input << '"');
        // This day is the result of no case, so it cannot be mistaken for a parsed date.
        const QDate untouched(1999, 9, 9);
        QDate date = untouched;
        const bool ok = TryDateInput(QString::fromUtf8(c->input), date);
        EXPECT_EQ(ok, c->expected.isValid());
        EXPECT_EQ(date, ok ? c->expected : untouched);
    }
}

TEST_F(DateInputTest, GermanInputInMarch2026)
{
    // Digits without separators are split by their number: one or two are the day, four add the
    // month, six a short year and eight a full year; three, five and seven are refused. Missing
    // parts come from today. A four-digit year is taken literally, so 0026 is the year 26. Days
    // must exist: 2902 fails because 2026 is no leap year. Next to the dot, TryDateInput accepts
    // the slash but not the hyphen.
    const DateCase cases[] = {
        {"5", QDate(2026, 3, 5)},
        {"05", QDate(2026, 3, 5)},
        {"31", QDate(2026, 3, 31)},
        {"0504", QDate(2026, 4, 5)},
        {"5/4/26", QDate(2026, 4, 5)},
        {"5.", QDate(2026, 3, 5)},
        {"5.4.", QDate(2026, 4, 5)},
        {"5.4", QDate(2026, 4, 5)},
        {"5.4.26", QDate(2026, 4, 5)},
        {"5.4.2026", QDate(2026, 4, 5)},
        {"05.04.2026.", QDate(2026, 4, 5)},
        {" 5 . 4 . 2026 ", QDate(2026, 4, 5)},
        {"5/4", QDate(2026, 4, 5)},
        {"050426", QDate(2026, 4, 5)},
        {"05042026", QDate(2026, 4, 5)},
        {"29.2.2028", QDate(2028, 2, 29)},
        {"1.1.0026", QDate(26, 1, 1)},
        {"1234567", QDate()},
        {"", QDate()},
        {"0", QDate()},
        {"32", QDate()},
        {"-1", QDate()},
        {"ab", QDate()},
        {"123", QDate()},
        {"12345", QDate()},
        {"3102", QDate()},
        {"2902", QDate()},
        {"0113", QDate()},
        {"-5-4", QDate()},
        {"29.2.", QDate()},
        {"5.4.x", QDate()},
        {"5.4.20266", QDate()},
        {"5..4", QDate()},
        {"5-4-26", QDate()},
        {"0504xx", QDate()},
        {"1.1.0000", QDate()},
        {"0.4.2026", QDate()},
    };
    ExpectDates(std::begin(cases), std::end(cases));
}

// Two-digit years fall into the hundred years from fifty years before
// today's year: in 2026 that is 1976 to 2075.
TEST_F(DateInputTest, TwoDigitYearWindowRelativeToToday)
{
    // 76 is the first year of the window and stays in 1976, while 75 has to move on to 2075. Years
    // without separators follow the same rule, and a single digit works as well.
    const DateCase cases[] = {
        {"1.1.76", QDate(1976, 1, 1)},  {"1.1.75", QDate(2075, 1, 1)}, {"1.1.00", QDate(2000, 1, 1)},
        {"1.1.99", QDate(1999, 1, 1)},  {"1.1.7", QDate(2007, 1, 1)},  {"010176", QDate(1976, 1, 1)},
        {"010175", QDate(2075, 1, 1)},
    };
    ExpectDates(std::begin(cases), std::end(cases));

    // With today in 2049 the window runs from 1999 to 2098, so 98 now falls a century later than
    // 99.
    SetToday(QDate(2049, 6, 1));
    const DateCase later[] = {{"1.1.99", QDate(1999, 1, 1)}, {"1.1.98", QDate(2098, 1, 1)}};
    ExpectDates(std::begin(later), std::end(later));
}

TEST_F(DateInputTest, DayAloneMustExistInTodaysMonth)
{
    SetToday(QDate(2026, 4, 10));
    QDate date;
    // April has 30 days. The 31st is refused and neither cut to the 30th nor moved into May.
    EXPECT_FALSE(TryDateInput(QStringLiteral("31"), date));
    EXPECT_TRUE(TryDateInput(QStringLiteral("30"), date));
    EXPECT_EQ(date, QDate(2026, 4, 30));
}

TEST_F(DateInputTest, ReferenceDateGivesMonthAndYear)
{
    // A February in a leap year: the 29th is valid here although it would not be in the year of
    // today.
    const QDate ref(2024, 2, 10);
    const struct
    {
        // The hyphen is the additional separator passed in the call; the dot of the format
        // settings still works beside it. A year in the input wins over that of the reference
        // date.
        const char *input;
        QDate expected;
    } cases[] = {
        {"29", QDate(2024, 2, 29)},     {"0503", QDate(2024, 3, 5)}, {"5-", QDate(2024, 2, 5)},
        {"5-4", QDate(2024, 4, 5)},     {"5-4-26", QDate(2026, 4, 5)},
        // The century window follows today, not the reference date.
        {"5.4.75", QDate(2075, 4, 5)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        QDate date;
        EXPECT_TRUE(TryInputToDate(QString::fromUtf8(c.input), QLatin1Char('-'), date, ref));
        EXPECT_EQ(date, c.expected);
    }
    QDate date;
    // A day alone needs a month and year from the reference date, so an invalid one leads to a
    // refusal.
    EXPECT_FALSE(TryInputToDate(QStringLiteral("5"), QLatin1Char('-'), date, QDate()));
    // This variant uses today as the reference, hence 2026 and not 2024.
    EXPECT_TRUE(TryInputToDateToday(QStringLiteral("5-4"), QLatin1Char('-'), date));
    EXPECT_EQ(date, QDate(2026, 4, 5));
}

TEST_F(DateInputTest, ProcessLocaleDoesNotMatter)
{
    // This locale puts the month first, so any use of it would give 4 May instead of 5 April.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QDate date;
    EXPECT_TRUE(TryDateInput(QStringLiteral("5.4.26"), date));
    EXPECT_EQ(date, QDate(2026, 4, 5));
}

TEST_F(DateInputTest, FollowsSwappedFormatSettings)
{
    // The order of day, month and year comes from ShortDateFormat, also for digits without
    // separators: 040526 is now 5 April. The dot is neither the format's separator nor the
    // additional one and is refused.
    TFormatSettings us = GermanFormatSettings();
    us.DateSeparator = QLatin1Char('/');
    us.ShortDateFormat = QStringLiteral("MM/dd/yyyy");
    SetFormatSettings(us);
    const struct
    {
        const char *input;
        QDate expected;
    } cases[] = {
        {"4/5/2026", QDate(2026, 4, 5)}, {"4-5", QDate(2026, 4, 5)}, {"4.5.2026", QDate()},
        {"040526", QDate(2026, 4, 5)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        QDate date;
        EXPECT_EQ(TryInputToDateToday(QString::fromUtf8(c.input), QLatin1Char('-'), date), c.expected.isValid());
        if (c.expected.isValid()) {
            EXPECT_EQ(date, c.expected);
        }
    }

    TFormatSettings iso = GermanFormatSettings();
    iso.DateSeparator = QLatin1Char('-');
    iso.ShortDateFormat = QStringLiteral("yyyy-MM-dd");
    SetFormatSettings(iso);
    QDate date;
    // The year comes first here, and a short year in front gets its century in the same way.
    EXPECT_TRUE(TryInputToDateToday(QStringLiteral("26-4-5"), QLatin1Char('/'), date));
    EXPECT_EQ(date, QDate(2026, 4, 5));
}

// Fields and the framework read the same instance: a swapped format reaches
// both at once, whichever side swaps it.
TEST_F(DateInputTest, FieldsShareTheFormatObject)
{
    // Compares addresses, not contents: two equal copies would pass at first and drift apart after
    // the next change.
    EXPECT_EQ(&FormatSettings(), &FieldFormat::Get());
    TFormatSettings us = GermanFormatSettings();
    us.DateSeparator = QLatin1Char('/');
    us.ShortDateFormat = QStringLiteral("MM/dd/yyyy");
    us.DecimalSeparator = QLatin1Char('.');
    us.ThousandSeparator = QLatin1Char(',');
    SetFormatSettings(us);
    QDate date;
    // FieldFormat follows the swapped order and the same century window: 75 becomes 2075, counted
    // from the fixed today.
    EXPECT_TRUE(FieldFormat::ParseDate(QStringLiteral("4/5/75"), &date));
    EXPECT_EQ(date, QDate(2075, 4, 5));
    EXPECT_EQ(FieldFormat::FormatDate(QDate(2026, 4, 5)), QStringLiteral("04/05/2026"));
    // The number is given in units of the last decimal place, so 123456 with two places is
    // 1234.56.
    EXPECT_EQ(FieldFormat::FormatDecimal(123456, 2, QStringLiteral("#,##0.00")), QStringLiteral("1,234.56"));

    TFieldFormat german;
    // Now the other direction: a format set through FieldFormat must show up in FormatSettings.
    FieldFormat::Set(german);
    EXPECT_EQ(FormatSettings().DecimalSeparator, QLatin1Char(','));
    EXPECT_EQ(FormatSettings().ShortDateFormat, QStringLiteral("dd.MM.yyyy"));
}

// Runs without the fixture and reads the shared settings as they are, so tests that swap them have
// to restore the German ones.
TEST(FormatSettingsTest, GermanByDefault)
{
    const TFormatSettings &s = FormatSettings();
    EXPECT_EQ(s.DateSeparator, QLatin1Char('.'));
    EXPECT_EQ(s.DecimalSeparator, QLatin1Char(','));
    EXPECT_EQ(s.ThousandSeparator, QLatin1Char('.'));
    EXPECT_EQ(s.ShortDateFormat, QStringLiteral("dd.MM.yyyy"));
    // The name lists start at 0: index 2 is March and index 9 October.
    EXPECT_EQ(s.LongMonthNames[2], QStringLiteral("März"));
    EXPECT_EQ(s.ShortMonthNames[9], QStringLiteral("Okt"));
    // QDate counts the days from Monday = 1 to Sunday = 7. 15 March 2026 is a Sunday, so the index
    // is 7 - 1 = 6.
    EXPECT_EQ(s.LongDayNames[QDate(2026, 3, 15).dayOfWeek() - 1], QStringLiteral("Sonntag"));
    EXPECT_EQ(s.ShortDayNames[0], QStringLiteral("Mo"));
}

} // namespace
