// The schema script runner and the update run on real embedded databases.

#include "framework/db/database/qoributils.h"
#include "framework/db/schema/qorupdatescripts.h"
#include "framework/db/schema/tqordbupdate.h"
#include "framework/db/database/tqoribdb.h"
#include "platform/vcl/exception.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs schema scripts and version updates, for the most part on freshly created database files,
// and checks both what the update reports and what it leaves behind. Tests of the runner call
// ExecuteUpdateScripts with the target version first and the starting version after it; tests of
// the whole update go through Open or UpdateDatabase, where a generator holds the stored version.
// Connection carries the connection under test, while Count, Exists, Runs and Generator open a
// session of their own and so see only committed work. The log expectations contain script line
// numbers, so adding or removing a line in a script literal shifts them.
QStringList Lines(const char *text)
{
    return QString::fromUtf8(text).split(QLatin1Char('\n'));
}

// Prepares the connection but leaves Open to the test, so that scripts, generator name and target
// version can be set first. With updateOnConnect false, Open runs no update and the test starts it
// by hand. The transaction is declared after the database and is therefore destroyed before it.
struct Connection
{
    explicit Connection(const QString &path, bool updateOnConnect = false)
    {
        db.SetDatabaseName(path);
        db.SetParams(DbTest::ConnectParams());
        db.SetUpdateOnConnect(updateOnConnect);
        // Number 3 is the kind that gives log files the name part DB-Mandant, which the log name
        // tests below expect.
        db.SetDatabaseNumber(3);
        db.SetLogDir(TestEnv::NewDir(QStringLiteral("log")));
        SetWriteTransactionParams(tr);
        db.SetDefaultTransaction(&tr);
    }

    TQORIbDb db;
    TIBTransaction tr;
};

// Returns the integer the query yields, which need not be a count: tests also read a field type, a
// column value and a generator value through it. Each call opens a new session, so work the
// connection under test has not committed stays invisible.
qint64 Count(const QString &path, const QString &query)
{
    DbTest::Session s(path);
    return s.Int64(query);
}

// The name is compared with what the system tables hold, so an object created without quotes must
// be given in upper case, even where the script spells it in lower case.
bool Exists(const QString &path, const char *table, const char *column, const QString &name)
{
    return Count(path, QStringLiteral("select count(*) from %1 where %2 = '%3'")
                           .arg(QLatin1String(table), QLatin1String(column), name))
           > 0;
}

// Mixes the forms the runner has to accept: lines with and without a closing semicolon, a comment,
// an empty line, a table name in lower case, and drops of objects that do not exist. The INSERT
// creates no object whose presence could be checked, so its rows in PROTOKOLL count the runs.
const char *StructureScript = R"(// Structure
CREATE DOMAIN D_ID AS BIGINT NOT NULL;
CREATE DOMAIN D_VC_30 AS VARCHAR(30)
CREATE GENERATOR NEXTID;
CREATE EXCEPTION E_TEST 'Testfehler'

CREATE TABLE VORLAGEN (ID D_ID)
ALTER TABLE vorlagen ADD BEZEICHNUNG    D_VC_30
ALTER TABLE vorlagen ADD VORLAGE_TEXT   D_VC_30
ALTER TABLE vorlagen ADD CONSTRAINT PK_VORLAGEN PRIMARY KEY (ID)
CREATE UNIQUE ASCENDING INDEX IDX_VORLAGEN_BEZ ON VORLAGEN (BEZEICHNUNG)
DROP VIEW VW_GIBT_ES_NICHT
DROP TRIGGER TRG_GIBT_ES_NICHT
CREATE TABLE PROTOKOLL (TEXT D_VC_30)
INSERT INTO PROTOKOLL (TEXT) VALUES ('immer')
)";

} // namespace

