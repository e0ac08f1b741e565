// Typed fields: conversions, exact decimals, display and edit texts, hooks
// and the checks that guard a write.

#include "platform/vcl/fieldformat.h"
#include "platform/vcl/tbcdfield.h"
#include "platform/vcl/tdatefield.h"
#include "platform/vcl/tdatetimefield.h"
#include "platform/vcl/tfloatfield.h"
#include "platform/vcl/tintegerfield.h"
#include "platform/vcl/tsmallintfield.h"
#include "platform/vcl/tstringfield.h"
#include "platform/vcl/ttimefield.h"
#include "tests/platform/vcl/tst_dataset_memory.h"
#include "tests/support/fixedtoday.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

// One row in edit state, with a field of every kind.
struct Row
{
    // Definitions and the source row must be in place before Open, because opening builds the
    // fields from Defs and fetching reads Source. Edit comes last: a write outside edit state
    // throws EDatabaseError, so without it the tests could not assign a value.
    Row()
    {
        ds.Defs = {{QStringLiteral("ID"), ftLargeint, 0, true},      {QStringLiteral("BETRAG"), ftBCD, 2, false},
                   {QStringLiteral("MENGE"), ftSmallint, 0, false},  {QStringLiteral("ANZAHL"), ftInteger, 0, false},
                   {QStringLiteral("NAME"), ftString, 10, false},    {QStringLiteral("DATUM"), ftDate, 0, false},
                   {QStringLiteral("ZEIT"), ftDateTime, 0, false},   {QStringLiteral("F"), ftFloat, 0, false}};
        // One row of eight null values, one per column of Defs. The dataset picks a value by field
        // number minus one, so a shorter row would be read past its end when Defs grows.
        ds.Source = {std::vector<TFieldValue>(8)};
        ds.Source[0][0] = TFieldValue::FromInt(1);
        ds.Open();
        ds.Edit();
    }
    // An unknown name throws EDatabaseError instead of giving a null pointer, so callers use the
    // result unchecked.
    TField *F(const char *name) { return ds.FieldByName(QLatin1String(name)); }
    TMemoryDataSet ds;
};

} // namespace

TEST(DatasetFields, DefaultFieldClassesFollowTheDefinitions)
{
    Row r;
    EXPECT_NE(dynamic_cast<TBCDField *>(r.F("BETRAG")), nullptr);
    // Size depends on the field type: for the exact decimal it is the number of decimals, for the
    // string the longest text in characters.
    EXPECT_EQ(r.F("BETRAG")->Size(), 2);
    EXPECT_NE(dynamic_cast<TSmallintField *>(r.F("MENGE")), nullptr);
    EXPECT_NE(dynamic_cast<TStringField *>(r.F("NAME")), nullptr);
    EXPECT_EQ(r.F("NAME")->Size(), 10);
    EXPECT_TRUE(r.F("ID")->Required());
    EXPECT_TRUE(r.F("ID")->IsDefaultField());
    EXPECT_EQ(r.F("betrag"), r.F("BETRAG")); // names are case-insensitive
    // The two lookups differ only on a missing name: FieldByName throws, FindField returns null.
    EXPECT_THROW(r.ds.FieldByName(QStringLiteral("FEHLT")), EDatabaseError);
    EXPECT_EQ(r.ds.FindField(QStringLiteral("FEHLT")), nullptr);
}

