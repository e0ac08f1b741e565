// AES string cipher. The expected ciphertexts were computed with the OpenSSL
// command line tool (openssl enc -aes-128-cbc -K <key bytes> -iv 0...0
// -nopad) over the blank-padded plaintext, independently of this code.

#include "framework/core/qorcrypt.h"
#include "framework/core/qorstrutils.h"
#include "framework/core/tprogramconfig.h"
#include "platform/vcl/ansistring.h"
#include "platform/vcl/exception.h"
#include "tests/support/exceptiontext.h"
#include "tests/support/testenv.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace {

// Turns the hex digits into bytes and gives each byte one character, so the 8-bit values can be
// compared with what the cipher functions return as text.
QString fromHex(const char *hex)
{
    return Ansi::Decode(QByteArray::fromHex(hex));
}

// The way back from fromHex. QByteArray::toHex writes small letters, so the expected ciphertexts
// in the vectors must be in small letters too.
QString hexOf(const QString &text)
{
    return QString::fromLatin1(Ansi::Encode(text).toHex());
}

// A key is brought to a fixed number of capital hex digits: reading ends at the first character
// that is no hex digit, a short key is filled with zeros on the right and a long one is cut. So
// "41zz42" keeps only 41, and the 42 behind the bad characters is lost.
TEST(CryptTest, NormalizeHexKey)
{
    const struct
    {
        const char *keyHex;
        const char *expected;
    } cases[] = {
        {"", "00000000000000000000000000000000"},
        {"abc", "ABC00000000000000000000000000000"},
        {"4", "40000000000000000000000000000000"},
        {"41zz42", "41000000000000000000000000000000"},
        {"0123456789abcdef0123456789ABCDEF99", "0123456789ABCDEF0123456789ABCDEF"},
        {"514f522d546573742d5363686c756573", "514F522D546573742D5363686C756573"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keyHex);
        // 128 bits are 32 digits. The 34-digit case loses its closing 99, and "abc" becomes the
        // bytes AB C0, not 0A BC.
        EXPECT_EQ(NormalizeHexKey(QString::fromLatin1(c.keyHex), 128), QString::fromLatin1(c.expected));
    }
}

// One known pair of plaintext and ciphertext. The key is kept as text because EncryptText takes it
// that way; KnownVectors derives the hex form that AesEncryptString needs.
struct Vector
{
    const char *key;        // key text for EncryptText
    QString plain;          // before padding
    const char *cipherHex;  // openssl output
};

const Vector vectors[] = {
    // 6 bytes, padded to one block; a key longer than 16 characters.
    {"QOR-Test-Schluessel", QStringLiteral("geheim"), "abbae9ffb12de6842ac827aaf46f362e"},
    // 17 bytes give two blocks; a short key is filled with zero bytes.
    {"abc", QStringLiteral("Passwort1234567!X"),
     "859ef075990853ae875d61128e09320b14a449ddff0e7e4b70eef22ac134ac4b"},
    // Exactly one block: no padding.
    {"QOR-Test-Schlues", QStringLiteral("0123456789ABCDEF"), "9470f7cfcba59f4b2f08a07a5c5d8d4c"},
    // Windows-1252 bytes E4 and 80.
    {"QOR-Test-Schlues", QStringLiteral("K\u00E4se\u20AC"), "106924d5449c555c773c19f94dd01fe3"},
};

TEST(CryptTest, KnownVectors)
{
    for (const Vector &v : vectors) {
        SCOPED_TRACE(v.key);
        // The 19 characters of the first key give 38 hex digits, of which a 128-bit key uses 32.
        // Both ways of passing the key must therefore reach the same ciphertext.
        const QString keyHex = BytesToHex(QString::fromLatin1(v.key));
        const QString cipher = AesEncryptString(v.plain, keyHex);
        EXPECT_EQ(hexOf(cipher), QString::fromLatin1(v.cipherHex));
        // Deciphering also takes the padding off again: "geheim" returns without the ten blanks
        // that filled its block.
        EXPECT_EQ(AesDecryptString(cipher, keyHex), v.plain);

        // EncryptText and DecryptText replace their argument, so they work on a copy. After the
        // first call it holds the ciphertext that the second one needs.
        QString text = v.plain;
        ASSERT_TRUE(EncryptText(QString::fromLatin1(v.key), text));
        EXPECT_EQ(hexOf(text), QString::fromLatin1(v.cipherHex));
        ASSERT_TRUE(DecryptText(QString::fromLatin1(v.key), text));
        EXPECT_EQ(text, v.plain);
    }
}

