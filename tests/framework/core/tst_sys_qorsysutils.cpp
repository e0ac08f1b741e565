/*
 * Checks the framework's helpers around the operating system and the database client: connection
 * strings, SQL literals, child processes, file rotation, temporary folders, file associations and
 * version data. Each test works on real files below folders from TestEnv::NewDir and starts real
 * processes through /bin/sh. State of the whole process, such as environment variables and the
 * application version, is changed by ScopedEnv or a fixture and put back afterwards. The expected
 * messages and paths are compared in full, so changing a text or a naming scheme means changing it
 * here too.
 */
#include "framework/core/qorsysutils.h"

#include "platform/ibx/eiberror.h"
#include "platform/vcl/exception.h"
#include "tests/support/exceptiontext.h"
#include "tests/support/testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets an environment variable for the length of a test.
class ScopedEnv
{
public:
    // The old state is read in the initializer list, before the body overwrites the variable. The
    // name is kept as a pointer and must outlive the object; the callers pass string literals.
    ScopedEnv(const char *name, const QString &value)
        : FName(name), FWasSet(qEnvironmentVariableIsSet(name)), FOld(qgetenv(name))
    {
        qputenv(name, value.toLocal8Bit());
    }
    // Objects for the same variable can be nested, because each one restores what it found and the
    // inner one is destroyed first.
    ~ScopedEnv()
    {
        if (FWasSet)
            qputenv(FName, FOld);
        else
            qunsetenv(FName);
    }

private:
    const char *FName;
    // Needed beside the old value, since qgetenv returns an empty array both for an unset and for
    // an empty variable.
    bool FWasSet;
    QByteArray FOld;
};

// The expected name of the work folder, which carries the effective user id so that users sharing
// a temp folder do not collide: /tmp gives /tmp/kvr-1000 for user 1000. It has no trailing slash,
// because a link is created under this name too.
QString PrivateWorkDirName(const QString &temp)
{
    return temp + QStringLiteral("/kvr-") + QString::number(::geteuid());
}