// Runs one holder three times: on an empty database, on a complete one, and after a column was
// dropped. The same log list is passed each time and never cleared, so a later check for an empty
// log also covers the runs before it.
TEST(UpdateScripts, StructureRunsOnlyWhatIsMissingAndTablesAreBuiltFromTheirLines)
{
    const QString path = DbTest::NewDatabaseFile();
    Connection c(path);
    c.db.Open();
    TQORDBUpdate update;
    update.SetGeneratorVersionName(QStringLiteral("TEST_VERSION"));
    update.SetSqlScript(Lines(StructureScript));

    QStringList log;
    // Starting from version 0 the created objects are not logged, so an empty log means that
    // nothing failed. From version 3, as in the next test, each creation would add an entry.
    ExecuteUpdateScripts(update, c.db, nullptr, 1, 0, log);
    EXPECT_TRUE(log.isEmpty()) << log.join(QLatin1Char('\n')).toStdString();
    // Three columns: ID from the CREATE TABLE line, BEZEICHNUNG and VORLAGE_TEXT from the ADD
    // lines.
    EXPECT_EQ(Count(path, QStringLiteral("select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'VORLAGEN'")), 3);
    EXPECT_TRUE(Exists(path, "RDB$RELATION_CONSTRAINTS", "RDB$CONSTRAINT_NAME", QStringLiteral("PK_VORLAGEN")));
    EXPECT_TRUE(Exists(path, "RDB$INDICES", "RDB$INDEX_NAME", QStringLiteral("IDX_VORLAGEN_BEZ")));
    EXPECT_TRUE(Exists(path, "RDB$EXCEPTIONS", "RDB$EXCEPTION_NAME", QStringLiteral("E_TEST")));

    // A second run sends only the statements that always run: a create of
    // an existing object would fail and be logged.
    ExecuteUpdateScripts(update, c.db, nullptr, 1, 0, log);
    EXPECT_TRUE(log.isEmpty()) << log.join(QLatin1Char('\n')).toStdString();
    // One row from each of the two runs. A single row would mean that the INSERT was skipped the
    // second time.
    EXPECT_EQ(Count(path, QStringLiteral("select count(*) from PROTOKOLL")), 2);

    // A column that an existing table lacks comes from its ADD line alone.
    {
        DbTest::Session s(path);
        s.Exec(QStringLiteral("ALTER TABLE VORLAGEN DROP VORLAGE_TEXT"));
        s.tr.Commit();
    }
    // The column was dropped through another session, so the third run starts on a new connection
    // and not on one that was open before the drop.
    c.db.Close();
    c.db.Open();
    ExecuteUpdateScripts(update, c.db, nullptr, 1, 0, log);
    EXPECT_TRUE(log.isEmpty()) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Count(path, QStringLiteral("select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'VORLAGEN' "
                                         "and RDB$FIELD_NAME = 'VORLAGE_TEXT'")),
              1);
}

// Starts from version 3, so that successful creations are logged as well as failures. This makes
// the full order of the log visible: a two-line header, then one block for each of the four
// statements.
TEST(UpdateScripts, FailuresAreLoggedWithTheirLineAndTheRunGoesOn)
{
    const QString path = DbTest::NewDatabaseFile();
    Connection c(path);
    c.db.Open();
    TQORDBUpdate update;
    update.SetGeneratorVersionName(QStringLiteral("TEST_VERSION"));
    update.SetSqlScript(Lines("CREATE DOMAIN D_VC_30 AS VARCHAR(30)\n"
                              "CREATE TABLE KLAMMER (NAME VARCHAR(30))\n"
                              "DROP TABLE GIBT_ES_NICHT;\n"
                              "CREATE TABLE DANACH (NAME D_VC_30)"));
    QStringList log;
    ExecuteUpdateScripts(update, c.db, nullptr, 4, 3, log);

    // Two header lines and four blocks of line number, message, statement and empty line make 18
    // entries. The assertion protects the indexes below, and the comparison of mid(14) with
    // exactly four entries then rules out any further ones.
    ASSERT_GE(log.size(), 2 + 4 + 4 + 4 + 4);
    EXPECT_EQ(log[0], QStringLiteral("Update (TEST_VERSION) von Version 3 nach 4"));
    EXPECT_EQ(log[1], QString());
    // A database that had a schema before (version 3) is told what it got.
    const QString added = QStringLiteral("In der Datenbank nicht vorhanden, angelegt.");
    // Entries 2 to 5 form the block of the domain. For a successful creation the notice stands
    // where a failure has the server's message.
    EXPECT_EQ(log.mid(2, 4), (QStringList{QStringLiteral("SQLScript: 1"), added,
                                          QStringLiteral("CREATE DOMAIN D_VC_30 AS VARCHAR(30)"), QString()}));
    // The table whose first column holds parentheses fails when the next
    // line makes it run.
    EXPECT_EQ(log[6], QStringLiteral("SQLScript: 3"));
    EXPECT_EQ(log[8], QStringLiteral("CREATE TABLE KLAMMER (NAME VARCHAR(30)"));
    EXPECT_EQ(log[9], QString());
    EXPECT_EQ(log[10], QStringLiteral("SQLScript: 3"));
    // Only the object name is looked for, because the rest of the text is the server's own
    // wording.
    EXPECT_TRUE(log[11].contains(QStringLiteral("GIBT_ES_NICHT")));
    EXPECT_EQ(log[12], QStringLiteral("DROP TABLE GIBT_ES_NICHT"));
    EXPECT_EQ(log[13], QString());
    // The last table runs at the end of the script.
    EXPECT_EQ(log.mid(14), (QStringList{QStringLiteral("SQLScript: 5"), added,
                                        QStringLiteral("CREATE TABLE DANACH (NAME D_VC_30)"), QString()}));
    EXPECT_TRUE(Exists(path, "RDB$RELATIONS", "RDB$RELATION_NAME", QStringLiteral("DANACH")));
}

