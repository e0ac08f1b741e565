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

} // namespace
