// Backup, restore and refresh flows of the database component on local
// databases: the test modes of a restore and what a failed refresh logs.

#include "framework/db/database/qoributils.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/messages/tqorprogressstatus.h"
#include "tests/support/cutbackup.h"
#include "tests/support/scriptedmsgdlg.h"
#include "tests/support/testchild.h"
#include "tests/support/testconnection.h"
#include "tests/support/testterminal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

qint64 Count(const QString &path)
{
    return DbTest::Value(path, QStringLiteral("select count(*) from T"));
}

const QString Question = QStringLiteral(
    "Während der Überprüfung ist ein Fehler aufgetreten, soll die Rücksicherung dennoch durchgeführt werden?");

// The permission bits of the file Name.
mode_t Mode(const QString &name)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(name).constData(), &st), 0) << name.toStdString();
    return st.st_mode & 07777;
}

// "DATABASE|BACKUP": the restore a child runs.
const char *const CutRestoreVariable = "KVR_TEST_CUT_RESTORE";

// A pseudo-terminal nobody types into; the child reads its other end.
struct TPseudoTerminal
{
    TPseudoTerminal()
    {
        Master = ::posix_openpt(O_RDWR | O_NOCTTY);
        char name[256] = {};
        if (Master >= 0 && ::grantpt(Master) == 0 && ::unlockpt(Master) == 0
            && ::ptsname_r(Master, name, sizeof name) == 0)
            Slave = QString::fromLocal8Bit(name);
    }
    ~TPseudoTerminal()
    {
        if (Master >= 0)
            ::close(Master);
    }
    int Master = -1;
    QString Slave;
};

// A database of six rows and a backup of it whose engine data end early.
struct TCutDatabase
{
    TCutDatabase()
    {
        DbTest::ClientConnection c(Path);
        c.db.Open();
        File = TestBackups::CutBackup(c.db, TestEnv::NewDir(QStringLiteral("cut")));
        c.db.Close();
        Bytes = TestEnv::ReadFile(Path);
    }

    // The work of a child that restores the backup.
    QString Job() const { return Path + QLatin1Char('|') + File; }

    // The child's Output tells that the restore ended with the program's own
    // message, and the database is as it was.
    void ExpectRefused(const QString &output) const
    {
        EXPECT_TRUE(output.contains(QStringLiteral("@restored 0\n"))) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("@log Die Rücksicherung wurde nicht vollständig abgeschlossen.\n")))
            << output.toStdString();
        EXPECT_EQ(TestEnv::ReadFile(Path), Bytes);
    }

    const QString Path = DbTest::DatabaseWithRows(6);
    QString File;
    QByteArray Bytes;
};

} // namespace

TEST(BackupFlows, TestOnlyRestoreNeverTouchesTheDatabase)
{
    const QString path = DbTest::DatabaseWithRows(8);
    DbTest::ClientConnection c(path);
    c.db.Open(); // stamps the kind of database
    const QString file = TestEnv::NewDir(QStringLiteral("bak")) + QStringLiteral("/d.bak");
    QStringList log;
    ASSERT_TRUE(c.db.Backup(file, TQORIbDb::bmAutomatic, 0, nullptr, true, 2, &log, QString()))
        << log.join(QLatin1Char('\n')).toStdString();
    c.db.Close();
    const QByteArray bytes = TestEnv::ReadFile(path);
    const QDateTime modified = QFileInfo(path).lastModified();
    const QStringList files = QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files);
    ASSERT_TRUE(c.db.Restore(file, rt_Default, 0, nullptr, QString(), true, 1, &log, QString()))
        << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(TestEnv::ReadFile(path), bytes);
    EXPECT_EQ(QFileInfo(path).lastModified(), modified);
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), files);
}

