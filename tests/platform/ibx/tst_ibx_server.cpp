// The database access layer against a private Firebird server on the
// loopback address, reached over TCP as "host/port:path".

#include "platform/ibx/eiberror.h"
#include "platform/ibx/tibdataset.h"
#include "platform/ibx/tibdatabase.h"
#include "platform/ibx/tibserverproperties.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/ibx/tsavemark.h"
#include "platform/vcl/tfield.h"
#include "platform/vcl/eabort.h"
#include "platform/vcl/tbcdfield.h"
#include "tests/support/exceptiontext.h"
#include "tests/support/loopbackrelay.h"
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

// A new row posted: its key drawn, the row inserted and read back as the
// server stored it (the trigger's work included) in one exchange with the
// server, its commit in one more; a refused row leaves nothing behind and
// goes in once the cause is mended.
TEST_F(FirebirdServer, ANewRowsKeyInsertAndReadBackAreOneExchangeWithTheServer)
{
    const QString name = server->NewDatabase();
    {
        DbTest::Session s(name, 3, server->ConnectParams());
        s.Exec(QStringLiteral("CREATE GENERATOR NEXTID"));
        s.Exec(QStringLiteral("SET GENERATOR NEXTID TO 700"));
        s.Exec(QStringLiteral("CREATE EXCEPTION E_MENGE 'Menge darf nicht negativ sein'"));
        s.Exec(QStringLiteral("CREATE TABLE P (ID BIGINT NOT NULL PRIMARY KEY, "
                              "NAME VARCHAR(20) CHARACTER SET ISO8859_1 COLLATE DE_DE, MENGE SMALLINT, "
                              "BETRAG NUMERIC(15,2), KENNUNG VARCHAR(10), NOTIZ BLOB SUB_TYPE TEXT)"));
        s.Exec(QStringLiteral("CREATE TRIGGER P_BI FOR P BEFORE INSERT AS BEGIN "
                              "IF (NEW.MENGE < 0) THEN EXCEPTION E_MENGE; NEW.KENNUNG = 'T' || NEW.MENGE; END"));
        s.tr.Commit();
    }
    LoopbackRelay relay(server->Port());
    ASSERT_NE(relay.Port(), 0);
    DbTest::Session s(QStringLiteral("127.0.0.1/%1:%2").arg(relay.Port()).arg(TestServer::Instance::LocalPath(name)), 3,
                      server->ConnectParams());
    TIBDataSet rows;
    rows.SetDatabase(&s.db);
    rows.SetTransaction(&s.tr);
    rows.SetSelectSQL(QStringLiteral("SELECT * FROM P ORDER BY ID"));
    rows.SetInsertSQL(QStringLiteral("INSERT INTO P (ID, NAME, MENGE, BETRAG, NOTIZ) VALUES (:ID, :NAME, :MENGE, "
                                     ":BETRAG, :NOTIZ)"));
    rows.SetRefreshSQL(QStringLiteral("SELECT * FROM P WHERE ID = :ID"));
    rows.SetGeneratorField({QStringLiteral("ID"), QStringLiteral("NEXTID"), 1, TIBGeneratorField::gaeOnPostRecord});
    rows.SetAutoCommit(true);
    QString refused;
    rows.OnPostError = [&refused](TDataSet *, const Exception &e, TDataAction &action) {
        refused = e.Message();
        action = daAbort;
    };
    rows.Open();
    const auto field = [&rows](const char *column) { return rows.FieldByName(QLatin1String(column)); };
    const auto post = [&](const QString &text, int menge, const QVariant &id) {
        rows.Append();
        if (id.isValid())
            field("ID")->SetAsLargeInt(id.toLongLong());
        field("NAME")->SetAsString(text);
        field("MENGE")->SetAsInteger(menge);
        static_cast<TBCDField *>(field("BETRAG"))->SetAsScaled(123456);
        // A note's text travels apart from the statement.
        if (text == QLatin1String("Notiz"))
            field("NOTIZ")->SetAsString(QStringLiteral("Mit Notiz\r\nzweite Zeile"));
        const std::int64_t before = relay.RoundTrips();
        refused.clear();
        try {
            rows.Post();
        } catch (const EAbort &) {
        }
        return relay.RoundTrips() - before;
    };
    // The first post prepares its statement.
    post(QStringLiteral("Notiz"), 1, {});
    EXPECT_EQ(post(QStringLiteral("Müller"), 3, {}), 2) << refused.toStdString();
    EXPECT_EQ(rows.State(), dsBrowse);
    EXPECT_EQ(field("ID")->AsLargeInt(), 702);
    EXPECT_EQ(field("KENNUNG")->AsString(), QStringLiteral("T3"));
    EXPECT_EQ(s.db.DrawnKeys().at(QStringLiteral("\"NEXTID\"")), 702);

    // A key the row brings is kept, and none is drawn.
    EXPECT_EQ(post(QStringLiteral("Eigener"), 4, 500), 2);
    EXPECT_EQ(field("ID")->AsLargeInt(), 500);
    EXPECT_EQ(field("KENNUNG")->AsString(), QStringLiteral("T4"));

    post(QStringLiteral("Abgelehnt"), -1, {});
    EXPECT_TRUE(refused.contains(QLatin1String("E_MENGE"))) << refused.toStdString();
    EXPECT_EQ(rows.State(), dsInsert);
    EXPECT_EQ(field("NAME")->AsString(), QStringLiteral("Abgelehnt"));
    field("MENGE")->SetAsInteger(5);
    rows.Post();
    EXPECT_EQ(field("KENNUNG")->AsString(), QStringLiteral("T5"));

    DbTest::Session check(name, 3, server->ConnectParams());
    check.Exec(QStringLiteral("SELECT LIST(ID || ':' || NAME || ':' || KENNUNG || ':' || BETRAG, ' ') FROM "
                              "(SELECT * FROM P ORDER BY ID)"));
    EXPECT_EQ(check.sql.Field(0).AsString().toStdString(),
              std::string("500:Eigener:T4:1234.56 701:Notiz:T1:1234.56 702:Müller:T3:1234.56 ") +
                  std::to_string(field("ID")->AsLargeInt()) + ":Abgelehnt:T5:1234.56");
    check.sql.Close();
    check.Exec(QStringLiteral("SELECT NOTIZ FROM P WHERE ID = 701"));
    EXPECT_EQ(check.sql.Field(0).AsString(), QStringLiteral("Mit Notiz\r\nzweite Zeile"));
}