// Checks which sections run for a pair of versions, and how the script is cut into statements. The
// starting version is excluded and the target included: from 3 to 4 runs section 4 alone, and from
// 4 to 4 runs nothing.
TEST(UpdateScripts, SectionsRunWithinTheirRange)
{
    // Each oddity here has its own check. Row 0 stands before the first section number and row 99
    // lacks the closing mark, so neither may appear in any case. Row 2 spans two lines and has a
    // mark inside its text. The opened comment before section 4 must not swallow that section.
    const char *script = R"(// Daten
INSERT INTO T (N) VALUES (0)!
1!
INSERT INTO T (N) VALUES (1)!
2!
INSERT INTO T (N, S) VALUES (2,
'Achtung!')!
3!
INSERT INTO T (N) VALUES (3)!
/* kommentiert
4!
INSERT INTO T (N) VALUES (4)!
INSERT INTO GIBT_ES_NICHT (N) VALUES (4)!
INSERT INTO T (N) VALUES (44)!
INSERT INTO T (N) VALUES (99)
)";
    // The expected rows are sorted by number, since the query below orders by N. The value 44
    // stands after the failing statement of section 4 and proves that the section goes on.
    const struct
    {
        qint64 from;
        qint64 to;
        const char *rows;
    } cases[] = {
        {0, 4, "1,2,3,4,44"},
        {3, 4, "4,44"},
        {1, 2, "2"},
        {4, 4, ""},
    };
    for (const auto &run : cases) {
        SCOPED_TRACE(run.from);
        const QString path = DbTest::NewDatabaseFile();
        {
            // The table is committed and this session closed before the connection under test
            // opens, so the script finds T from the start.
            DbTest::Session s(path);
            s.Exec(QStringLiteral("CREATE TABLE T (N INTEGER, S VARCHAR(20))"));
            s.tr.Commit();
        }
        Connection c(path);
        c.db.Open();
        TQORDBUpdate update;
        update.SetUpdateScript(Lines(script));
        QStringList log;
        ExecuteUpdateScripts(update, c.db, nullptr, run.to, run.from, log);

        DbTest::Session s(path);
        QStringList rows;
        s.sql.SetSQL(QStringLiteral("select N, S from T order by N"));
        for (s.sql.ExecQuery(); !s.sql.Eof(); s.sql.Next()) {
            rows << QString::number(s.sql.Field(0).AsInteger());
            if (!s.sql.Field(1).IsNull()) {
                // The text is stored without the mark it has in the script. Only row 2 fills S, so
                // the other rows skip this check.
                EXPECT_EQ(s.sql.Field(1).AsString(), QStringLiteral("Achtung"));
            }
        }
        EXPECT_EQ(rows.join(QLatin1Char(',')), QLatin1String(run.rows));
        // The failing statement belongs to section 4, so it is reached only when 4 lies above the
        // starting version and not above the target. That holds for 0 to 4 and 3 to 4, but not for
        // 1 to 2 or 4 to 4.
        const bool failing = run.to >= 4 && run.from < 4;
        // Two header lines and one block of four make six entries. Without a failure not even the
        // header is written.
        EXPECT_EQ(log.size(), failing ? 6 : 0);
        if (failing) {
            // Lines are counted from 1 over the whole script, with the comment and skipped
            // sections included. The number is therefore 13 for both starting versions, 0 and 3.
            EXPECT_EQ(log[2], QStringLiteral("UpdateScript: 13"));
            EXPECT_EQ(log[4], QStringLiteral("INSERT INTO GIBT_ES_NICHT (N) VALUES (4)"));
        }
    }
}

// The first holder builds a table, two views on top of each other and two triggers. A second
// holder, which knows none of the views or triggers, then changes the table beneath them.
TEST(UpdateScripts, DeleteDependenciesDropsAndRecreatesViewsAndTriggers)
{
    const QString path = DbTest::NewDatabaseFile();
    Connection c(path);
    c.db.Open();
    TQORDBUpdate update;
    update.SetSqlScript(Lines("CREATE TABLE BEW (ID INTEGER)\nALTER TABLE BEW ADD WERT INTEGER"));
    // Statements in this script end with an exclamation mark at the end of a line, so the
    // semicolons inside the trigger bodies do not cut them. VW_BEW2 reads from VW_BEW, which
    // forces an order both for dropping and for creating again.
    update.SetProcScript(Lines("CREATE VIEW VW_BEW (ID, WERT) AS SELECT ID, WERT FROM BEW!\n"
                               "CREATE VIEW VW_BEW2 (ID) AS SELECT ID FROM VW_BEW!\n"
                               "CREATE TRIGGER VW_BEW_BI FOR VW_BEW ACTIVE BEFORE INSERT POSITION 0 AS\n"
                               "BEGIN\n"
                               "  INSERT INTO BEW (ID, WERT) VALUES (NEW.ID, NEW.WERT);\n"
                               "END!\n"
                               // Uses no column of its view, so the engine lists it under BEW only.
                               "CREATE TRIGGER VW_BEW_BD FOR VW_BEW ACTIVE BEFORE DELETE POSITION 0 AS\n"
                               "BEGIN\n"
                               "  DELETE FROM BEW;\n"
                               "END!"));
    QStringList log;
    ExecuteUpdateScripts(update, c.db, nullptr, 1, 0, log);
    // The rest of the test needs these objects, so it stops here if building them failed.
    ASSERT_TRUE(log.isEmpty()) << log.join(QLatin1Char('\n')).toStdString();

    // A later version widens the column the views use: they must go first
    // and come back afterwards, built from what the database holds.
    TQORDBUpdate change;
    change.SetUpdateScript(Lines("2!\nDELETE DEPENDENCIES BEW!\nALTER TABLE BEW ALTER WERT TYPE BIGINT!"));
    ExecuteUpdateScripts(change, c.db, nullptr, 2, 1, log);
    EXPECT_TRUE(log.isEmpty()) << log.join(QLatin1Char('\n')).toStdString();
    // This holder was given no such script, and the sources read from the database must not remain
    // in it after the run.
    EXPECT_TRUE(change.ProcScript().isEmpty());
    EXPECT_TRUE(Exists(path, "RDB$RELATIONS", "RDB$RELATION_NAME", QStringLiteral("VW_BEW")));
    EXPECT_TRUE(Exists(path, "RDB$RELATIONS", "RDB$RELATION_NAME", QStringLiteral("VW_BEW2")));
    EXPECT_TRUE(Exists(path, "RDB$TRIGGERS", "RDB$TRIGGER_NAME", QStringLiteral("VW_BEW_BI")));
    EXPECT_TRUE(Exists(path, "RDB$TRIGGERS", "RDB$TRIGGER_NAME", QStringLiteral("VW_BEW_BD")));
    // Reads the type code of the column through its domain; 16 is the server's code for a 64-bit
    // integer. It shows that the ALTER took effect and that the views did not merely survive a
    // refused change.
    EXPECT_EQ(Count(path, QStringLiteral("select RDB$FIELD_TYPE from RDB$FIELDS F join RDB$RELATION_FIELDS R on "
                                         "R.RDB$FIELD_SOURCE = F.RDB$FIELD_NAME where R.RDB$RELATION_NAME = 'BEW' "
                                         "and R.RDB$FIELD_NAME = 'WERT'")),
              16);
    {
        DbTest::Session s(path);
        // 5000000000 exceeds 2147483647, the largest value of the old INTEGER type. Inserting it
        // through the view shows that the rebuilt view and its trigger work with the new width and
        // are not just listed in the system tables.
        s.Exec(QStringLiteral("INSERT INTO VW_BEW (ID, WERT) VALUES (1, 5000000000)"));
        s.tr.Commit();
    }
    // Joining over VW_BEW2 also uses the second view, which can only work if VW_BEW came back
    // before it.
    EXPECT_EQ(Count(path, QStringLiteral("select WERT from VW_BEW2 join BEW on BEW.ID = VW_BEW2.ID")), 5000000000LL);
}

// A view whose source this connection cannot read (a character outside its
// character set) cannot come back once dropped: it stays, and the log says so.
TEST(UpdateScripts, DeleteDependenciesKeepsAnObjectItCannotReadBack)
{
    const QString path = DbTest::NewDatabaseFile();
    DbTest::Exec(path, QStringLiteral("CREATE TABLE BEW (ID INTEGER)"));
    DbTest::Exec(path, QStringLiteral("CREATE VIEW VW_LESBAR (ID) AS SELECT ID FROM BEW"));
    // Sent as the bytes C4 80: in UTF-8 the letter U+0100, which ISO8859_1 lacks.
    QStringList utf8 = DbTest::ConnectParams();
    utf8.replaceInStrings(QStringLiteral("lc_ctype=ISO8859_1"), QStringLiteral("lc_ctype=UTF8"));
    // The odd character stands in a comment inside the view source. The view itself is valid and
    // can be created; only reading its text back over an ISO8859_1 connection fails.
    DbTest::Exec(path, QStringLiteral("CREATE VIEW VW_UNLESBAR (ID) AS SELECT ID FROM BEW /* \u00c4\u20ac */"), utf8);

    Connection c(path);
    c.db.Open();
    QStringList list;
    QStringList log;
    // The first list receives the statements that create the dropped objects again, the second the
    // report on objects that had to stay.
    DeleteDependencies(c.db, QStringLiteral("BEW"), list, log);
    c.db.Close();

    // One object that was kept gives one block of three entries, of which the first two are
    // checked.
    ASSERT_EQ(log.size(), 3) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(log[0], QStringLiteral("DeleteDependencies: VW_UNLESBAR"));
    EXPECT_FALSE(log[1].isEmpty()) << "the reason";
    EXPECT_TRUE(Exists(path, "RDB$RELATIONS", "RDB$RELATION_NAME", QStringLiteral("VW_UNLESBAR")));
    EXPECT_FALSE(Exists(path, "RDB$RELATIONS", "RDB$RELATION_NAME", QStringLiteral("VW_LESBAR")));
    // Only the dropped view may be listed. An entry for the one that stayed would make a caller
    // create an object that still exists.
    ASSERT_EQ(list.size(), 1);
    EXPECT_TRUE(list[0].startsWith(QStringLiteral("CREATE VIEW VW_LESBAR"))) << list[0].toStdString();
}

