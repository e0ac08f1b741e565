// A tool the program starts (gbak, gfix) ends with the program, however the
// program ends: a program killed hard leaves no gbak running on.

#include "platform/win/winprocess.h"
#include "tests/support/testchild.h"
#include "tests/support/testenv.h"
#include "tests/support/testserver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/types.h>
#include <unistd.h>

namespace {

// "PORT|PIDFILE|OUTPUT": the gbak a child starts.
const char *const ToolChildVariable = "KVR_TEST_TOOL_OF_KILLED_PROGRAM";

// Whether Pid is a process that still runs: one that ended but was not yet
// reaped by whoever took it over counts as ended.
bool Runs(qint64 pid)
{
    const QByteArray stat = TestEnv::ReadFile(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.isEmpty())
        return false;
    const qsizetype close = stat.lastIndexOf(')');
    return close < 0 || stat.mid(close + 2, 1) != "Z";
}

} // namespace

TEST(ToolOfAKilledProgram, EndsWithTheProgram)
{
    const QString gbak = QStringLiteral("/usr/bin/gbak");
    if (!QFileInfo::exists(gbak)) {
        ASSERT_FALSE(TestServer::Required()) << "gbak is missing under CI";
        GTEST_SKIP() << "gbak is missing";
    }
    // A "server" that takes the connection and never answers: gbak waits
    // for it as for a slow server, long after the program is gone.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QString dir = TestEnv::NewDir(QStringLiteral("tooldeath"));
    const QString pidFile = dir + QStringLiteral("/gbak.pid");
    const QString output = dir + QStringLiteral("/kvr.fbk");
    const auto child = TestChild::Start(
        "ToolOfAKilledProgramChild.StartsGbak", ToolChildVariable,
        QStringLiteral("%1|%2|%3").arg(silent.serverPort()).arg(pidFile, output));
    ASSERT_TRUE(child->waitForStarted());
    for (QDeadlineTimer deadline(30000); !QFileInfo::exists(pidFile) && !deadline.hasExpired();)
        ASSERT_FALSE(child->waitForFinished(20)) << child->readAll().toStdString();
    ASSERT_TRUE(QFileInfo::exists(pidFile)) << "the child did not start gbak";
    const qint64 tool = TestEnv::ReadFile(pidFile).trimmed().toLongLong();
    ASSERT_GT(tool, 0);
    ASSERT_TRUE(Runs(tool));

    ::kill(pid_t(child->processId()), SIGKILL);
    ASSERT_TRUE(child->waitForFinished(10000));
    ASSERT_TRUE(TestChild::Killed(*child));
    for (QDeadlineTimer deadline(10000); Runs(tool) && !deadline.hasExpired();)
        QThread::msleep(10);
    const bool orphan = Runs(tool);
    if (orphan)
        ::kill(pid_t(tool), SIGKILL);
    EXPECT_FALSE(orphan) << "gbak runs on without the program";
    EXPECT_FALSE(QFileInfo::exists(output)) << "the orphan wrote a backup";
}

// The program of the test above: starts gbak as the program starts its
// tools and waits for it; skipped in an ordinary run.
TEST(ToolOfAKilledProgramChild, StartsGbak)
{
    const QStringList job = qEnvironmentVariable(ToolChildVariable).split(QLatin1Char('|'));
    if (job.size() != 3)
        GTEST_SKIP() << "runs only as the child of ToolOfAKilledProgram.EndsWithTheProgram";
    QProcessEnvironment env;
    env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    env.insert(QStringLiteral("ISC_PASSWORD"), QStringLiteral("nichts"));
    const std::unique_ptr<QProcess> gbak = WinProcess::Start(
        QStringLiteral("/usr/bin/gbak"),
        {QStringLiteral("-BACKUP_DATABASE"), QStringLiteral("127.0.0.1/%1:/nirgends/kvr.fdb").arg(job[0]), job[2]},
        &env);
    ASSERT_TRUE(gbak);
    // Named only when complete, for the test reads it at once.
    TestEnv::WriteFile(job[1] + QStringLiteral(".neu"), QByteArray::number(gbak->processId()));
    ASSERT_TRUE(QFile::rename(job[1] + QStringLiteral(".neu"), job[1]));
    int exitCode = 0;
    WinProcess::WaitForExit(*gbak, exitCode);
}