// Writes the script first and then sets the rights, as a newly written file is not executable.
void MakeExecutable(const QString &path, const QByteArray &script)
{
    TestEnv::WriteFile(path, script);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

// ---- Connection strings ----------------------------------------------------

TEST(SysUtils, SplitConnectionString)
{
    // A single letter before a colon is a drive and not a server, so "C:\Daten\x.fdb" is local
    // while "server:C:\Daten\x.fdb" is split at its first colon. An @ means SPX and two leading
    // backslashes a named pipe. A port such as /3051 stays part of the server name.
    const struct
    {
        const char *name;
        quint8 protocol;
        const char *server;
        const char *path;
    } cases[] = {
        {"server:C:\\Daten\\x.fdb", ProtocolTCP, "server", "C:\\Daten\\x.fdb"},
        {"C:\\Daten\\x.fdb", ProtocolLocal, "", "C:\\Daten\\x.fdb"},
        {"srv@C:\\x.fdb", ProtocolSPX, "srv", "C:\\x.fdb"},
        {"\\\\srv\\C:\\x.fdb", ProtocolNamedPipe, "srv", "C:\\x.fdb"},
        {"dbhost:/srv/daten/kvr.fdb", ProtocolTCP, "dbhost", "/srv/daten/kvr.fdb"},
        {"dbhost/3051:/srv/daten/kvr.fdb", ProtocolTCP, "dbhost/3051", "/srv/daten/kvr.fdb"},
        {"/home/lohn/Daten/kvr.fdb", ProtocolLocal, "", "/home/lohn/Daten/kvr.fdb"},
        {"", ProtocolLocal, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // These start values occur in no result, so all three outputs must be set, even for an
        // empty name.
        quint8 protocol = 99;
        QString server = QStringLiteral("old"), path = QStringLiteral("old");
        SplitConnectionString(QString::fromUtf8(c.name), protocol, server, path);
        EXPECT_EQ(protocol, c.protocol);
        EXPECT_EQ(server, QString::fromUtf8(c.server));
        EXPECT_EQ(path, QString::fromUtf8(c.path));
        // Building it again gives the name back, for every protocol.
        EXPECT_EQ(BuildConnectionString(protocol, server, path), QString::fromUtf8(c.name));
    }
}

TEST(SysUtils, NamedPipeWithoutPathThrows)
{
    quint8 protocol = 0;
    QString server, path;
    // Two backslashes announce a server followed by a path. Without the second part there is
    // nothing sensible to return, so the function throws instead of giving a local name.
    EXPECT_THROW(SplitConnectionString(QStringLiteral("\\\\srv"), protocol, server, path), EIBClientError);
}

TEST(SysUtils, BuildConnectionStringOfUnknownProtocolIsEmpty)
{
    // The number 4 belongs to none of the protocols the function can build; it answers with empty
    // text and no exception, so the caller has to check for that.
    EXPECT_EQ(BuildConnectionString(4, QStringLiteral("srv"), QStringLiteral("/x.fdb")), QString());
}

// The file name begins after the last slash or backslash, whatever system the server runs on. With
// neither of them, as in "dbhost:kvr", the server part is still taken off.
TEST(SysUtils, ExtractDatabaseFileName)
{
    EXPECT_EQ(ExtractDatabaseFileName(QStringLiteral("dbhost:/srv/daten/kvr.fdb")), QStringLiteral("kvr.fdb"));
    EXPECT_EQ(ExtractDatabaseFileName(QStringLiteral("server:C:\\Daten\\x.fdb")), QStringLiteral("x.fdb"));
    EXPECT_EQ(ExtractDatabaseFileName(QStringLiteral("dbhost:kvr")), QStringLiteral("kvr"));
    EXPECT_EQ(ExtractDatabaseFileName(QStringLiteral("kvr.fdb")), QStringLiteral("kvr.fdb"));
}

// ---- SQL literals and client time ------------------------------------------

TEST(SysUtils, SqlLiteralsCarryThreeMillisecondDigits)
{
    // Five milliseconds must be written as .005, because .5 would mean 500 milliseconds to the
    // database.
    const QDateTime d(QDate(2024, 3, 1), QTime(10, 5, 7, 5));
    EXPECT_EQ(SQLDate(d.date()), QStringLiteral("CAST('2024-03-01' AS DATE)"));
    EXPECT_EQ(SQLTime(d.time()), QStringLiteral("CAST('10:05:07.005' AS TIME)"));
    EXPECT_EQ(SQLTimeStamp(d), QStringLiteral("CAST('2024-03-01 10:05:07.005' AS TIMESTAMP)"));
    EXPECT_EQ(SQLTime(QTime(23, 59, 59, 999)), QStringLiteral("CAST('23:59:59.999' AS TIME)"));
}

TEST(SysUtils, IscTimeToDateTime)
{
    // The fields count as in the C struct tm: years from 1900 and months from 0. So 124, 1 and 29
    // mean 29 February 2024, which exists only because that is a leap year.
    TIscTime t;
    t.tm_year = 124;
    t.tm_mon = 1;
    t.tm_mday = 29;
    t.tm_hour = 23;
    t.tm_min = 59;
    t.tm_sec = 58;
    EXPECT_EQ(IscTimeToDateTime(t), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)));

    t.tm_year = -100; // 1800, before the day count's zero
    t.tm_mon = 0;
    t.tm_mday = 1;
    // The year is 1900 - 100 = 1800. The time fields keep their values from above.
    EXPECT_EQ(IscTimeToDateTime(t), QDateTime(QDate(1800, 1, 1), QTime(23, 59, 58)));
}