// Ciphertext and plaintext bytes cover all 256 values, including the five
// that Windows-1252 leaves undefined (81, 8D, 8F, 90, 9D): none may be lost
// between bytes and 8-bit text.
TEST(CryptTest, EveryByteValueSurvives)
{
    // The 256 bytes 00 to FF are 16 whole blocks. They serve as ciphertext in both directions
    // below.
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    const QString plain = fromHex(
        "cd740cfdaacfdc287a55b3b6bae20e857591fb9085c55a72e9040a11550ec42835d29929cb66715fac9faeed3b4c5f1037ec37"
        "d70e8632a3f1eaca44a08f1084e1232cb7892f03e0a36ca913df24bcbd1018c33fb01ced2468f607488112fb7b5c51b523fa"
        "022f904c43bf89584a0462ed06ca6602a941a3e768ce8bd84b8d42e5336ce8fe48017ac226564191ab8c295e09f370cd2792"
        "ac07a4bc66cc46c60f7410fe1cf3b8e1afe0bd264c091c4cf53fc1f7dfa7f3074374918543b5d4170cfa718b71f7243e4b88"
        "f32a38dd0bc47e7f75d290798af5d9e862ea7990441d342817edec9d09cf58928337a5587142028b5f0c296132b8399a0ad7"
        "3fc60f9f7b");
    const QString keyHex = QStringLiteral("514f522d546573742d5363686c756573");
    // Deciphering strips blanks at the ends, so the comparison needs a plaintext without them:
    // this one begins with CD and ends with 7B.
    EXPECT_EQ(Ansi::Encode(AesEncryptString(plain, keyHex)), all);
    EXPECT_EQ(AesDecryptString(Ansi::Decode(all), keyHex), plain);
}

// Empty text gets no padding block and stays empty. An empty ciphertext, however, is no valid
// message, so the round trip that works for other text is refused here.
TEST(CryptTest, EmptyTextEnciphersToEmptyButDoesNotDecipher)
{
    QString text;
    EXPECT_TRUE(EncryptText(QStringLiteral("key"), text));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(DecryptText(QStringLiteral("key"), text));
    EXPECT_TRUE(text.isEmpty());
}

// Padding blanks cannot be told from blanks of the text itself, so text whose outer blanks matter
// must not be passed through this cipher. The tab before the last blank goes as well, while the
// blank inside stays.
TEST(CryptTest, BlanksAtTheEndsAreLost)
{
    QString text = QStringLiteral("  Lohn 2026\t ");
    ASSERT_TRUE(EncryptText(QStringLiteral("k"), text));
    // The 13 characters are filled up to one block of 16.
    EXPECT_EQ(text.size(), 16);
    ASSERT_TRUE(DecryptText(QStringLiteral("k"), text));
    EXPECT_EQ(text, QStringLiteral("Lohn 2026"));
}

TEST(CryptTest, KeysEqualInFirstSixteenCharactersAgree)
{
    // All four start from the same text, so a difference between the results can come only from
    // the key.
    QString a = QStringLiteral("Kennwort"), b = a, c = a, d = a;
    ASSERT_TRUE(EncryptText(QStringLiteral("0123456789abcdefXYZ"), a));
    ASSERT_TRUE(EncryptText(QStringLiteral("0123456789abcdef"), b));
    EXPECT_EQ(a, b);
    // Zero bytes fill a short key, not blanks.
    ASSERT_TRUE(EncryptText(QStringLiteral("abc"), c));
    // Blanks written in the key count as key bytes 20, while the missing places of the short key
    // are 00.
    ASSERT_TRUE(EncryptText(QStringLiteral("abc             "), d));
    EXPECT_NE(c, d);
    // 616263 are the bytes of "abc", which ties the text key of EncryptText to the hex key of
    // AesEncryptString.
    EXPECT_EQ(c, AesEncryptString(QStringLiteral("Kennwort"), QStringLiteral("616263")));
}

// The format carries no check value, so DecryptText reports success with any key. A caller cannot
// use the return value to find out whether a password was right.
TEST(CryptTest, WrongKeyGivesWrongTextNotFailure)
{
    QString text = QStringLiteral("geheim");
    ASSERT_TRUE(EncryptText(QStringLiteral("richtig"), text));
    ASSERT_TRUE(DecryptText(QStringLiteral("falsch"), text));
    EXPECT_NE(text, QStringLiteral("geheim"));
}