// The builders put a statement together from the system tables, so the result follows their own
// layout and not the text that was sent.
TEST(UpdateScripts, BuildersReadObjectsBack)
{
    const QString path = DbTest::NewDatabaseFile();
    Connection c(path);
    c.db.Open();
    {
        DbTest::Session s(path);
        s.Exec(QStringLiteral("CREATE TABLE T (A INTEGER, B NUMERIC(15,2))"));
        s.tr.Commit();
        // The table is committed first, and the procedure is created in a transaction of its own.
        s.tr.StartTransaction();
        s.Exec(QStringLiteral("CREATE PROCEDURE P (X INTEGER, Y NUMERIC(15,2), D DATE, V VARCHAR(10)) RETURNS (R BIGINT) "
                              "AS BEGIN R = X; SUSPEND; END"));
        s.tr.Commit();
    }
    const QString ddl = BuildProcedureDDL(c.db, QStringLiteral("P"));
    // The parameter list is rebuilt, as the space in NUMERIC(15, 2) shows against NUMERIC(15,2)
    // above, while the body comes back as it was written. The line breaks are CR LF, also between
    // the parts.
    EXPECT_EQ(ddl, QStringLiteral("CREATE PROCEDURE P\r\n(X INTEGER, Y NUMERIC(15, 2), D DATE, V VARCHAR(10))\r\n"
                                  "RETURNS (R BIGINT)\r\nAS\r\nBEGIN R = X; SUSPEND; END"));
    // A missing object raises an exception and does not give an empty statement, which a caller
    // could otherwise store in place of the real one.
    EXPECT_THROW(BuildViewDDL(c.db, QStringLiteral("FEHLT")), Exception);
}

