// Flag fields, the counted query and the in-place filter refresh on a real
// embedded database.

#include "framework/db/grids/qordbutils.h"
#include "framework/db/query/qoribquery.h"
#include "framework/db/database/qoributils.h"
#include "framework/db/query/tqorcustomibquery.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/db/query/tqorintegerfield.h"
#include "framework/db/query/tqorsmallintfield.h"
#include "platform/ibx/tibupdatesql.h"
#include "platform/vcl/exception.h"
#include "tests/support/testdatabase.h"

#include <gtest/gtest.h>

namespace {

// Table T: 10 rows of client 1 (IDs 1 to 10), 4 of client 2, 1 of client 3.
// FLAG and AKTIV hold 2, 1, 0, -1 in turn.
QString FlagDatabase()
{
    const QString path = DbTest::NewDatabaseFile();
    DbTest::Session s(path);
    s.Exec(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, MANDANT INTEGER, FLAG SMALLINT, "
                          "AKTIV INTEGER, NAME VARCHAR(40))"));
    // Firebird lets statements use a new table only once the CREATE TABLE is committed, so this
    // has to come before the first INSERT. The retaining form keeps the transaction open for the
    // inserts below.
    s.tr.CommitRetaining();
    const int flags[] = {2, 1, 0, -1};
    for (int id = 1; id <= 15; ++id) {
        const int client = id <= 10 ? 1 : id <= 14 ? 2 : 3;
        // Statement and text are set up afresh for each row, so all five parameters have to be
        // bound again in each pass.
        s.sql.Close();
        s.sql.SetSQL(QStringLiteral("INSERT INTO T VALUES (:ID, :MANDANT, :FLAG, :AKTIV, :NAME)"));
        s.sql.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
        s.sql.ParamByName(QStringLiteral("MANDANT")).SetAsInteger(client);
        // The index runs 0 to 3 and starts over: ID 1 gets 2, ID 4 gets -1, ID 5 gets 2 again.
        // Tests that look for a certain value rely on this mapping from ID to value.
        s.sql.ParamByName(QStringLiteral("FLAG")).SetAsInteger(flags[(id - 1) % 4]);
        s.sql.ParamByName(QStringLiteral("AKTIV")).SetAsInteger(flags[(id - 1) % 4]);
        s.sql.ParamByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Name %1").arg(id));
        s.sql.ExecQuery();
    }
    // Other connections see committed rows only, and the tests open the file through a connection
    // of their own.
    s.tr.Commit();
    return path;
}

// A connection component with its write transaction and a counted query
// over table T with an update object.
struct QueryFixture
{
    // Wires the components together and leaves an open connection with a running transaction, but
    // the query still closed. Tests can therefore set query options or handlers before they open
    // it.
    explicit QueryFixture(const QString &path)
    {
        db.SetDatabaseName(path);
        db.SetParams(DbTest::ConnectParams());
        SetWriteTransactionParams(tr);
        db.SetDefaultTransaction(&tr);
        db.Open();
        tr.StartTransaction();
        update.SetInsertSQL(QStringLiteral("INSERT INTO T (ID, MANDANT, FLAG, AKTIV, NAME) "
                                           "VALUES (:ID, :MANDANT, :FLAG, :AKTIV, :NAME)"));
        // The OLD_ prefix binds the value the field had before the edit, so the row is found by
        // its original key. Only FLAG and AKTIV are written back; an edit of NAME or MANDANT would
        // not reach the table.
        update.SetModifySQL(QStringLiteral("UPDATE T SET FLAG = :FLAG, AKTIV = :AKTIV WHERE ID = :OLD_ID"));
        update.SetDeleteSQL(QStringLiteral("DELETE FROM T WHERE ID = :OLD_ID"));
        query.SetDatabase(&db);
        // Post and Delete on the query run the three statements of this object. Without it the
        // result of a plain select could not be edited.
        query.SetUpdateObject(&update);
    }

    // The query must be closed when this is called. A text passed in place of the default has to
    // contain :MANDANT, because the parameter is bound by that name. The default sorts by ID, so
    // the first row of client 1 is ID 1, which tests stepping through rows depend on.
    void OpenClient(int client, const QString &sql = QStringLiteral(
                                    "select * from T where MANDANT = :MANDANT order by ID"))
    {
        query.SetSQL(sql);
        // Parameters come from the SQL text, so binding has to follow SetSQL and precede Open.
        query.ParamByName(QStringLiteral("MANDANT")).SetAsInteger(client);
        query.Open();
    }

    // Members are destroyed in reverse order: the query goes first, then the update object, the
    // transaction and the connection. Keep this order, since the query holds pointers to the
    // members declared before it.
    TQORIbDb db;
    TIBTransaction tr;
    TIBUpdateSQL update;
    TqorCustomIBQuery query;
};

} // namespace

