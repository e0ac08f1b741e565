// The value texts of the exchange file, written and read alike whatever the
// process locale says.

#include "exchange/xml/texchangeformat.h"
#include "tests/support/exceptiontext.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>

namespace {

// The process locale for the life of the object; the C locale after it.
class ProcessLocale
{
public:
    explicit ProcessLocale(const char *name)
    {
        std::setlocale(LC_ALL, name);
        // Qt keeps a default locale of its own beside that of the C library, so both are set. The
        // part after the dot is cut off: "de_DE.UTF-8" becomes "de_DE", and "C" stays as it is.
        QLocale::setDefault(QLocale(QString::fromLatin1(name).section(QLatin1Char('.'), 0, 0)));
    }
    ~ProcessLocale()
    {
        // Both settings hold for the whole process and would otherwise reach the tests that run
        // next.
        std::setlocale(LC_ALL, "C");
        QLocale::setDefault(QLocale::c());
    }
};

// The value counts units of the last decimal place: Num(750, 2) is 7.50.
TNumeric Num(qint64 value, int scale)
{
    return TNumeric{value, scale};
}

class ExchangeFormatTest : public ::testing::TestWithParam<const char *>
{
protected:
    // Set while the fixture is built, so the locale is in force before the test body starts and
    // until it has ended.
    ProcessLocale locale{GetParam()};
};

TEST_P(ExchangeFormatTest, ValuesAreWrittenInTheirShortestGermanForm)
{
    using namespace ExchangeFormat;
    // Trailing zeros go, and the comma with them if nothing is left behind it: 2000 at scale 2
    // gives "20", 15000 at scale 4 gives "1,5". Thousands are not grouped in any locale.
    const struct {
        TNumeric value;
        const char *text;
    } decimals[] = {
        {Num(750, 2), "7,5"},  {Num(2000, 2), "20"},    {Num(25, 2), "0,25"}, {Num(0, 2), "0"},
        {Num(-1250, 2), "-12,5"}, {Num(123456789012345, 2), "1234567890123,45"}, {Num(15000, 4), "1,5"},
    };
    for (const auto &c : decimals) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatDecimal(c.value), QString::fromUtf8(c.text));
    }
    EXPECT_EQ(FormatInteger(-42), QStringLiteral("-42"));
    EXPECT_EQ(FormatInteger(2014), QStringLiteral("2014"));
    EXPECT_EQ(FormatDate(QDate(2013, 12, 31)), QStringLiteral("31.12.2013"));
    EXPECT_EQ(FormatDate(QDate(2014, 3, 5)), QStringLiteral("05.03.2014"));
    // An invalid date is written as empty text, but reading an empty text as a date is refused.
    EXPECT_EQ(FormatDate(QDate()), QString());
    EXPECT_EQ(FormatFlag(1), QStringLiteral("1"));
    EXPECT_EQ(FormatFlag(0), QStringLiteral("0"));
}

TEST_P(ExchangeFormatTest, ValuesAreReadInTheGermanFormOnly)
{
    using namespace ExchangeFormat;
    EXPECT_EQ(ParseDecimal(QStringLiteral("7,5"), 2), Num(750, 2));
    // The result always carries the requested scale, so "20" is read as 2000 hundredths.
    EXPECT_EQ(ParseDecimal(QStringLiteral("20"), 2), Num(2000, 2));
    EXPECT_EQ(ParseDecimal(QStringLiteral("-0,25"), 2), Num(-25, 2));
    EXPECT_EQ(ParseDecimal(QStringLiteral("0,125"), 2), Num(13, 2)) << "half away from zero";
    EXPECT_EQ(ParseInteger(QStringLiteral("-3")), -3);
    EXPECT_EQ(ParseDate(QStringLiteral("29.02.2024")), QDate(2024, 2, 29));

    const struct {
        const char *text;
        const char *message;
        // The parsers return different types; wrapping each call and dropping its result lets them
        // share one table.
        std::function<void(const QString &)> parse;
    } refused[] = {
        {"7.5", "'7.5' ist kein gültiger Gleitkommawert", [](const QString &t) { ParseDecimal(t, 2); }},
        {"1,2,3", "'1,2,3' ist kein gültiger Gleitkommawert", [](const QString &t) { ParseDecimal(t, 2); }},
        {"12a", "'12a' ist kein gültiger Gleitkommawert", [](const QString &t) { ParseDecimal(t, 2); }},
        {"", "'' ist kein gültiger Gleitkommawert", [](const QString &t) { ParseDecimal(t, 2); }},
        {"1,5", "'1,5' ist kein gültiger Integerwert", [](const QString &t) { ParseInteger(t); }},
        {"", "'' ist kein gültiger Integerwert", [](const QString &t) { ParseInteger(t); }},
        {"3000000000", "'3000000000' ist kein gültiger Integerwert", [](const QString &t) { ParseInteger(t); }},
        {"30.02.2024", "'30.02.2024' ist kein gültiges Datum", [](const QString &t) { ParseDate(t); }},
        {"", "'' ist kein gültiges Datum", [](const QString &t) { ParseDate(t); }},
        {"ja", "'ja' ist kein gültiger boolescher Wert", [](const QString &t) { ParseFlag(t); }},
        {"", "'' ist kein gültiger boolescher Wert", [](const QString &t) { ParseFlag(t); }},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.message);
        const QString text = QString::fromUtf8(c.text);
        // Expects EConvertError with the offending text quoted unchanged in the message.
        EXPECT_EQ(TestEnv::ExceptionText<EConvertError>([&] { c.parse(text); }), QString::fromUtf8(c.message));
    }
}

TEST_P(ExchangeFormatTest, FlagsAreTrueForTrueInAnyCaseAndEveryNumberButZero)
{
    const struct {
        const char *text;
        bool value;
    } cases[] = {{"True", true}, {"true", true}, {"TRUE", true}, {"-1", true}, {"1", true}, {"2", true},
                 {"False", false}, {"false", false}, {"0", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ExchangeFormat::ParseFlag(QString::fromUtf8(c.text)), c.value);
    }
}

// de_DE has a decimal comma, C and en_US a point. Code that followed the process locale could pass
// under the first and would fail under the others.
INSTANTIATE_TEST_SUITE_P(Locales, ExchangeFormatTest, ::testing::Values("C", "de_DE.UTF-8", "en_US.UTF-8"));

} // namespace
