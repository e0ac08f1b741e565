// The real program started twice, as a user would.

#include "tests/app/start/tst_schema_database.h"
#include "tests/support/testenv.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class ProgramStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = TestEnv::NewDir(QStringLiteral("start"));
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
        const QString runtime = root + QStringLiteral("/runtime");
        QDir().mkpath(runtime);
        ::chmod(runtime.toLocal8Bit().constData(), 0700);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }

    void TearDown() override
    {
        if (first.state() != QProcess::NotRunning) {
            first.kill();
            first.waitForFinished(5000);
        }
    }

    QString Program() const { return QCoreApplication::applicationDirPath() + QStringLiteral("/kolvarendaten"); }
    QString DbPath() const { return root + QStringLiteral("/data/QOR-Software/Daten/KVR_DATEN.FB3"); }
    QString IniPath() const { return root + QStringLiteral("/data/QOR-Software/QOR-Kolvarendaten/QOR_kvr.ini"); }

    QString root;
    QProcessEnvironment env;
    QProcess first;
};

// Waits until the process has used no processor time for a while, as when
// it waits for the user; false when it ended or the deadline passed.
bool WaitUntilIdle(const QProcess &process, QDeadlineTimer deadline)
{
    const QString stat = QStringLiteral("/proc/%1/stat").arg(process.processId());
    const auto ticks = [&] {
        QFile file(stat);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        // The fields from the third on follow the command name in
        // parentheses; user and system time are the 14th and 15th.
        const QByteArray text = file.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        return fields.size() > 12 ? fields[11] + ' ' + fields[12] : QByteArray();
    };
    QByteArray last = ticks();
    int quiet = 0;
    while (!deadline.hasExpired() && process.state() == QProcess::Running) {
        QThread::msleep(100);
        const QByteArray now = ticks();
        quiet = now == last ? quiet + 1 : 0;
        last = now;
        if (quiet >= 5)
            return true;
    }
    return false;
}

TEST_F(ProgramStart, FirstStartCreatesTheDatabaseAndASecondStartOnlyExits)
{
    first.setProcessEnvironment(env);
    first.start(Program(), {});
    ASSERT_TRUE(first.waitForStarted(5000)) << first.errorString().toStdString();

    // the database exists once the first instance has opened it
    QDeadlineTimer deadline(20000);
    while (!QFileInfo::exists(DbPath()) && !deadline.hasExpired())
        QThread::msleep(20);
    ASSERT_TRUE(QFileInfo::exists(DbPath()));
    // The first instance reads its settings after the open; it is idle once
    // the file has not changed for a while.
    QDateTime stamp = QFileInfo(DbPath()).lastModified();
    for (QDeadlineTimer quiet(1000); !quiet.hasExpired() && !deadline.hasExpired();) {
        QThread::msleep(50);
        const QDateTime now = QFileInfo(DbPath()).lastModified();
        if (now != stamp) {
            stamp = now;
            quiet.setRemainingTime(1000);
        }
    }
    ASSERT_EQ(first.state(), QProcess::Running);
    const QFileInfo before(DbPath());

    QProcess second;
    second.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    second.start(Program(), {});
    ASSERT_TRUE(second.waitForFinished(5000));
    const qint64 elapsed = clock.elapsed();
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    std::printf("second start ended after %lld ms\n", static_cast<long long>(elapsed));

    const QFileInfo after(DbPath());
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(after.lastModified(), before.lastModified());
    EXPECT_FALSE(QFileInfo::exists(IniPath()));
    EXPECT_EQ(first.state(), QProcess::Running);

    // the end of the session closes the first instance cleanly
    first.terminate();
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
}

TEST_F(ProgramStart, WithoutALockFolderTheEngineUsesAPrivateOne)
{
    const QString temp = root + QStringLiteral("/tmp");
    QDir().mkpath(temp);
    env.remove(QStringLiteral("FIREBIRD_LOCK"));
    env.insert(QStringLiteral("TMPDIR"), temp);
    first.setProcessEnvironment(env);
    first.start(Program(), {});
    ASSERT_TRUE(first.waitForStarted(5000));
    QDeadlineTimer deadline(20000);
    while (!QFileInfo::exists(DbPath()) && !deadline.hasExpired())
        QThread::msleep(20);
    ASSERT_TRUE(QFileInfo::exists(DbPath()));

    const QString lockDir = temp + QStringLiteral("/kvr-%1/firebird").arg(::geteuid());
    EXPECT_TRUE(QFileInfo(lockDir).isDir());
    EXPECT_FALSE(QDir(lockDir).isEmpty());
    first.terminate();
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(first.exitCode(), 0);
}

