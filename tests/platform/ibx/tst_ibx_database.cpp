// The database access layer against a real embedded database.

#include "platform/ibx/eiberror.h"
#include "platform/ibx/tibdatabase.h"
#include "platform/ibx/tibdatabaseinfo.h"
#include "platform/ibx/tibserverproperties.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/vcl/exception.h"
#include "tests/support/exceptiontext.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testenv.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

namespace {

using DbTest::ConnectParams;

// A new database file in a fresh folder, attached, with one write transaction.
struct Db : DbTest::Session
{
    // The dialect goes both to the creation of the file and to the session on it, so Db(1) makes a
    // dialect 1 database and connects with dialect 1.
    explicit Db(int dialect = 3) : DbTest::Session(DbTest::NewDatabaseFile(dialect), dialect) {}
};

} // namespace

TEST(IbxDatabase, CreatesWithPageSizeCharsetAndDialect)
{
    Db d;
    TIBDatabaseInfo info;
    info.SetDatabase(&d.db);
    EXPECT_EQ(info.PageSize(), 4096);
    // On-disk structure 12 is the format of Firebird 3; another engine version would show here
    // first.
    EXPECT_EQ(info.ODSMajorVersion(), 12);
    EXPECT_EQ(d.db.DBSQLDialect(), 3);
    // The one user is this session's own attachment, as the file was made for this test alone.
    EXPECT_EQ(info.UserNames().size(), 1);

    // The system column is a blank-padded CHAR, so it is trimmed before the comparison.
    d.Exec(QStringLiteral("select trim(RDB$CHARACTER_SET_NAME) from RDB$DATABASE"));
    EXPECT_EQ(d.sql.Field(0).AsString(), QStringLiteral("ISO8859_1"));
}

TEST(IbxDatabase, ValuesRoundTripThroughParameters)
{
    Db d;
    d.Exec(QStringLiteral("create table T (ID bigint, I integer, S smallint, N numeric(15,2), F double precision, "
                          "V varchar(40), C char(5), D date, TS timestamp, TM time, M blob sub_type text)"));
    // Firebird carries out table definitions at commit, so the insert needs this first. The
    // retaining form leaves the transaction active, and the next statement runs without a new
    // StartTransaction.
    d.tr.CommitRetaining();

    d.sql.SetSQL(QStringLiteral("insert into T values (:ID, :I, :S, :N, :F, :V, :C, :D, :TS, :TM, :M)"));
    // This is 2^53 + 1, the first whole number a double cannot hold; a detour through a double
    // would bring back a last digit of 2. The name is given in lower case to show that the lookup
    // of :ID ignores case.
    d.sql.ParamByName(QStringLiteral("id")).SetAsInt64(Q_INT64_C(9007199254740993));
    d.sql.ParamByName(QStringLiteral("I")).SetAsInteger(-7);
    d.sql.ParamByName(QStringLiteral("S")).SetAsInteger(1);
    // The whole number 1234567890123 with scale 2 stands for 12345678901.23, the text expected
    // when the column is read back as a string.
    d.sql.ParamByName(QStringLiteral("N")).SetAsNumeric(TNumeric{1234567890123LL, 2});
    d.sql.ParamByName(QStringLiteral("F")).SetAsDouble(0.1);
    // The euro sign is not in strict ISO 8859-1, though that is the database's character set, and
    // it must still come back unchanged.
    d.sql.ParamByName(QStringLiteral("V")).SetAsString(QStringLiteral("Müller € ß"));
    d.sql.ParamByName(QStringLiteral("C")).SetAsString(QStringLiteral("ab"));
    // Day zero of the VCL date count: a stored zero must come back as this date and not as an
    // empty one.
    d.sql.ParamByName(QStringLiteral("D")).SetAsDate(QDate(1899, 12, 30));
    d.sql.ParamByName(QStringLiteral("TS")).SetAsDateTime(QDateTime(QDate(2026, 3, 5), QTime(10, 5, 7, 5)));
    d.sql.ParamByName(QStringLiteral("TM")).SetAsTime(QTime(23, 59, 59, 999));
    // More than the 65535 bytes that one blob segment can hold, so the text has to be written and
    // read in several pieces.
    d.sql.ParamByName(QStringLiteral("M")).SetAsString(QString(70000, QLatin1Char('x')));
    d.sql.ExecQuery();
    EXPECT_EQ(d.sql.RowsAffected(), 1);

    d.Exec(QStringLiteral("select * from T"));
    ASSERT_FALSE(d.sql.Eof());
    EXPECT_EQ(d.sql.FieldByName(QStringLiteral("ID")).AsInt64(), Q_INT64_C(9007199254740993));
    EXPECT_EQ(d.sql.FieldByName(QStringLiteral("I")).AsInteger(), -7);
    EXPECT_EQ(d.sql.FieldByName(QStringLiteral("S")).AsInteger(), 1);
    EXPECT_EQ(d.sql.FieldByName(QStringLiteral("N")).AsNumeric(2).Value, 1234567890123LL);
    EXPECT_EQ(d.sql.FieldByName(QStringLiteral("N")).AsString(), QStringLiteral("12345678901.23"));
    EXPECT_DOUBLE_EQ(d.sql.FieldByName(QStringLiteral("F")).AsDouble(), 0.1);
    EXPECT_EQ(d.sql.FieldByName(QStringLiteral("V")).AsString(), QStringLiteral("Müller € ß"));
    // The server pads a CHAR(5) with blanks, and the access layer hands them on untrimmed.
    EXPECT_EQ(d.sql.FieldByName(QStringLiteral("C")).AsString(), QStringLiteral("ab   "));
    EXPECT_EQ(d.sql.FieldByName(QStringLiteral("D")).AsDate(), QDate(1899, 12, 30));
    EXPECT_EQ(d.sql.FieldByName(QStringLiteral("TS")).AsDateTime(), QDateTime(QDate(2026, 3, 5), QTime(10, 5, 7, 5)));
    EXPECT_EQ(d.sql.FieldByName(QStringLiteral("TM")).AsTime(), QTime(23, 59, 59, 999));
    EXPECT_EQ(d.sql.FieldByName(QStringLiteral("M")).AsString().size(), 70000);
    d.sql.Next();
    EXPECT_TRUE(d.sql.Eof());
}

