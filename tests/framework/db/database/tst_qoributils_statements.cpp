// The statement routines against a real embedded database.

#include "framework/db/database/qoributils.h"
#include "framework/messages/iqormsgdlg.h"
#include "platform/ibx/eiberror.h"
#include "platform/vcl/exception.h"
#include "tests/support/exceptiontext.h"
#include "tests/support/testdatabase.h"
#include "tests/support/scriptedmsgdlg.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <functional>

namespace {

// GoogleTest builds a new fixture object for each test, so each one asks for its own database
// file. That is why several tests can create a table T without dropping it.
class QorIbUtilsDb : public ::testing::Test
{
protected:
    QorIbUtilsDb()
        : s(DbTest::NewDatabaseFile())
    {
    }

    // Bundles the connection db, the transaction tr and the statement sql, which the tests hand to
    // the routines and then inspect.
    DbTest::Session s;
};

} // namespace

// The lookup has to ignore case on both sides and leave out generators that carry the system flag.
TEST_F(QorIbUtilsDb, GeneratorExistsIgnoresCaseAndSystemGenerators)
{
    // The quotes keep this name in lower case in the catalogue, while the unquoted G_Upper below
    // is stored as G_UPPER. Finding "NEXTID" therefore needs the stored name folded as well as the
    // argument.
    s.Exec(QStringLiteral("CREATE GENERATOR \"nextid\""));
    s.Exec(QStringLiteral("CREATE GENERATOR G_Upper"));
    // Makes the new generators visible in the catalogue for good while the transaction stays open
    // for the queries that follow.
    s.tr.CommitRetaining();
    // The system generator is really there, so not finding it means something.
    ASSERT_EQ(s.Int64(QStringLiteral("select count(*) from RDB$GENERATORS "
                                     "where RDB$GENERATOR_NAME = 'RDB$SECURITY_CLASS' and RDB$SYSTEM_FLAG <> 0")),
              1);

    // O'Brien tests the quoting: without doubling the quote, the lookup would raise a syntax error
    // instead of returning false.
    const struct
    {
        QString name;
        bool exists;
    } cases[] = {
        {QStringLiteral("NEXTID"), true},
        {QStringLiteral("nextid"), true},
        {QStringLiteral("g_upper"), true},
        {QStringLiteral("G_MISSING"), false},
        {QStringLiteral("RDB$SECURITY_CLASS"), false},
        {QStringLiteral("O'Brien"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(GeneratorExists(s.sql, c.name), c.exists);
        // The rows share one statement, so it must come back closed whether or not the name was
        // found.
        EXPECT_FALSE(s.sql.Open());
    }
}

// RDB$DATABASE holds exactly one row, so counting it under an EXISTS condition gives 1 or 0
// however many rows of T match.
TEST_F(QorIbUtilsDb, IBExistsRunsTheCondition)
{
    s.Exec(QStringLiteral("create table T (ID bigint)"));
    s.tr.CommitRetaining();
    // Not committed: the row is found because s.sql works in the same transaction.
    s.Exec(QStringLiteral("insert into T values (7)"));
    EXPECT_TRUE(IBExists(s.sql, QStringLiteral("T"), QStringLiteral("ID = 7")));
    EXPECT_FALSE(IBExists(s.sql, QStringLiteral("T"), QStringLiteral("ID = 8")));
    EXPECT_EQ(s.sql.SQL(), QStringLiteral("select Count(*) from RDB$DATABASE where EXISTS (select * from T WHERE ID = 8)"));
}

// GenID adds its step and returns the new value, so a step of 0 reads the generator without
// changing it.
TEST_F(QorIbUtilsDb, GeneratorStatements)
{
    // The test itself does not commit before using the generator, so CreateGenerator must leave it
    // ready for use when it returns.
    CreateGenerator(s.sql, QStringLiteral("G_TEST"));
    EXPECT_TRUE(GeneratorExists(s.sql, QStringLiteral("G_TEST")));
    EXPECT_EQ(GenID(s.sql, QStringLiteral("G_TEST"), 0), 0);

    // From 41, a step of 1 gives 42, a step of 0 still gives 42, and a step of 10 gives 52.
    SetGenerator(s.sql, QStringLiteral("G_TEST"), 41);
    EXPECT_EQ(s.sql.SQL(), QStringLiteral("SET GENERATOR G_TEST TO 41"));
    EXPECT_EQ(GenID(s.sql, QStringLiteral("G_TEST"), 0), 41);
    EXPECT_EQ(GenID(s.sql, QStringLiteral("G_TEST"), 1), 42);
    EXPECT_EQ(s.sql.SQL(), QStringLiteral("SELECT GEN_ID(G_TEST, 1) FROM RDB$DATABASE"));
    EXPECT_EQ(GenID(s.sql, QStringLiteral("G_TEST"), 0), 42);
    EXPECT_EQ(GenID(s.sql, QStringLiteral("G_TEST"), 10), 52);

    // Beyond the 32-bit range, to show that both the SET text and the value read back keep 64
    // bits. The negative value below checks the sign in the same way.
    SetGenerator(s.sql, QStringLiteral("G_TEST"), Q_INT64_C(5000000000));
    EXPECT_EQ(GenID(s.sql, QStringLiteral("G_TEST"), 1), Q_INT64_C(5000000001));
    SetGenerator(s.sql, QStringLiteral("G_TEST"), -3);
    EXPECT_EQ(GenID(s.sql, QStringLiteral("G_TEST"), 0), -3);
}

TEST_F(QorIbUtilsDb, GetNextIDCountsUpOutsideTheCallersTransaction)
{
    s.Exec(QStringLiteral("CREATE GENERATOR NEXTID"));
    // A full commit ends the session's transaction, so the calls below work without one from the
    // caller.
    s.tr.Commit();

    EXPECT_EQ(GetNextID(&s.db), 1);
    EXPECT_EQ(GetNextID(&s.db), 2);
    EXPECT_EQ(GenIDNewTransaction(&s.db, QStringLiteral("NEXTID"), 0), 2);

    // A key taken inside work that is rolled back stays spent.
    s.tr.StartTransaction();
    EXPECT_EQ(GenID(s.sql, QStringLiteral("NEXTID"), 1), 3);
    s.tr.Rollback();
    // Had the rollback taken back the step, this would be 3 again.
    EXPECT_EQ(GetNextID(&s.db), 4);
}

TEST_F(QorIbUtilsDb, IBReadInt64)
{
    s.Exec(QStringLiteral("create table T (ID bigint, NAME varchar(20))"));
    s.tr.CommitRetaining();
    s.Exec(QStringLiteral("insert into T values (1, 'A')"));
    s.Exec(QStringLiteral("insert into T values (9007199254740993, 'O''Brien')"));

    // The value column is what the variable must hold after the call, and sqlText is the exact
    // statement left in s.sql. The line break before WHERE appears only when there are conditions.
    // The field may be any expression, as count(*) shows.
    const struct
    {
        const char *label;
        QString field;
        QVariantList conditions;
        bool found;
        qint64 value;
        QString sqlText;
    } cases[] = {
        {"pair with text", QStringLiteral("ID"), {QStringLiteral("NAME = "), QStringLiteral("O'Brien")}, true,
         Q_INT64_C(9007199254740993), QStringLiteral("SELECT ID FROM T\n WHERE NAME = 'O''Brien'")},
        {"two pairs", QStringLiteral("ID"), {QStringLiteral("NAME = "), QStringLiteral("A"), QStringLiteral("ID = "), 1},
         true, 1, QStringLiteral("SELECT ID FROM T\n WHERE NAME = 'A' AND ID = 1")},
        {"one text", QStringLiteral("ID"), {QStringLiteral("ID < 5")}, true, 1,
         QStringLiteral("SELECT ID FROM T\n WHERE ID < 5")},
        {"no conditions", QStringLiteral("count(*)"), {}, true, 2, QStringLiteral("SELECT count(*) FROM T")},
        {"not found", QStringLiteral("ID"), {QStringLiteral("ID = "), 99}, false, 777,
         QStringLiteral("SELECT ID FROM T\n WHERE ID = 99")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // A marker that no row in T holds: when nothing is found, the caller's variable must keep
        // it.
        qint64 value = 777;
        EXPECT_EQ(IBReadInt64(s.sql, QStringLiteral("T"), c.field, value, c.conditions), c.found);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(s.sql.SQL(), c.sqlText);
        EXPECT_FALSE(s.sql.Open());
    }
}

// On a database error the routines show one message, put the statement on the clipboard and let
// the exception reach the caller.
TEST_F(QorIbUtilsDb, FailingStatementIsShownCopiedAndRaisedAgain)
{
    s.Exec(QStringLiteral("CREATE GENERATOR G_THERE"));
    s.tr.CommitRetaining();
    qint64 value = 0;

    // The operation names the routine that ran the statement, not the one that was called: GenID
    // reads through IBReadInt64, so its failure is reported under that name.
    const struct
    {
        QString operation;
        QString sqlText;
        std::function<void()> run;
    } cases[] = {
        {QStringLiteral("IBExists"), QStringLiteral("select Count(*) from RDB$DATABASE where EXISTS (select * from NO_TABLE WHERE 1 = 1)"),
         [&] { IBExists(s.sql, QStringLiteral("NO_TABLE"), QStringLiteral("1 = 1")); }},
        {QStringLiteral("CREATE GENERATOR"), QStringLiteral("CREATE GENERATOR G_THERE"),
         [&] { CreateGenerator(s.sql, QStringLiteral("G_THERE")); }},
        {QStringLiteral("SET GENERATOR"), QStringLiteral("SET GENERATOR G_MISSING TO 1"),
         [&] { SetGenerator(s.sql, QStringLiteral("G_MISSING"), 1); }},
        {QStringLiteral("IBReadInt64"), QStringLiteral("SELECT ID FROM NO_TABLE\n WHERE ID = 1"),
         [&] { IBReadInt64(s.sql, QStringLiteral("NO_TABLE"), QStringLiteral("ID"), value, {QStringLiteral("ID = "), 1}); }},
        {QStringLiteral("IBReadInt64"), QStringLiteral("SELECT GEN_ID(G_MISSING, 0) FROM RDB$DATABASE"),
         [&] { GenID(s.sql, QStringLiteral("G_MISSING"), 0); }},
    };
    QClipboard *clipboard = QGuiApplication::clipboard();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sqlText.toStdString());
        // Overwrites the statement copied in the previous row, so the check at the end can only
        // pass through a new copy. The ASSERT first makes sure that the clipboard works here.
        clipboard->setText(QStringLiteral("vorher"));
        ASSERT_EQ(clipboard->text(), QStringLiteral("vorher"));
        // New for each row, so the count of one below covers this failure alone.
        ScriptedMsgDlg messages;
        const QString raised = TestEnv::ExceptionText<EIBInterBaseError>([&] { c.run(); });
        ASSERT_EQ(messages.Messages().size(), 1u);
        const ScriptedMsgDlg::Message &shown = messages.Last();
        EXPECT_EQ(shown.Text(), QStringLiteral("Fehler bei SQL Befehl ") + c.operation + QStringLiteral("\r\n") + c.sqlText);
        EXPECT_FALSE(raised.isEmpty());
        // The details shown to the user are the same text as that of the exception raised again.
        EXPECT_EQ(shown.Details(), raised);
        EXPECT_EQ(shown.Icon(), IQORMsgDlg::miError);
        EXPECT_EQ(clipboard->text(), c.sqlText);
    }
}

TEST_F(QorIbUtilsDb, GetNextIDWithoutGeneratorFails)
{
    ScriptedMsgDlg messages;
    // GetNextID takes its number with a step of 1 through the same read routine, so the message
    // names IBReadInt64.
    EXPECT_THROW(GetNextID(&s.db), EIBInterBaseError);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Last().Text(),
              QStringLiteral("Fehler bei SQL Befehl IBReadInt64\r\nSELECT GEN_ID(NEXTID, 1) FROM RDB$DATABASE"));
    // Its own transaction is gone: the connection closes without complaint.
    s.tr.Commit();
    s.db.Close();
    EXPECT_FALSE(s.db.Connected());
}

