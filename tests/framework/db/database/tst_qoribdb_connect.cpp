// The connection component on real embedded databases: connect checks,
// generator operations and database information.

#include "framework/db/database/eqordberror.h"
#include "framework/db/database/qoributils.h"
#include "framework/db/database/tqoribdatabaseinfo.h"
#include "framework/db/database/tqoribdb.h"
#include "platform/ibx/eiberror.h"
#include "tests/support/exceptiontext.h"
#include "tests/support/testdatabase.h"
#include "tests/support/scriptedmsgdlg.h"

#include <QDateTime>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

// A component with its own default transaction, set up for a database file
// but not connected yet.
struct Component
{
    // Everything is set before Open, since the connect checks read the number and use the default
    // transaction. The readOnly flag chooses the transaction's parameters and so decides whether
    // connecting to an unstamped database may create the generator.
    Component(const QString &path, int databaseNumber, bool readOnly)
    {
        db.SetDatabaseName(path);
        db.SetParams(DbTest::ConnectParams());
        db.SetDatabaseNumber(databaseNumber);
        if (readOnly)
            SetReadTransactionParams(tr);
        else
            SetWriteTransactionParams(tr);
        db.SetDefaultTransaction(&tr);
    }

    // The order matters on destruction: members go in reverse, so the transaction is destroyed
    // first, while the connection it belongs to still exists.
    TQORIbDb db;
    TIBTransaction tr;
};

// What a separate connection finds in generator DATABASE_NUMBER; -1 when
// there is no such generator.
qint64 StoredDatabaseNumber(const QString &path, int dialect = 3)
{
    DbTest::Session s(path, dialect);
    // The system table is asked first because GEN_ID on a generator that does not exist is an SQL
    // error and would not give a value to return.
    if (s.Int64(QStringLiteral("select count(*) from RDB$GENERATORS where RDB$GENERATOR_NAME = 'DATABASE_NUMBER'")) == 0)
        return -1;
    // A step of 0 reads the generator without moving it, and RDB$DATABASE has exactly one row, so
    // a single value comes back.
    return s.Int64(QStringLiteral("select GEN_ID(DATABASE_NUMBER, 0) from RDB$DATABASE"));
}

// A database already stamped with a kind.
QString StampedDatabase(qint64 number)
{
    const QString path = DbTest::NewDatabaseFile();
    DbTest::Session s(path);
    s.Exec(QStringLiteral("CREATE GENERATOR DATABASE_NUMBER"));
    s.Exec(QStringLiteral("SET GENERATOR DATABASE_NUMBER TO %1").arg(number));
    // Without the commit the new generator would not be visible to the connections that the tests
    // open afterwards.
    s.tr.Commit();
    return path;
}

} // namespace

TEST(QorIbDbConnect, NewDatabaseIsStampedWithItsKind)
{
    const QString path = DbTest::NewDatabaseFile();
    {
        // The inner block closes this connection before the stamp is read through a separate one,
        // which proves that the value was stored in the file.
        Component c(path, 3, false);
        c.db.Open();
        EXPECT_TRUE(c.db.Connected());
        // The checks leave no work open in the owner's transaction.
        EXPECT_FALSE(c.tr.InTransaction());
        EXPECT_EQ(c.db.GetGeneratorValue(QStringLiteral("DATABASE_NUMBER")), 3);
    }
    EXPECT_EQ(StoredDatabaseNumber(path), 3);

    // Connecting again with the same kind passes.
    Component again(path, 3, false);
    // This time the generator exists with value 3, so the connect takes the comparing path and not
    // the creating one.
    again.db.Open();
    EXPECT_TRUE(again.db.Connected());
}

// A missing stamp is no reason to refuse the connection when the transaction cannot write; the
// database stays unstamped and opens normally.
TEST(QorIbDbConnect, ReadOnlyTransactionStampsNothing)
{
    const QString path = DbTest::NewDatabaseFile();
    {
        Component c(path, 3, true);
        c.db.Open();
        EXPECT_TRUE(c.db.Connected());
        EXPECT_FALSE(c.db.GeneratorExists(QStringLiteral("DATABASE_NUMBER")));
    }
    EXPECT_EQ(StoredDatabaseNumber(path), -1);
}

// With a stamp of 3, the numbers 4 and 1 are refused, 3 passes and 0 skips the comparison. The
// transaction mode makes no difference, as checking needs only a read.
TEST(QorIbDbConnect, KindIsChecked)
{
    const QString path = StampedDatabase(3);
    const struct
    {
        int databaseNumber;
        bool readOnly;
        bool typeError;
    } cases[] = {
        {4, false, true},
        {4, true, true},
        {1, false, true},
        {3, false, false},
        {3, true, false},
        {0, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "DatabaseNumber " << c.databaseNumber << (c.readOnly ? " read" : " write"));
        Component comp(path, c.databaseNumber, c.readOnly);
        if (c.typeError) {
            EXPECT_THROW(comp.db.Open(), EQORDBTypeError);
            // The kind can be read only after attaching, so a refusal has to undo a connection
            // that was already open.
            EXPECT_FALSE(comp.db.Connected());
        } else {
            EXPECT_NO_THROW(comp.db.Open());
            EXPECT_TRUE(comp.db.Connected());
        }
    }
    // Neither a refused nor an unchecked connect changes the stamp.
    EXPECT_EQ(StoredDatabaseNumber(path), 3);
}