namespace {

// A holder whose sections append their number to table RUNS.
QStringList CountingSections(int sections)
{
    QStringList script;
    for (int i = 1; i <= sections; ++i)
        script << QStringLiteral("%1!").arg(i) << QStringLiteral("INSERT INTO RUNS (N) VALUES (%1)!").arg(i);
    return script;
}

// Creates the table only, not a version generator. Column G is filled just by the test with two
// holders and stays null elsewhere.
QString RunsDatabase()
{
    const QString path = DbTest::NewDatabaseFile();
    DbTest::Session s(path);
    s.Exec(QStringLiteral("CREATE TABLE RUNS (N INTEGER, G VARCHAR(20))"));
    s.tr.Commit();
    return path;
}

// The query has no ORDER BY on purpose of these checks: the rows come in the order the server
// scans them, which in this small table is the order of insertion. Sorting here would hide the
// order in which sections and holders ran.
QString Runs(const QString &path)
{
    DbTest::Session s(path);
    QStringList runs;
    s.sql.SetSQL(QStringLiteral("select N from RUNS"));
    for (s.sql.ExecQuery(); !s.sql.Eof(); s.sql.Next())
        runs << QString::number(s.sql.Field(0).AsInteger());
    return runs.join(QLatin1Char(','));
}

// A step of 0 reads the generator without moving it, and RDB$DATABASE has exactly one row. The
// generator must exist, because naming an unknown one is an error.
qint64 Generator(const QString &path, const char *name)
{
    return Count(path, QStringLiteral("select GEN_ID(%1, 0) from RDB$DATABASE").arg(QLatin1String(name)));
}

} // namespace

