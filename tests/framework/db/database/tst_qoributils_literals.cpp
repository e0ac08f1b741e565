// SQL literals, WHERE clauses and transaction presets: no database needed.

#include "framework/db/database/qoributils.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/ibx/tibxsqlvar.h"

#include <QDateTime>
#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>

namespace {

// Sets a German default locale (Qt's and C's) for one test and puts the old
// ones back: literals must not pick up the decimal comma.
class GermanLocale
{
public:
    // The initialisers save both old locales before the body replaces them. Calling setlocale with
    // a null pointer only asks for the current name and changes nothing.
    GermanLocale()
        : FQt(QLocale())
        , FC(std::setlocale(LC_NUMERIC, nullptr))
    {
        // From here on, code that formats through a default-constructed QLocale would write 1,5
        // for 1.5.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Only the number category is switched, which is what printf and strtod look at. On a
        // system without de_DE.UTF-8 the call leaves the C locale as it was, and the Qt default
        // alone is German.
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    }
    // Runs whenever the test body is left, so the tests that follow in the same process see the
    // former locales again.
    ~GermanLocale()
    {
        QLocale::setDefault(FQt);
        std::setlocale(LC_NUMERIC, FC.c_str());
    }

private:
    QLocale FQt;
    // A copy of the name, not the pointer that setlocale returned: a later setlocale call may
    // overwrite the text behind that pointer.
    std::string FC;
};

// One row of the two literal tables below: value and fieldType are the arguments of the call,
// expected is the complete SQL text.
struct LiteralCase
{
    const char *label;
    QVariant value;
    // With ftNone the type of the value alone picks the literal. The ftSQL constants make a double
    // count as days and choose between date, time and timestamp.
    int fieldType;
    QString expected;
};

} // namespace