TEST(BackupFlows, AFailedTestBeforeTheRestoreAsksOnlyWhenValidityChecksAreSkipped)
{
    const QString path = DbTest::DatabaseWithRows(6);
    DbTest::ClientConnection c(path);
    c.db.Open();
    // A tool file cut short: the container around it is sound, the restore
    // of its content is not.
    const QString file = TestBackups::CutBackup(c.db, TestEnv::NewDir(QStringLiteral("cut")));
    QStringList log;
    c.db.Close();

    struct Case
    {
        const char *name;
        QString extra;
        int answer; // 0: no question expected
    };
    const Case cases[] = {
        {"checks on: no question", QString(), 0},
        {"checks skipped, No", QStringLiteral("-NO_VALIDITY"), mrNo},
        {"checks skipped, Yes: the restore runs and fails as well", QStringLiteral("-NO_VALIDITY"), mrYes},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        ScriptedMsgDlg messages;
        if (k.answer)
            messages.Answer(k.answer);
        log.clear();
        EXPECT_FALSE(c.db.Restore(file, rt_Default, 0, nullptr, k.extra, true, 2, &log, QString()));
        ASSERT_EQ(messages.Messages().size(), k.answer ? 1u : 0u);
        if (k.answer) {
            EXPECT_EQ(messages.Last().Text(), Question);
            EXPECT_EQ(messages.Last().Icon(), IQORMsgDlg::miQuestion);
        }
        const QString failed =
            QStringLiteral("Das Datenrücksicherungsprogramm (gbak) konnte die Daten nicht zurücksichern.");
        EXPECT_EQ(log.count(failed), k.answer == mrYes ? 2 : 1);
        EXPECT_EQ(Count(path), 6);
    }
}

// The engine asks for the next volume when its data end early, on the
// standard input of the process: the program started from a terminal, from
// a pipe that stays open or with no input at all ends the restore at once
// with its own message and leaves the database as it was.
TEST(BackupFlows, ARestoreWhoseEngineDataEndEarlyNeverWaitsOnTheInput)
{
    const TCutDatabase cut;
    TPseudoTerminal terminal;
    ASSERT_FALSE(terminal.Slave.isEmpty());
    const struct
    {
        const char *name;
        QString input;
    } inputs[] = {
        {"a terminal", terminal.Slave},
        {"an open pipe", QString()},
        {"/dev/null", QProcess::nullDevice()},
    };
    for (const auto &input : inputs) {
        SCOPED_TRACE(input.name);
        auto child = TestChild::StartReading("CutRestoreChild.RestoresTheBackup", CutRestoreVariable, cut.Job(),
                                             input.input);
        const bool ended = child->waitForFinished(60000);
        if (!ended)
            child->kill();
        child->waitForFinished();
        const QString output = QString::fromLocal8Bit(child->readAll());
        ASSERT_TRUE(ended) << "the restore waits on its input\n" << output.toStdString();
        cut.ExpectRefused(output);
    }
}

// The engine asks on the controlling terminal when its standard input and
// output are none: the program run from a shell, or leading a terminal's
// session itself, ends the restore as soon, writes no question to the
// terminal and leaves the database as it was.
TEST(BackupFlows, ARestoreWhoseEngineDataEndEarlyNeverWaitsOnTheTerminal)
{
    const TCutDatabase cut;
    for (const bool leads : {false, true}) {
        SCOPED_TRACE(leads ? "the program leads the session" : "started from a shell");
        const TestTerminal::TTestRun run = TestTerminal::RunTest("CutRestoreChild.RestoresTheBackup", CutRestoreVariable,
                                                                 cut.Job(), leads);
        ASSERT_TRUE(run.Started);
        ASSERT_TRUE(run.Ended) << "the restore waits on the terminal\n" << run.Output.toStdString();
        cut.ExpectRefused(run.Output);
        EXPECT_FALSE(run.Output.contains(QLatin1String("Name:"))) << run.Output.toStdString();
        EXPECT_FALSE(run.Output.contains(QLatin1String("Press return"))) << run.Output.toStdString();
    }
}