TEST(SysUtils, IscTimeToDateTimeRefusesInvalidValues)
{
    const struct
    {
        const char *what;
        // The initializers run from the seconds up to the year: second, minute, hour, day, month,
        // year.
        TIscTime t;
    } cases[] = {
        {"29 February 2023", {0, 0, 0, 29, 1, 123}},
        {"month 12", {0, 0, 0, 1, 12, 124}},
        {"hour 24", {0, 0, 24, 1, 0, 124}},
        {"second 60", {60, 0, 0, 1, 0, 124}},
        {"year 0", {0, 0, 0, 1, 0, -1900}},
        {"year 10000", {0, 0, 0, 1, 0, 8100}},
        {"day 0", {0, 0, 0, 0, 0, 124}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Values out of range are refused and not carried over, as mktime would do with 29
        // February 2023. Years are accepted from 1 to 9999; 8100 is the year 10000 and already too
        // late.
        EXPECT_EQ(TestEnv::ExceptionText<EIBClientError>([&] { IscTimeToDateTime(c.t); }),
                  QStringLiteral("Ungültige Datenkonvertierung"));
    }
}

// ---- Processes and error texts -----------------------------------------------

TEST(SysUtils, RunAndWaitGivesTheExitCodeAndTheProcessId)
{
    int exitCode = -1;
    qint64 startedId = 0;
    int calls = 0;
    // The shell ends with a code other than 0 to show that a true result means only that the
    // program ran. Success of the program itself has to be read from exitCode.
    EXPECT_TRUE(RunAndWait(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 3")}, exitCode, 3,
                           [&](qint64 id) {
                               startedId = id;
                               ++calls;
                           }));
    EXPECT_EQ(exitCode, 3);
    // The callback comes once per run and gets the id of the child.
    EXPECT_EQ(calls, 1);
    EXPECT_GT(startedId, 0);
}

TEST(SysUtils, RunAndWaitPassesTheEnvironmentToTheChild)
{
    const QString out = TestEnv::NewDir() + QStringLiteral("/env.txt");
    QProcessEnvironment env;
    env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    // The blank shows that the value arrives as a whole.
    env.insert(QStringLiteral("ISC_PASSWORD"), QStringLiteral("pass word"));
    int exitCode = -1;
    // With sh -c, the argument after the script becomes $0 and the next one $1. The output path
    // thus reaches the script as a parameter and needs no quoting inside its text.
    ASSERT_TRUE(RunAndWait(QStringLiteral("/bin/sh"),
                           {QStringLiteral("-c"), QStringLiteral("printf '%s|%s' \"$ISC_USER\" \"$ISC_PASSWORD\" > \"$1\""),
                            QStringLiteral("sh"), out},
                           exitCode, 3, {}, &env));
    // Comes before the content check, so a failing script is not mistaken for a wrong environment.
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(TestEnv::ReadFile(out), QByteArray("SYSDBA|pass word"));
}

TEST(SysUtils, RunAndWaitOfMissingProgram)
{
    // If the program cannot be started, exitCode keeps its old value and the callback is not
    // called. Callers must look at the return value before they use the code.
    int exitCode = 7;
    bool started = false;
    EXPECT_FALSE(RunAndWait(TestEnv::NewDir() + QStringLiteral("/missing"), {}, exitCode, 0,
                            [&](qint64) { started = true; }));
    EXPECT_FALSE(started);
    EXPECT_EQ(exitCode, 7);

    qint64 processId = 99;
    EXPECT_FALSE(StartProcess(TestEnv::NewDir() + QStringLiteral("/missing"), {}, 0, processId));
    // StartProcess, by contrast, does overwrite its output: 0 stands for no process.
    EXPECT_EQ(processId, 0);
}

TEST(SysUtils, SysErrorText)
{
    EXPECT_EQ(SysErrorText(0), QString());
    EXPECT_FALSE(SysErrorText(ENOENT).isEmpty());
    // Set right before the call, because other library calls may change errno. For the same
    // reason, callers should fetch LastErrorText directly after the failure.
    errno = EACCES;
    EXPECT_EQ(LastErrorText(), SysErrorText(EACCES));
}

// ---- Files and folders --------------------------------------------------------

TEST(SysUtils, RotateFileKeepsCountCopies)
{
    const QString dir = TestEnv::NewDir() + QLatin1Char('/');
    // Each file contains its own name, so after the rotation the content tells where it came from.
    for (const char *name : {"log.txt", "log1.txt", "log2.txt", "log3.txt"})
        TestEnv::WriteFile(dir + QLatin1String(name), name);
    // Each copy moves up by one number and log.txt becomes log1.txt. The former log3.txt drops
    // out, as three copies are the limit.
    RotateFile(dir + QStringLiteral("log.txt"), 3);
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("log.txt")));
    EXPECT_EQ(TestEnv::ReadFile(dir + QStringLiteral("log1.txt")), QByteArray("log.txt"));
    EXPECT_EQ(TestEnv::ReadFile(dir + QStringLiteral("log2.txt")), QByteArray("log1.txt"));
    EXPECT_EQ(TestEnv::ReadFile(dir + QStringLiteral("log3.txt")), QByteArray("log2.txt"));
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("log4.txt")));
}

