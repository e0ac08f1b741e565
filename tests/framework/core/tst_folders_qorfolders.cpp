/*
 * Checks which folders the framework hands out for its data and how a window's rectangle is kept
 * in the registry. The folder functions depend on the process-wide ProgramDirName and
 * DataDirOverride, which the fixture sets and clears, and the expected paths come from
 * XDG_DATA_HOME and XDG_CONFIG_HOME. The bounds tests need no fixture: they take a new registry
 * key for each case, because stored values outlive the test that wrote them. Some go through
 * SaveFormBounds and LoadFormBounds, others write or read the stored value directly to pin down
 * its format.
 */
#include "framework/core/qorfolders.h"

#include "platform/vcl/exception.h"
#include "platform/vcl/tregistry.h"
#include "tests/support/exceptiontext.h"
#include "tests/support/testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QtEndian>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Sets the process-wide folder names for one test and clears them after it.
class Folders : public ::testing::Test
{
protected:
    void SetUp() override { ProgramDirName = QStringLiteral("QOR-Kolvarendaten"); }
    void TearDown() override
    {
        ProgramDirName.clear();
        DataDirOverride.clear();
    }
};

QString DataHome()
{
    return qEnvironmentVariable("XDG_DATA_HOME");
}

QString ConfigHome()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME");
}

// The counter makes the key different on each call in this process, for example Formular1\TfrmMain
// and then Formular2\TfrmMain, so no case finds the bounds of another.
QString UniqueKey(const char *form)
{
    static int counter = 0;
    return QStringLiteral("Software\\QOR-Software\\QOR-Kolvarendaten\\Formular%1\\%2")
        .arg(++counter)
        .arg(QLatin1String(form));
}

// Builds the stored form of a rectangle: four 32-bit numbers, lowest byte first. An edge of 310
// becomes 36 01 00 00. The array may start uninitialized because the loop fills all 16 bytes.
QByteArray Edges(qint32 left, qint32 top, qint32 right, qint32 bottom)
{
    QByteArray data(16, Qt::Uninitialized);
    const qint32 edges[4] = {left, top, right, bottom};
    for (int i = 0; i < 4; ++i)
        qToLittleEndian(edges[i], data.data() + 4 * i);
    return data;
}

} // namespace

TEST_F(Folders, CompanyAndProgramDataDirsAreCreated)
{
    const QString company = DataHome() + QStringLiteral("/QOR-Software/");
    EXPECT_EQ(GetCommonAppDataDir(), company);
    EXPECT_EQ(GetCompanyDataDir(), company);
    EXPECT_EQ(GetProgramDataDir(), company + QStringLiteral("QOR-Kolvarendaten/"));
    // Asking for the path has already made the folder; no separate call is needed.
    EXPECT_TRUE(QFileInfo(company + QStringLiteral("QOR-Kolvarendaten")).isDir());
    // The default is returned only when the folder cannot be had.
    EXPECT_EQ(GetCompanyDataDirDef(QStringLiteral("/x/")), company);
}

TEST_F(Folders, DataDirOverrideIsCreatedAndGetsASlash)
{
    // Neither "eigene" nor "Daten" exists yet, so both levels have to be made.
    const QString dir = TestEnv::NewDir() + QStringLiteral("/eigene/Daten");
    DataDirOverride = dir;
    EXPECT_EQ(GetCompanyDataDir(), dir + QLatin1Char('/'));
    EXPECT_TRUE(QFileInfo(dir).isDir());
    // A slash that is already there must not be doubled.
    DataDirOverride = dir + QLatin1Char('/');
    EXPECT_EQ(GetCompanyDataDir(), dir + QLatin1Char('/'));
}

