// The wage amount and its two rounding routines, with a reporter that records
// its boxes instead of showing them.

#include "app/capture/calclohn.h"
#include "framework/messages/iqormsgdlg.h"
#include "tests/support/scriptedmsgdlg.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// Checks CalcLohn, RoundInt and RoundFloat through tables of inputs with hand-computed results. A
// table row runs with a fresh RecordingReporter, whose two callbacks append a RecordedBox to
// Boxes, so a test can tell a quiet result from a reported one and see which kind of box was asked
// for. Accepted inputs must leave Boxes empty, while rejected ones must give 0 and one box. The
// last test passes no reporter and reads the messages back from a ScriptedMsgDlg instead.
struct RecordedBox
{
    bool Error; // the error box, else the plain message box
    QString Text;
};

// Reporter's callbacks hold this object's address, so a copied or moved recorder would still write
// to the Boxes of the first one. The tests build it in place and pass Reporter on while it lives.
class RecordingReporter
{
public:
    std::vector<RecordedBox> Boxes;
    // The first callback takes the errors and the second the plain messages; swapping them would
    // invert Error in each recorded box.
    TLohnReporter Reporter{[this](const QString &text) { Boxes.push_back({true, text}); },
                           [this](const QString &text) { Boxes.push_back({false, text}); }};
};

// Common end of the texts for NaN and infinity; the quotation marks are part of the expected text.
const QString NotRoundable = QStringLiteral("\"Zahl kann nicht gerundet werden.\"");

// Precedence shows in rows that satisfy two rules: STD with SFN stays at 106.25, while FB with SFN
// gives 3.04 instead of 12.5. Added letters separate prefix rules from exact ones: STDX and ZUSA
// still count, GX, RSX and UX give 0.
TEST(CalcLohnTest, RulesInOrder)
{
    // M = 2, H = 8, V = 12.5, F = 3, U = 2, Z = 25 unless the case says
    // otherwise; V·F = 37.5 rounds to 38, so the SFN rule gives 38 · 8 / 100.
    const struct Case
    {
        const char *kind;
        const char *code;
        // Same order as CalcLohn's parameters. With the usual values STD gives 8 · 12.5 + 12.5 · 2
        // · 25 / 100 = 100 + 6.25 = 106.25.
        double M, H, V, F, U, Z;
        double expected;
    } cases[] = {
        {"STD", "", 2, 8, 12.5, 3, 2, 25, 106.25},      // H·V + V·U·Z/100
        {"STDX", "", 2, 8, 12.5, 3, 2, 25, 106.25},     // four letters beginning with STD
        {"std", "", 2, 8, 12.5, 3, 2, 25, 0},           // case counts
        {"STD", "SFN", 2, 8, 12.5, 3, 2, 25, 106.25},   // STD comes before the SFN rule
        {"MEN", "", 2, 8, 12.5, 3, 2, 25, 25},          // M·V
        {"STM", "", 2, 8, 12.5, 3, 2, 25, 112.25},      // H·V + M·F + V·U·Z/100
        {"MES", "", 2, 8, 12.5, 3, 2, 25, 50.5},        // M·V + H·F + F·U·Z/100
        {"FB", "", 2, 8, 12.5, 3, 2, 25, 12.5},         // V
        {"FB", "NACHT", 2, 8, 12.5, 3, 2, 25, 12.5},    // V
        {"FB", "SFN", 2, 8, 12.5, 3, 2, 25, 3.04},      // the SFN rule
        {"G", "", 2, 8, 12.5, 3, 2, 25, 12.5},          // V
        {"G ", "", 2, 8, 12.5, 3, 2, 25, 0},            // only G itself
        {"GX", "", 2, 8, 12.5, 3, 2, 25, 0},
        {"G ", "SFN1", 2, 8, 12.5, 3, 2, 25, 3.04},     // ... or the SFN rule
        {"RS", "", 2, 8, 12.5, 3, 2, 25, 12.5},         // V
        {"RSX", "", 2, 8, 12.5, 3, 2, 25, 0},
        {"U", "", 2, 8, 12.5, 3, 2, 25, 100},           // H·V
        {"UX", "", 2, 8, 12.5, 3, 2, 25, 0},
        {"ZUS", "", 0, 3, 12.34, 25, 0, 0, 9.27},       // RoundInt(308.5) · 3 / 100
        {"ZUSA", "", 0, 3, 12.34, 25, 0, 0, 9.27},
        {"ZUM", "sfn12", 2, 8, 12.5, 3, 2, 25, 3.04},   // SFN in any case before ZUM
        {"OB", "SFN", 2, 8, 12.5, 3, 2, 25, 3.04},
        {"", "SFN", 2, 8, 12.5, 3, 2, 25, 3.04},
        {"ZUM", "", 2, 8, 12.5, 3, 2, 25, 0.75},        // M·V·F/100
        {"ZUM", "XSFN", 2, 8, 12.5, 3, 2, 25, 0.75},    // SFN only at the start
        {"OB", "", 2, 8, 12.5, 3, 2, 25, 0},
        {"FM", "", 2, 8, 12.5, 3, 2, 25, 0},
        {"", "", 2, 8, 12.5, 3, 2, 25, 0},
        // Cleaning to five decimals: 0.4 at the sixth goes, 0.46 counts.
        {"MEN", "", 0.000004, 0, 1, 0, 0, 0, 0},
        {"MEN", "", 0.0000046, 0, 1, 0, 0, 0, 0.00001},
        {"MEN", "", 2.123454, 0, 1, 0, 0, 0, 2.12345},
        {"MEN", "", 2.1234546, 0, 1, 0, 0, 0, 2.12346},
        {"MEN", "", -2.1234546, 0, 1, 0, 0, 0, -2.12346},
    };
    for (const Case &c : cases) {
        // M and H are in the trace because the cleaning rows share the kind MEN and an empty code,
        // and only M tells them apart.
        SCOPED_TRACE(QStringLiteral("%1/%2 M=%3 H=%4").arg(c.kind, c.code).arg(c.M).arg(c.H).toStdString());
        RecordingReporter recorder;
        // The comparison allows a few units in the last binary place, so 309 · 3 / 100 matches
        // 9.27, yet a slip in the fifth decimal still fails.
        EXPECT_DOUBLE_EQ(CalcLohn(QString::fromLatin1(c.kind), QString::fromLatin1(c.code), c.M, c.H, c.V, c.F, c.U,
                                  c.Z, recorder.Reporter),
                         c.expected);
        EXPECT_TRUE(recorder.Boxes.empty());
    }
}