// The restore of one child of the tests above; skipped in an ordinary run.
TEST(CutRestoreChild, RestoresTheBackup)
{
    const QStringList job = qEnvironmentVariable(CutRestoreVariable).split(QLatin1Char('|'));
    if (job.size() != 2)
        GTEST_SKIP() << "runs only as the child of the restores whose engine data end early";
    DbTest::ClientConnection c(job[0]);
    QStringList log;
    const bool restored = c.db.Restore(job[1], rt_Default, 0, nullptr, QString(), true, 0, &log, QString());
    for (const QString &line : std::as_const(log))
        std::printf("@log %s\n", qPrintable(line));
    std::printf("@restored %d\n", restored ? 1 : 0);
    std::fflush(stdout);
}

TEST(BackupFlows, AFailedRefreshLogsItsStepWithTheServicesOutput)
{
    const QString path = DbTest::DatabaseWithRows(3);
    // The backup of the refresh cannot be written where a folder of that
    // name stands.
    const QString refreshFile = path.left(path.size() - 4) + QStringLiteral(".TBK");
    ASSERT_TRUE(QDir().mkdir(refreshFile));
    DbTest::ClientConnection c(path);
    c.db.Open();
    QStringList log = {QStringLiteral("vorher")};
    EXPECT_FALSE(c.db.RefreshDatabase(false, &log, true));
    ASSERT_GE(log.size(), 7);
    EXPECT_EQ(log.mid(0, 4), (QStringList{QStringLiteral("vorher"), QString(), QStringLiteral("Datenbank sichern..."),
                                          QString()}));
    // The task's output, then its failure.
    const QStringList step = log.mid(4, log.size() - 6);
    ASSERT_FALSE(step.isEmpty());
    EXPECT_TRUE(step.last().startsWith(QStringLiteral("Error: "))) << step.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(log.mid(log.size() - 2), (QStringList{QString(), QString()}));
    EXPECT_EQ(Count(path), 3);

    // Without a log nothing is written, and the step log is not kept.
    EXPECT_FALSE(c.db.RefreshDatabase(false, nullptr, true));
}

// The backup of a real database, and the engine's file it is made from, are
// for their owner only whatever the umask; a tool file that is there already,
// readable by all and longer than the new one, is written over whole.
TEST(BackupFlows, BackupAndToolFileAreForTheOwnerOnly)
{
    const mode_t saved = ::umask(0);
    const auto restoreUmask = qScopeGuard([&] { ::umask(saved); });
    const QString path = DbTest::DatabaseWithRows(5);
    DbTest::ClientConnection c(path);
    c.db.Open();
    const QString dir = TestEnv::NewDir(QStringLiteral("modus"));

    const QString tool = dir + QStringLiteral("/werkzeug.fbk");
    TestEnv::WriteFile(tool, QByteArray(4 * 1024 * 1024, 'x'));
    ASSERT_TRUE(QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    QStringList log;
    ASSERT_TRUE(c.db.GbakBackup(tool, &log, 0, nullptr)) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Mode(tool), mode_t(0600));
    EXPECT_LT(QFileInfo(tool).size(), 4 * 1024 * 1024);
    EXPECT_TRUE(c.db.GbakRestore(tool, rt_Default, 0, nullptr, QString(), true, true, &log))
        << log.join(QLatin1Char('\n')).toStdString();

    for (const bool validate : {false, true}) {
        SCOPED_TRACE(validate ? "with the test restore" : "streamed");
        const QString file = dir + (validate ? QStringLiteral("/geprueft.bak") : QStringLiteral("/direkt.bak"));
        ASSERT_TRUE(c.db.Backup(file, TQORIbDb::bmAutomatic, 0, nullptr, validate, 2, &log, QString()))
            << log.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(Mode(file), mode_t(0600));
    }
}

