// The database access layer against a private Firebird server on the
// loopback address, reached over TCP as "host/port:path".

#include "platform/ibx/eiberror.h"
#include "platform/ibx/tibdataset.h"
#include "platform/ibx/tibdatabase.h"
#include "platform/ibx/tibserverproperties.h"
#include "tests/support/exceptiontext.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testserver.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class FirebirdServer : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { server = new TestServer::Instance(); }

    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        KVR_REQUIRE_TEST_SERVER(server);
    }

    static QString Server() { return server->Address(); }

    static inline TestServer::Instance *server = nullptr;
};

TEST_F(FirebirdServer, CreatesAndUsesADatabaseOverTcp)
{
    const QString name = server->NewDatabase();
    DbTest::Session s(name, 3, server->ConnectParams());
    s.sql.SetSQL(QStringLiteral("select cast(:T as varchar(20)), 'Maß' from RDB$DATABASE"));
    s.sql.ParamByName(QStringLiteral("T")).SetAsString(QStringLiteral("Grüße äöü"));
    s.sql.ExecQuery();
    EXPECT_EQ(s.sql.Field(0).AsString(), QStringLiteral("Grüße äöü"));
    EXPECT_EQ(s.sql.Field(1).AsString(), QStringLiteral("Maß"));
    s.tr.Commit();
    s.db.Close();
    EXPECT_TRUE(QFileInfo::exists(TestServer::Instance::LocalPath(name)));
}

TEST_F(FirebirdServer, AWrongPasswordIsTheServersError)
{
    TIBDatabase db;
    db.SetDatabaseName(Server() + QStringLiteral(":/nowhere/none.fdb"));
    db.SetParams(DbTest::ConnectParams(server->Password() + QStringLiteral("-falsch")));
    const QString error = TestEnv::ExceptionText<EIBInterBaseError>([&] { db.Open(); });
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(db.Connected());
}

// A connection whose server went away is let go with its transaction and
// its datasets.
TEST_F(FirebirdServer, ForceCloseLetsGoOfAConnectionWhoseServerIsGone)
{
    const QString name = server->NewDatabase();
    DbTest::CreateRowsTable(name, 3, server->ConnectParams());
    DbTest::Session s(name, 3, server->ConnectParams());
    TIBDataSet rows;
    rows.SetDatabase(&s.db);
    rows.SetTransaction(&s.tr);
    rows.SetSelectSQL(QStringLiteral("select * from T order by ID"));
    rows.Open();
    ASSERT_TRUE(server->Kill());

    EXPECT_THROW(s.Int64(QStringLiteral("select count(*) from T")), EIBInterBaseError);
    EXPECT_NO_THROW(s.db.ForceClose());
    EXPECT_FALSE(s.db.Connected());
    EXPECT_FALSE(s.tr.InTransaction());
    EXPECT_FALSE(rows.Active());
    ASSERT_TRUE(server->Restart()) << server->StartError().toStdString();
    EXPECT_EQ(DbTest::Value(name, QStringLiteral("select count(*) from T"), server->ConnectParams()), 3);
}

TEST_F(FirebirdServer, RemoteServicesManagerTellsTheVersion)
{
    TIBServerProperties service;
    service.SetProtocol(TIBCustomService::TCP);
    service.SetServerName(Server());
    service.Params() << DbTest::LoginParams(server->Password());
    service.Attach();
    service.FetchVersionInfo();
    service.Detach();
    EXPECT_TRUE(service.VersionInfo().ServerVersion.contains(QStringLiteral("Firebird 3.0")))
        << service.VersionInfo().ServerVersion.toStdString();
}

} // namespace