// A post with a save mark leaves it in the statement that writes the
// record: a new row and a change each cost one exchange with the server and
// their commit one more. After a commit whose answer was lost, the mark and
// the record tell what became of the save.
TEST_F(FirebirdServer, APostLeavesItsSaveMarkInTheExchangeThatWritesTheRecord)
{
    const QString name = server->NewDatabase();
    {
        DbTest::Session s(name, 3, server->ConnectParams());
        s.Exec(QStringLiteral("CREATE GENERATOR NEXTID"));
        s.Exec(QStringLiteral("CREATE TABLE P (ID BIGINT NOT NULL PRIMARY KEY, NAME VARCHAR(20))"));
        s.Exec(QStringLiteral("CREATE TABLE VALUELIST (SECTION VARCHAR(64) NOT NULL, IDENT VARCHAR(64) NOT NULL, "
                              "DATA VARCHAR(1024))"));
        s.tr.Commit();
    }
    LoopbackRelay relay(server->Port());
    ASSERT_NE(relay.Port(), 0);
    DbTest::Session s(QStringLiteral("127.0.0.1/%1:%2").arg(relay.Port()).arg(TestServer::Instance::LocalPath(name)), 3,
                      server->ConnectParams());
    const TSaveMark mark(TSaveMark::WorkstationOf(QStringLiteral("/home/anna")));
    const TSaveMark othersMark(TSaveMark::WorkstationOf(QStringLiteral("/home/bernd")));
    TIBDataSet rows;
    rows.SetDatabase(&s.db);
    rows.SetTransaction(&s.tr);
    rows.SetSelectSQL(QStringLiteral("SELECT * FROM P ORDER BY ID"));
    rows.SetInsertSQL(QStringLiteral("INSERT INTO P (ID, NAME) VALUES (:ID, :NAME)"));
    rows.SetModifySQL(QStringLiteral("UPDATE P SET NAME = :NAME WHERE ID = :OLD_ID"));
    rows.SetRefreshSQL(QStringLiteral("SELECT * FROM P WHERE ID = :ID"));
    rows.SetGeneratorField({QStringLiteral("ID"), QStringLiteral("NEXTID"), 1, TIBGeneratorField::gaeOnPostRecord});
    rows.SetAutoCommit(true);
    rows.SetWritesChangedOnly(true);
    rows.SetSaveMark(&mark);
    rows.Open();
    TField *nameField = rows.FieldByName(QStringLiteral("NAME"));
    const auto post = [&](bool inserting, const QString &text) {
        if (inserting)
            rows.Append();
        else
            rows.Edit();
        nameField->SetAsString(text);
        const std::int64_t before = relay.RoundTrips();
        rows.Post();
        return relay.RoundTrips() - before;
    };
    // The first of each prepares its statement.
    post(true, QStringLiteral("Erste"));
    EXPECT_EQ(post(true, QStringLiteral("Zweite")), 2);
    post(false, QStringLiteral("Geändert"));
    EXPECT_EQ(post(false, QStringLiteral("Nochmals")), 2);
    EXPECT_EQ(rows.UncertainSave(), 0);

    // Read as another workstation reads it.
    const auto outcome = [&](const TSaveMark &of, qint64 id, qint64 saved) {
        DbTest::Session other(name, 3, server->ConnectParams());
        return of.Outcome(other.sql, QStringLiteral("P"), id, saved);
    };
    const qint64 id = rows.FieldByName(QStringLiteral("ID"))->AsLargeInt();
    const auto exec = [&](const QString &statement) {
        DbTest::Session other(name, 3, server->ConnectParams());
        other.Exec(statement);
        other.tr.Commit();
    };
    // The commit reaches the server; its answer is lost.
    const QMetaObject::Connection losing =
        QObject::connect(&s.tr, &TIBTransaction::Committing, [&relay] { relay.LoseNextAnswer(); });
    rows.Edit();
    nameField->SetAsString(QStringLiteral("Verloren"));
    EXPECT_THROW(rows.Post(), Exception);
    QObject::disconnect(losing);
    ASSERT_TRUE(relay.Failed());
    const qint64 saved = rows.UncertainSave();
    ASSERT_NE(saved, 0);

    EXPECT_EQ(outcome(mark, id, saved), TSaveMark::TOutcome::StoredUnchanged);
    // The mark is this workstation's alone, and a save with no number, or
    // another one, did not go through.
    EXPECT_EQ(outcome(othersMark, id, saved), TSaveMark::TOutcome::NotStored);
    EXPECT_EQ(outcome(mark, id, 0), TSaveMark::TOutcome::NotStored);
    EXPECT_EQ(outcome(mark, id, saved - 1), TSaveMark::TOutcome::NotStored);
    exec(QStringLiteral("UPDATE P SET NAME = 'Von Bernd' WHERE ID = %1").arg(id));
    EXPECT_EQ(outcome(mark, id, saved), TSaveMark::TOutcome::StoredChanged);
    exec(QStringLiteral("DELETE FROM P WHERE ID = %1").arg(id));
    EXPECT_EQ(outcome(mark, id, saved), TSaveMark::TOutcome::Deleted);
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