TEST(SysUtils, RotateFileWithCountZeroStillKeepsOneCopy)
{
    const QString dir = TestEnv::NewDir() + QLatin1Char('/');
    TestEnv::WriteFile(dir + QStringLiteral("log.txt"), "new");
    TestEnv::WriteFile(dir + QStringLiteral("log1.txt"), "old");
    // A count of 0 does not mean deleting the file without a copy: it acts like 1, and the new
    // content replaces the old log1.txt.
    RotateFile(dir + QStringLiteral("log.txt"), 0);
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("log.txt")));
    EXPECT_EQ(TestEnv::ReadFile(dir + QStringLiteral("log1.txt")), QByteArray("new"));
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("log2.txt")));
}

TEST(SysUtils, RotateFileWithoutExtensionAndWithGaps)
{
    // The folder name has a dot and the file name has none. The number must go to the end of the
    // file name and not before the dot in the folder.
    const QString dir = TestEnv::NewDir() + QStringLiteral("/a.d/");
    TestEnv::WriteFile(dir + QStringLiteral("update"), "new");
    TestEnv::WriteFile(dir + QStringLiteral("update2"), "older");
    RotateFile(dir + QStringLiteral("update"), 3);
    EXPECT_EQ(TestEnv::ReadFile(dir + QStringLiteral("update1")), QByteArray("new"));
    // Since update1 was missing, its place was free and update2 had no reason to move. Shifting
    // goes only as far as the first gap.
    EXPECT_EQ(TestEnv::ReadFile(dir + QStringLiteral("update2")), QByteArray("older"));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), 2);
}

TEST(SysUtils, SamePathAndPathStartsWith)
{
    // Paths are compared after cleaning: a trailing slash, double slashes and ".." make no
    // difference, but capitals do. A prefix must end at a folder boundary, so "/datenX/a" does not
    // lie in "/daten". An empty folder counts as the start of "/x".
    const struct
    {
        const char *path;
        const char *dir;
        bool same;
        bool startsWith;
    } cases[] = {
        {"/daten", "/daten/", true, true},
        {"/daten//sub/../", "/daten", true, true},
        {"/Daten", "/daten", false, false},
        {"/daten/x", "/daten", false, true},
        {"/daten/x/y.fbk", "/daten/", false, true},
        {"/datenX/a", "/daten", false, false},
        {"/daten", "/daten/x", false, false},
        {"/x", "", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.path) + " | " + c.dir);
        EXPECT_EQ(SamePath(QString::fromUtf8(c.path), QString::fromUtf8(c.dir)), c.same);
        EXPECT_EQ(PathStartsWith(QString::fromUtf8(c.path), QString::fromUtf8(c.dir)), c.startsWith);
    }
}

TEST(SysUtils, GetTempDirEndsWithSlash)
{
    EXPECT_EQ(GetTempDir(), QDir::tempPath() + QLatin1Char('/'));
}

// Points the temp folder of the process to a fresh folder, so the tests neither meet nor leave
// anything in the real one.
class SysUtilsWorkDir : public ::testing::Test
{
protected:
    QString FTemp = TestEnv::NewDir(QStringLiteral("tmp"));
    // Must stay below FTemp: members are initialized in the order of their declaration, and this
    // one uses the path. On destruction TMPDIR is restored first.
    ScopedEnv FTmpDir{"TMPDIR", FTemp};
};