TEST(QorIbDbConnect, DatabaseNumberZeroChecksNothing)
{
    const QString path = DbTest::NewDatabaseFile();
    {
        Component c(path, 0, false);
        c.db.Open();
        EXPECT_TRUE(c.db.Connected());
    }
    EXPECT_EQ(StoredDatabaseNumber(path), -1);
}

TEST(QorIbDbConnect, ChecksOfAnUpToDateDatabaseReadInOneReadOnlyTransaction)
{
    const QString path = StampedDatabase(3);
    // The stored version is brought to the same 4 that the component asks for below, so the
    // connect finds nothing to update.
    DbTest::Exec(path, QStringLiteral("CREATE GENERATOR KVR_VERSION"));
    DbTest::Exec(path, QStringLiteral("SET GENERATOR KVR_VERSION TO 4"));
    // The query returns the number of the transaction it runs in itself, so two readings show how
    // many transactions were started in between. If the first gives 20, the connect takes 21 and
    // the second query 22, a difference of 2.
    const QString lastTransaction = QStringLiteral("select CURRENT_TRANSACTION from RDB$DATABASE");
    const qint64 before = DbTest::Value(path, lastTransaction);
    {
        Component c(path, 3, false);
        c.db.SetGeneratorVersionName(QStringLiteral("KVR_VERSION"));
        c.db.SetDatabaseVersion(4);
        c.db.Open();
        EXPECT_TRUE(c.db.Connected());
        EXPECT_FALSE(c.tr.InTransaction());
    }
    // Each writing transaction would cost a synchronous write of the
    // database's header; the kind and both version reads share one.
    EXPECT_EQ(DbTest::Value(path, lastTransaction) - before, 2) << "the connect's one and the query's own";
    EXPECT_EQ(StoredDatabaseNumber(path), 3);
}

TEST(QorIbDbConnect, FailedKindCheckClosesTheConnection)
{
    const struct
    {
        const char *label;
        QString user;
        bool withTransaction;
        QString shown; // the statement report, empty when none
    } cases[] = {
        // The embedded engine takes any user name; one without rights may
        // not create the generator.
        {"no right to create the generator", QStringLiteral("GAST"), true,
         QStringLiteral("Fehler bei SQL Befehl CREATE GENERATOR\r\nCREATE GENERATOR DATABASE_NUMBER")},
        {"no default transaction", QStringLiteral("SYSDBA"), false, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = DbTest::NewDatabaseFile();
        ScriptedMsgDlg messages;
        TQORIbDb db;
        TIBTransaction tr;
        db.SetDatabaseName(path);
        db.SetParams({QStringLiteral("user_name=") + c.user, QStringLiteral("password=") + DbTest::TestPassword()});
        db.SetDatabaseNumber(3);
        SetWriteTransactionParams(tr);
        if (c.withTransaction)
            db.SetDefaultTransaction(&tr);
        // The second attempt shows that the first left nothing half open: Open has to fail again
        // in the same way and not take the component for connected.
        for (int attempt = 0; attempt < 2; ++attempt) {
            SCOPED_TRACE(attempt);
            // Emptied for each attempt, so the count below covers only the present one.
            messages.Clear();
            EXPECT_THROW(db.Open(), EIBError);
            EXPECT_FALSE(db.Connected());
            if (c.shown.isEmpty()) {
                EXPECT_TRUE(messages.Messages().empty());
            } else {
                // ASSERT, because the next line reads the last message and needs one to be there.
                ASSERT_EQ(messages.Messages().size(), 1u);
                EXPECT_EQ(messages.Last().Text(), c.shown);
            }
        }
        EXPECT_EQ(StoredDatabaseNumber(path), -1);
    }
}

TEST(QorIbDbConnect, DialectMismatchClosesTheConnection)
{
    const QString path = DbTest::NewDatabaseFile(1);
    Component c(path, 3, false);
    // The test depends on the component asking for dialect 3 by default while the file has dialect
    // 1.
    ASSERT_EQ(c.db.SQLDialect(), 3);
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        EXPECT_EQ(TestEnv::ExceptionText<EQORDBDialectError>([&] { c.db.Open(); }), EQORDBDialectError(1, 3).Message());
        EXPECT_FALSE(c.db.Connected());
        // The request is not silently lowered to the database's dialect.
        EXPECT_EQ(c.db.SQLDialect(), 3);
    }
    // Nothing was written over the database of the wrong dialect.
    EXPECT_EQ(StoredDatabaseNumber(path, 1), -1);

    // Once the caller asks for dialect 1 itself, the same component opens the same file, so the
    // earlier refusals left no lasting damage.
    c.db.SetSQLDialect(1);
    c.db.Open();
    EXPECT_TRUE(c.db.Connected());
    EXPECT_EQ(c.db.DBSQLDialect(), 1);
}

