// The program configuration that ships beside the program.

#include "framework/core/tprogramconfig.h"
#include "platform/vcl/exception.h"
#include "tests/support/exceptiontext.h"
#include "tests/support/testenv.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Checks how TProgramConfig finds, reads and refuses the program configuration. LoadFirst goes
// through a list of paths and takes the first file that exists, while Load reads one given file;
// both end in an exception with a German message when the file or one of its three values is
// missing. A complete sample is kept here for the tests that need a load to succeed. Failed loads
// are then tried on a configuration that is already filled, to see that its contents stay.
const QByteArray goodConfig = "; Kommentar\r\n[Security]\r\nDefaultDatabasePassword=kennwort\r\n"
                              "SettingsFileCipherKey=Ein Schluessel\r\nDefaultLoginPassword=anmelden\r\n";

TEST(ProgramConfigTest, ShippedFileLiesBesideTheProgram)
{
    // The order matters: the folder of the program comes before the one under /etc, so a file
    // beside the program takes precedence.
    const QStringList paths = TProgramConfig::SearchPaths();
    ASSERT_EQ(paths.size(), 2);
    EXPECT_EQ(paths.at(0), QCoreApplication::applicationDirPath() + QStringLiteral("/kolvarendaten.conf"));
    EXPECT_EQ(paths.at(1), QStringLiteral("/etc/qor-kolvarendaten/kolvarendaten.conf"));

    TProgramConfig config;
    // Reads the real file, which therefore has to lie beside the test program when this runs.
    config.LoadFirst(paths);
    EXPECT_EQ(config.FileName(), paths.at(0));
    // The forms the settings file and the database rely on.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-z]{9}$")).match(config.DefaultDatabasePassword()).hasMatch());
    const QString key = config.SettingsFileCipherKey();
    EXPECT_EQ(key.size(), 18);
    // Two parts after splitting mean exactly one blank among the 18 characters. The forms are
    // checked and not the values, so a failure does not have to spell out an expected one.
    EXPECT_EQ(key.split(QLatin1Char(' ')).size(), 2);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-z]{8}$")).match(config.DefaultLoginPassword()).hasMatch());
}

TEST(ProgramConfigTest, LoadsAGivenFile)
{
    const QString path = TestEnv::NewDir() + QStringLiteral("/kolvarendaten.conf");
    // Section and key names are not case-sensitive.
    TestEnv::WriteFile(path, "[security]\nsettingsfilecipherkey = Ein Schluessel \ndefaultdatabasepassword=kennwort\n"
                             "DEFAULTLOGINPASSWORD=anmelden\n");
    TProgramConfig config;
    config.Load(path);
    EXPECT_EQ(config.FileName(), path);
    // The blanks around the equals sign and at the end of the line are dropped, the one inside the
    // value stays.
    EXPECT_EQ(config.SettingsFileCipherKey(), QStringLiteral("Ein Schluessel"));
    EXPECT_EQ(config.DefaultDatabasePassword(), QStringLiteral("kennwort"));
    EXPECT_EQ(config.DefaultLoginPassword(), QStringLiteral("anmelden"));
}

TEST(ProgramConfigTest, FirstExistingPathWins)
{
    const QString dir = TestEnv::NewDir();
    TestEnv::WriteFile(dir + QStringLiteral("/b.conf"), goodConfig);
    // This file has the section but no values, so choosing it would fail; a.conf is never created
    // and has to be passed over.
    TestEnv::WriteFile(dir + QStringLiteral("/c.conf"), "[Security]\n");
    TProgramConfig config;
    config.LoadFirst({dir + QStringLiteral("/a.conf"), dir + QStringLiteral("/b.conf"), dir + QStringLiteral("/c.conf")});
    EXPECT_EQ(config.FileName(), dir + QStringLiteral("/b.conf"));
}

TEST(ProgramConfigTest, MissingFileOrValueIsAnError)
{
    const QString dir = TestEnv::NewDir();
    TestEnv::WriteFile(dir + QStringLiteral("/good.conf"), goodConfig);
    TestEnv::WriteFile(dir + QStringLiteral("/nokey.conf"),
                       "[Security]\nDefaultDatabasePassword=kennwort\nDefaultLoginPassword=anmelden\n");
    TestEnv::WriteFile(dir + QStringLiteral("/nologin.conf"),
                       "[Security]\nDefaultDatabasePassword=kennwort\nSettingsFileCipherKey=Ein Schluessel\n");
    // A key with nothing after the equals sign counts as missing. The login password is absent as
    // well, yet the database password is the one expected in the message.
    TestEnv::WriteFile(dir + QStringLiteral("/empty.conf"),
                       "[Security]\nDefaultDatabasePassword=\nSettingsFileCipherKey=Ein Schluessel\n");
    TestEnv::WriteFile(dir + QStringLiteral("/wrongsection.conf"),
                       "[Other]\nDefaultDatabasePassword=kennwort\nSettingsFileCipherKey=Ein Schluessel\n");

    TProgramConfig config;
    // Loaded first so that each failure below has earlier contents it could spoil.
    config.Load(dir + QStringLiteral("/good.conf"));

    const struct
    {
        const char *file;
        const char *messagePart;
    } cases[] = {
        {"/missing.conf", "fehlt."},
        {"/nokey.conf", "fehlt der Wert \"SettingsFileCipherKey\""},
        {"/empty.conf", "fehlt der Wert \"DefaultDatabasePassword\""},
        {"/nologin.conf", "fehlt der Wert \"DefaultLoginPassword\""},
        {"/wrongsection.conf", "fehlt der Wert"},
        {"", "fehlt."}, // the folder itself
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = dir + QString::fromLatin1(c.file);
        const QString message = TestEnv::ExceptionText([&] { config.Load(path); });
        // There are two openings: the first for a file that is missing, the second for a file that
        // lacks a value. Both quote the full path.
        EXPECT_TRUE(message.startsWith(QStringLiteral("Die Programmkonfiguration \"%1\"").arg(path))
                    || message.startsWith(QStringLiteral("In der Programmkonfiguration \"%1\"").arg(path)))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.messagePart))) << message.toStdString();
        // A failed load keeps what was loaded before.
        EXPECT_EQ(config.FileName(), dir + QStringLiteral("/good.conf"));
        // The file name alone would not show a half-finished load, so a value is checked too.
        EXPECT_EQ(config.DefaultDatabasePassword(), QStringLiteral("kennwort"));
    }

    const QString message = TestEnv::ExceptionText(
        [&] { config.LoadFirst({dir + QStringLiteral("/x.conf"), dir + QStringLiteral("/y.conf")}); });
    // One arg call fills both places of %1. The message gives the bare file name first and then
    // every path tried, in the order of the list.
    EXPECT_EQ(message, QStringLiteral("Die Programmkonfiguration \"kolvarendaten.conf\" fehlt. Gesucht wurde: %1/x.conf, %1/y.conf.")
                           .arg(dir));
}

} // namespace