TEST_F(SysUtilsWorkDir, PrivateWorkDirIsCreatedWithMode0700)
{
    const QString work = GetPrivateWorkDir();
    EXPECT_EQ(work, PrivateWorkDirName(FTemp) + QLatin1Char('/'));
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(work).constData(), &info), 0);
    // The mask keeps the set-id and sticky bits too, so the rights must be exactly 0700 and not
    // merely contain them.
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    // A folder left with looser rights is made private again.
    ::chmod(QFile::encodeName(work).constData(), 0755);
    // The second call finds the folder with mode 0755. It belongs to the same user, so it is
    // corrected and used, not refused.
    EXPECT_EQ(GetPrivateWorkDir(), work);
    ASSERT_EQ(::lstat(QFile::encodeName(work).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
}

TEST_F(SysUtilsWorkDir, CreateUniqueTempDirSkipsExistingNames)
{
    const QString work = PrivateWorkDirName(FTemp);
    // With qor0 and qor1 taken, the first free name is qor2. An existing folder is not reused even
    // when it is empty, since it may belong to another running task.
    QDir().mkpath(work + QStringLiteral("/qor0"));
    QDir().mkpath(work + QStringLiteral("/qor1"));
    const QString created = CreateUniqueTempDir();
    EXPECT_EQ(created, work + QStringLiteral("/qor2/"));
    EXPECT_TRUE(QFileInfo(created).isDir());
    // In Qt's permission flags the last two hex digits are those of group and others; none of
    // these bits may be set.
    EXPECT_EQ(QFile::permissions(created) & 0x0077, QFileDevice::Permissions());
    // The folder from the first call now exists and is skipped in turn.
    EXPECT_EQ(CreateUniqueTempDir(), work + QStringLiteral("/qor3/"));
}

TEST_F(SysUtilsWorkDir, WorkDirThatIsALinkIsRefused)
{
    const QString elsewhere = TestEnv::NewDir(QStringLiteral("elsewhere"));
    // The link leads to a folder of the same user, which would pass a check of owner and rights.
    // The link itself is the reason for the refusal, so the check must not follow it.
    ASSERT_TRUE(QFile::link(elsewhere, PrivateWorkDirName(FTemp)));
    EXPECT_THROW(CreateUniqueTempDir(), Exception);
    // Nothing may have been created through the link before the exception.
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
}

TEST_F(SysUtilsWorkDir, WorkDirOfAnotherUserIsRefused)
{
    // Only root can give a folder away; for other users the situation cannot be set up, so the
    // test is skipped and not failed.
    if (::geteuid() != 0)
        GTEST_SKIP() << "handing a folder to another user needs root";
    const QString work = PrivateWorkDirName(FTemp);
    ASSERT_TRUE(QDir().mkpath(work));
    // The id only has to differ from the effective user of the test, which is 0 at this point.
    ASSERT_EQ(::chown(QFile::encodeName(work).constData(), 65534, 65534), 0);
    EXPECT_THROW(GetPrivateWorkDir(), Exception);
}

TEST_F(SysUtilsWorkDir, CreateUniqueTempDirGivesUpAfterElevenFailures)
{
    // The work folder's name is as long as a path may be, so no folder can
    // be made in it, not even by root.
    QString temp = FTemp;
    // Leaves room for the work folder's own name, so that its path comes to 4092 characters. Linux
    // allows 4095 bytes plus the closing zero: the folder itself still fits, but with "/qor0" the
    // path has 4097 and is too long.
    const int room = 4092 - int(PrivateWorkDirName(QString()).size());
    // The length is spread over several levels, because a single folder name may have only 255
    // bytes. Each step takes up to 200 letters and one slash and stops exactly at the limit.
    while (temp.size() < room)
        temp += QLatin1Char('/') + QString(std::min<qsizetype>(200, room - temp.size() - 1), QLatin1Char('d'));
    ASSERT_TRUE(QDir().mkpath(temp));
    // Lies inside the lifetime of the fixture's object and is undone before it.
    ScopedEnv tmpDir("TMPDIR", temp);
    const QString work = GetPrivateWorkDir();
    const QString error = TestEnv::ExceptionText([&] { CreateUniqueTempDir(); });
    // The tries run from qor0 to qor10, which makes eleven, and the message names the last folder
    // with its system error.
    EXPECT_EQ(error, QStringLiteral("Fehler bei Ordner \"%1qor10/\" erzeugen: %2")
                             .arg(work, SysErrorText(ENAMETOOLONG)));
}

TEST(SysUtils, DeleteDirectoryTreeStaysInsideTheTree)
{
    const QString root = TestEnv::NewDir();
    const QString outside = root + QStringLiteral("/outside");
    TestEnv::WriteFile(outside + QStringLiteral("/keep.txt"), "keep");
    const QString tree = root + QStringLiteral("/tree");
    TestEnv::WriteFile(tree + QStringLiteral("/sub/a.txt"), "a");
    // A listing without hidden entries would miss this file, and the folder could then not be
    // removed.
    TestEnv::WriteFile(tree + QStringLiteral("/.hidden"), "h");
    // The link inside the tree leads out of it. Deleting must remove the link as an entry and not
    // descend into its target.
    ASSERT_TRUE(QFile::link(outside, tree + QStringLiteral("/sub/link")));

    EXPECT_TRUE(DeleteDirectoryTree(tree + QLatin1Char('/')));
    EXPECT_FALSE(QFileInfo::exists(tree));
    EXPECT_EQ(TestEnv::ReadFile(outside + QStringLiteral("/keep.txt")), QByteArray("keep"));
}

TEST(SysUtils, DeleteDirectoryTreeOfALinkRemovesOnlyTheLink)
{
    const QString root = TestEnv::NewDir();
    TestEnv::WriteFile(root + QStringLiteral("/target/keep.txt"), "keep");
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/target"), root + QStringLiteral("/link")));
    // The same rule at the top level: if the given path is itself a link, the folder behind it
    // stays.
    EXPECT_TRUE(DeleteDirectoryTree(root + QStringLiteral("/link")));
    // Asks about the link itself. QFileInfo::exists would follow it and also say no for a link
    // whose target is gone.
    EXPECT_FALSE(QFileInfo(root + QStringLiteral("/link")).isSymLink());
    EXPECT_EQ(TestEnv::ReadFile(root + QStringLiteral("/target/keep.txt")), QByteArray("keep"));
}

// The result says whether the tree is gone afterwards, so a missing folder is a success. The empty
// path must not be taken for the current folder.
TEST(SysUtils, DeleteDirectoryTreeOfNothing)
{
    EXPECT_TRUE(DeleteDirectoryTree(QString()));
    EXPECT_TRUE(DeleteDirectoryTree(TestEnv::NewDir() + QStringLiteral("/missing")));
}

TEST(SysUtils, GetAssociatedExeAsksTheDesktop)
{
    const QString bin = TestEnv::NewDir(QStringLiteral("bin"));
    // The stand-in answers only for PDF, as a desktop without a default for
    // the other types would.
    MakeExecutable(bin + QStringLiteral("/xdg-mime"),
                   "#!/bin/sh\n[ \"$1 $2 $3\" = 'query default application/pdf' ] && echo kvrtest-reader.desktop\n"
                   "exit 0\n");
    // Placed in front of the search path, the script is found before an installed xdg-mime.
    ScopedEnv path("PATH", bin + QLatin1Char(':') + qEnvironmentVariable("PATH"));
    const QString desktopFile = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation)
                                + QStringLiteral("/kvrtest-reader.desktop");
    // xdg-mime answers with a mere file name. The entry has to exist in the user's applications
    // folder so that the name can be turned into the full path expected below.
    TestEnv::WriteFile(desktopFile, "[Desktop Entry]\nType=Application\nName=Reader\nExec=reader %f\n");

    EXPECT_EQ(GetAssociatedExe(QStringLiteral(".pdf")), desktopFile);
    // Only the extension counts, so a whole path works too and the file need not exist.
    EXPECT_EQ(GetAssociatedExe(QStringLiteral("/nirgends/Handbuch.pdf")), desktopFile);
    // The script ends with 0 but prints nothing; an empty answer means no program and is no error.
    EXPECT_EQ(GetAssociatedExe(QStringLiteral(".png")), QString());
}