// The number in the box is not the hours but the hours times 100000, the scale of cleaning to five
// decimals: 1e10 becomes 1e15, beyond the currency range. The remaining 6.25 is 12.5 · 2 · 25 /
// 100.
TEST(CalcLohnTest, InputBeyondTheCurrencyRangeIsReportedOnceAndCountsZero)
{
    RecordingReporter recorder;
    // Hours of 1e10 would give 1e11 on their own; they count 0, the overtime
    // part stays.
    EXPECT_DOUBLE_EQ(CalcLohn(QStringLiteral("STD"), QString(), 0, 1e10, 12.5, 0, 2, 25, recorder.Reporter), 6.25);
    // Stops the test here when no box came, since the lines below read Boxes[0].
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_FALSE(recorder.Boxes[0].Error);
    EXPECT_EQ(recorder.Boxes[0].Text,
              QStringLiteral("Die Zahl liegt außerhalb des Währungsbereichs.\r\nZu rundende Zahl: "
                             "1000000000000000,0000"));
}

// Rounding takes two steps, first to one decimal and then to a whole number with halves away from
// zero. So 2.46 becomes 2.5 and then 3, though 2 is nearer, while 2.44 becomes 2.4 and then 2.
TEST(RoundFloatTest, DecidesByTheFirstDecimalOfTheOneDecimalText)
{
    // The callers pass doubles: the double nearest 1.45 lies below the half
    // (text 1,4), the one nearest 0.45 above it (text 0,5).
    const struct Case
    {
        double x;
        // Whole units; RoundFloat returns them multiplied by CurrencyScale. 922337203685477 is the
        // largest accepted here, as the range test has 922337203685478 reported.
        qint64 whole;
    } cases[] = {
        {1.45, 1},    {2.25, 2},    {2.75, 3},    {2.44, 2},    {2.46, 3},    {2.94, 3},
        {2.96, 3},    {-2.46, -3},  {0.45, 1},    {0.25, 0},    {-0.25, 0},   {0.75, 1},
        {-0.75, -1},  {-2.25, -2},  {-2.75, -3},  {0.0, 0},     {-0.04, 0},   {-0.46, -1},
        {0.00000005, 0}, {-0.00000005, 0}, {9.5, 10}, {99.96, 100}, {-99.96, -100},
        {922337203685477.0, 922337203685477}, {-922337203685477.0, -922337203685477},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x);
        RecordingReporter recorder;
        EXPECT_EQ(RoundFloat(c.x, recorder.Reporter), c.whole * CurrencyScale);
        EXPECT_TRUE(recorder.Boxes.empty());
    }
    // The exact binary value decides: the extended 1.45 lies above the half.
    EXPECT_EQ(RoundFloat(1.45L), 2 * CurrencyScale);
}

// A value a hair below the half counts as the half: 2.49999995 gives 3, but 2.4999999 gives 2.
TEST(RoundIntTest, HalvesAndAboveRoundAwayFromZero)
{
    const struct Case
    {
        // Must stay long double: 9223372036854775806 has no exact double, and the nearest one is
        // 2^63, which RoundInt reports as out of range.
        long double x;
        qint64 result;
    } cases[] = {
        {2.5L, 3},         {-2.5L, -3},  {2.4L, 2},    {-2.4L, -2},       {0.00000005L, 0}, {-0.00000005L, 0},
        {2.49999995L, 3},  {2.4999999L, 2}, {-0.6L, -1}, {308.5L, 309}, {0.0L, 0},
        {9223372036854775806.0L, 9223372036854775806LL},
    };
    for (const Case &c : cases) {
        // Only the trace text is narrowed to double; the call below gets the full value.
        SCOPED_TRACE(static_cast<double>(c.x));
        RecordingReporter recorder;
        EXPECT_EQ(RoundInt(c.x, recorder.Reporter), c.result);
        EXPECT_TRUE(recorder.Boxes.empty());
    }
}