TEST_F(Folders, FolderThatCannotBeCreated)
{
    // Below a plain file no folder can be made, not even by root.
    const QString file = TestEnv::NewDir() + QStringLiteral("/datei");
    TestEnv::WriteFile(file, "x");
    DataDirOverride = file + QStringLiteral("/Daten/");
    const QString error = TestEnv::ExceptionText([&] { GetCompanyDataDir(); });
    // The company data folder is named without its trailing slash.
    EXPECT_EQ(error, QStringLiteral("Das Verzeichnis %1/Daten konnte nicht angelegt werden.").arg(file));
    // The Def variant turns the failure into its default instead of throwing.
    EXPECT_EQ(GetCompanyDataDirDef(QStringLiteral("/ersatz/")), QStringLiteral("/ersatz/"));
    // The program folder lies below the company folder, so the failure of the latter comes
    // through.
    EXPECT_THROW(GetProgramDataDir(), Exception);
}

TEST_F(Folders, ProgramDataDirThatCannotBeCreatedIsNamedWithItsSlash)
{
    const QString company = TestEnv::NewDir();
    DataDirOverride = company;
    // The company folder can be used this time; only the place of the program folder is taken by a
    // plain file.
    TestEnv::WriteFile(company + QStringLiteral("/QOR-Kolvarendaten"), "a file in the way");
    const QString error = TestEnv::ExceptionText([&] { GetProgramDataDir(); });
    EXPECT_EQ(error,
              QStringLiteral("Das Verzeichnis %1/QOR-Kolvarendaten/ konnte nicht angelegt werden.").arg(company));
}

TEST_F(Folders, UserFolders)
{
    const QString company = ConfigHome() + QStringLiteral("/QOR-Software/");
    const QString program = company + QStringLiteral("QOR-Kolvarendaten/");
    // Without this, a folder left by an earlier run would make the check further down fail that
    // the call does not create it.
    QDir(program).removeRecursively();
    EXPECT_EQ(GetUserCompanyDir(), company);
    EXPECT_TRUE(QFileInfo(company).isDir());
    EXPECT_EQ(GetUserProgramDir(), program);
    // Unlike the company folder, the user's program folder is only named and not made; whoever
    // writes into it must create it first.
    EXPECT_FALSE(QFileInfo::exists(program));
    EXPECT_EQ(GetUserProgramDirDef(QStringLiteral("/x/")), program);
}

TEST_F(Folders, SpecialFoldersAndAppPath)
{
    EXPECT_EQ(GetSpecialFolderPath(TKnownFolder::CommonAppData), DataHome() + QLatin1Char('/'));
    // QDir::tempPath gives no trailing slash, but callers append file names directly to the
    // framework's paths.
    EXPECT_EQ(GetSpecialFolderPath(TKnownFolder::Temp), QDir::tempPath() + QLatin1Char('/'));
    EXPECT_EQ(GetAppPath(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
}

// ---- Form bounds ----------------------------------------------------------------

TEST(FormBounds, RoundTripKeepsTheRectangle)
{
    // Positions left of or above the origin occur with several monitors. In the last case the
    // right edge is x plus 100, exactly the largest 32-bit number; one pixel more could not be
    // stored.
    const QRect cases[] = {
        QRect(10, 20, 300, 200),
        QRect(-1920, -5, 1, 1),
        QRect(0, 0, 0, 0),
        QRect(std::numeric_limits<int>::max() - 100, 0, 100, 50),
    };
    for (const QRect &r : cases) {
        SCOPED_TRACE(QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString());
        const QString key = UniqueKey("TfrmMain");
        ASSERT_TRUE(SaveFormBounds(key, r));
        // The start values differ from all cases, so a load that leaves the variable alone is
        // noticed.
        QRect loaded(1, 2, 3, 4);
        ASSERT_TRUE(LoadFormBounds(key, loaded));
        EXPECT_EQ(loaded, r);
    }
}

TEST(FormBounds, StoredAsSixteenBytesWithExclusiveRightAndBottom)
{
    const QString key = UniqueKey("TfrmMain");
    ASSERT_TRUE(SaveFormBounds(key, QRect(10, 20, 300, 200)));
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(key));
    // The right edge is 10 + 300 = 310 and the bottom edge 20 + 200 = 220.
    EXPECT_EQ(registry.ReadBinaryData(QStringLiteral("Bounds")), Edges(10, 20, 310, 220));
    // The user's registry file of the organisation.
    EXPECT_TRUE(QFileInfo::exists(ConfigHome() + QStringLiteral("/QOR-Software.conf")));
}

TEST(FormBounds, WindowsEdgesGiveTheSameRectangle)
{
    const QString key = UniqueKey("TfrmMain");
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(key, true));
        // The width is 1928 + 8 = 1936 and the height 1048 + 8 = 1056. A maximized window with
        // negative edges must be taken as it is.
        registry.WriteBinaryData(QStringLiteral("Bounds"), Edges(-8, -8, 1928, 1048));
    }
    QRect r;
    ASSERT_TRUE(LoadFormBounds(key, r));
    EXPECT_EQ(r, QRect(-8, -8, 1936, 1056));
    // QRect::right is x + width - 1, one less than the stored edge. Code that saves right() or
    // bottom() directly would shrink the window by a pixel each time.
    EXPECT_EQ(r.right(), 1927);
}

