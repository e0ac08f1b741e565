#pragma once
// A private Firebird server on the loopback address for the tests of one
// suite, reached over TCP as "127.0.0.1/port:path". It is started by the
// shared script of the test machines in a fresh folder on a random port and
// knows only the test user with the test password.

#include "platform/ibx/tibdatabase.h"
#include "tests/support/testcredentials.h"
#include "tests/support/testenv.h"

#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdio>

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
        FPort = 30000 + int(QRandomGenerator::global()->bounded(20000));
        QProcess start;
        start.start(QStringLiteral("bash"),
                    {Script(), QStringLiteral("start"), FDir, QString::number(FPort), Password()});
        start.waitForFinished(30000);
        FRunning = start.exitStatus() == QProcess::NormalExit && start.exitCode() == 0;
        if (!FRunning)
            std::fprintf(stderr, "test server: %s\n", start.readAllStandardError().constData());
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

private:
    QString FMissing;
    QString FDir;
    int FPort = 0;
    bool FRunning = false;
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
        ASSERT_TRUE((server)->Running()) << "the private test server did not start";                             \
    } while (false)