// Columns are decoded when asked for: each read shows its own row, a column
// first asked for after the cursor ran out still shows the last row, and the
// raw row buffer tells NULL from an empty text.
TEST(IbxDatabase, ColumnsReadLaterShowTheirOwnRowAndTheLastRowStays)
{
    Db d;
    d.Exec(QStringLiteral("create table T (ID integer, V varchar(10), C char(3))"));
    d.tr.CommitRetaining();
    d.Exec(QStringLiteral("insert into T values (1, '\u20ac1', 'a')"));
    // One row holds both cases that are easily confused: an empty text in V and NULL in C.
    d.Exec(QStringLiteral("insert into T values (2, '', null)"));
    d.Exec(QStringLiteral("insert into T values (3, null, 'c')"));
    d.Exec(QStringLiteral("select ID, V, C from T order by ID"));
    EXPECT_EQ(d.sql.Field(1).AsString(), QStringLiteral("\u20ac1"));
    d.sql.Next();
    EXPECT_EQ(d.sql.Field(0).AsInteger(), 2);
    // Starts at a value no length can have, so the 0 expected below must have been set by
    // RawValue.
    int length = -1;
    ASSERT_NE(d.sql.RawValue(1, &length), nullptr);
    EXPECT_EQ(length, 0);
    // NULL is told by the null pointer, an empty text by a valid pointer with length 0.
    EXPECT_EQ(d.sql.RawValue(2, &length), nullptr);
    EXPECT_FALSE(d.sql.Field(1).IsNull());
    EXPECT_TRUE(d.sql.Field(2).IsNull());
    d.sql.Next();
    // The step before moved to row 3, this one runs past the end. No column of row 3 has been read
    // yet, so the values below are decoded only after Eof.
    d.sql.Next();
    ASSERT_TRUE(d.sql.Eof());
    EXPECT_EQ(d.sql.FieldByName(QStringLiteral("ID")).AsInteger(), 3);
    EXPECT_TRUE(d.sql.Field(1).IsNull());
    EXPECT_EQ(d.sql.Field(2).AsString(), QStringLiteral("c  "));
    ASSERT_NE(d.sql.RawValue(2, &length), nullptr);
    // The raw length counts the padding too: 'c' in a CHAR(3) takes three bytes.
    EXPECT_EQ(length, 3);
}