// The column type decides the field class: INTEGER columns, the key included, give
// TqorIntegerField and SMALLINT gives TqorSmallIntField. The VARCHAR column serves as the
// counter-check, where the cast has to yield null.
TEST(FlagFields, QueryCreatesFlagFieldsForIntegers)
{
    QueryFixture f(FlagDatabase());
    f.OpenClient(1);
    EXPECT_NE(dynamic_cast<TqorIntegerField *>(f.query.FieldByName(QStringLiteral("AKTIV"))), nullptr);
    EXPECT_NE(dynamic_cast<TqorIntegerField *>(f.query.FieldByName(QStringLiteral("ID"))), nullptr);
    EXPECT_NE(dynamic_cast<TqorSmallIntField *>(f.query.FieldByName(QStringLiteral("FLAG"))), nullptr);
    EXPECT_EQ(dynamic_cast<TqorIntegerField *>(f.query.FieldByName(QStringLiteral("NAME"))), nullptr);
}

// Only values above zero read as true. The row with -1 matters most, since the usual rule that
// anything but zero is true would give the opposite result there.
TEST(FlagFields, ReadAsBoolean)
{
    QueryFixture f(FlagDatabase());
    f.OpenClient(1);
    const struct
    {
        int value;
        bool flag;
    } expected[] = {{2, true}, {1, true}, {0, false}, {-1, false}};
    for (const auto &e : expected) {
        SCOPED_TRACE(e.value);
        for (const char *name : {"FLAG", "AKTIV"}) {
            SCOPED_TRACE(name);
            TField *field = f.query.FieldByName(QString::fromLatin1(name));
            // Checks that the cursor stands on the row belonging to this entry. It is an ASSERT
            // because a boolean result from another row would tell nothing.
            ASSERT_EQ(field->AsInteger(), e.value);
            EXPECT_EQ(field->AsBoolean(), e.flag);
        }
        f.query.Next();
    }
}

// Both start values already read as the boolean that is written: 2 reads as true and -1 as false.
// The write must still replace them by 1 and 0, so a setter that skipped seemingly equal values
// would fail here.
TEST(FlagFields, WriteAsBooleanStoresOneAndZero)
{
    const QString path = FlagDatabase();
    {
        QueryFixture f(path);
        f.OpenClient(1);
        ASSERT_TRUE(f.query.Locate(QStringLiteral("ID"), 1)); // holds 2
        f.query.Edit();
        f.query.FieldByName(QStringLiteral("FLAG"))->SetAsBoolean(true);
        f.query.FieldByName(QStringLiteral("AKTIV"))->SetAsBoolean(true);
        f.query.Post();
        ASSERT_TRUE(f.query.Locate(QStringLiteral("ID"), 4)); // holds -1
        f.query.Edit();
        f.query.FieldByName(QStringLiteral("FLAG"))->SetAsBoolean(false);
        f.query.FieldByName(QStringLiteral("AKTIV"))->SetAsBoolean(false);
        f.query.Post();
        // The check below reads through a second connection, which sees the two posted rows only
        // after this commit. The block then closes the first connection.
        f.tr.Commit();
    }
    DbTest::Session s(path);
    EXPECT_EQ(s.Int64(QStringLiteral("select FLAG from T where ID = 1")), 1);
    EXPECT_EQ(s.Int64(QStringLiteral("select AKTIV from T where ID = 1")), 1);
    EXPECT_EQ(s.Int64(QStringLiteral("select FLAG from T where ID = 4")), 0);
    EXPECT_EQ(s.Int64(QStringLiteral("select AKTIV from T where ID = 4")), 0);
}