// Names asked before fields come, go or are renamed find the fields as they
// are now; of two fields of one name in other spellings the first one.
TEST(DatasetFields, FieldsAreFoundByTheirNamesAsTheyAreNow)
{
    TMemoryDataSet ds;
    auto *nummer = new TStringField(&ds, QStringLiteral("NUMMER"), 10);
    auto *name = new TStringField(&ds, QStringLiteral("NAME"), 10);
    // Both lookups run before the rename and the delete, so that an answer remembered from here
    // would show up as a wrong result further down.
    EXPECT_EQ(ds.FindField(QStringLiteral("NAME")), name);
    EXPECT_EQ(ds.FindField(QStringLiteral("nummer")), nummer);

    name->SetFieldName(QStringLiteral("BEZEICHNUNG"));
    EXPECT_EQ(ds.FindField(QStringLiteral("NAME")), nullptr);
    EXPECT_EQ(ds.FindField(QStringLiteral("BEZEICHNUNG")), name);

    // Differs from NUMMER only in case. Both spellings must still give the older field, even the
    // one that matches the new field exactly.
    auto *second = new TStringField(&ds, QStringLiteral("Nummer"), 10);
    EXPECT_EQ(ds.FindField(QStringLiteral("Nummer")), nummer);
    EXPECT_EQ(ds.FindField(QStringLiteral("NUMMER")), nummer);
    // Deleting a field also takes it out of its dataset. The name then falls to the second field,
    // and the two left are BEZEICHNUNG and Nummer.
    delete nummer;
    EXPECT_EQ(ds.FindField(QStringLiteral("NUMMER")), second);
    EXPECT_EQ(ds.FindField(QStringLiteral("Nummer")), second);
    EXPECT_EQ(ds.FieldCount(), 2);
}

TEST(DatasetFields, ExactDecimalsStayExact)
{
    Row r;
    auto *betrag = static_cast<TBCDField *>(r.F("BETRAG"));
    // The sum is 0.30000000000000004 as a double. With two decimals the field keeps the whole
    // number 30, so the error is gone once stored.
    betrag->SetAsFloat(0.1 + 0.2);
    EXPECT_EQ(betrag->AsScaled(), 30);
    betrag->SetDisplayFormat(QStringLiteral("0.00"));
    EXPECT_EQ(betrag->DisplayText(), QStringLiteral("0,30"));
    // The display format pads to two decimals, but AsString ignores it and drops the trailing
    // zero.
    EXPECT_EQ(betrag->AsString(), QStringLiteral("0,3"));

    // Fifteen significant digits, as many as a double carries through decimal text and back
    // unchanged. The same amount therefore has to arrive exactly both as text and as a double.
    betrag->SetAsString(QStringLiteral("9999999999999,99"));
    EXPECT_EQ(betrag->AsScaled(), 999999999999999);
    EXPECT_EQ(betrag->DisplayText(), QStringLiteral("9999999999999,99"));
    betrag->SetAsFloat(9999999999999.99);
    EXPECT_EQ(betrag->AsScaled(), 999999999999999);
    EXPECT_DOUBLE_EQ(betrag->AsFloat(), 9999999999999.99);
}

TEST(DatasetFields, DoublesRoundHalfAwayFromZeroByTheirDecimalForm)
{
    // Halves are judged by the decimal text, not by the binary value. 2.675 is stored slightly
    // below that number, so multiplying out the exact binary value would give 267; its decimal
    // form gives 267.5 and so 268. Negative halves move away from zero too: -0.125 becomes -13,
    // not -12.
    const struct { double value; qint64 scaled; } cases[] = {
        {2.675, 268}, {-2.675, -268}, {0.125, 13}, {-0.125, -13}, {1.005, 101},
        {0.004999, 0}, {123456.785, 12345679}, {1e-20, 0}, {-0.0, 0}, {1e15, 100000000000000000},
    };
    Row r;
    auto *betrag = static_cast<TBCDField *>(r.F("BETRAG"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        betrag->SetAsFloat(c.value);
        EXPECT_EQ(betrag->AsScaled(), c.scaled);
    }
    // At two decimals this would need 1e20, beyond the 9.2e18 or so that a 64-bit integer holds.
    // The field throws instead of wrapping round.
    EXPECT_THROW(betrag->SetAsFloat(1e18), EDatabaseError);
}

TEST(DatasetFields, TypedNumbersAreReadWithTheDecimalComma)
{
    // Surrounding blanks and a leading sign are accepted; grouping points, a second comma and
    // exponents are refused. Surplus decimals are rounded, not refused: -0,005 is minus half a
    // hundredth and becomes -1.
    const struct { const char *text; bool ok; qint64 scaled; } cases[] = {
        {"1,5", true, 150},     {"-0,005", true, -1}, {" 12 ", true, 1200}, {"+3,1", true, 310},
        {"1.234,5", false, 0},  {"1,2,3", false, 0},  {"abc", false, 0},    {"1e3", false, 0},
    };
    Row r;
    TField *betrag = r.F("BETRAG");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Starting from null makes the check after a refused text meaningful: a value left from
        // the case before would hide whether the failed write stored something.
        betrag->Clear();
        if (c.ok) {
            betrag->SetEditText(QString::fromUtf8(c.text));
            EXPECT_EQ(static_cast<TBCDField *>(betrag)->AsScaled(), c.scaled);
        } else {
            EXPECT_THROW(betrag->SetEditText(QString::fromUtf8(c.text)), EDatabaseError);
            EXPECT_TRUE(betrag->IsNull());
        }
    }
    // Empty text is not a malformed number: it means null and does not throw.
    betrag->SetEditText(QString());
    EXPECT_TRUE(betrag->IsNull());
}