TEST(IbxDatabase, NullsAndRepeatedParameterNames)
{
    Db d;
    d.Exec(QStringLiteral("create table T (A integer, B integer, V varchar(10))"));
    d.tr.CommitRetaining();
    // :X and :x are one parameter, so the single value 5 set below must fill both A and B.
    d.sql.SetSQL(QStringLiteral("insert into T values (:X, :x, :V)"));
    d.sql.ParamByName(QStringLiteral("X")).SetAsInteger(5);
    d.sql.ParamByName(QStringLiteral("V")).Clear();
    d.sql.ExecQuery();
    // ':Y' inside a literal, an identifier or a comment is no parameter
    d.Exec(QStringLiteral("select A, B, V, ':Y' as \":Z\" from T -- :W\n where A = 5 /* :Q */"));
    // The line break in the statement ends the comment with :W, so the where clause after it still
    // counts.
    EXPECT_EQ(d.sql.ParamCount(), 0);
    EXPECT_EQ(d.sql.Field(1).AsInteger(), 5);
    EXPECT_TRUE(d.sql.Field(2).IsNull());
    // NULL reads as an empty text; only IsNull tells the two apart.
    EXPECT_EQ(d.sql.Field(2).AsString(), QString());
    EXPECT_EQ(d.sql.Field(3).AsString(), QStringLiteral(":Y"));
}

TEST(IbxDatabase, TextOutsideTheCodePageIsRefusedBeforeWriting)
{
    Db d;
    d.Exec(QStringLiteral("create table T (V varchar(10))"));
    d.tr.CommitRetaining();
    d.sql.SetSQL(QStringLiteral("insert into T values (:V)"));
    d.sql.ParamByName(QStringLiteral("V")).SetAsString(QStringLiteral("Zeichen \u4E2D"));
    // Only ExecQuery is inside the lambda: SetAsString accepts the text, and the refusal comes
    // when the statement is run.
    const QString error = TestEnv::ExceptionText<EConvertError>([&] { d.sql.ExecQuery(); });
    EXPECT_TRUE(error.contains(QStringLiteral("nicht gespeichert werden"))) << error.toStdString();
    d.Exec(QStringLiteral("select count(*) from T"));
    EXPECT_EQ(d.sql.Field(0).AsInteger(), 0);
}

TEST(IbxDatabase, ATextLongerThanItsColumnIsRefusedWholeNeverCut)
{
    Db d;
    d.Exec(QStringLiteral("create table T (V varchar(30), C char(4), W varchar(32765))"));
    d.tr.CommitRetaining();
    // The second text has 7 + 65536 = 65543 characters. A length kept in 16 bits would wrap to 7,
    // and "Schmidt" would pass as fitting into 30. The last case is one character over 32765, the
    // longest VARCHAR Firebird allows.
    const struct {
        const char *column;
        QString text;
        qsizetype length;
        qsizetype maxLength;
    } texts[] = {
        {"V", QStringLiteral("X").repeated(31), 31, 30},
        {"V", QStringLiteral("Schmidt") + QStringLiteral("X").repeated(65536), 65543, 30},
        {"V", QStringLiteral("X").repeated(50 * 1024 * 1024), 50 * 1024 * 1024, 30},
        {"C", QStringLiteral("ABCDE"), 5, 4},
        {"W", QStringLiteral("X").repeated(32766), 32766, 32765},
    };
    for (const auto &t : texts) {
        SCOPED_TRACE(std::string(t.column) + " " + std::to_string(t.length));
        d.sql.SetSQL(QStringLiteral("insert into T (%1) values (:P)").arg(QLatin1String(t.column)));
        // The parameter is called P whatever the column, which is why the expected message names P
        // and not V, C or W.
        d.sql.ParamByName(QStringLiteral("P")).SetAsString(t.text);
        try {
            d.sql.ExecQuery();
            // Records the failure without leaving the test, so the remaining texts are still
            // tried.
            ADD_FAILURE() << "stored";
        } catch (const EIBTextTooLong &e) {
            EXPECT_EQ(e.Length(), t.length);
            EXPECT_EQ(e.MaxLength(), t.maxLength);
            EXPECT_EQ(e.Message(), QStringLiteral("Der Text für P ist %1 Zeichen lang, erlaubt sind höchstens %2.")
                                       .arg(t.length)
                                       .arg(t.maxLength));
        }
    }
    d.Exec(QStringLiteral("select count(*) from T"));
    EXPECT_EQ(d.sql.Field(0).AsInteger(), 0);

    // What fits is stored as given, to the last character.
    d.sql.SetSQL(QStringLiteral("insert into T (V, W) values (:V, :W)"));
    d.sql.ParamByName(QStringLiteral("V")).SetAsString(QStringLiteral("X").repeated(30));
    d.sql.ParamByName(QStringLiteral("W")).SetAsString(QStringLiteral("Y").repeated(32765));
    d.sql.ExecQuery();
    // The server counts the characters itself, so a text cut on the way in could not go unnoticed.
    d.Exec(QStringLiteral("select char_length(V), char_length(W) from T"));
    EXPECT_EQ(d.sql.Field(0).AsInteger(), 30);
    EXPECT_EQ(d.sql.Field(1).AsInteger(), 32765);
}