// Neither the database nor a script creates KVR_VERSION, so reading 4 from it at the end also
// shows that the update made the generator itself.
TEST(UpdateDatabase, ConnectRunsTheMissingSectionsAndStoresTheVersion)
{
    const QString path = RunsDatabase();
    {
        Connection c(path, true);
        c.db.SetGeneratorVersionName(QStringLiteral("KVR_VERSION"));
        c.db.SetDatabaseVersion(4);
        c.db.SetUpdateScript(CountingSections(4));
        c.db.Open();
        EXPECT_EQ(Runs(path), QStringLiteral("1,2,3,4"));
        EXPECT_EQ(Generator(path, "KVR_VERSION"), 4);
        // A run without failures leaves no log file, even though four sections were executed.
        EXPECT_FALSE(QFileInfo::exists(c.db.UpdateLogFileName()));
        c.db.Close();
        // Up to date: nothing runs again.
        c.db.Open();
        EXPECT_EQ(Runs(path), QStringLiteral("1,2,3,4"));
        c.db.Close();
        // Repeating the last section runs it once more.
        c.db.Open();
        // The argument asks for the last section again although the version is current. Row 4
        // therefore appears twice, while the stored version stays at 4.
        EXPECT_TRUE(c.db.UpdateDatabase(true));
        EXPECT_EQ(Runs(path), QStringLiteral("1,2,3,4,4"));
        EXPECT_EQ(Generator(path, "KVR_VERSION"), 4);
    }
    {
        // A database at 3 gets only section 4.
        DbTest::Session s(path);
        // Emptying the table makes the next check show only what the coming run adds.
        s.Exec(QStringLiteral("DELETE FROM RUNS"));
        s.Exec(QStringLiteral("SET GENERATOR KVR_VERSION TO 3"));
        s.tr.Commit();
    }
    Connection c(path, true);
    c.db.SetGeneratorVersionName(QStringLiteral("KVR_VERSION"));
    c.db.SetDatabaseVersion(4);
    c.db.SetUpdateScript(CountingSections(4) << QStringLiteral("INSERT INTO GIBT_ES_NICHT VALUES (4)!"));
    c.db.Open();
    EXPECT_EQ(Runs(path), QStringLiteral("4"));
    // The version is stored in spite of the failing statement, so a failure shows in the log and
    // not in the version.
    EXPECT_EQ(Generator(path, "KVR_VERSION"), 4);

    // The failing statement is in the log with the header of the run.
    const QString logName = c.db.UpdateLogFileName();
    // The name joins the kind of database, the file name of the database and the ending .log.
    EXPECT_EQ(QFileInfo(logName).fileName(), QStringLiteral("DB-Mandant.test.fdb.log"));
    QFile file(logName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList log = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
    // Four lines on the database, two on the run and at least line number, message and statement
    // give nine.
    ASSERT_GE(log.size(), 9);
    EXPECT_EQ(log[0], QStringLiteral("Datenbank: ") + path);
    EXPECT_TRUE(log[1].startsWith(QStringLiteral("Server: ")));
    EXPECT_TRUE(log[2].contains(QStringLiteral(", Version: ")));
    // The rule is as long as the first line: "Datenbank: " has 11 characters, and the path follows
    // it.
    EXPECT_EQ(log[3], QString(path.size() + 11, QLatin1Char('-')));
    EXPECT_EQ(log[4], QStringLiteral("Update (KVR_VERSION) von Version 3 nach 4"));
    EXPECT_EQ(log[5], QString());
    EXPECT_EQ(log[6], QStringLiteral("UpdateScript: 9"));
    // The server's message, over several lines, then the statement.
    const qsizetype statement = log.indexOf(QStringLiteral("INSERT INTO GIBT_ES_NICHT VALUES (4)"));
    // Entry 7 is the first line of the message, so the statement must come later. This also fails
    // when the statement is not found, since the index is then -1.
    EXPECT_GT(statement, 7);
    EXPECT_TRUE(log.mid(7, statement - 7).join(QLatin1Char(' ')).contains(QStringLiteral("GIBT_ES_NICHT")));
    EXPECT_EQ(log.value(statement + 1), QString());
}

// The database stands at 5 while the program knows only 4. Such a database must keep its rows and
// its version.
TEST(UpdateDatabase, ANewerDatabaseRunsNothing)
{
    const QString path = RunsDatabase();
    {
        DbTest::Session s(path);
        s.Exec(QStringLiteral("CREATE GENERATOR KVR_VERSION"));
        s.tr.Commit();
        s.tr.StartTransaction();
        s.Exec(QStringLiteral("SET GENERATOR KVR_VERSION TO 5"));
        s.tr.Commit();
    }
    Connection c(path, true);
    c.db.SetGeneratorVersionName(QStringLiteral("KVR_VERSION"));
    c.db.SetDatabaseVersion(4);
    c.db.SetUpdateScript(CountingSections(4));
    c.db.Open();
    EXPECT_EQ(Runs(path), QString());
    EXPECT_EQ(Generator(path, "KVR_VERSION"), 5);
    bool told = false;
    // Set only after Open, so the flag can come from nothing but the explicit call below.
    c.db.OnUpdateProgTooOldError = [&](TQORIbDb *) { told = true; };
    // The call returns true although nothing was updated: a newer database is reported through the
    // callback and not through the result.
    EXPECT_TRUE(c.db.UpdateDatabase(false));
    EXPECT_TRUE(told);
}

// The holder b is registered first but depends on the generator of a. The slots keep the order of
// registration, while the update runs a before b.
TEST(UpdateDatabase, RegisteredHoldersRunInTheOrderOfTheirDependencies)
{
    const QString path = RunsDatabase();
    Connection c(path);
    c.db.Open();
    TQORDBUpdate a;
    TQORDBUpdate b;
    a.SetGeneratorVersionName(QStringLiteral("A_VERSION"));
    a.SetDatabaseVersion(1);
    a.SetUpdateScript(Lines("1!\nINSERT INTO RUNS (N, G) VALUES (1, 'A')!"));
    b.SetGeneratorVersionName(QStringLiteral("B_VERSION"));
    b.SetDatabaseVersion(1);
    b.SetUpdateScript(Lines("1!\nINSERT INTO RUNS (N, G) VALUES (2, 'B')!"));
    // Written in lower case although the generator of a is A_VERSION, so the match must ignore
    // case.
    b.DependentGenerators() << QStringLiteral("a_version");
    // Setting the default database also registers the holder there. The order of these two calls
    // gives b slot 0 and a slot 1.
    b.SetDefaultDatabase(&c.db);
    a.SetDefaultDatabase(&c.db);
    EXPECT_EQ(c.db.IndexOfUpdate(&b), 0);
    EXPECT_EQ(c.db.IndexOfUpdate(&a), 1);
    EXPECT_EQ(a.IndexOfDatabase(&c.db), 0);

    ASSERT_TRUE(c.db.UpdateDatabase(false));
    // Row 1 comes from a and row 2 from b, so this order shows that the dependency won over the
    // slots.
    EXPECT_EQ(Runs(path), QStringLiteral("1,2"));
    EXPECT_EQ(Generator(path, "A_VERSION"), 1);
    EXPECT_EQ(Generator(path, "B_VERSION"), 1);

    // Unregistering frees the slot on both sides; the next holder reuses it.
    c.db.UnregisterUpdate(0);
    EXPECT_EQ(b.DefaultDatabase(), nullptr);
    EXPECT_EQ(b.IndexOfDatabase(&c.db), -1);
    // Registering returns the slot, here the freed 0. A holder that is already registered gets -1
    // and no second slot, as the next call shows.
    EXPECT_EQ(c.db.RegisterUpdate(&b), 0);
    EXPECT_EQ(c.db.RegisterUpdate(&b), -1);
    c.db.ClearUpdates();
    EXPECT_EQ(c.db.IndexOfUpdate(&a), -1);
    // Clearing the list also resets the default database in the holder, so that no holder keeps
    // pointing to a database that has dropped it.
    EXPECT_EQ(a.DefaultDatabase(), nullptr);
}

// The known kinds 1 to 4 have names. Other numbers are shown in parentheses, negative ones too,
// except 0, which gives the plain name for unknown.
TEST(UpdateDatabase, LogNamesFollowTheKindOfDatabase)
{
    const struct
    {
        int number;
        const char *name;
    } cases[] = {{0, "DB-Unbekannt"}, {1, "DB-Programm"}, {2, "DB-Global"}, {3, "DB-Mandant"},
                 {4, "DB-Archiv"},    {7, "DB-Unbekannt(7)"}, {-1, "DB-Unbekannt(-1)"}};
    TQORIbDb db;
    // The database is never opened, so the path need not exist. Only its last part, Mandant.fdb,
    // enters the log name.
    db.SetDatabaseName(QStringLiteral("/daten/Daten/Mandant.fdb"));
    db.SetLogDir(QStringLiteral("/tmp/logs"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        db.SetDatabaseNumber(c.number);
        EXPECT_EQ(db.UpdateLogFileName(), QStringLiteral("/tmp/logs/%1.Mandant.fdb.log").arg(QLatin1String(c.name)));
    }
}

// A database built under a work name beside its final one logs, and shows,
// the name it is built for: the log is where the user looks for it.
TEST(UpdateDatabase, ABuildUnderAWorkNameLogsUnderTheFinalName)
{
    const QString path = RunsDatabase();
    // Only a name: the test creates no file there, and the connection still opens the work file
    // under path.
    const QString final = QFileInfo(path).absolutePath() + QStringLiteral("/KVR_DATEN.FB3");
    Connection c(path, true);
    c.db.SetBuildName(final);
    c.db.SetGeneratorVersionName(QStringLiteral("KVR_VERSION"));
    c.db.SetDatabaseVersion(1);
    c.db.SetUpdateScript(Lines("1!\nINSERT INTO GIBT_ES_NICHT VALUES (1)!"));
    c.db.Open();
    // Without the build name this would be DB-Mandant.test.fdb.log, as in the test of the connect
    // above.
    EXPECT_EQ(QFileInfo(c.db.UpdateLogFileName()).fileName(), QStringLiteral("DB-Mandant.KVR_DATEN.FB3.log"));
    QFile file(c.db.UpdateLogFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList log = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
    ASSERT_GE(log.size(), 4);
    EXPECT_EQ(log[0], QStringLiteral("Datenbank: ") + final);
    // The rule follows the length of the name shown, not that of the work file.
    EXPECT_EQ(log[3], QString(final.size() + 11, QLatin1Char('-')));
}

// The rows of a section share one transaction; a failing one is undone
// alone and logged exactly as a statement committed on its own would be:
// its line, the server's message, the statement and an empty line.
TEST(UpdateScripts, AFailingRowOfASectionIsLoggedAsAloneAndTheOthersStay)
{
    // Fails because N is declared NOT NULL below. The text has no closing mark, just as the log
    // shows statements.
    const char *failing = "INSERT INTO T (N) VALUES (NULL)";
    const struct
    {
        const char *name;
        const char *script;
        int line; // of the failing statement's "!"
        const char *rows;
    } cases[] = {
        {"first", "1!\nINSERT INTO T (N) VALUES (NULL)!\nINSERT INTO T (N) VALUES (1)!\nINSERT INTO T (N) VALUES (2)!", 2,
         "1,2"},
        {"between", "1!\nINSERT INTO T (N) VALUES (1)!\nINSERT INTO T (N) VALUES (NULL)!\nINSERT INTO T (N) VALUES (2)!", 3,
         "1,2"},
        {"last", "1!\nINSERT INTO T (N) VALUES (1)!\nINSERT INTO T (N) VALUES (2)!\nINSERT INTO T (N) VALUES (NULL)!", 4,
         "1,2"},
        {"before a structure statement",
         "1!\nINSERT INTO T (N) VALUES (1)!\nINSERT INTO T (N) VALUES (NULL)!\nCREATE TABLE U (N INTEGER)!\n"
         "INSERT INTO T (N) VALUES (2)!\n2!\nINSERT INTO T (N) VALUES (3)!",
         3, "1,2,3"},
    };
    for (const auto &run : cases) {
        SCOPED_TRACE(run.name);
        const QString path = DbTest::NewDatabaseFile();
        QString message;
        {
            DbTest::Session s(path);
            s.Exec(QStringLiteral("CREATE TABLE T (N INTEGER NOT NULL)"));
            s.tr.Commit();
            // What the server says to the statement alone.
            s.tr.StartTransaction();
            try {
                // Taking the expected message from the server itself keeps the test free of its
                // wording. The session is left without a commit, and the table stays empty.
                s.Exec(QString::fromLatin1(failing));
                ADD_FAILURE() << "the statement did not fail";
            } catch (const Exception &e) {
                message = e.Message();
            }
        }
        Connection c(path);
        c.db.Open();
        TQORDBUpdate update;
        update.SetUpdateScript(Lines(run.script));
        QStringList log;
        ExecuteUpdateScripts(update, c.db, nullptr, 2, 0, log);

        // The whole list is compared, so no entry may be missing or added. The parentheses in the
        // header are empty because this holder has no generator name, and the message is one entry
        // even if it has several lines.
        EXPECT_EQ(log, QStringList({QStringLiteral("Update () von Version 0 nach 2"), QString(),
                                    QStringLiteral("UpdateScript: %1").arg(run.line), message,
                                    QString::fromLatin1(failing), QString()}));
        // Closing first means that the new session counts only rows the run has really committed.
        c.db.Close();
        QStringList rows;
        DbTest::Session s(path);
        s.sql.SetSQL(QStringLiteral("select N from T order by N"));
        for (s.sql.ExecQuery(); !s.sql.Eof(); s.sql.Next())
            rows << QString::number(s.sql.Field(0).AsInteger());
        EXPECT_EQ(rows.join(QLatin1Char(',')), QLatin1String(run.rows));
    }
}