// Both the type and the length must fit. The string has 16 characters and the integer has the
// value 16, yet neither is accepted as 16 bytes of binary data.
TEST(FormBounds, AnythingButSixteenBinaryBytesCountsAsNotStored)
{
    const struct
    {
        const char *what;
        void (*write)(TRegistry &);
    } cases[] = {
        {"8 bytes", [](TRegistry &r) { r.WriteBinaryData(QStringLiteral("Bounds"), Edges(1, 2, 3, 4).left(8)); }},
        {"17 bytes", [](TRegistry &r) { r.WriteBinaryData(QStringLiteral("Bounds"), Edges(1, 2, 3, 4) + '\0'); }},
        {"integer", [](TRegistry &r) { r.WriteInteger(QStringLiteral("Bounds"), 16); }},
        {"string", [](TRegistry &r) { r.WriteString(QStringLiteral("Bounds"), QStringLiteral("0123456789abcdef")); }},
        {"no value", [](TRegistry &r) { r.WriteString(QStringLiteral("Other"), QStringLiteral("x")); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString key = UniqueKey("TfrmMain");
        {
            TRegistry registry;
            ASSERT_TRUE(registry.OpenKey(key, true));
            c.write(registry);
        }
        QRect r(1, 2, 3, 4);
        EXPECT_FALSE(LoadFormBounds(key, r));
        // A failed load sets the rectangle to zero, so a caller that wants to keep its default
        // bounds must hold them in another variable.
        EXPECT_EQ(r, QRect(0, 0, 0, 0));
    }
}

TEST(FormBounds, MissingKey)
{
    QRect r(1, 2, 3, 4);
    EXPECT_FALSE(LoadFormBounds(UniqueKey("TfrmNie"), r));
    EXPECT_EQ(r, QRect(0, 0, 0, 0));
}

TEST(FormBounds, DamagedValueCountsAsNotStored)
{
    const QString key = UniqueKey("TfrmMain");
    {
        // Opens the user's store of the organisation directly, because the text written here could
        // not come from WriteBinaryData. The end of the block destroys the object, which writes
        // the file before the load.
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("QOR-Software"));
        // QSettings separates groups by slashes, registry keys by backslashes. The value has the
        // right length of 16 pairs, and only its very last digit is wrong.
        store.setValue(QString(key).replace(QLatin1Char('\\'), QLatin1Char('/')) + QStringLiteral("/Bounds"),
                       QStringLiteral("hex:0a0b0c0d0e0f0a0b0c0d0e0f0a0b0c0g"));
    }
    QRect r;
    EXPECT_FALSE(LoadFormBounds(key, r));
}