// Both routines share one table because their signatures match. Called through a pointer they have
// no default argument, so the reporter is always passed. NaN and infinity expect the error box,
// finite values out of range the plain one.
TEST(RoundingTest, NotFiniteAndOutOfRangeAreReportedAndGiveZero)
{
    using Rounding = qint64 (*)(long double, const TLohnReporter &);
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    const long double inf = std::numeric_limits<long double>::infinity();
    const QString intRange = QStringLiteral("Die Zahl liegt außerhalb des Bereichs ganzer 64-Bit-Zahlen.\r\n"
                                            "Zu rundende Zahl: ");
    // The numbers after this text carry 15 significant digits, the rest filled with zeros:
    // 1234567890123456789 appears as 1234567890123460000,0000.
    const QString currencyRange = QStringLiteral("Die Zahl liegt außerhalb des Währungsbereichs.\r\n"
                                                 "Zu rundende Zahl: ");
    const struct Case
    {
        const char *name;
        Rounding rounding;
        long double x;
        bool error;
        QString text;
    } cases[] = {
        {"RoundInt NaN", RoundInt, nan, true, QStringLiteral("RoundInt(dblZahl) ist keine Zahl (Nan), ") + NotRoundable},
        {"RoundInt inf", RoundInt, inf, true,
         QStringLiteral("RoundInt(dblZahl) ist eine unendliche Zahl, ") + NotRoundable},
        {"RoundInt -inf", RoundInt, -inf, true,
         QStringLiteral("RoundInt(dblZahl) ist eine unendliche Zahl, ") + NotRoundable},
        {"RoundInt 1e19", RoundInt, 1e19L, false, intRange + QStringLiteral("10000000000000000000,0000")},
        {"RoundInt -1e19", RoundInt, -1e19L, false, intRange + QStringLiteral("-10000000000000000000,0000")},
        {"RoundInt 2^63", RoundInt, 9223372036854775808.0L, false,
         intRange + QStringLiteral("9223372036854780000,0000")},
        {"RoundFloat NaN", RoundFloat, nan, true,
         QStringLiteral("RoundFloat(dblZahl) ist keine Zahl (Nan), ") + NotRoundable},
        {"RoundFloat inf", RoundFloat, inf, true,
         QStringLiteral("RoundFloat(dblZahl) ist eine unendliche Zahl, ") + NotRoundable},
        {"RoundFloat 1e15", RoundFloat, 1e15L, false, currencyRange + QStringLiteral("1000000000000000,0000")},
        {"RoundFloat -1.5e15", RoundFloat, -1.5e15L, false, currencyRange + QStringLiteral("-1500000000000000,0000")},
        // The text is still in range; its rounding up leaves it.
        {"RoundFloat 922337203685477.6", RoundFloat, 922337203685477.6L, false,
         currencyRange + QStringLiteral("922337203685478,0000")},
        {"RoundFloat 15 digits", RoundFloat, 1234567890123456789.0L, false,
         currencyRange + QStringLiteral("1234567890123460000,0000")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingReporter recorder;
        EXPECT_EQ(c.rounding(c.x, recorder.Reporter), 0);
        // An ASSERT, as Boxes[0] is read next; a failure also skips the remaining rows.
        ASSERT_EQ(recorder.Boxes.size(), 1u);
        EXPECT_EQ(recorder.Boxes[0].Error, c.error);
        EXPECT_EQ(recorder.Boxes[0].Text, c.text);
    }
}

TEST(RoundingTest, DefaultReporterShowsTheErrorBoxAndThePlainMessage)
{
    // Has to exist before the two calls, whose messages it collects in order.
    ScriptedMsgDlg script;
    EXPECT_EQ(RoundInt(std::numeric_limits<long double>::quiet_NaN()), 0);
    EXPECT_EQ(RoundFloat(1e16L), 0);
    ASSERT_EQ(script.Messages().size(), 2u);
    EXPECT_EQ(script.Messages()[0].Text(), QStringLiteral("RoundInt(dblZahl) ist keine Zahl (Nan), ") + NotRoundable);
    EXPECT_EQ(script.Messages()[0].Icon(), IQORMsgDlg::miError);
    // Only the end is compared; the full wording is covered by the range test above.
    EXPECT_TRUE(script.Messages()[1].Text().endsWith(QStringLiteral("\r\nZu rundende Zahl: 10000000000000000,0000")));
    EXPECT_NE(script.Messages()[1].Icon(), IQORMsgDlg::miError);
}

} // namespace