TEST_F(ProgramStart, TheSessionsEndDuringTheLoginEndsTheProgram)
{
    // A client database with the login switched on.
    QDir().mkpath(QFileInfo(DbPath()).absolutePath());
    QString client;
    ASSERT_TRUE(SchemaTest::NewClientDatabase(client));
    ASSERT_TRUE(QFile::copy(client, DbPath()));
    {
        DbTest::Session session(DbPath());
        session.Exec(QStringLiteral("update VALUELIST set DATA = '1' "
                                    "where SECTION = 'KVREINSTELLUNG' and IDENT = 'PASSWORTABFRAGE'"));
        session.tr.Commit();
    }

    first.setProcessEnvironment(env);
    first.start(Program(), {});
    ASSERT_TRUE(first.waitForStarted(5000));
    // The single-instance guard's files show that the program holds the
    // session's signals; the login follows.
    const QDir runtime(env.value(QStringLiteral("XDG_RUNTIME_DIR")));
    QDeadlineTimer deadline(20000);
    while (runtime.isEmpty() && !deadline.hasExpired())
        QThread::msleep(20);
    ASSERT_FALSE(runtime.isEmpty());
    QThread::msleep(500);
    ASSERT_EQ(first.state(), QProcess::Running) << "the login waits for the user";

    first.terminate();
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
}

// A start reads two files besides the database: the settings file and the
// program configuration beside the program. Neither is written, also not
// when the settings file holds Windows text, comments and sections the
// program does not know.
TEST_F(ProgramStart, StartsLeaveTheSettingsFileAndTheConfigurationAsTheyWere)
{
    QDir().mkpath(QFileInfo(IniPath()).absolutePath());
    const QByteArray ini = "; von Hand angelegt\r\n[Database]\r\nDatabaseName=" + DbPath().toUtf8()
                           + "\r\nUser=SYSDBA\r\n\r\n[BackupRestore]\r\nLastDir=/home/j\xfcrgen/Sicherung\r\n"
                             "[Fremd]\nSchl\xfcssel = Wert \n";
    TestEnv::WriteFile(IniPath(), ini);
    const QString config = QCoreApplication::applicationDirPath() + QStringLiteral("/kolvarendaten.conf");
    const QByteArray configBytes = TestEnv::ReadFile(config);
    ASSERT_FALSE(configBytes.isEmpty());
    const QDateTime iniStamp = QFileInfo(IniPath()).lastModified();
    const QDateTime configStamp = QFileInfo(config).lastModified();

    for (const char *start : {"first start, creates the database", "second start, opens it"}) {
        SCOPED_TRACE(start);
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(Program(), {});
        ASSERT_TRUE(program.waitForStarted(5000));
        QDeadlineTimer deadline(30000);
        while (!QFileInfo::exists(DbPath()) && !deadline.hasExpired())
            QThread::msleep(20);
        ASSERT_TRUE(WaitUntilIdle(program, deadline));
        program.terminate();
        ASSERT_TRUE(program.waitForFinished(10000));
        EXPECT_EQ(program.exitCode(), 0);

        EXPECT_EQ(TestEnv::ReadFile(IniPath()), ini);
        EXPECT_EQ(QFileInfo(IniPath()).lastModified(), iniStamp);
        EXPECT_EQ(TestEnv::ReadFile(config), configBytes);
        EXPECT_EQ(QFileInfo(config).lastModified(), configStamp);
    }
    EXPECT_EQ(QDir(QFileInfo(IniPath()).absolutePath()).entryList(QDir::Files), QStringList{QStringLiteral("QOR_kvr.ini")})
        << "no copy or work file beside it";
}

// The session's end while the start shows "Datenbank konnte nicht gefunden
// werden!" answers the box and ends the program, without waiting for a user
// who has gone.
TEST_F(ProgramStart, TheSessionsEndWhileAStartMessageWaitsEndsTheProgram)
{
    const struct
    {
        const char *name;
        int signal;
    } cases[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // A file the engine cannot open: the start reports it and creates
        // nothing in its place.
        const QString damaged = root + QStringLiteral("/kaputt.fdb");
        const QByteArray content(8192, 'x');
        TestEnv::WriteFile(damaged, content);
        QDir().mkpath(QFileInfo(IniPath()).absolutePath());
        const QByteArray ini = "[Database]\r\nDatabaseName=" + damaged.toUtf8() + "\r\n";
        TestEnv::WriteFile(IniPath(), ini);

        QProcess program;
        program.setProcessEnvironment(env);
        program.start(Program(), {});
        ASSERT_TRUE(program.waitForStarted(5000));
        ASSERT_TRUE(WaitUntilIdle(program, QDeadlineTimer(20000))) << "the message waits for the user";

        QElapsedTimer clock;
        clock.start();
        ASSERT_EQ(::kill(pid_t(program.processId()), c.signal), 0);
        const bool ended = program.waitForFinished(10000);
        if (!ended)
            program.kill();
        ASSERT_TRUE(ended) << "the program outlived the request";
        std::printf("%s: ended %lld ms after the request\n", c.name, static_cast<long long>(clock.elapsed()));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_EQ(TestEnv::ReadFile(damaged), content);
        EXPECT_EQ(TestEnv::ReadFile(IniPath()), ini);
        EXPECT_FALSE(QFileInfo::exists(DbPath()));
    }
}

} // namespace