TEST(QorIbDbConnect, GeneratorOperationsCommitTheDefaultTransaction)
{
    // The number 0 keeps the connect from creating a generator, so the test starts with none of
    // its own.
    Component c(DbTest::NewDatabaseFile(), 0, false);
    c.db.Open();
    const QString name = QStringLiteral("G_KVR");
    EXPECT_FALSE(c.db.GeneratorExists(name));
    c.db.CreateGenerator(name);
    EXPECT_FALSE(c.tr.InTransaction());
    EXPECT_TRUE(c.db.GeneratorExists(name));
    EXPECT_EQ(c.db.GetGeneratorValue(name), 0);
    // The value is above 4294967295, the largest unsigned 32-bit number, so it survives only if it
    // is passed as 64 bits all the way.
    c.db.SetGeneratorValue(name, Q_INT64_C(6000000000));
    EXPECT_FALSE(c.tr.InTransaction());
    EXPECT_EQ(c.db.GetGeneratorValue(name), Q_INT64_C(6000000000));

    // An owner's transaction that is already running is used and committed.
    c.tr.StartTransaction();
    c.db.SetGeneratorValue(name, 7);
    EXPECT_FALSE(c.tr.InTransaction());
    EXPECT_EQ(c.db.GetGeneratorValue(name), 7);
}

TEST(QorIbDbInfo, ServerAndDatabase)
{
    // Taken before the file is created, as the reference for the creation date checked below.
    const QDateTime before = QDateTime::currentDateTime();
    const QString path = DbTest::NewDatabaseFile();
    Component c(path, 0, false);
    c.db.Open();

    const QString version = c.db.GetServerVersion();
    EXPECT_TRUE(version.contains(QStringLiteral("Firebird 3.0"))) << version.toStdString();
    // No waiting cursor may remain once the version has been fetched.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The number is an index into ServerTypes, where 6 is Firebird 3.0. It is the last entry, so 7
    // must be refused.
    EXPECT_TRUE(c.db.ServerVersionAtLeast(6));
    EXPECT_FALSE(c.db.ServerVersionAtLeast(7));
    EXPECT_EQ(c.db.GetUserCount(), 1);

    TqorIBDatabaseInfo *info = c.db.GetDatabaseInfo();
    ASSERT_NE(info, nullptr);
    // A second call returns the same object, so the component keeps one and does not create
    // another each time.
    EXPECT_EQ(info, c.db.GetDatabaseInfo());
    EXPECT_EQ(info->GetServerTypeByODS(), 6);

    QDateTime created;
    ASSERT_TRUE(info->GetCreationDate(created));
    EXPECT_GE(created.secsTo(QDateTime::currentDateTime()), 0);
    // The difference is taken without its sign, so a stored time slightly before the reference
    // passes too; 60 seconds leave room for a slow machine.
    EXPECT_LE(qAbs(before.secsTo(created)), 60) << created.toString(Qt::ISODate).toStdString();

    // The version text is kept: with the connection closed and the name
    // pointing at a server that cannot be reached, it is still known.
    c.db.Close();
    c.db.SetDatabaseName(QStringLiteral("127.0.0.1/1:/nowhere.fdb"));
    EXPECT_EQ(c.db.GetServerVersion(), version);
}

// A failed query is reported as an empty text and not as an exception, and the cursor must be
// restored on this path as well. An empty version counts as type 0, so "at least 0" holds and "at
// least 1" does not.
TEST(QorIbDbInfo, UnreachableServerGivesEmptyVersion)
{
    TQORIbDb db;
    db.SetDatabaseName(QStringLiteral("127.0.0.1/1:/nowhere.fdb"));
    db.SetParams(DbTest::ConnectParams());
    EXPECT_EQ(db.GetServerVersion(), QString());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(db.ServerVersionAtLeast(0));
    EXPECT_FALSE(db.ServerVersionAtLeast(1));
}

TEST(QorIbDbInfo, SecondUserIsCounted)
{
    const QString path = DbTest::NewDatabaseFile();
    Component c(path, 0, false);
    c.db.Open();
    // This session has to stay open until the count is taken; the result 2 is the component's own
    // connection and this one.
    DbTest::Session other(path);
    EXPECT_EQ(c.db.GetUserCount(), 2);
}
