// Settings files and ciphertext hold raw Windows-1252 bytes as text; every
// byte must come back unchanged, including the five the code page leaves
// undefined (81, 8D, 8F, 90, 9D). A settings file written as UTF-8 by a
// Linux editor reads as what the editor showed.

#include "platform/vcl/ansistring.h"
#include "platform/vcl/tinifile.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

namespace {

TEST(AnsiBytesTest, EveryByteRoundTrips)
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    const QString text = Ansi::Decode(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text.at(0x80), QChar(0x20AC));
    bool ok = false;
    EXPECT_EQ(Ansi::TryEncode(text, &ok), all);
    EXPECT_TRUE(ok);
    for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
        SCOPED_TRACE(b);
        EXPECT_EQ(Ansi::Encode(Ansi::Decode(QByteArray(1, char(b)))), QByteArray(1, char(b)));
    }
}

TEST(AnsiBytesTest, IniFileKeepsUndefinedBytesOfOtherLines)
{
    const QString path = TestEnv::NewDir() + QStringLiteral("/QOR_kvr.ini");
    const QByteArray raw = "[Fremd]\r\nRoh=\x81\x8D\x8F\x90\x9D\x80\r\n";
    TestEnv::WriteFile(path, raw);
    TIniFile ini(path);
    EXPECT_EQ(Ansi::Encode(ini.ReadString(QStringLiteral("Fremd"), QStringLiteral("Roh"), QString())),
              QByteArray("\x81\x8D\x8F\x90\x9D\x80"));
    ini.WriteString(QStringLiteral("Neu"), QStringLiteral("A"), QStringLiteral("1"));
    EXPECT_EQ(TestEnv::ReadFile(path), raw + "[Neu]\r\nA=1\r\n");
}

TEST(AnsiBytesTest, IniFileReadsUtf8AndWritesWindowsText)
{
    struct Case
    {
        const char *name;
        QByteArray raw;
        QString expected;
    };
    const Case cases[] = {
        {"UTF-8", "[Database]\nDatabaseName=/srv/M\xc3\xbcller.fdb\n", QStringLiteral("/srv/Müller.fdb")},
        {"UTF-8 with byte-order mark", "\xef\xbb\xbf[Database]\r\nDatabaseName=/srv/M\xc3\xbcller \xe2\x82\xac.fdb\r\n",
         QStringLiteral("/srv/Müller €.fdb")},
        {"Windows-1252", "[Database]\r\nDatabaseName=/srv/M\xfcller \x80.fdb\r\n", QStringLiteral("/srv/Müller €.fdb")},
        // One byte that UTF-8 cannot hold makes the whole file Windows text.
        {"mostly UTF-8", "[Database]\nDatabaseName=/srv/M\xc3\xbcller\xfc.fdb\n", QStringLiteral("/srv/MÃ¼llerü.fdb")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = TestEnv::NewDir() + QStringLiteral("/QOR_kvr.ini");
        TestEnv::WriteFile(path, c.raw);
        TIniFile ini(path);
        EXPECT_EQ(ini.ReadString(QStringLiteral("Database"), QStringLiteral("DatabaseName"), QString()), c.expected);
        EXPECT_EQ(ini.ReadSection(QStringLiteral("Database")), QStringList{QStringLiteral("DatabaseName")});

        // A rewrite keeps what was read, as Windows text.
        ini.WriteString(QStringLiteral("BackupRestore"), QStringLiteral("LastDir"), QStringLiteral("/home/jürgen"));
        EXPECT_EQ(TestEnv::ReadFile(path), QByteArray("[Database]\r\nDatabaseName=") + Ansi::Encode(c.expected)
                                              + "\r\n[BackupRestore]\r\nLastDir=/home/j\xfcrgen\r\n");
        EXPECT_EQ(ini.ReadString(QStringLiteral("Database"), QStringLiteral("DatabaseName"), QString()), c.expected);
    }
}

} // namespace