TEST(SysUtils, GetAssociatedExeWithoutXdgMime)
{
    // The search path holds just an empty folder, so xdg-mime cannot be started. The result is the
    // same as for a type without a program.
    ScopedEnv path("PATH", TestEnv::NewDir(QStringLiteral("emptybin")));
    EXPECT_EQ(GetAssociatedExe(QStringLiteral(".pdf")), QString());
}

// ---- Version ------------------------------------------------------------------

TEST(SysUtils, FormatFileVersionDropsTrailingZeroParts)
{
    const struct
    {
        quint16 major, minor, release, build;
        quint8 parts;
        const char *text;
    } cases[] = {
        {2, 0, 0, 0, 4, "2"},     {2, 1, 0, 0, 4, "2.1"},   {2, 1, 0, 0, 1, "2"},
        {2, 0, 0, 7, 4, "2.0.0.7"}, {2, 0, 0, 7, 3, "2"},   {2, 0, 3, 0, 3, "2.0.3"},
        {2, 0, 3, 0, 2, "2"},     {4, 1, 2, 3, 4, "4.1.2.3"}, {4, 1, 2, 3, 2, "4.1"},
        {0, 0, 0, 0, 4, "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatFileVersion(c.major, c.minor, c.release, c.build, c.parts), QString::fromUtf8(c.text));
    }
}

// The version functions read the application version held by Qt for the whole process, so the
// tests set a known one and give back the old one.
class SysUtilsVersion : public ::testing::Test
{
protected:
    void SetUp() override { QCoreApplication::setApplicationVersion(QStringLiteral("4.0.2")); }
    void TearDown() override { QCoreApplication::setApplicationVersion(FOldVersion); }

    // Initialized when the fixture is constructed, which is before SetUp replaces the version.
    QString FOldVersion = QCoreApplication::applicationVersion();
};

TEST_F(SysUtilsVersion, TheProgramFileHasTheBuildsVersion)
{
    EXPECT_EQ(GetAppVersion(4), QStringLiteral("4.0.2"));
    // Two parts of 4.0.2 are 4.0, and the zero at the end is dropped.
    EXPECT_EQ(GetAppVersion(2), QStringLiteral("4"));
    TFixedFileInfo info;
    ASSERT_TRUE(GetFixedFileInfo(QCoreApplication::applicationFilePath(), info));
    // Each half packs two 16-bit parts, the more significant one on top: 4 and 0 give 0x00040000,
    // 2 and 0 give 0x00020000 below.
    EXPECT_EQ(info.FileVersionMS, 0x00040000u);
    EXPECT_EQ(info.FileVersionLS, 0x00020000u);
    // The version string always shows all four parts here, in contrast to GetAppVersion, which
    // shortens them.
    EXPECT_EQ(GetAppVersionInfoString(QStringLiteral("FileVersion")), QStringLiteral("4.0.2.0"));
    EXPECT_EQ(GetVersionInfoString(QCoreApplication::applicationFilePath(), QStringLiteral("ProductName")),
              QCoreApplication::applicationName());
}

TEST_F(SysUtilsVersion, OtherFilesHaveNoVersion)
{
    TFixedFileInfo info;
    // An existing program that is not the running one has no version data, and a missing file is
    // answered in the same way, with false or empty text and no exception.
    EXPECT_FALSE(GetFixedFileInfo(QStringLiteral("/bin/sh"), info));
    EXPECT_EQ(GetFileVersionText(QStringLiteral("/bin/sh"), 4), QString());
    EXPECT_EQ(GetVersionInfoString(QStringLiteral("/bin/sh"), QStringLiteral("ProductName")), QString());
    EXPECT_EQ(GetVersionInfoString(TestEnv::NewDir() + QStringLiteral("/missing"), QStringLiteral("FileVersion")),
              QString());
}

TEST_F(SysUtilsVersion, UnusableVersionTextGivesNoVersion)
{
    // A part must be a number that fits 16 bits: 70000 is above 65535. Text such as x, more than
    // four parts and an empty version are refused as a whole, so "4.x" does not become 4.
    for (const char *version : {"", "4.x", "70000.1", "1.2.3.4.5"}) {
        SCOPED_TRACE(version);
        QCoreApplication::setApplicationVersion(QString::fromUtf8(version));
        EXPECT_EQ(GetAppVersion(4), QString());
    }
}

TEST_F(SysUtilsVersion, GivenVersionStringsWin)
{
    // A string set this way is returned as given and needs no counterpart in Qt's application
    // data. A name without a value, such as Comments, gives empty text.
    SetAppVersionInfoString(QStringLiteral("LegalCopyright"), QStringLiteral("© QOR-Software"));
    EXPECT_EQ(GetAppVersionInfoString(QStringLiteral("LegalCopyright")), QStringLiteral("© QOR-Software"));
    EXPECT_EQ(GetAppVersionInfoString(QStringLiteral("Comments")), QString());
}