// The work gets a statement inside a transaction of its own. That transaction is committed when
// the work returns and rolled back when it throws, and the exception goes on to the caller.
TEST_F(QorIbUtilsDb, ShortTransactionCommitsOrRollsBackWhatItsWorkDid)
{
    s.Exec(QStringLiteral("create table T (ID bigint)"));
    // Committed, because the short transactions could not see a table that was still pending in
    // this one.
    s.tr.Commit();

    struct Case
    {
        const char *name;
        void (*preset)(TIBTransaction &);
        bool fails; // the work throws after its insert
        bool stored;
        // Null when no exception is expected; fromLatin1 turns it into a null string, which equals
        // the untouched raised.
        const char *raised;
    };
    // In the read-only row the work does not throw by itself: the server refuses the insert.
    const Case cases[] = {
        {"write, returns", SetWriteTransactionParams, false, true, nullptr},
        {"write, throws", SetWriteTransactionParams, true, false, "Exception"},
        {"read-only", SetReadTransactionParams, false, false, "EIBInterBaseError"},
    };
    qint64 id = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row inserts its own number, so the count below cannot pick up a record from an
        // earlier row.
        ++id;
        QString raised;
        bool ran = false;
        try {
            RunInShortTransaction(&s.db, c.preset, [&](TIBSQL &sql) {
                ran = true;
                EXPECT_EQ(IsReadOnlyTransaction(*sql.Transaction()), c.preset == SetReadTransactionParams);
                sql.SetSQL(QStringLiteral("insert into T values (:ID)"));
                sql.ParamByName(QStringLiteral("ID")).SetAsInt64(id);
                sql.ExecQuery();
                // Thrown after the insert has run, so only a rollback can keep the record out of
                // the table.
                if (c.fails)
                    throw Exception(QStringLiteral("abgebrochen"));
            });
        } catch (const EIBInterBaseError &) {
            raised = QStringLiteral("EIBInterBaseError");
        } catch (const Exception &e) {
            raised = QStringLiteral("Exception");
            EXPECT_EQ(e.Message(), QStringLiteral("abgebrochen"));
        }
        EXPECT_TRUE(ran);
        EXPECT_EQ(raised, QString::fromLatin1(c.raised));
        // A transaction started after the short one has ended sees just what was committed.
        s.tr.StartTransaction();
        EXPECT_EQ(s.Int64(QStringLiteral("select count(*) from T where ID = %1").arg(id)), c.stored ? 1 : 0);
        s.tr.Commit();
    }
    // Nothing was left open: the connection closes without complaint.
    s.db.Close();
    EXPECT_FALSE(s.db.Connected());
}