TEST(IbxDatabase, EngineErrorsJoinTheirLinesWithCrLf)
{
    Db d;
    d.sql.SetSQL(QStringLiteral("select * from NO_SUCH_TABLE"));
    try {
        d.sql.ExecQuery();
        FAIL() << "no exception";
    } catch (const EIBInterBaseError &e) {
        EXPECT_EQ(e.SQLCode(), -204);
        EXPECT_TRUE(e.Message().contains(QStringLiteral("\r\n"))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("NO_SUCH_TABLE")));
        // Firebird's own tools start each further line of an error with a dash. The check for a
        // line feed followed by a dash also catches one after CR LF.
        EXPECT_FALSE(e.Message().contains(QLatin1Char('\n') + QStringLiteral("-")));
    }
}

TEST(IbxDatabase, TransactionDestroyedWhileActiveRollsBack)
{
    Db d;
    d.Exec(QStringLiteral("create table T (A integer)"));
    // Ends the session's transaction for good, so that the table exists for the second transaction
    // and only that one is active in the block.
    d.tr.Commit();
    {
        TIBTransaction t;
        t.SetDefaultDatabase(&d.db);
        t.StartTransaction();
        // Declared after the transaction and so destroyed before it; the transaction's destructor
        // then runs with the insert still uncommitted.
        TIBSQL s;
        s.SetDatabase(&d.db);
        s.SetTransaction(&t);
        s.SetSQL(QStringLiteral("insert into T values (1)"));
        s.ExecQuery();
    }
    d.tr.StartTransaction();
    d.Exec(QStringLiteral("select count(*) from T"));
    EXPECT_EQ(d.sql.Field(0).AsInteger(), 0);
}

TEST(IbxDatabase, CommitClosesOpenCursors)
{
    Db d;
    d.Exec(QStringLiteral("select 1 from RDB$DATABASE"));
    EXPECT_TRUE(d.sql.Open());
    d.tr.Commit();
    EXPECT_FALSE(d.sql.Open());
    // Commit, unlike CommitRetaining, leaves no active transaction, and the access layer itself
    // refuses the statement with its client error.
    EXPECT_THROW(d.sql.ExecQuery(), EIBClientError);
}

TEST(IbxDatabase, PlanNamesTheIndexAStatementUses)
{
    Db d;
    d.Exec(QStringLiteral("create table T (ID bigint not null primary key, V varchar(10))"));
    d.tr.CommitRetaining();
    d.sql.SetSQL(QStringLiteral("select V from T where ID = :ID"));
    // The plan is available without a value for :ID and without running the statement. Only its
    // start is compared, because the server chooses the name of the primary key's index.
    const QString plan = d.sql.Plan();
    EXPECT_TRUE(plan.startsWith(QStringLiteral("PLAN (T INDEX ("))) << plan.toStdString();
    d.sql.SetSQL(QStringLiteral("select V from T"));
    EXPECT_EQ(d.sql.Plan(), QStringLiteral("PLAN (T NATURAL)"));
}

