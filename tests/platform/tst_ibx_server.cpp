// The database access layer against a private Firebird server on the
// loopback address, reached over TCP as "host/port:path".

#include "platform/ibx/eiberror.h"
#include "platform/ibx/tibdatabase.h"
#include "platform/ibx/tibserverproperties.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "tests/support/testenv.h"

#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// Starts a private Firebird server through a shell script, once for the whole suite, and uses it
// over TCP for creating a database, a refused login and a version query. The suite's set-up leaves
// its result in static members; SetUp turns that into a skip, a failure or a go-ahead before each
// test, and the tear-down stops the server. The password goes to the start script and is used
// again by the tests that log in successfully.
const QString Password = QStringLiteral("kvr-test-1");

// The macro must expand to a string literal, as it is joined with the rest at compile time. The
// script lies outside the source directory, so the set-up checks that it exists.
QString ServerScript()
{
    return QStringLiteral(KVR_SOURCE_DIR "/../shared/tools/firebird-test-server");
}

// GoogleTest builds a new fixture object for each test, so what the tests share about the server
// is static.
class FirebirdServer : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Leaving early keeps dir null, which SetUp reads as "not installed" and the tear-down as
        // "nothing to stop".
        if (!QFileInfo::exists(ServerScript()) || !QFileInfo::exists(QStringLiteral("/usr/sbin/firebird")))
            return;
        dir = new QString(TestEnv::NewDir(QStringLiteral("server")));
        // bounded excludes its limit, so the ports run from 30000 to 49999.
        port = 30000 + int(QRandomGenerator::global()->bounded(20000));
        QProcess start;
        start.start(QStringLiteral("bash"), {ServerScript(), QStringLiteral("start"), *dir, QString::number(port), Password});
        start.waitForFinished(30000);
        // The exit code means something only after a normal exit, so both are tested. A failure is
        // just noted here and fails each test in SetUp.
        running = start.exitStatus() == QProcess::NormalExit && start.exitCode() == 0;
        if (!running)
            std::fprintf(stderr, "test server: %s\n", start.readAllStandardError().constData());
    }

    static void TearDownTestSuite()
    {
        // Depends on dir and not on running, so the stop script is also called after a start that
        // failed.
        if (dir) {
            QProcess::execute(QStringLiteral("bash"), {ServerScript(), QStringLiteral("stop"), *dir});
            delete dir;
            dir = nullptr;
        }
    }

    void SetUp() override
    {
        if (!dir)
            GTEST_SKIP() << "no Firebird server installed";
        ASSERT_TRUE(running) << "the private test server did not start";
    }

    static QString Server() { return QStringLiteral("127.0.0.1/%1").arg(port); }

    static QString *dir;
    static int port;
    static bool running;
};

QString *FirebirdServer::dir = nullptr;
int FirebirdServer::port = 0;
bool FirebirdServer::running = false;

TEST_F(FirebirdServer, CreatesAndUsesADatabaseOverTcp)
{
    const QString path = TestEnv::NewDir(QStringLiteral("remote")) + QStringLiteral("/remote.fdb");
    TIBDatabase db;
    db.SetDatabaseName(Server() + QLatin1Char(':') + path);
    // Creating takes SQL clauses such as USER 'SYSDBA'; opening below takes name=value pairs, so
    // the parameters are replaced in between.
    db.SetParams({QStringLiteral("USER 'SYSDBA'"), QStringLiteral("PASSWORD '") + Password + QLatin1Char('\''),
                  QStringLiteral("PAGE_SIZE 4096 "), QStringLiteral("DEFAULT CHARACTER SET ISO8859_1 ")});
    db.CreateDatabase();
    // Ends the connection that creating the database made, so that Open logs in anew with the
    // second set of parameters.
    db.Close();
    // The private server has no conversion module for 8-bit connection
    // character sets (it loads only from its own root); UTF8 is built in.
    db.SetParams({QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + Password,
                  QStringLiteral("lc_ctype=UTF8")});
    db.Open();
    TIBTransaction tr;
    tr.SetDefaultDatabase(&db);
    tr.StartTransaction();
    TIBSQL sql;
    sql.SetDatabase(&db);
    sql.SetTransaction(&tr);
    // One text travels as a parameter and one inside the statement, so both ways of sending
    // non-ASCII characters are covered. The euro sign does not exist in ISO8859_1, the database's
    // default, and must still come back unchanged.
    sql.SetSQL(QStringLiteral("select cast(:T as varchar(20)), 'Maß' from RDB$DATABASE"));
    sql.ParamByName(QStringLiteral("T")).SetAsString(QStringLiteral("Grüße €"));
    sql.ExecQuery();
    EXPECT_EQ(sql.Field(0).AsString(), QStringLiteral("Grüße €"));
    EXPECT_EQ(sql.Field(1).AsString(), QStringLiteral("Maß"));
    tr.Commit();
    db.Close();
    // The server runs on this machine, so the file it created can be looked up directly.
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(FirebirdServer, AWrongPasswordIsTheServersError)
{
    TIBDatabase db;
    db.SetDatabaseName(Server() + QStringLiteral(":/nowhere/none.fdb"));
    db.SetParams({QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=wrong")});
    try {
        db.Open();
        FAIL() << "no exception";
    } catch (const EIBInterBaseError &e) {
        EXPECT_FALSE(e.Message().isEmpty());
    }
    // A failed open must not leave the object looking connected.
    EXPECT_FALSE(db.Connected());
}

TEST_F(FirebirdServer, RemoteServicesManagerTellsTheVersion)
{
    TIBServerProperties service;
    service.SetProtocol(TIBCustomService::TCP);
    service.SetServerName(Server());
    service.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("password=") + Password;
    service.Attach();
    service.FetchVersionInfo();
    // The version is read after the detach: FetchVersionInfo stores its result in the service
    // object.
    service.Detach();
    EXPECT_TRUE(service.VersionInfo().ServerVersion.contains(QStringLiteral("Firebird 3.0")))
        << service.VersionInfo().ServerVersion.toStdString();
}

} // namespace
