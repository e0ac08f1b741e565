// Buffered rows: every value reads back exactly as it was stored, whatever
// form the record chose for it, and raw text becomes a QString when read.

#include "platform/vcl/trecord.h"
#include "platform/vcl/trecordwriter.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Names a value in failure messages. Long text is cut to 20 characters because one test value has
// 70001; the full length in front still tells such texts apart.
std::string Describe(const TFieldValue &v)
{
    switch (v.Kind) {
    case TFieldValue::vkInt: return "int " + std::to_string(v.Int);
    case TFieldValue::vkFloat: return "float " + std::to_string(v.Float);
    case TFieldValue::vkText: return "text of " + std::to_string(v.Text.size()) + " \"" + v.Text.left(20).toStdString() + "\"";
    default: return "null";
    }
}

} // namespace

TEST(DatasetRecord, EveryValueReadsBackAsItWasStored)
{
    constexpr qint64 min64 = std::numeric_limits<qint64>::min();
    constexpr qint64 max64 = std::numeric_limits<qint64>::max();
    // The integers sit on both sides of the 8, 16 and 32-bit limits and at the ends of 64 bits,
    // where a compact form would have to change its width. The texts do the same for lengths: 255
    // and 256 characters, then one beyond 65535. The null after the longest text shows that a
    // value behind it is still found.
    const std::vector<TFieldValue> values = {
        {},
        TFieldValue::FromInt(0),
        TFieldValue::FromInt(127),
        TFieldValue::FromInt(128),
        TFieldValue::FromInt(-128),
        TFieldValue::FromInt(-129),
        TFieldValue::FromInt(32767),
        TFieldValue::FromInt(32768),
        TFieldValue::FromInt(-32769),
        TFieldValue::FromInt(2147483647),
        TFieldValue::FromInt(2147483648LL),
        TFieldValue::FromInt(-2147483649LL),
        TFieldValue::FromInt(min64),
        TFieldValue::FromInt(max64),
        TFieldValue::FromFloat(0.1),
        TFieldValue::FromFloat(-1e300),
        TFieldValue::FromText(QString()),
        TFieldValue::FromText(QStringLiteral("Müller € ß")),
        TFieldValue::FromText(QStringLiteral("Łódź")),          // beyond the code page
        TFieldValue::FromText(QString(QChar(0x81))),           // a byte the code page leaves unused
        TFieldValue::FromText(QString(255, QChar(0xE4))),
        TFieldValue::FromText(QString(256, QChar(0xE4))),
        TFieldValue::FromText(QString(70000, QLatin1Char('x')) + QStringLiteral("\u4E2D")),
        {},
    };
    const TRecord record(42, values);
    EXPECT_EQ(record.Id(), 42);
    ASSERT_EQ(record.Count(), int(values.size()));
    std::vector<TFieldValue> unpacked;
    record.Unpack(unpacked);
    ASSERT_EQ(unpacked.size(), values.size());
    // Reading one value by index and unpacking the whole row must agree with the input, and IsNull
    // must not mistake zero or empty text for null.
    for (size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(Describe(values[i]));
        EXPECT_TRUE(record.Value(int(i)) == values[i]) << Describe(record.Value(int(i)));
        EXPECT_TRUE(unpacked[i] == values[i]) << Describe(unpacked[i]);
        EXPECT_EQ(record.IsNull(int(i)), values[i].IsNull());
    }
    // An index past the end or below zero gives null and does not throw.
    EXPECT_TRUE(record.Value(int(values.size())).IsNull());
    EXPECT_TRUE(record.Value(-1).IsNull());
}

TEST(DatasetRecord, RawTextIsDecodedWhenReadAndMissingValuesAreNull)
{
    // In the Windows-1252 code page byte 80 is the euro sign and FC is ü. Neither byte is valid
    // UTF-8 here, so reading this text with the wrong decoder would show.
    const QByteArray ansi("\x80 M\xfcller");
    const QByteArray utf8 = QStringLiteral("Łódź").toUtf8();
    const QByteArray padded("AB  ");
    const QByteArray longAnsi(300, '\xdf');
    TRecordWriter writer;
    writer.Begin();
    // Meant to be dropped by the second Begin. If it stayed, each later value would move up by one
    // and the first check on the text would fail.
    writer.AddInt(1);
    writer.Begin(); // a row begun anew forgets what the last one held
    writer.AddAnsi(ansi.constData(), ansi.size());
    writer.AddUtf8(utf8.constData(), utf8.size());
    writer.AddAnsi(padded.constData(), padded.size());
    // Zero bytes are an empty text, not a null; the checks on value 3 depend on that difference.
    writer.AddAnsi("", 0);
    writer.AddAnsi(longAnsi.constData(), longAnsi.size());
    // Five values were added but the record has seven, so the last two are filled up with null.
    const TRecord record = writer.Finish(7, 7);
    ASSERT_EQ(record.Count(), 7);
    EXPECT_EQ(record.Value(0).Text, QStringLiteral("€ Müller"));
    EXPECT_EQ(record.Value(1).Text, QStringLiteral("Łódź"));
    EXPECT_EQ(record.Value(2).Text, QStringLiteral("AB  "));
    EXPECT_EQ(record.Value(3).Kind, TFieldValue::vkText);
    EXPECT_TRUE(record.Value(3).Text.isEmpty());
    EXPECT_EQ(record.Value(4).Text, QString(300, QChar(0xDF)));
    EXPECT_TRUE(record.IsNull(5));
    EXPECT_TRUE(record.IsNull(6));
}