TEST(IbxDatabase, UnknownParametersAreRefused)
{
    TIBDatabase db;
    db.SetDatabaseName(TestEnv::NewDir() + QStringLiteral("/x.fdb"));
    // The second entry goes on after its closing quote. It must be refused before anything is
    // created, hence the check that no file exists.
    db.SetParams({QStringLiteral("USER 'SYSDBA'"), QStringLiteral("PASSWORD 'x'); drop database; --")});
    EXPECT_THROW(db.CreateDatabase(), EIBClientError);
    EXPECT_FALSE(QFileInfo::exists(db.DatabaseName()));

    TIBTransaction tr;
    tr.SetParams({QStringLiteral("nonsense")});
    EXPECT_THROW(tr.StartTransaction(), EIBClientError);
}

TEST(IbxDatabase, OpeningAFileThatIsNoDatabaseFailsAndLeavesItAlone)
{
    const QString path = TestEnv::NewDir() + QStringLiteral("/zero.fdb");
    // As long as a whole 4096-byte page but without a valid database header, so the error must
    // come from the engine and not from a missing file.
    const QByteArray zeros(4096, '\0');
    TestEnv::WriteFile(path, zeros);
    TIBDatabase db;
    db.SetDatabaseName(path);
    db.SetParams(ConnectParams());
    EXPECT_THROW(db.Open(), EIBInterBaseError);
    EXPECT_FALSE(db.Connected());
    EXPECT_EQ(TestEnv::ReadFile(path), zeros);
}

TEST(IbxDatabase, DialectOneDatabaseLowersTheClientDialect)
{
    Db d(1);
    d.db.Close();
    // Set between Close and Open, so it is the opening that has to bring the client's 3 down to
    // the file's 1.
    d.db.SetSQLDialect(3);
    d.db.Open();
    EXPECT_EQ(d.db.DBSQLDialect(), 1);
    EXPECT_EQ(d.db.SQLDialect(), 1);
}

TEST(IbxDatabase, ServicesManagerTellsTheServerVersion)
{
    TIBServerProperties service;
    service.SetProtocol(TIBCustomService::Local);
    service.Params() << DbTest::LoginParams();
    service.Attach();
    service.FetchVersionInfo();
    service.Detach();
    // The version is read after Detach: FetchVersionInfo needs the attachment, its stored result
    // does not.
    EXPECT_TRUE(service.VersionInfo().ServerVersion.contains(QStringLiteral("Firebird 3.0")))
        << service.VersionInfo().ServerVersion.toStdString();
}

TEST(IbxValues, ADoubleReadAsAnExactNumberRoundsAsItIsWritten)
{
    // Half away from zero at the scale, from the double's shortest decimal
    // form: 2.675 is 2.67499999... in binary and must still give 2.68.
    const struct
    {
        double value;
        int scale;
        // The value times ten to the scale, as a whole number: 2.675 at scale 2 gives 268. At
        // scale 0, 12.5 must give 13, where rounding half to even would give 12.
        qint64 scaled;
    } cases[] = {{2.675, 2, 268}, {-2.675, 2, -268}, {0.1 + 0.2, 2, 30}, {1.005, 2, 101}, {12.5, 0, 13}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        TIBXSQLVAR var;
        var.SetAsDouble(c.value);
        EXPECT_EQ(var.AsNumeric(c.scale).Value, c.scaled);
        // Two more decimal places multiply the number by 100 without loss: 268 at scale 2 becomes
        // 26800 at scale 4. The extra parentheses keep the macro from splitting its arguments at
        // the comma inside the braces.
        EXPECT_EQ((TNumeric{c.scaled, c.scale}.Rescaled(c.scale + 2)), c.scaled * 100);
    }
    EXPECT_EQ((TNumeric{-12345, 3}.Rescaled(1)), -123);
    EXPECT_EQ((TNumeric{-12355, 3}.Rescaled(1)), -124);
}