// The engine makes a new database readable by the group whatever the umask:
// a restored database is seen by whom the live one was.
TEST(BackupFlows, ARestoredDatabaseTakesTheLiveFilesMode)
{
    const mode_t saved = ::umask(022);
    const auto restoreUmask = qScopeGuard([&] { ::umask(saved); });
    const QString path = DbTest::DatabaseWithRows(4);
    DbTest::ClientConnection c(path);
    c.db.Open();
    const QString file = TestEnv::NewDir(QStringLiteral("modus")) + QStringLiteral("/d.bak");
    QStringList log;
    ASSERT_TRUE(c.db.Backup(file, TQORIbDb::bmAutomatic, 0, nullptr, false, 1, &log, QString()))
        << log.join(QLatin1Char('\n')).toStdString();
    c.db.Close();
    for (const mode_t live : {mode_t(0600), mode_t(0644)}) {
        for (const mode_t mask : {mode_t(000), mode_t(022), mode_t(077)}) {
            SCOPED_TRACE(QStringLiteral("live %1, umask %2")
                             .arg(live, 4, 8, QLatin1Char('0'))
                             .arg(mask, 3, 8, QLatin1Char('0'))
                             .toStdString());
            DbTest::Exec(path, QStringLiteral("insert into T (ID) values (99)"));
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), live), 0);
            ::umask(mask);
            log.clear();
            ASSERT_TRUE(c.db.Restore(file, rt_Default, 0, nullptr, QString(), true, 0, &log, QString()))
                << log.join(QLatin1Char('\n')).toStdString();
            ::umask(022);
            EXPECT_EQ(Count(path), 4) << "restored";
            EXPECT_EQ(Mode(path), live);
            const QString workNames = QFileInfo(path).fileName() + QStringLiteral(".qor*");
            EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList({workNames}, QDir::Files | QDir::Dirs),
                      QStringList());
        }
    }
}

// A database whose backup is written but whose test restore fails: a
// trigger refuses every connection to a copy of it in a restore's new
// folder. The test restore runs while the backup file is still being
// compressed and written; the file does not take its name then, and an
// earlier backup of that name stays as it was, whatever the compression.
TEST(BackupFlows, ABackupWhoseTestRestoreFailsKeepsTheEarlierBackup)
{
    const QString path = DbTest::DatabaseWithRows(6);
    DbTest::ClientConnection c(path);
    c.db.Open();
    const QString dir = TestEnv::NewDir(QStringLiteral("ungeprueft"));
    const QString file = dir + QStringLiteral("/d.bak");
    QStringList log;
    ASSERT_TRUE(c.db.Backup(file, TQORIbDb::bmAutomatic, 0, nullptr, true, 3, &log, QString()))
        << log.join(QLatin1Char('\n')).toStdString();
    const QByteArray earlier = TestEnv::ReadFile(file);

    DbTest::Exec(path, QStringLiteral("create exception KOPIE 'keine Kopie'"));
    DbTest::Exec(path, QStringLiteral("create trigger NUR_HIER on connect as begin "
                                      "if (position('.qor' in rdb$get_context('SYSTEM', 'DB_NAME')) > 0) then "
                                      "exception KOPIE; end"));

    struct Case
    {
        const char *name;
        int level;
        int threads;
    };
    const Case cases[] = {
        {"best compression, every core", 3, 0},
        {"fastest compression, one thread", 1, 1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        c.db.SetCompressionThreads(k.threads);
        TQORProgressStatus status;
        status.SetCount(4);
        log.clear();
        EXPECT_FALSE(c.db.Backup(file, TQORIbDb::bmAutomatic, 0, &status, true, k.level, &log, QString()));
        EXPECT_TRUE(
            log.contains(QStringLiteral("Das Datenrücksicherungsprogramm (gbak) konnte die Daten nicht zurücksichern.")))
            << log.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(status.GetItem(1).State(), quint8(TQORProgressStatusItem::psRed));
        EXPECT_EQ(TestEnv::ReadFile(file), earlier);
        EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("d.bak")});
    }
}
