// Padding, columns and the hexadecimal form of 8-bit text.

#include "framework/core/qorstrutils.h"
#include "platform/vcl/ansistring.h"
#include "platform/vcl/exception.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace {

// The result has exactly the given length: short text is filled on the left, and longer text is
// cut on the right, so "12345" in three places becomes "123". Digits can thus get lost in a column
// that is too narrow. Zero or a negative length gives empty text.
TEST(StrUtilsTest, PadLeftAndPadLeftZero)
{
    struct Case
    {
        const char *text;
        int len;
        const char *blanks;
        const char *zeros;
    } cases[] = {
        {"12345", 3, "123", "123"}, {"7", 2, " 7", "07"},   {"", 2, "  ", "00"},
        {"abc", 3, "abc", "abc"},   {"ab", 5, "   ab", "000ab"}, {"ab", 0, "", ""},
        {"ab", -1, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" " << c.len);
        EXPECT_EQ(PadLeft(QString::fromUtf8(c.text), c.len), QString::fromUtf8(c.blanks));
        EXPECT_EQ(PadLeftZero(QString::fromUtf8(c.text), c.len), QString::fromUtf8(c.zeros));
    }
}

// Neighbouring separators enclose an empty token, which keeps column numbers stable. An index
// outside the line also gives empty text, so a caller cannot tell the two apart.
TEST(StrUtilsTest, GetTokenCountsEverySeparator)
{
    const QString line = QStringLiteral("a\tb\t\td");
    const struct
    {
        int index;
        const char *expected;
    } cases[] = {{0, "a"}, {1, "b"}, {2, ""}, {3, "d"}, {4, ""}, {-1, ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(GetToken(line, c.index, QLatin1Char('\t')), QString::fromUtf8(c.expected));
    }
    EXPECT_EQ(GetToken(QStringLiteral("x;y"), 1, QLatin1Char(';')), QStringLiteral("y"));
    EXPECT_EQ(GetToken(QString(), 0, QLatin1Char(';')), QString());
}

TEST(StrUtilsTest, BytesToHexWritesWindows1252Bytes)
{
    EXPECT_EQ(BytesToHex(QStringLiteral("abc")), QStringLiteral("616263"));
    EXPECT_EQ(BytesToHex(QString()), QString());
    EXPECT_EQ(BytesToHex(QStringLiteral("\u00E4\u20AC")), QStringLiteral("E480"));
    // A character without a Windows-1252 byte throws and is not replaced by another one.
    EXPECT_THROW(BytesToHex(QStringLiteral("\u0141")), EConvertError);
}

// Input is read in strict pairs; what came before a bad pair is kept and nothing is thrown. Signs
// and blanks, which number conversions often tolerate, count as bad.
TEST(StrUtilsTest, HexToBytesStopsAtFirstBadPair)
{
    const struct
    {
        const char *hex;
        QString expected;
    } cases[] = {
        {"414", QStringLiteral("A")},          {"41ZZ42", QStringLiteral("A")},
        {"e480", QStringLiteral("\u00E4\u20AC")}, {"E480", QStringLiteral("\u00E4\u20AC")},
        {"", QString()},                       {"4G41", QString()},
        {"+1", QString()},                     {"4 41", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(HexToBytes(QString::fromLatin1(c.hex)), c.expected);
    }
}

TEST(StrUtilsTest, HexFormRoundTripsEveryByte)
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    const QString hex = QString::fromLatin1(all.toHex().toUpper());
    const QString text = HexToBytes(hex);
    // One character for each byte, which also shows that the leading 00 does not end the text.
    EXPECT_EQ(text.size(), 256);
    EXPECT_EQ(Ansi::Encode(text), all);
    EXPECT_EQ(BytesToHex(text), hex);
}

} // namespace
