// The database access layer against a private Firebird server on the
// loopback address, reached over TCP as "host/port:path".

#include "platform/ibx/eiberror.h"
#include "platform/ibx/tibdataset.h"
#include "platform/ibx/tibdatabase.h"
#include "platform/ibx/tibserverproperties.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/vcl/tfield.h"
#include "tests/support/exceptiontext.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testserver.h"

#include <QFileInfo>

#include <memory>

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

// The engine's code of a network error: a lost connection.
constexpr qint64 NetworkError = 335544721;

// A dataset that keeps its rows when its connection is lost: dropped under
// it (its server gone), it stays open on its rows with the record being
// edited, whose fields still take what is typed, and refuses what needs the
// server as a lost connection; what it shows can be set aside and shown
// again in its place.
class LostAttachmentTest : public FirebirdServer
{
protected:
    void SetUp() override
    {
        FirebirdServer::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        name = server->NewDatabase();
        DbTest::CreateRowsTable(name, 3, server->ConnectParams());
        session = std::make_unique<DbTest::Session>(name, 3, server->ConnectParams());
        rows.SetDatabase(&session->db);
        rows.SetTransaction(&session->tr);
        rows.SetSelectSQL(QStringLiteral("select * from T order by ID"));
        rows.SetModifySQL(QStringLiteral("update T set NAME = :NAME where ID = :OLD_ID"));
        rows.SetKeepsRowsWhenLost(true);
        rows.Open();
        // Row 2 being edited when the server goes.
        rows.Next();
        rows.Edit();
        Name()->SetAsString(QStringLiteral("Getippt"));
        ASSERT_TRUE(server->Kill());
        session->db.ForceClose();
    }

    void TearDown() override
    {
        if (!server->Running()) {
            EXPECT_TRUE(server->Restart()) << server->StartError().toStdString();
        }
    }

    TField *Name() const { return rows.FieldByName(QStringLiteral("NAME")); }

    // Open on the rows fetched (the cursor had come to row 2; no more
    // come), row 2 in edit with what was typed, its fields open for more; a
    // post is refused as a lost connection and keeps it.
    void ShowsTheRowsWithTheEdit()
    {
        ASSERT_TRUE(rows.Active());
        EXPECT_TRUE(rows.AttachmentLost());
        EXPECT_EQ(rows.RecordCount(), 2);
        EXPECT_EQ(rows.FetchMore(1), 0);
        EXPECT_EQ(rows.State(), dsEdit);
        EXPECT_EQ(rows.RecNo(), 2);
        EXPECT_EQ(Name()->AsString(), QStringLiteral("Getippt"));
        EXPECT_TRUE(rows.Modified());
        Name()->SetAsString(QStringLiteral("Weiter getippt"));
        try {
            rows.Post();
            ADD_FAILURE() << "the post went through without a connection";
        } catch (const EIBInterBaseError &lost) {
            EXPECT_EQ(lost.IBErrorCode(), NetworkError) << lost.Message().toStdString();
        }
        EXPECT_EQ(rows.State(), dsEdit);
        EXPECT_EQ(Name()->AsString(), QStringLiteral("Weiter getippt"));
    }

    QString name;
    std::unique_ptr<DbTest::Session> session;
    TIBDataSet rows;
};

TEST_F(LostAttachmentTest, StaysOpenOnItsRowsWithTheRecordBeingEdited)
{
    ShowsTheRowsWithTheEdit();
    EXPECT_FALSE(session->tr.InTransaction());

    // On the connection made anew it reads and writes as before.
    ASSERT_TRUE(server->Restart()) << server->StartError().toStdString();
    rows.Close();
    session->db.Open();
    session->tr.StartTransaction();
    rows.Open();
    EXPECT_FALSE(rows.AttachmentLost());
    rows.FetchAll();
    EXPECT_EQ(rows.RecordCount(), 3);
    rows.First();
    rows.Next();
    rows.Edit();
    Name()->SetAsString(QStringLiteral("Gespeichert"));
    rows.Post();
    session->tr.Commit();
    EXPECT_EQ(DbTest::Value(name, QStringLiteral("select count(*) from T where NAME = 'Gespeichert'"),
                            server->ConnectParams()),
              1);
}

TEST_F(LostAttachmentTest, WhatItShowsComesBackInPlaceOfWhatWasOpenedSince)
{
    TDataSet::TShown shown = rows.TakeShown();
    EXPECT_FALSE(rows.Active());

    // Opened on the connection made anew, which goes again at once.
    ASSERT_TRUE(server->Restart()) << server->StartError().toStdString();
    session->db.Open();
    session->tr.StartTransaction();
    rows.Open();
    ASSERT_TRUE(server->Kill());

    rows.ShowAgain(std::move(shown));
    ShowsTheRowsWithTheEdit();
    rows.Cancel();
    EXPECT_EQ(rows.State(), dsBrowse);
    EXPECT_EQ(Name()->AsString(), QStringLiteral("Zeile 2"));
    session->db.ForceClose();
}

} // namespace