TEST(DatasetFields, DisplayPatterns)
{
    // The value is a whole number scaled by powers of ten, so 1999 at scale 3 is 1.999 and rounds
    // to 2,00. Patterns use the point for decimals and the comma for groups, while the output
    // swaps them. A 0 forces a digit, a # shows one only if needed, and an empty pattern shows
    // just the decimals there are.
    const struct { qint64 value; int scale; const char *pattern; const char *text; } cases[] = {
        {123456789, 2, "#,##0.00", "1.234.567,89"},
        {-123456789, 2, "#,##0.00", "-1.234.567,89"},
        {5, 2, "0.00", "0,05"},
        {-4, 2, "0.0", "0,0"},
        {150, 2, "0.###", "1,5"},
        {150, 2, "", "1,5"},
        {1999, 3, "0.00", "2,00"},
        {42, 0, "0.00", "42,00"},
        {1000, 0, "#,##0", "1.000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern);
        const QString text = FieldFormat::FormatDecimal(c.value, c.scale, QString::fromLatin1(c.pattern));
        EXPECT_EQ(text, QString::fromUtf8(c.text)); // a value that rounds to zero shows no sign
    }
}

TEST(DatasetFields, IntegersCheckTheirRange)
{
    Row r;
    // The highest value of a 16-bit field. The refused 40000 must leave it standing, neither
    // truncated nor cleared.
    r.F("MENGE")->SetAsInteger(32767);
    EXPECT_THROW(r.F("MENGE")->SetAsInteger(40000), EDatabaseError);
    EXPECT_EQ(r.F("MENGE")->AsInteger(), 32767);
    // The cast comes before the shift because a plain int cannot be shifted by 40 bits. The result
    // needs more than the 32 bits of this field.
    EXPECT_THROW(r.F("ANZAHL")->SetAsLargeInt(qint64(1) << 40), EDatabaseError);
    // Halves go away from zero here as well; rounding to the even neighbour would give 2.
    r.F("ANZAHL")->SetAsFloat(2.5);
    EXPECT_EQ(r.F("ANZAHL")->AsInteger(), 3);
    EXPECT_THROW(r.F("ANZAHL")->SetAsString(QStringLiteral("12a")), EDatabaseError);
    r.F("ANZAHL")->SetAsBoolean(true);
    EXPECT_EQ(r.F("ANZAHL")->AsInteger(), 1);
    // True is written as 1, but reading is wider: -1 counts as true too.
    r.F("ANZAHL")->SetAsInteger(-1);
    EXPECT_TRUE(r.F("ANZAHL")->AsBoolean());
    EXPECT_EQ(r.F("ANZAHL")->AsVariant(), QVariant(qint64(-1)));
    // An invalid QVariant clears the field. Null then reads as 0 through AsInteger, so only IsNull
    // and the empty display text tell it from a stored zero.
    r.F("ANZAHL")->SetAsVariant(QVariant());
    EXPECT_TRUE(r.F("ANZAHL")->IsNull());
    EXPECT_EQ(r.F("ANZAHL")->AsInteger(), 0);
    EXPECT_EQ(r.F("ANZAHL")->DisplayText(), QString());
}

TEST(DatasetFields, StringsKeepTheirLimitAndEmptyIsNull)
{
    Row r;
    TField *name = r.F("NAME");
    // Nine characters, but 13 bytes in UTF-8: the limit of 10 counts characters. The text refused
    // below has eleven, and the old value survives it.
    name->SetAsString(QStringLiteral("Müller ß€"));
    EXPECT_EQ(name->AsString(), QStringLiteral("Müller ß€"));
    EXPECT_THROW(name->SetAsString(QStringLiteral("elf Zeichen")), EDatabaseError);
    EXPECT_EQ(name->AsString(), QStringLiteral("Müller ß€"));
    name->SetAsString(QString());
    EXPECT_TRUE(name->IsNull());
    // With the switch off, empty text is a value of its own. The field is null at this point, so
    // the next write has to turn null into an empty string.
    static_cast<TStringField *>(name)->SetEmptyAsNull(false);
    name->SetAsString(QString());
    EXPECT_FALSE(name->IsNull());
}

TEST(DatasetFields, DatesInTheGermanFormat)
{
    // Two-digit years fall into the hundred years from today's year minus 50.
    const FixedToday today(QDate(2026, 12, 16));
    // With today in 2026 the window runs from 1976 to 2075, hence 75 gives 2075 and 76 gives 1976.
    // Blanks around the parts and a closing point are tolerated; a missing year, a sign, trailing
    // text or a day the month lacks is not.
    const struct { const char *text; bool ok; QDate date; } cases[] = {
        {"16.12.2026", true, QDate(2026, 12, 16)}, {"1.2.26", true, QDate(2026, 2, 1)},
        {"1.2.75", true, QDate(2075, 2, 1)},       {"1.2.76", true, QDate(1976, 2, 1)},
        {" 1 . 2 . 2026 .", true, QDate(2026, 2, 1)}, {"31.02.2026", false, QDate()},
        {"2026-12-16", false, QDate()},            {"16.12", false, QDate()},
        {"+1.2.2026", false, QDate()},             {"1.2.2026 x", false, QDate()},
    };
    Row r;
    auto *datum = static_cast<TDateField *>(r.F("DATUM"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        datum->Clear();
        if (c.ok) {
            datum->SetEditText(QString::fromLatin1(c.text));
            EXPECT_EQ(datum->AsDate(), c.date);
        } else {
            EXPECT_THROW(datum->SetEditText(QString::fromLatin1(c.text)), EDatabaseError);
        }
    }
    datum->SetAsDate(QDate(2026, 3, 5));
    EXPECT_EQ(datum->DisplayText(), QStringLiteral("05.03.2026"));
    EXPECT_EQ(datum->AsVariant(), QVariant(QDate(2026, 3, 5)));
    // As a number a date is the count of days since 30 December 1899, which makes 5 March 2026 day
    // 46086.
    EXPECT_DOUBLE_EQ(datum->AsFloat(), double(QDate(1899, 12, 30).daysTo(QDate(2026, 3, 5))));

    auto *zeit = static_cast<TDateTimeField *>(r.F("ZEIT"));
    // Seconds may be left out when typing; they count as zero and the default display shows them.
    zeit->SetEditText(QStringLiteral("05.03.2026 14:30"));
    EXPECT_EQ(zeit->AsDateTime(), QDateTime(QDate(2026, 3, 5), QTime(14, 30)));
    EXPECT_EQ(zeit->DisplayText(), QStringLiteral("05.03.2026 14:30:00"));
    zeit->SetDisplayFormat(QStringLiteral("dd.MM.yy HH:mm"));
    EXPECT_EQ(zeit->DisplayText(), QStringLiteral("05.03.26 14:30"));
    // The last millisecond of a day must neither be lost nor round up into the next day.
    zeit->SetAsDateTime(QDateTime(QDate(2026, 3, 5), QTime(23, 59, 59, 999)));
    EXPECT_EQ(zeit->AsDateTime().time(), QTime(23, 59, 59, 999));
}

// A search key becomes the stored form of the field's own type, read the way
// the field reads what is assigned to it; a key of no such value matches
// nothing.
TEST(DatasetFields, SearchKeysInTheFieldsStoredForm)
{
    // Fixes the window for two-digit years, so that the key 5.4.76 means 1976 whenever the test
    // runs.
    const FixedToday today(QDate(2026, 12, 16));
    Row r;
    // Belongs to no dataset: turning a key into its stored form needs neither an open dataset nor
    // edit state.
    TTimeField uhrzeit;
    // Dates are stored as the Julian day number, moments as that day times the milliseconds of a
    // day plus the time of day, and times as milliseconds since midnight.
    const qint64 day = QDate(2026, 4, 5).toJulianDay();
    const TFieldValue none;
    // A key is not bent to fit an integer field: 7.5 is refused, although assigning 2.5 rounds to
    // 3. Decimal fields do round, so 37,505 becomes 3751 hundredths. Date fields take ISO text as
    // a key, which they refuse as typed text.
    const struct
    {
        const char *name;
        TField *field;
        QVariant key;
        TFieldValue stored; // null: the key is refused
    } cases[] = {
        {"integer", r.F("ANZAHL"), 12, TFieldValue::FromInt(12)},
        {"integer text", r.F("ANZAHL"), QStringLiteral(" 12 "), TFieldValue::FromInt(12)},
        {"integer true", r.F("ANZAHL"), true, TFieldValue::FromInt(1)},
        {"integer whole double", r.F("ID"), 7.0, TFieldValue::FromInt(7)},
        {"integer fraction", r.F("ID"), 7.5, none},
        {"integer beyond 64 bits", r.F("ID"), 1e19, none},
        {"integer no number", r.F("MENGE"), QStringLiteral("x"), none},
        {"decimal integer", r.F("BETRAG"), 3, TFieldValue::FromInt(300)},
        {"decimal byte", r.F("BETRAG"), QVariant::fromValue<uchar>(3), TFieldValue::FromInt(300)},
        {"decimal text", r.F("BETRAG"), QStringLiteral("37,505"), TFieldValue::FromInt(3751)},
        {"decimal double", r.F("BETRAG"), 2.675, TFieldValue::FromInt(268)},
        {"decimal no number", r.F("BETRAG"), QStringLiteral("1.234,5"), none},
        {"float text", r.F("F"), QStringLiteral("4,5"), TFieldValue::FromFloat(4.5)},
        {"float no number", r.F("F"), QStringLiteral("vier"), none},
        {"float with a point", r.F("F"), QStringLiteral("4.5"), none}, // as typed into the field
        {"date", r.F("DATUM"), QDate(2026, 4, 5), TFieldValue::FromInt(day)},
        {"date of a moment", r.F("DATUM"), QDateTime(QDate(2026, 4, 5), QTime(9, 0)), TFieldValue::FromInt(day)},
        {"date text", r.F("DATUM"), QStringLiteral("5.4.26"), TFieldValue::FromInt(day)},
        {"date text windowed", r.F("DATUM"), QStringLiteral("5.4.76"), TFieldValue::FromInt(QDate(1976, 4, 5).toJulianDay())},
        {"date ISO text", r.F("DATUM"), QStringLiteral("2026-04-05"), TFieldValue::FromInt(day)},
        {"date no date", r.F("DATUM"), QStringLiteral("31.4.2026"), none},
        {"moment text", r.F("ZEIT"), QStringLiteral("5.4.2026 10:30"),
         TFieldValue::FromInt(day * FieldFormat::MsPerDay + QTime(10, 30).msecsSinceStartOfDay())},
        {"moment of a date", r.F("ZEIT"), QDate(2026, 4, 5), TFieldValue::FromInt(day * FieldFormat::MsPerDay)},
        {"moment no date", r.F("ZEIT"), QStringLiteral("5.4."), none},
        {"time text", &uhrzeit, QStringLiteral("10:30"), TFieldValue::FromInt(QTime(10, 30).msecsSinceStartOfDay())},
        {"time", &uhrzeit, QTime(8, 0), TFieldValue::FromInt(QTime(8, 0).msecsSinceStartOfDay())},
        {"time no time", &uhrzeit, QStringLiteral("25:00"), none},
        {"text", r.F("NAME"), QStringLiteral("Müller"), TFieldValue::FromText(QStringLiteral("Müller"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TFieldValue stored;
        // The return value alone says whether the key has a stored form, so it must be false
        // exactly for the cases that expect null.
        EXPECT_EQ(c.field->ToStored(c.key, &stored), !c.stored.IsNull());
        if (!c.stored.IsNull()) {
            EXPECT_TRUE(stored == c.stored) << stored.Int << " " << stored.Float << " " << stored.Text.toStdString();
        }
    }
}

// German local time, so that the day summer time begins has only 23 hours.
class GermanLocalTime
{
public:
    // qgetenv gives an empty array both for an unset and for an empty variable, so a separate flag
    // records which it was.
    GermanLocalTime() : FSaved(qgetenv("TZ")), FWasSet(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", "Europe/Berlin");
        // The C library keeps the zone it read earlier; tzset makes it look at the changed
        // variable.
        tzset();
    }
    // The variable belongs to the whole process, so it is put back here, or later tests would run
    // in Berlin time. A variable that was unset is removed again, not left empty.
    ~GermanLocalTime()
    {
        if (FWasSet)
            qputenv("TZ", FSaved);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray FSaved;
    bool FWasSet;
};

TEST(DatasetFields, DayCountsOfMoments)
{
    const GermanLocalTime german;
    const struct
    {
        // The whole part counts days from 30 December 1899 and the fraction is the time of day,
        // going forward even in negative numbers: -1.25 is one day back and then 06:00, not 18:00
        // two days back. Noon on 29 March is only eleven elapsed hours after midnight, so adding
        // twelve real hours would give 13:00.
        double days;
        QDateTime moment;
    } cases[] = {
        {0.0, QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
        {0.5, QDateTime(QDate(1899, 12, 30), QTime(12, 0))},
        {-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0))},
        {-2.0, QDateTime(QDate(1899, 12, 28), QTime(0, 0))},
        {46086.75, QDateTime(QDate(2026, 3, 5), QTime(18, 0))},
        // The day summer time begins in Germany.
        {46110.5, QDateTime(QDate(2026, 3, 29), QTime(12, 0))},
    };
    Row r;
    TField *zeit = r.F("ZEIT");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.days);
        zeit->SetAsFloat(c.days);
        EXPECT_EQ(zeit->AsDateTime(), c.moment);
        // The way back must give the same number, including the negative fraction and the short
        // day.
        EXPECT_DOUBLE_EQ(zeit->AsFloat(), c.days);
    }
}

TEST(DatasetFields, FloatTexts)
{
    Row r;
    TField *f = r.F("F");
    f->SetEditText(QStringLiteral("-1234,5"));
    EXPECT_DOUBLE_EQ(f->AsFloat(), -1234.5);
    EXPECT_EQ(f->DisplayText(), QStringLiteral("-1234,5"));
    static_cast<TFloatField *>(f)->SetDisplayFormat(QStringLiteral("#,##0.00"));
    EXPECT_EQ(f->DisplayText(), QStringLiteral("-1.234,50"));
    // The display pattern does not reach the edit text. The grouped form would be refused on the
    // way back in, as a point is not accepted in typed numbers.
    EXPECT_EQ(f->EditText(), QStringLiteral("-1234,5"));
    EXPECT_THROW(f->SetEditText(QStringLiteral("1.5")), EDatabaseError);
}

// Amounts on screen and paper: the 15-digit decimal text of the double,
// rounded half away from zero to the pattern's decimals.
TEST(DatasetFields, FloatsShowTheirFifteenDigitDecimalRounded)
{
    // 1.5 * 1.15 is 1.725 in its fifteen-digit form and so shows 1,73 whatever its binary error. A
    // value that rounds to zero loses its sign. At 1e20 the pattern is not applied and the
    // exponent form appears.
    const struct { double value; const char *pattern; const char *text; } cases[] = {
        {8.5 * 13.35, "0.00", "113,48"},
        {0.5 * 13.35, "0.00", "6,68"},
        {1.5 * 1.15, "0.00", "1,73"},
        {-(1.5 * 1.15), "0.00", "-1,73"},
        {-2.675, "0.00", "-2,68"},
        {-0.004, "0.00", "0,00"},
        {0.1 + 0.2, "0.00", "0,30"},
        {1234567.125, "#,##0.00", "1.234.567,13"},
        {1.5 * 1.15, "0.###", "1,725"},
        {1.5 * 1.15, "0.#", "1,7"},
        {123456789012.125, "0.00", "123456789012,13"},
        {99999999999999.5, "0", "100000000000000"},
        {1.5 * 1.15, "", "1,725"},
        {1e20, "0.00", "1e+20"},
    };
    Row r;
    auto *f = static_cast<TFloatField *>(r.F("F"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern + std::string(" ") + c.text);
        // Each case runs twice, directly through the formatter and through a field with the same
        // pattern, so the two cannot drift apart.
        EXPECT_EQ(FieldFormat::FormatFloat(c.value, QString::fromLatin1(c.pattern)), QString::fromUtf8(c.text));
        f->SetAsFloat(c.value);
        f->SetDisplayFormat(QString::fromLatin1(c.pattern));
        EXPECT_EQ(f->DisplayText(), QString::fromUtf8(c.text));
    }
}

TEST(DatasetFields, TextHooksValidationAndChange)
{
    Row r;
    TField *name = r.F("NAME");
    // The hook receives the stored text and may replace it; the flag tells display from edit text.
    // Different results for the two show that the flag is passed correctly.
    name->OnGetText = [](TField *field, QString &text, bool displayText) {
        text = displayText ? text.trimmed() : QLatin1Char('[') + text + QLatin1Char(']');
    };
    // The hook takes over the write, so it has to store the value itself. Padding 42 to ten
    // characters just fits the limit of the field.
    name->OnSetText = [](TField *field, const QString &text) { field->SetAsString(text.rightJustified(10)); };
    name->SetEditText(QStringLiteral("42"));
    EXPECT_EQ(name->AsString(), QStringLiteral("        42"));
    EXPECT_EQ(name->DisplayText(), QStringLiteral("42"));
    EXPECT_EQ(name->EditText(), QStringLiteral("[        42]"));

    int changes = 0;
    TField *menge = r.F("MENGE");
    menge->OnChange = [&](TField *) { ++changes; };
    // The check reads the new value from the field itself, so that value must already be visible
    // while the hook runs. Throwing takes it back, which is why 5 is still there afterwards.
    menge->OnValidate = [](TField *field) {
        if (field->AsInteger() < 0)
            throw EDatabaseError(QStringLiteral("negativ"));
    };
    menge->SetAsInteger(5);
    EXPECT_THROW(menge->SetAsInteger(-5), EDatabaseError);
    EXPECT_EQ(menge->AsInteger(), 5);
    // Only the accepted write counts: OnChange stays silent for a value that validation refused.
    EXPECT_EQ(changes, 1);
}

TEST(DatasetFields, WritesNeedEditStateAndAWritableField)
{
    Row r;
    r.F("NAME")->SetReadOnly(true);
    EXPECT_THROW(r.F("NAME")->SetAsString(QStringLiteral("x")), EDatabaseError);
    // Cancel leaves edit state, so the next write fails for that reason alone: MENGE itself is not
    // read-only.
    r.ds.Cancel();
    EXPECT_THROW(r.F("MENGE")->SetAsInteger(1), EDatabaseError);
    EXPECT_EQ(r.F("MENGE")->AsInteger(), 0);
    r.ds.Close();
    EXPECT_TRUE(r.ds.Fields().isEmpty()); // default fields go with the close
}
