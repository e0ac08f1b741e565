// A new row's post over the network whose commit meets a lost answer, or a
// connection cut before the commit: what became of it is read from its
// mark, whether its statements went as one block or, when the engine does
// not take them together, one by one. Another workstation then leaves the
// row, changes it or deletes it, and the outcome says which.

#include "platform/ibx/tibdataset.h"
#include "platform/ibx/tibdatabase.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/ibx/tsavemark.h"
#include "platform/vcl/exception.h"
#include "platform/vcl/tfield.h"
#include "tests/support/loopbackrelay.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testserver.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

enum TBecame { Unchanged, ChangedMeanwhile, DeletedMeanwhile, NotStored };

struct TCase
{
    const char *name;
    // The insert: one that joins the block, or one the block cannot hold
    // (an insert inside it must return into variables).
    const char *insert;
    TBecame became;
};

const char *const Joined = "INSERT INTO P (ID, NAME) VALUES (:ID, :NAME)";
const char *const Apart = "INSERT INTO P (ID, NAME) VALUES (:ID, :NAME) RETURNING ID";

class NewRowOutcomeTest : public ::testing::TestWithParam<TCase>
{
protected:
    static void SetUpTestSuite() { server = new TestServer::Instance(); }

    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    void SetUp() override { KVR_REQUIRE_TEST_SERVER(server); }

    static inline TestServer::Instance *server = nullptr;
};

TEST_P(NewRowOutcomeTest, ANewRowsOutcomeIsReadFromItsMark)
{
    const TCase &c = GetParam();
    const QString name = server->NewDatabase();
    const auto exec = [&](const QString &statement) {
        DbTest::Session other(name, 3, server->ConnectParams());
        other.Exec(statement);
        other.tr.Commit();
    };
    exec(QStringLiteral("CREATE GENERATOR NEXTID"));
    exec(QStringLiteral("CREATE TABLE P (ID BIGINT NOT NULL PRIMARY KEY, NAME VARCHAR(20))"));
    exec(QStringLiteral("CREATE TABLE VALUELIST (SECTION VARCHAR(64) NOT NULL, IDENT VARCHAR(64) NOT NULL, "
                        "DATA VARCHAR(1024))"));
    const auto count = [&](const QString &where) {
        DbTest::Session other(name, 3, server->ConnectParams());
        other.sql.SetSQL(QStringLiteral("SELECT COUNT(*) FROM P WHERE %1").arg(where));
        other.sql.ExecQuery();
        const qint64 n = other.sql.Field(0).AsInt64();
        other.sql.Close();
        return n;
    };

    LoopbackRelay relay(server->Port());
    ASSERT_NE(relay.Port(), 0);
    DbTest::Session s(QStringLiteral("127.0.0.1/%1:%2").arg(relay.Port()).arg(TestServer::Instance::LocalPath(name)), 3,
                      server->ConnectParams());
    const TSaveMark mark(TSaveMark::WorkstationOf(QStringLiteral("/home/anna")));
    TIBDataSet rows;
    rows.SetDatabase(&s.db);
    rows.SetTransaction(&s.tr);
    rows.SetSelectSQL(QStringLiteral("SELECT * FROM P ORDER BY ID"));
    rows.SetInsertSQL(QString::fromLatin1(c.insert));
    rows.SetRefreshSQL(QStringLiteral("SELECT * FROM P WHERE ID = :ID"));
    rows.SetGeneratorField({QStringLiteral("ID"), QStringLiteral("NEXTID"), 1, TIBGeneratorField::gaeOnPostRecord});
    rows.SetAutoCommit(true);
    rows.SetSaveMark(&mark);
    rows.Open();

    const bool committed = c.became != NotStored;
    const QMetaObject::Connection failing = QObject::connect(&s.tr, &TIBTransaction::Committing, [&] {
        if (committed)
            relay.LoseNextAnswer();
        else
            relay.CutAtFirstBurstOver(0, [] {});
    });
    rows.Append();
    rows.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("Anna"));
    EXPECT_THROW(rows.Post(), Exception);
    QObject::disconnect(failing);
    ASSERT_TRUE(relay.Failed());
    const qint64 id = rows.FieldByName(QStringLiteral("ID"))->AsLargeInt();
    ASSERT_NE(id, 0) << "the key was drawn before the commit";
    const qint64 saved = rows.UncertainSave();
    ASSERT_NE(saved, 0) << "a commit in doubt names its transaction";
    EXPECT_EQ(count(QStringLiteral("NAME = 'Anna'")), committed ? 1 : 0);

    switch (c.became) {
    case ChangedMeanwhile:
        exec(QStringLiteral("UPDATE P SET NAME = 'Bernd' WHERE ID = %1").arg(id));
        break;
    case DeletedMeanwhile:
        exec(QStringLiteral("DELETE FROM P WHERE ID = %1").arg(id));
        break;
    case Unchanged:
    case NotStored:
        break;
    }
    const TSaveMark::TOutcome expected[] = {TSaveMark::TOutcome::StoredUnchanged, TSaveMark::TOutcome::StoredChanged,
                                           TSaveMark::TOutcome::Deleted, TSaveMark::TOutcome::NotStored};
    DbTest::Session other(name, 3, server->ConnectParams());
    EXPECT_EQ(mark.Outcome(other.sql, QStringLiteral("P"), id, saved), expected[c.became]);
    // What the server holds: the row once as written, as changed, or none.
    EXPECT_EQ(count(QStringLiteral("1 = 1")), c.became == DeletedMeanwhile || c.became == NotStored ? 0 : 1);
}

// The case's name where a failure shows its parameter.
void PrintTo(const TCase &c, std::ostream *os)
{
    *os << c.name;
}

const TCase Cases[] = {
    {"OneBlockUnchanged", Joined, Unchanged},
    {"OneBlockChangedByAnother", Joined, ChangedMeanwhile},
    {"OneBlockDeletedByAnother", Joined, DeletedMeanwhile},
    {"OneBlockNotStored", Joined, NotStored},
    {"OneByOneUnchanged", Apart, Unchanged},
    {"OneByOneChangedByAnother", Apart, ChangedMeanwhile},
    {"OneByOneDeletedByAnother", Apart, DeletedMeanwhile},
    {"OneByOneNotStored", Apart, NotStored},
};

INSTANTIATE_TEST_SUITE_P(Outcomes, NewRowOutcomeTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TCase> &param) { return std::string(param.param.name); });

} // namespace
