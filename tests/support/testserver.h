#pragma once
// A private Firebird server on the loopback address for the tests of one
// suite, reached over TCP as "127.0.0.1/port:path". It is started by the
// shared script of the test machines in a fresh folder on a free port and
// knows only the test user with the test password. Tests of a lost server
// kill it and start it again on the same port.

#include "platform/ibx/tibdatabase.h"
#include "tests/support/freeport.h"
#include "tests/support/testcredentials.h"
#include "tests/support/testenv.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace TestServer {

inline QString Script()
{
    return QStringLiteral(KVR_SOURCE_DIR "/../shared/tools/firebird-test-server");
}

// Under CI (CI=true) the server and its tools are part of the machine: a
// missing one fails the tests instead of skipping them.
inline bool Required()
{
    return qEnvironmentVariable("CI") == QLatin1String("true");
}


class Instance
{
public:
    // Starts the server when the script, the server program and every file
    // in Required exist; otherwise nothing is started and Missing names
    // what was not there.
    explicit Instance(const QStringList &required = {})
    {
        for (const QString &file : QStringList{Script(), QStringLiteral("/usr/sbin/firebird")} + required) {
            if (!QFileInfo::exists(file)) {
                FMissing = file;
                return;
            }
        }
        FDir = TestEnv::NewDir(QStringLiteral("server"));
        // Another program may take the port between the look and the
        // server's start: a few tries.
        for (int attempt = 0; attempt < 3 && !FRunning; ++attempt) {
            FPort = FreeLoopbackPort();
            FRunning = FPort != 0 && Start();
        }
    }

    ~Instance()
    {
        if (Installed())
            QProcess::execute(QStringLiteral("bash"), {Script(), QStringLiteral("stop"), FDir});
    }

    Instance(const Instance &) = delete;
    Instance &operator=(const Instance &) = delete;

    // Whether everything needed was there, so that a start was tried.
    bool Installed() const { return !FDir.isEmpty(); }
    // The first file that was missing; empty when Installed.
    QString Missing() const { return FMissing; }
    bool Running() const { return FRunning; }
    // What went wrong at the last start: the script's errors and the log.
    QString StartError() const { return FStartError; }
    int Port() const { return FPort; }
    // "127.0.0.1/port", to be followed by ":" and a path.
    QString Address() const { return QStringLiteral("127.0.0.1/%1").arg(FPort); }
    static QString Password() { return DbTest::TestPassword(); }
    // The program's connection parameters, its 8-bit character set included.
    static QStringList ConnectParams() { return DbTest::ConnectParams(); }

    // A new, empty database in a fresh folder, of the default character set
    // Charset; its name on the server ("127.0.0.1/port:path").
    QString NewDatabase(const QString &charset = QStringLiteral("ISO8859_1")) const
    {
        const QString name = Address() + QLatin1Char(':') + TestEnv::NewDir(QStringLiteral("remote"))
                             + QStringLiteral("/remote.fdb");
        TIBDatabase create;
        create.SetDatabaseName(name);
        create.SetParams(DbTest::CreateParams(charset));
        create.CreateDatabase();
        create.Close();
        return name;
    }

    // The path of a database on the server from its name.
    static QString LocalPath(const QString &name) { return name.section(QLatin1Char(':'), 1); }

    // Ends the server at once (SIGKILL), as a crash or a power cut would;
    // true once it is gone.
    bool Kill()
    {
        const pid_t pid = pid_t(TestEnv::ReadFile(FDir + QStringLiteral("/server.pid")).trimmed().toLongLong());
        if (pid <= 0 || ::kill(pid, SIGKILL) != 0)
            return false;
        FRunning = false;
        for (QDeadlineTimer deadline(10000); !deadline.hasExpired(); QThread::msleep(20)) {
            if (::kill(pid, 0) != 0)
                return true;
        }
        return false;
    }

    // Starts the killed server again on its port, with its databases.
    bool Restart()
    {
        FRunning = Start();
        return FRunning;
    }

    // Starts the killed server program again in its folder as it was left,
    // its user database included, without the script's set-up: a fault
    // sweep kills and starts the server once for each of many exchanges.
    // Falls back to Restart when the server does not answer on its port.
    bool Resume()
    {
        QProcess server;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FIREBIRD"), FDir);
        env.insert(QStringLiteral("FIREBIRD_LOCK"), FDir + QStringLiteral("/lock"));
        server.setProcessEnvironment(env);
        server.setProgram(QStringLiteral("/usr/sbin/firebird"));
        server.setStandardInputFile(QProcess::nullDevice());
        server.setStandardOutputFile(FDir + QStringLiteral("/server.log"), QIODevice::Append);
        server.setStandardErrorFile(FDir + QStringLiteral("/server.log"), QIODevice::Append);
        qint64 pid = 0;
        if (server.startDetached(&pid)) {
            QFile file(FDir + QStringLiteral("/server.pid"));
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(QByteArray::number(pid) + '\n');
            file.close();
            for (QDeadlineTimer deadline(5000); !deadline.hasExpired(); QThread::msleep(20)) {
                if (Answers()) {
                    FRunning = true;
                    return true;
                }
            }
            ::kill(pid_t(pid), SIGKILL);
        }
        return Restart();
    }

private:
    // Whether something accepts connections on the server's port.
    bool Answers() const
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0)
            return false;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(std::uint16_t(FPort));
        const bool answers = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
        ::close(fd);
        return answers;
    }

    bool Start()
    {
        QProcess start;
        start.start(QStringLiteral("bash"),
                    {Script(), QStringLiteral("start"), FDir, QString::number(FPort), Password()});
        const bool ended = start.waitForFinished(30000);
        const bool started = ended && start.exitStatus() == QProcess::NormalExit && start.exitCode() == 0;
        FStartError.clear();
        if (!started) {
            if (!ended)
                start.kill();
            FStartError = QString::fromLocal8Bit(start.readAllStandardError())
                          + QString::fromLocal8Bit(TestEnv::ReadFile(FDir + QStringLiteral("/server.log")));
            std::fprintf(stderr, "test server on port %d: %s\n", FPort, FStartError.toLocal8Bit().constData());
        }
        return started;
    }

    QString FMissing;
    QString FDir;
    int FPort = 0;
    bool FRunning = false;
    QString FStartError;
};

} // namespace TestServer

// In a test's SetUp: skips the test when the server could not be tried on
// this machine (under CI that fails it instead) and fails it when the
// server did not start.
#define KVR_REQUIRE_TEST_SERVER(server)                                                                        \
    do {                                                                                                        \
        if (!(server)->Installed()) {                                                                           \
            ASSERT_FALSE(TestServer::Required()) << (server)->Missing().toStdString() << " is missing under CI"; \
            GTEST_SKIP() << (server)->Missing().toStdString() << " is missing";                                  \
        }                                                                                                       \
        ASSERT_TRUE((server)->Running()) << "the private test server did not start: "                            \
                                         << (server)->StartError().toStdString();                               \
    } while (false)