// Each quote inside the text is doubled and the result is put between two more. A lone quote
// therefore becomes four, and the two in a''b become four between the outer ones, because quotes
// that are already doubled get no special treatment.
TEST(QorIbUtils, QuotedSQLStr)
{
    const struct
    {
        QString text;
        QString expected;
    } cases[] = {
        {QStringLiteral("O'Brien"), QStringLiteral("'O''Brien'")},
        {QString(), QStringLiteral("''")},
        {QStringLiteral("'"), QStringLiteral("''''")},
        {QStringLiteral("a''b"), QStringLiteral("'a''''b'")},
        {QStringLiteral("Müller"), QStringLiteral("'Müller'")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(QuotedSQLStr(c.text), c.expected);
    }
}

// Runs under the German locale, so a double formatted by the locale would show up as 1,5. A double
// with an ftSQL type is a day count from 1899-12-30: 46086.5 is noon on 2026-03-05.
TEST(QorIbUtils, VarRecToSQL)
{
    GermanLocale german;
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so a detour through double would
    // change the last digit. The largest unsigned 64-bit number would turn negative if it went
    // through qint64. Bytes are numbers, while a QChar is quoted text. TNumeric{-1234, 2} is -1234
    // with two decimal places, hence -12.34. Adding 1.0 / 86400 to a day count adds one second, a
    // fraction that is not exact in binary, yet the text must end in 01.000.
    const LiteralCase cases[] = {
        {"double", 1.5, ftNone, QStringLiteral("1.5")},
        {"negative double", -0.25, ftNone, QStringLiteral("-0.25")},
        {"whole double", 3.0, ftNone, QStringLiteral("3")},
        {"float", QVariant(2.5f), ftNone, QStringLiteral("2.5")},
        {"int", 42, ftNone, QStringLiteral("42")},
        {"negative int", -7, ftNone, QStringLiteral("-7")},
        {"int64", QVariant(Q_INT64_C(9007199254740993)), ftNone, QStringLiteral("9007199254740993")},
        {"byte", QVariant::fromValue<uchar>(200), ftNone, QStringLiteral("200")},
        {"signed byte", QVariant::fromValue<signed char>(-5), ftNone, QStringLiteral("-5")},
        {"unsigned 64-bit", QVariant(Q_UINT64_C(18446744073709551615)), ftNone, QStringLiteral("18446744073709551615")},
        {"true", true, ftNone, QStringLiteral("1")},
        {"false", false, ftNone, QStringLiteral("0")},
        {"text", QStringLiteral("O'Brien"), ftNone, QStringLiteral("'O''Brien'")},
        {"empty text", QString(), ftNone, QStringLiteral("''")},
        {"character", QVariant(QChar(u'x')), ftNone, QStringLiteral("'x'")},
        {"8-bit text", QVariant(QByteArray("abc")), ftNone, QStringLiteral("'abc'")},
        {"day count as date", 46086.5, ftSQLDate, QStringLiteral("CAST('2026-03-05' AS DATE)")},
        {"day count as time", 46086.5, ftSQLTime, QStringLiteral("CAST('12:00:00.000' AS TIME)")},
        {"day count as timestamp", 46086.5, ftSQLTimeStamp,
         QStringLiteral("CAST('2026-03-05 12:00:00.000' AS TIMESTAMP)")},
        {"day count with seconds", 46086.75 + 1.0 / 86400, ftSQLTimeStamp,
         QStringLiteral("CAST('2026-03-05 18:00:01.000' AS TIMESTAMP)")},
        // Before the base day the fraction still counts from midnight.
        {"negative day count", -1.25, ftSQLTimeStamp, QStringLiteral("CAST('1899-12-29 06:00:00.000' AS TIMESTAMP)")},
        {"day count 0", 0.0, ftSQLDate, QStringLiteral("CAST('1899-12-30' AS DATE)")},
        {"integer ignores the field type", 5, ftSQLDate, QStringLiteral("5")},
        {"exact number", QVariant::fromValue(TNumeric{-1234, 2}), ftNone, QStringLiteral("-12.34")},
        {"invalid", QVariant(), ftNone, QStringLiteral("NULL")},
        {"date", QDate(2024, 3, 1), ftNone, QStringLiteral("CAST('2024-03-01' AS DATE)")},
    };
    for (const LiteralCase &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(VarRecToSQL(c.value, c.fieldType), c.expected);
    }
}

// Unlike VarRecToSQL, this routine writes a plain double with two decimals and a TNumeric with
// four. A QDateTime is written by its content: date, time, both or NULL.
TEST(QorIbUtils, VariantToSQL)
{
    GermanLocale german;
    // Day zero of the day count. A QDateTime on this day counts as a time without a date, and at
    // midnight on this day nothing is left, so the result is NULL.
    const QDate base(1899, 12, 30);
    // A QVariant made from a QMetaType alone has a type but is null, which tests the null check
    // apart from the invalid variant. Numbers get no thousands separator even at -1234567.89.
    // TNumeric{150, 2} is 1.50 and is padded to 1.5000. A type without a literal form, here a
    // string list, gives an empty string and not NULL.
    const LiteralCase cases[] = {
        {"invalid", QVariant(), ftNone, QStringLiteral("NULL")},
        {"null text", QVariant(QMetaType::fromType<QString>()), ftNone, QStringLiteral("NULL")},
        {"zero date-time", QDateTime(base, QTime(0, 0)), ftNone, QStringLiteral("NULL")},
        {"time only", QDateTime(base, QTime(10, 5, 7, 5)), ftNone, QStringLiteral("CAST('10:05:07.005' AS TIME)")},
        {"date only", QDateTime(QDate(2024, 3, 1), QTime(0, 0)), ftNone, QStringLiteral("CAST('2024-03-01' AS DATE)")},
        {"timestamp", QDateTime(QDate(2024, 3, 1), QTime(23, 59, 59, 999)), ftNone,
         QStringLiteral("CAST('2024-03-01 23:59:59.999' AS TIMESTAMP)")},
        {"QDate", QDate(2024, 3, 1), ftNone, QStringLiteral("CAST('2024-03-01' AS DATE)")},
        {"QTime", QTime(8, 0), ftNone, QStringLiteral("CAST('08:00:00.000' AS TIME)")},
        {"double", 1.5, ftNone, QStringLiteral("1.50")},
        {"double rounds to two decimals", 2.345678, ftNone, QStringLiteral("2.35")},
        {"negative double", -1234567.891, ftNone, QStringLiteral("-1234567.89")},
        {"double as date", 46086.5, ftSQLDate, QStringLiteral("CAST('2026-03-05' AS DATE)")},
        {"double as time", 46086.5, ftSQLTime, QStringLiteral("CAST('12:00:00.000' AS TIME)")},
        {"double as timestamp", 46086.5, ftSQLTimeStamp, QStringLiteral("CAST('2026-03-05 12:00:00.000' AS TIMESTAMP)")},
        {"int", 42, ftNone, QStringLiteral("42")},
        {"uint", QVariant(4000000000u), ftNone, QStringLiteral("4000000000")},
        {"int64", QVariant(Q_INT64_C(-9007199254740993)), ftNone, QStringLiteral("-9007199254740993")},
        {"short", QVariant::fromValue<short>(-3), ftNone, QStringLiteral("-3")},
        {"byte", QVariant::fromValue<uchar>(200), ftNone, QStringLiteral("200")},
        {"signed byte", QVariant::fromValue<signed char>(-128), ftNone, QStringLiteral("-128")},
        {"currency keeps four decimals", QVariant::fromValue(TNumeric{150, 2}), ftNone, QStringLiteral("1.5000")},
        {"text", QStringLiteral("O'Brien"), ftNone, QStringLiteral("'O''Brien'")},
        {"true", true, ftNone, QStringLiteral("1")},
        {"false", false, ftNone, QStringLiteral("0")},
        {"other type", QVariant(QStringList{QStringLiteral("a")}), ftNone, QString()},
    };
    for (const LiteralCase &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(VariantToSQL(c.value, c.fieldType), c.expected);
    }
}

// Text passes through without quotes, which suits SQL fragments such as "ID = ".
TEST(QorIbUtils, VarRecToStr)
{
    EXPECT_EQ(VarRecToStr(QStringLiteral("ID = ")), QStringLiteral("ID = "));
    EXPECT_EQ(VarRecToStr(QVariant(QChar(u'x'))), QStringLiteral("x"));
    // An empty and a null QString compare equal, so these two checks accept either.
    EXPECT_EQ(VarRecToStr(QVariant()), QString());
    EXPECT_EQ(VarRecToStr(QVariant(QMetaType::fromType<QString>())), QString());
}

// The list alternates between a text and its value. The text is taken as it stands, the value
// becomes a literal as in VarRecToSQL (1.5 and not 1.50), and the pairs are joined with AND. A
// last element without a partner is a condition of its own.
TEST(QorIbUtils, BuildWhere)
{
    // An empty list or empty text gives no clause at all, so the result can be appended to a
    // statement either way. A text that brings its own " WHERE" only gets one more blank in front;
    // without the leading blank the word is not recognised and appears twice.
    const struct
    {
        const char *label;
        QVariantList conditions;
        QString expected;
    } cases[] = {
        {"empty list", {}, QString()},
        {"empty text", {QString()}, QString()},
        {"one text", {QStringLiteral("ID = 5")}, QStringLiteral(" WHERE ID = 5")},
        {"one text with its WHERE", {QStringLiteral(" WHERE ID = 5")}, QStringLiteral("  WHERE ID = 5")},
        // Only the word as written counts as the clause's own keyword.
        {"lower-case where", {QStringLiteral(" where ID = 5")}, QStringLiteral(" WHERE  where ID = 5")},
        {"WHERE at the start", {QStringLiteral("WHERE ID = 5")}, QStringLiteral(" WHERE WHERE ID = 5")},
        {"one pair", {QStringLiteral("ID = "), 5}, QStringLiteral(" WHERE ID = 5")},
        {"two pairs with text", {QStringLiteral("ID = "), 5, QStringLiteral("NAME = "), QStringLiteral("O'Brien")},
         QStringLiteral(" WHERE ID = 5 AND NAME = 'O''Brien'")},
        {"pair with double", {QStringLiteral("BETRAG > "), 1.5}, QStringLiteral(" WHERE BETRAG > 1.5")},
        {"pair with null", {QStringLiteral("X IS "), QVariant()}, QStringLiteral(" WHERE X IS NULL")},
        {"odd last element", {QStringLiteral("ID = "), 5, QStringLiteral("DATUM IS NULL")},
         QStringLiteral(" WHERE ID = 5 AND DATUM IS NULL")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(BuildWhere(c.conditions), c.expected);
    }
}

// An entry must match read or isc_tpb_read as a whole, in either case and at any position. A
// search for part of the text would wrongly take read_committed for read-only.
TEST(QorIbUtils, IsReadOnlyTransaction)
{
    const struct
    {
        QStringList params;
        bool readOnly;
    } cases[] = {
        {{QStringLiteral("read"), QStringLiteral("read_committed")}, true},
        {{QStringLiteral("nowait"), QStringLiteral("read_committed"), QStringLiteral("rec_version")}, false},
        {{QStringLiteral("isc_tpb_read")}, true},
        {{QStringLiteral("concurrency"), QStringLiteral("ISC_TPB_READ")}, true},
        {{QStringLiteral("READ")}, true},
        {{QStringLiteral("isc_tpb_read_committed")}, false},
        {{QStringLiteral("write")}, false},
        {{QStringLiteral("isc_tpb_write")}, false},
        {{}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.params.join(QLatin1Char(',')).toStdString());
        // A new object for each row, so no parameters carry over from the row before. It is never
        // started, so no database is needed.
        TIBTransaction transaction;
        transaction.SetParams(c.params);
        EXPECT_EQ(IsReadOnlyTransaction(transaction), c.readOnly);
    }
}

// A preset has to drop what was set before: concurrency and wait must not survive next to
// read_committed.
TEST(QorIbUtils, TransactionPresetsReplaceTheParameters)
{
    TIBTransaction transaction;
    transaction.SetParams({QStringLiteral("concurrency"), QStringLiteral("wait")});
    SetReadTransactionParams(transaction);
    EXPECT_EQ(transaction.Params(),
              (QStringList{QStringLiteral("read"), QStringLiteral("read_committed"), QStringLiteral("rec_version")}));
    EXPECT_TRUE(IsReadOnlyTransaction(transaction));

    // Applied on top of the read preset. If "read" stayed in the list, the transaction would still
    // count as read-only below.
    SetWriteTransactionParams(transaction);
    EXPECT_EQ(transaction.Params(),
              (QStringList{QStringLiteral("nowait"), QStringLiteral("read_committed"), QStringLiteral("rec_version")}));
    EXPECT_FALSE(IsReadOnlyTransaction(transaction));
}
