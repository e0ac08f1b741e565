// The routines around the server's tools: output judging, tool folders and
// versions, work files and error reporting.

#include "framework/db/database/qoribtools.h"
#include "framework/core/qorsysutils.h"
#include "tests/support/scriptedmsgdlg.h"
#include "tests/support/testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets FIREBIRD for the lifetime of the object.
class FirebirdEnv
{
public:
    // The old value is read in the initialiser, before the body overwrites it.
    explicit FirebirdEnv(const QString &value)
        : FOld(GetFirebirdEnv())
    {
        SetFirebirdEnv(value);
    }
    // A variable that was not set before is removed again, since SetFirebirdEnv with an empty
    // value deletes it.
    ~FirebirdEnv() { SetFirebirdEnv(FOld); }

private:
    QString FOld;
};

// An executable shell script at Path.
void WriteScript(const QString &path, const QByteArray &body)
{
    // The shebang line is added here, so callers pass only the commands.
    TestEnv::WriteFile(path, "#!/bin/sh\n" + body);
    // Without the execute permission the script could not be started as a program.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

// Returns true for a failed run. The reasons are appended to the log without the gbak marker, and
// the verdict does not depend on whether there is a log.
TEST(ToolRoutines, ScanGbakOutputJudgesTheToolsMessages)
{
    struct Case
    {
        const char *name;
        const char *content; // null: no file
        bool failed;
        QStringList added;
    };
    // After "gbak: ERROR:" at most one blank is dropped: four blanks in the output leave three in
    // the log, and a text that follows directly stays whole. The closing "Exiting before
    // completion" line is reported too, although it lacks the word ERROR. A missing file counts as
    // a failure, because nothing proves that the backup worked.
    const Case cases[] = {
        {"clean run", "gbak:readied database x for backup\ngbak:closing file, committing, and finishing. 512 bytes written\n",
         false, {}},
        {"errors with and without blank",
         "gbak: ERROR:I/O error during \"open\" operation for file \"/x.fdb\"\n"
         "gbak: ERROR:    Error while trying to open file\n"
         "gbak:Exiting before completion due to errors\n",
         true,
         {QStringLiteral("I/O error during \"open\" operation for file \"/x.fdb\""),
          QStringLiteral("   Error while trying to open file"), QStringLiteral("Exiting before completion due to errors")}},
        {"ERROR without gbak marker is no failure", "ERROR: something\n", false, {}},
        {"missing file", nullptr, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each row, so the row without a file cannot meet the one written before
        // it.
        const QString file = TestEnv::NewDir(QStringLiteral("scan")) + QStringLiteral("/IBBackup.txt");
        if (c.content)
            TestEnv::WriteFile(file, c.content);
        QStringList log = {QStringLiteral("vorher")};
        EXPECT_EQ(ScanGbakOutput(file, &log), c.failed);
        // What the log held stays; the reasons come after it.
        ASSERT_FALSE(log.isEmpty());
        EXPECT_EQ(log.first(), QStringLiteral("vorher"));
        if (c.content) {
            EXPECT_EQ(log.mid(1), c.added);
        } else {
            // The entry from before plus one line that names the file which could not be read.
            ASSERT_EQ(log.size(), 2);
            EXPECT_TRUE(log[1].contains(QStringLiteral("IBBackup.txt")));
        }
        EXPECT_EQ(ScanGbakOutput(file, nullptr), c.failed);
    }
}

// Cuts the bin folder and the tool name off the path. Anything that does not end in bin and a
// known tool name gives an empty string, as gbak.sh does.
TEST(ToolRoutines, GetToolRootIsTheInstallationFolder)
{
    struct Case
    {
        QString path;
        QString root;
    };
    const Case cases[] = {
        {QStringLiteral("/opt/firebird/bin/gbak"), QStringLiteral("/opt/firebird")},
        {QStringLiteral("/usr/bin/gfix"), QStringLiteral("/usr")},
        {QStringLiteral("/opt/QOR-Software/Firebird 3.0/bin/gbak"), QStringLiteral("/opt/QOR-Software/Firebird 3.0")},
        {QStringLiteral("/opt/kvr/IBBackup"), QString()},
        {QStringLiteral("/usr/bin/gbak.sh"), QString()},
        {QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(GetToolRoot(c.path), c.root);
    }
}

// Type 6 stands for 3.0 and later, 5 for 2.5, 4 for 2.1, 3 for 2.0 and 2 for 1.5 up to 1.9. Older
// versions, and 0.0, give 0.
TEST(ToolRoutines, ToolVersionsMapToServerTypes)
{
    struct Case
    {
        quint32 major, minor;
        int type;
    };
    const Case cases[] = {{4, 0, 6}, {3, 0, 6}, {2, 5, 5}, {2, 1, 4}, {2, 0, 3},
                          {1, 9, 2}, {1, 5, 2}, {1, 4, 0}, {0, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.major << "." << c.minor);
        // The major number sits in the upper 16 bits and the minor in the lower 16, so 2.5 is
        // passed as 2 * 65536 + 5 = 131077.
        EXPECT_EQ(ServerTypeOfToolVersion(c.major << 16 | c.minor), c.type);
    }
}

// Runs the tool and looks for the version text in what it prints. The scripts stand in for real
// tools, so no server installation is needed for these rows.
TEST(ToolRoutines, GetToolVersionAsksTheTool)
{
    const QString dir = TestEnv::NewDir(QStringLiteral("ver"));
    struct Case
    {
        const char *name;
        QByteArray script; // empty: no file
        int type;
    };
    // The text may arrive on either output channel, and an exit code of 1 does not spoil a version
    // that was printed. A tool that cannot be started gives 0, the same as one that prints no
    // version.
    const Case cases[] = {
        // gbak prints its version and then complains about missing files.
        {"2.5 tool", "echo 'gbak:gbak version LI-V2.5.9.27139 Firebird 2.5'; echo 'gbak: ERROR:requires both input "
                     "and output filenames' >&2; exit 1\n", 5},
        {"3.0 tool on stderr", "echo 'gfix version LI-V3.0.11.33637 Firebird 3.0' >&2\n", 6},
        {"no version text", "echo hello\n", 0},
        {"no file", QByteArray(), 0},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A separate name for each row, so the row without a script really points to a missing
        // file.
        const QString tool = dir + QStringLiteral("/tool%1").arg(++n);
        if (!c.script.isEmpty())
            WriteScript(tool, c.script);
        EXPECT_EQ(GetToolVersion(tool), c.type);
    }
    // Runs only where the system has a gbak, and then expects one of version 3.0 or later.
    if (QFileInfo::exists(QStringLiteral("/usr/bin/gbak"))) {
        EXPECT_EQ(GetToolVersion(QStringLiteral("/usr/bin/gbak")), 6);
    }
}

TEST(ToolRoutines, FindServerToolTakesTheFirstFolderThatHoldsTheTool)
{
    const QString root = TestEnv::NewDir(QStringLiteral("fbroot"));
    // The folder gets a gbak but no gfix, so the two searches below must end differently.
    WriteScript(root + QStringLiteral("/bin/gbak"), "exit 0\n");
    {
        const FirebirdEnv env(root);
        const QStringList roots = ServerToolRoots(6);
        const qsizetype own = roots.indexOf(root + QLatin1Char('/'));
        // An ASSERT, because indexOf returns -1 for a missing entry and -1 would pass the
        // comparison below.
        ASSERT_GE(own, 0);
        // The folder named by FIREBIRD must come before the system folder, or an installed gbak
        // would be taken instead of the chosen one.
        EXPECT_LT(own, roots.indexOf(QStringLiteral("/usr/")));
        EXPECT_LT(roots.indexOf(QStringLiteral("/opt/firebird/")), roots.indexOf(QStringLiteral("/usr/")));
        EXPECT_EQ(FindServerTool(6, false), root + QStringLiteral("/bin/gbak"));
        // gfix is not there: the next folder that has one.
        const QString gfix = FindServerTool(6, true);
        EXPECT_NE(gfix, root + QStringLiteral("/bin/gfix"));
        // Which path comes back depends on the machine, so only its ending is checked: a gfix in
        // some bin folder, or IBBackup.
        EXPECT_TRUE(gfix.endsWith(QStringLiteral("bin/gfix")) || gfix.endsWith(QStringLiteral("/IBBackup")));
    }
    // The braces matter: with round brackets this line would declare a function, and the variable
    // would stay as it was. An empty value removes FIREBIRD, so the folder must also vanish from
    // the list.
    const FirebirdEnv none{QString()};
    EXPECT_EQ(ServerToolRoots(6).indexOf(root + QLatin1Char('/')), -1);
    // The result is certain only if /opt/firebird has no gbak, since that folder is searched
    // before /usr.
    if (QFileInfo::exists(QStringLiteral("/usr/bin/gbak")) && !QFileInfo::exists(QStringLiteral("/opt/firebird/bin/gbak"))) {
        EXPECT_EQ(FindServerTool(6, false), QStringLiteral("/usr/bin/gbak"));
    }
}

TEST(ToolRoutines, SetFirebirdEnvWithEmptyValueRemovesTheVariable)
{
    // Also puts the former value back at the end, after the test has removed the variable by hand.
    const FirebirdEnv keep(QStringLiteral("/x/y"));
    EXPECT_EQ(GetFirebirdEnv(), QStringLiteral("/x/y"));
    SetFirebirdEnv(QString());
    // Asks whether the variable exists at all, which tells a removed one from one set to an empty
    // text.
    EXPECT_FALSE(qEnvironmentVariableIsSet("FIREBIRD"));
}

// The call creates the file as well as naming it, so the name is already taken when the caller
// gets it.
TEST(ToolRoutines, CreateTempFileNameMakesAPrivateNewFile)
{
    const QString a = CreateTempFileName();
    const QString b = CreateTempFileName();
    ASSERT_FALSE(a.isEmpty());
    EXPECT_NE(a, b);
    for (const QString &name : {a, b}) {
        SCOPED_TRACE(name.toStdString());
        const QFileInfo info(name);
        EXPECT_EQ(info.absolutePath() + QLatin1Char('/'), GetPrivateWorkDir());
        EXPECT_TRUE(info.fileName().startsWith(QStringLiteral("qor%1-").arg(QCoreApplication::applicationPid())))
            << "the owner can be told from the name";
        EXPECT_TRUE(info.isFile());
        EXPECT_FALSE(info.isSymLink());
        EXPECT_EQ(info.size(), 0);
        // stat follows links, which is why the check above first rules out a link. The mask 0777
        // keeps just the permission bits, and 0600 lets only the owner read and write.
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(name).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        QFile::remove(name);
    }
}

// Only files whose process has ended are left over: a running restore of
// another instance keeps its files, and nothing but this user's plain files
// is ever removed.
TEST(ToolRoutines, RemoveLeftoverFilesOfEndedProcessesOnly)
{
    // A short process that is waited for gives a process number whose owner has certainly ended.
    QProcess ended;
    ended.start(QStringLiteral("/bin/true"), {});
    ASSERT_TRUE(ended.waitForStarted());
    // Read while the QProcess still holds the number: once the process has finished, processId
    // returns 0.
    const QString dead = QString::number(ended.processId());
    ASSERT_TRUE(ended.waitForFinished());
    // The test's own process is the one that is sure to be running.
    const QString own = QString::number(QCoreApplication::applicationPid());

    enum TKind { Plain, Link, Folder, OtherUser };
    // The unique part has exactly six characters, so aB3dE9x with seven does not match. link01,
    // fold01 and user01 do match and carry the ended process, so those three entries can be spared
    // only for what they are, not for their names.
    const struct
    {
        const char *name;
        QString file;
        TKind kind;
        bool removed;
    } cases[] = {
        {"ended process", QStringLiteral("IBBackup%1-aB3dE9.tmp").arg(dead), Plain, true},
        {"running process", QStringLiteral("IBBackup%1-aB3dE9.tmp").arg(own), Plain, false},
        {"other suffix", QStringLiteral("IBBackup%1-aB3dE9.txt").arg(dead), Plain, false},
        {"no owner in the name", QStringLiteral("IBBackupXaB3dE9.tmp"), Plain, false},
        {"unique part too long", QStringLiteral("IBBackup%1-aB3dE9x.tmp").arg(dead), Plain, false},
        {"link", QStringLiteral("IBBackup%1-link01.tmp").arg(dead), Link, false},
        {"folder", QStringLiteral("IBBackup%1-fold01.tmp").arg(dead), Folder, false},
        {"other user", QStringLiteral("IBBackup%1-user01.tmp").arg(dead), OtherUser, false},
    };
    const QString dir = TestEnv::NewDir() + QLatin1Char('/');
    // Lies outside the folder being cleared, so it could only be touched by following the link.
    const QString target = TestEnv::NewDir() + QStringLiteral("/Ziel");
    TestEnv::WriteFile(target, "bleibt");
    for (const auto &c : cases) {
        const QString path = dir + c.file;
        switch (c.kind) {
        case Plain:
            TestEnv::WriteFile(path, "x");
            break;
        case Link:
            ASSERT_TRUE(QFile::link(target, path));
            break;
        case Folder:
            ASSERT_TRUE(QDir().mkpath(path));
            break;
        // Where the owner cannot be changed, the file is deleted again: as this user's own plain
        // file it would rightly be removed and fail the row.
        case OtherUser:
            TestEnv::WriteFile(path, "x");
            // Only the superuser can give a file away.
            if (::geteuid() != 0 || ::chown(QFile::encodeName(path).constData(), 4242, 4242) != 0)
                QFile::remove(path);
            break;
        }
    }
    // The result lists full paths, and dir already ends in a slash, so it can be joined directly
    // with the file names below.
    const QStringList removed = RemoveLeftoverFiles(dir, QStringLiteral("IBBackup"), QStringLiteral(".tmp"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(removed.contains(dir + c.file), c.removed);
        // Without superuser rights the file of the other user was never left in place, so there is
        // nothing to look for on disk.
        if (c.kind != OtherUser || ::geteuid() == 0) {
            // Exactly one of the two must hold: the entry is still there, or it was to be removed.
            // exists() looks at the target of a link, so isSymLink is needed to see the link
            // itself.
            EXPECT_NE(QFileInfo(dir + c.file).exists() || QFileInfo(dir + c.file).isSymLink(), c.removed);
        }
    }
    EXPECT_EQ(TestEnv::ReadFile(target), QByteArray("bleibt"));
}

// A log takes the message whatever the last argument says. Without a log, true suppresses the
// message and false shows it in an error box.
TEST(ToolRoutines, ReportErrorGoesToTheLogOrTheErrorBox)
{
    ScriptedMsgDlg messages;
    QStringList log = {QStringLiteral("a")};
    ReportError(QStringLiteral("Fehler 1"), &log, false);
    ReportError(QStringLiteral("Fehler 2"), &log, true);
    EXPECT_EQ(log, (QStringList{QStringLiteral("a"), QStringLiteral("Fehler 1"), QStringLiteral("Fehler 2")}));
    EXPECT_TRUE(messages.Messages().empty());

    // With neither a log nor a box, the message is dropped.
    ReportError(QStringLiteral("still"), nullptr, true);
    EXPECT_TRUE(messages.Messages().empty());

    ReportError(QStringLiteral("Die Datenbank konnte nicht gesichert werden."), nullptr, false);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Die Datenbank konnte nicht gesichert werden."));
    EXPECT_EQ(messages.Last().Icon(), IQORMsgDlg::miError);
    EXPECT_EQ(messages.Last().CommonButtons(), IQORMsgDlg::TCommonButtons(IQORMsgDlg::cbOK));
}