// A ciphertext must hold at least one block and only whole blocks. The lengths 0, 15 and 17 cover
// the empty case and both sides of 16.
TEST(CryptTest, ExceptionTexts)
{
    const QString key = QStringLiteral("00");
    for (const QString &cipher : {QString(), QString(15, QLatin1Char('x')), QString(17, QLatin1Char('x'))}) {
        SCOPED_TRACE(cipher.size());
        EXPECT_EQ(TestEnv::ExceptionText([&] { AesDecryptString(cipher, key); }),
                  QStringLiteral("Wrong message length."));
    }
}

// When either function returns false, the caller still has the input in its variable and may go on
// using it.
TEST(CryptTest, FailuresLeaveTextUnchanged)
{
    QString text = QStringLiteral("\u0141\u00F3d\u017A"); // not Windows-1252
    EXPECT_FALSE(EncryptText(QStringLiteral("key"), text));
    EXPECT_EQ(text, QStringLiteral("\u0141\u00F3d\u017A"));

    text = QStringLiteral("geheim");
    // The text is fine here; the key holds the character without a Windows-1252 byte.
    EXPECT_FALSE(EncryptText(QStringLiteral("\u0141"), text));
    EXPECT_EQ(text, QStringLiteral("geheim"));

    text = QStringLiteral("short");
    // Five characters are no whole block. Where AesDecryptString throws for such a length,
    // DecryptText returns false.
    EXPECT_FALSE(DecryptText(QStringLiteral("key"), text));
    EXPECT_EQ(text, QStringLiteral("short"));
}

// DecryptHexText takes its key from the process-wide program configuration, so each test loads a
// file with a known key. TearDown loads the regular configuration again, or later tests would run
// with this key.
class DecryptHexTextTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const QString path = TestEnv::NewDir(QStringLiteral("crypt")) + QStringLiteral("/kolvarendaten.conf");
        // The key stands between two entries with another value, so a mix-up of names would show.
        // It has 17 characters, one more than count, and a blank inside that must survive the
        // reading of the file.
        TestEnv::WriteFile(path, "[Security]\r\nDefaultDatabasePassword=egal\r\n"
                                 "SettingsFileCipherKey=Test Schluessel!X\r\nDefaultLoginPassword=egal\r\n");
        TProgramConfig::Instance().Load(path);
    }
    void TearDown() override { TProgramConfig::Instance().LoadFirst(TProgramConfig::SearchPaths()); }
};

TEST_F(DecryptHexTextTest, UsesTheSettingsFileKey)
{
    const struct
    {
        const char *hex;
        bool ok;
        QString expected;
    } cases[] = {
        {"484AC6F5C333189E130D146DC55900DA", true, QStringLiteral("geheimnis")},
        {"484ac6f5c333189e130d146dc55900da", true, QStringLiteral("geheimnis")},
        // A last single digit is not read.
        {"484AC6F5C333189E130D146DC55900DA7", true, QStringLiteral("geheimnis")},
        // Reading stops at the bad pair: 15 bytes are no whole block.
        {"484AC6F5C333189E130D146DC559ZZDA", false, QString()},
        {"", false, QString()},
        {"ZZ", false, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hex);
        QString text = QString::fromLatin1(c.hex);
        EXPECT_EQ(DecryptHexText(text), c.ok);
        // The argument is input and output in one: on success it holds the plaintext, on failure
        // still the hex digits as given.
        EXPECT_EQ(text, c.ok ? c.expected : QString::fromLatin1(c.hex));
    }
}

TEST_F(DecryptHexTextTest, ShippedKeyRoundTrips)
{
    // Replaces the key that SetUp loaded with the one from the regular search paths.
    TProgramConfig::Instance().LoadFirst(TProgramConfig::SearchPaths());
    QString text = QStringLiteral("Kennwort \u00DF\u20AC");
    ASSERT_TRUE(EncryptText(TProgramConfig::Instance().SettingsFileCipherKey(), text));
    // EncryptText leaves 8-bit text, whereas DecryptHexText expects hex digits.
    text = BytesToHex(text);
    ASSERT_TRUE(DecryptHexText(text));
    EXPECT_EQ(text, QStringLiteral("Kennwort \u00DF\u20AC"));
}

} // namespace