TEST(CountedQuery, MakeCountSQL)
{
    const struct
    {
        const char *label;
        QString sql;
        // Everything before the first FROM outside quotes and parentheses gives way to the count,
        // and the rest stays letter for letter. In the sub-select row the FROM before U lies
        // inside parentheses and is passed over, so the text is cut at the one before T. An
        // unclosed quote or parenthesis gives an empty text.
        QString expected;
    } cases[] = {
        {"from on, as written", "select a, b from T where x = 1", "SELECT COUNT(*) from T where x = 1"},
        {"keyword in any case", "select a FrOm T", "SELECT COUNT(*) FrOm T"},
        {"sub-select skipped", "select a, (select max(b) from U) m from T", "SELECT COUNT(*) from T"},
        {"nested parentheses", "select (a + (select 1 from U)) from T", "SELECT COUNT(*) from T"},
        {"quoted text skipped", "select 'from' as x, \"FROM\" from T", "SELECT COUNT(*) from T"},
        {"column beginning with FROM", "select FROMDATE from T", "SELECT COUNT(*) FROMDATE from T"},
        {"no FROM", "select 1", "SELECT COUNT(*) ct 1"},
        {"unclosed quote", "select 'abc from T", ""},
        {"unbalanced parenthesis", "select (a from T", ""},
        {"empty", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(MakeCountSQL(c.sql), c.expected);
    }
}

TEST(CountedQuery, CountsWithParametersBeforeTheEnd)
{
    QueryFixture f(FlagDatabase());
    // Has to be set before the query opens, as the count is taken during Open.
    f.query.SetAskRecordCount(true);
    f.OpenClient(2);
    EXPECT_EQ(f.query.CountedRecords(), 4);
    EXPECT_EQ(f.query.RecordCount(), 4);
    EXPECT_TRUE(f.query.IsSequenced());
    // Shows that the 4 did not come from fetching: the cursor has not reached its end, yet the
    // number of rows is known. It comes from a separate count that was given the same MANDANT
    // value.
    EXPECT_FALSE(f.query.EndReached());
    f.query.Close();
    EXPECT_EQ(f.query.CountedRecords(), 0);
    f.OpenClient(1);
    EXPECT_EQ(f.query.RecordCount(), 10);
}

TEST(CountedQuery, DeleteAndInsertKeepTheCount)
{
    QueryFixture f(FlagDatabase());
    f.query.SetAskRecordCount(true);
    f.OpenClient(1);
    ASSERT_EQ(f.query.RecordCount(), 10);
    // Removes the current row, ID 1. The total drops from 10 to 9 while rows are still unfetched,
    // so the counted number itself is adjusted.
    f.query.Delete();
    EXPECT_EQ(f.query.RecordCount(), 9);
    EXPECT_FALSE(f.query.EndReached());

    // Key 0 sorts before the rows the open cursor has passed already, so the
    // engine does not hand the new row out a second time.
    f.query.Insert();
    f.query.FieldByName(QStringLiteral("ID"))->SetAsInteger(0);
    f.query.FieldByName(QStringLiteral("MANDANT"))->SetAsInteger(1);
    f.query.Post();
    EXPECT_EQ(f.query.RecordCount(), 10);

    f.query.Insert();
    f.query.Cancel();
    EXPECT_EQ(f.query.RecordCount(), 10) << "a cancelled insert adds nothing";

    // Once the end is reached the real rows can be compared with the adjusted count: 10 counted,
    // less 1 deleted, plus 1 inserted, and the same 10 must be in the buffer.
    f.query.Last();
    f.query.Next();
    EXPECT_TRUE(f.query.EndReached());
    EXPECT_EQ(f.query.RecordCount(), f.query.BufferedCount());
    EXPECT_EQ(f.query.RecordCount(), 10);
}

TEST(CountedQuery, WithoutAskRecordCountTheFetchedRowsCount)
{
    QueryFixture f(FlagDatabase());
    int asked = 0;
    f.query.OnAskRecordCount = [&](TDataSet *, QString &) { ++asked; };
    f.OpenClient(1);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(f.query.CountedRecords(), 0);
    // With no count taken, RecordCount falls back to the rows fetched so far.
    EXPECT_EQ(f.query.RecordCount(), f.query.BufferedCount());
}

// Fetching everything on open takes precedence over the count option: the buffer then holds the
// exact number, and the handler is not even asked.
TEST(CountedQuery, FetchAllOnOpenRunsNoCount)
{
    QueryFixture f(FlagDatabase());
    int asked = 0;
    f.query.OnAskRecordCount = [&](TDataSet *, QString &) { ++asked; };
    f.query.SetAskRecordCount(true);
    f.query.SetFetchAllOnOpen(true);
    f.OpenClient(1);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(f.query.CountedRecords(), 0);
    EXPECT_TRUE(f.query.AllFetched());
    EXPECT_EQ(f.query.BufferedCount(), 10);
}

TEST(CountedQuery, OwnCountStatement)
{
    QueryFixture f(FlagDatabase());
    f.query.SetAskRecordCount(true);
    f.query.OnAskRecordCount = [](TDataSet *, QString &text) {
        // The handler's text replaces the prepared one and still gets the query's parameters: 4
        // rows of client 2 plus 1000 give 1004. The added 1000 tells this result apart from the
        // built-in count.
        text = QStringLiteral("select count(*) + 1000 from T where MANDANT = :MANDANT");
    };
    f.OpenClient(2);
    EXPECT_EQ(f.query.CountedRecords(), 1004);
}

TEST(CountedQuery, RejectedCountFailsTheOpen)
{
    QueryFixture f(FlagDatabase());
    f.query.SetAskRecordCount(true);
    f.query.OnAskRecordCount = [](TDataSet *, QString &text) { text = QStringLiteral("select count(*) from NOPE"); };
    // The table NOPE does not exist, so the engine refuses the count. The error must come out of
    // Open and leave the query closed, not half open.
    EXPECT_THROW(f.OpenClient(1), Exception);
    EXPECT_FALSE(f.query.Active());
    f.query.OnAskRecordCount = nullptr;
    // SQL text and parameter were set before the failed open and are still in place, so Open alone
    // is enough to get the 10 rows of client 1.
    f.query.Open();
    EXPECT_EQ(f.query.RecordCount(), 10);
}

TEST(CountedQuery, TrailingLineCommentDoesNotSwallowTheCount)
{
    QueryFixture f(FlagDatabase());
    f.query.SetAskRecordCount(true);
    // Counted over a derived table, this gives the number of groups; cut
    // after its FROM it would give the rows of the first group.
    f.query.SetSQL(QStringLiteral("select MANDANT, count(*) as N from T group by MANDANT -- je Mandant"));
    // A closing parenthesis appended on the same line as the select would become part of its
    // comment, so the count must set it on a new line. The alias N is needed too, as Firebird
    // wants a name for each column of a derived table.
    f.query.Open();
    EXPECT_EQ(f.query.CountedRecords(), 3);
}

TEST(CountedQuery, OldServersCountFromTheFromClause)
{
    const QString path = FlagDatabase();
    TIBDatabase db; // not the program's component: its server counts as unknown
    TIBTransaction tr;
    db.SetDatabaseName(path);
    db.SetParams(DbTest::ConnectParams());
    db.SetDefaultTransaction(&tr);
    db.Open();
    tr.StartTransaction();
    // Declared after connection and transaction, so it is destroyed before them, as in the
    // fixture.
    TqorCustomIBQuery query;
    query.SetDatabase(&db);
    query.SetAskRecordCount(true);
    // This way of counting keeps all text behind FROM, so the condition and its parameter are part
    // of the count and 10 rows result instead of 15.
    query.SetSQL(QStringLiteral("select ID, NAME from T where MANDANT = :MANDANT"));
    query.ParamByName(QStringLiteral("MANDANT")).SetAsInteger(1);
    query.Open();
    EXPECT_EQ(query.CountedRecords(), 10);
}

TEST(CountedQuery, NoCountWithoutActiveTransaction)
{
    QueryFixture f(FlagDatabase());
    f.query.SetSQL(QStringLiteral("select * from T"));
    f.tr.Commit();
    // The table holds 15 rows, but with the transaction ended the answer is 0 and no exception.
    EXPECT_EQ(f.query.CountRecords(), 0);
}

TEST(RefreshFilteredDataSet, FilterEvaluatedAgainInPlace)
{
    QueryFixture f(FlagDatabase());
    int client = 1;
    // The handler reads client by reference. Changing the variable alone does nothing to the rows
    // in the buffer; they follow only when the filter is evaluated again.
    f.query.OnFilterRecord = [&](TDataSet *ds, bool &accept) {
        accept = ds->FieldByName(QStringLiteral("MANDANT"))->AsInteger() == client;
    };
    f.query.SetSQL(QStringLiteral("select * from T order by ID"));
    f.query.Open();

    RefreshFilteredDataSet(&f.query); // not filtered: nothing happens
    // BufferedCount covers fetched rows only, so all rows have to be fetched before it can be
    // compared with a total.
    f.query.FetchAll();
    EXPECT_EQ(f.query.BufferedCount(), 15);

    f.query.SetFiltered(true);
    f.query.FetchAll();
    EXPECT_EQ(f.query.BufferedCount(), 10);

    client = 2;
    RefreshFilteredDataSet(&f.query);
    EXPECT_EQ(f.query.BufferedCount(), 4);
    // The cursor must stand on a row the new filter accepts, although the row it was on before
    // belonged to client 1.
    EXPECT_EQ(f.query.FieldByName(QStringLiteral("MANDANT"))->AsInteger(), 2);

    f.query.Edit();
    f.query.FieldByName(QStringLiteral("AKTIV"))->SetAsInteger(7);
    // The edited row belongs to client 2 and drops out under the new filter. The refresh therefore
    // has to post the edit first, after which only ID 15 is left.
    client = 3;
    RefreshFilteredDataSet(&f.query);
    EXPECT_EQ(f.query.State(), dsBrowse) << "the pending edit is posted";
    EXPECT_EQ(f.query.BufferedCount(), 1);

    f.query.Close();
    // A closed query and a null pointer are both accepted and ignored; in particular, the refresh
    // must not open the query.
    RefreshFilteredDataSet(&f.query);
    RefreshFilteredDataSet(nullptr);
    EXPECT_FALSE(f.query.Active());
}
