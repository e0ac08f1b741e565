#pragma once
// A private Firebird server on the loopback address for the tests of one
// suite, reached over TCP as "127.0.0.1/port:path". It is started by the
// shared script of the test machines in a fresh folder on a random port and
// knows only SYSDBA with the given password.

#include "platform/ibx/tibdatabase.h"
#include "tests/support/testenv.h"

#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>

#include <cstdio>

namespace TestServer {

inline QString Script()
{
    return QStringLiteral(KVR_SOURCE_DIR "/../shared/tools/firebird-test-server");
}

class Instance
{
public:
    // Starts the server when the script, the server program and every file
    // in Required exist; otherwise nothing is started.
    Instance(const QString &password, const QStringList &required = {}) : FPassword(password)
    {
        if (!QFileInfo::exists(Script()) || !QFileInfo::exists(QStringLiteral("/usr/sbin/firebird")))
            return;
        for (const QString &file : required) {
            if (!QFileInfo::exists(file))
                return;
        }
        FDir = TestEnv::NewDir(QStringLiteral("server"));
        FPort = 30000 + int(QRandomGenerator::global()->bounded(20000));
        QProcess start;
        start.start(QStringLiteral("bash"), {Script(), QStringLiteral("start"), FDir, QString::number(FPort), FPassword});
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
    bool Running() const { return FRunning; }
    int Port() const { return FPort; }
    // "127.0.0.1/port", to be followed by ":" and a path.
    QString Address() const { return QStringLiteral("127.0.0.1/%1").arg(FPort); }
    QString Password() const { return FPassword; }
    // The private server has no conversion module for 8-bit connection
    // character sets (it loads only from its own root); UTF8 is built in.
    QStringList ConnectParams() const
    {
        return {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + FPassword,
                QStringLiteral("lc_ctype=UTF8")};
    }

    // A new, empty database in a fresh folder, of the default character set
    // Charset; its name on the server ("127.0.0.1/port:path").
    QString NewDatabase(const QString &charset = QStringLiteral("UTF8")) const
    {
        const QString name = Address() + QLatin1Char(':') + TestEnv::NewDir(QStringLiteral("remote"))
                             + QStringLiteral("/remote.fdb");
        TIBDatabase create;
        create.SetDatabaseName(name);
        create.SetParams({QStringLiteral("USER 'SYSDBA'"), QStringLiteral("PASSWORD '") + FPassword + QLatin1Char('\''),
                          QStringLiteral("PAGE_SIZE 4096"), QStringLiteral("DEFAULT CHARACTER SET ") + charset});
        create.CreateDatabase();
        create.Close();
        return name;
    }

    // The path of a database on the server from its name.
    static QString LocalPath(const QString &name) { return name.section(QLatin1Char(':'), 1); }

private:
    QString FPassword;
    QString FDir;
    int FPort = 0;
    bool FRunning = false;
};

} // namespace TestServer
