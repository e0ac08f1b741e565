// The database component's tool runs on a local database, which go through
// the services manager of the own process, and the two service classes of
// the framework.

#include "framework/db/database/qoributils.h"
#include "framework/db/backup/tfirebirdbackupheader.h"
#include "framework/db/database/tqoribconfigservice.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/db/database/tqoribrestoreservice.h"
#include "framework/messages/tqorprogressstatus.h"
#include "platform/ibx/eiberror.h"
#include "tests/support/scriptedmsgdlg.h"
#include "tests/support/testconnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// The component with a log folder of its own.
struct Connection : DbTest::Connection
{
    // Updates on connect are off unless a test asks for them, so opening the database runs no
    // update scripts; only the update test passes true.
    explicit Connection(const QString &path, bool updateOnConnect = false) : DbTest::Connection(path)
    {
        db.SetUpdateOnConnect(updateOnConnect);
        db.SetLogDir(TestEnv::NewDir(QStringLiteral("log")));
    }
};

// Reads one number through the component's own connection. DbTest::Value takes the path and needs
// an attachment of its own, which a database in single-user shutdown refuses while the component
// is connected.
qint64 OwnValue(Connection &c, const QString &query)
{
    TIBSQL sql;
    sql.SetDatabase(&c.db);
    sql.SetTransaction(&c.tr);
    if (!c.tr.InTransaction())
        c.tr.StartTransaction();
    sql.SetSQL(query);
    sql.ExecQuery();
    // Takes the first column of the first row without asking whether there is one, so the query
    // has to return a row.
    const qint64 value = sql.Field(0).AsInt64();
    sql.Close();
    // The commit also ends a transaction that was active before the call. None is left open to get
    // in the way of a later mode switch.
    c.tr.Commit();
    return value;
}

// Whether a further attachment is admitted.
bool Admits(const QString &path)
{
    // The trial session ends with the block, so the probe leaves no attachment behind for the
    // steps that follow. Only a server error counts as a refusal; any other exception reaches the
    // test.
    try {
        DbTest::Session s(path);
        return true;
    } catch (const EIBInterBaseError &) {
        return false;
    }
}

// Includes hidden and system files, so a leftover with a leading dot shows up too. QDir sorts by
// name unless told otherwise, which lets two lists be compared directly; they say nothing about
// the contents of the files.
QStringList FilesBeside(const QString &path)
{
    return QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

TEST(FrameworkServices, ConfigServiceRequestsCarryModeAndKind)
{
    struct Case
    {
        // What the caller passes in. The timeout comes back as the last four bytes of the tail,
        // low byte first: 60 gives 3c 00 00 00 and 256 gives 00 01 00 00.
        int mode, kind, timeout;
        QByteArray tail; // after action and database name
    };
    // The explicit lengths are needed because the requests contain zero bytes, at which a
    // QByteArray made from a plain C string would end. Each tail has two bytes for the mode, one
    // for the kind and four for the timeout, 7 in all.
    const Case cases[] = {
        {3, 0, 0, QByteArray("\x2c\x03" "\x29\x00\x00\x00\x00", 7)},
        {2, 1, 60, QByteArray("\x2c\x02" "\x2b\x3c\x00\x00\x00", 7)},
        {0, 2, 5, QByteArray("\x2c\x00" "\x2a\x05\x00\x00\x00", 7)},
        // Unknown modes mean multi, unknown kinds wait for attachments.
        {7, 9, 1, QByteArray("\x2c\x01" "\x2a\x01\x00\x00\x00", 7)},
        {1, -1, 256, QByteArray("\x2c\x01" "\x2a\x00\x01\x00\x00", 7)},
    };
    // The name is preceded by its length in two bytes, low byte first: 05 00 for the five
    // characters of "/d.fb". With the two bytes before it that makes 2 + 2 + 5 = 9.
    const QByteArray head("\x08" "\x6a\x05\x00/d.fb", 9);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << "/" << c.kind);
        TqorIBConfigService service;
        service.SetDatabaseName(QStringLiteral("/d.fb"));
        // The request is put together before the missing attachment is noticed, so LastRequest can
        // be checked after the exception and the test needs no running service.
        EXPECT_THROW(service.Shutdown(c.mode, c.kind, c.timeout), EIBClientError); // not attached
        EXPECT_EQ(service.LastRequest(), head + c.tail);
    }
    // Pairs of the mode asked for and the mode byte expected. 0 to 3 pass through unchanged; 4 and
    // -1 lie outside the range and become 1, as unknown modes do in Shutdown.
    const int modes[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 1}, {-1, 1}};
    for (const auto &m : modes) {
        SCOPED_TRACE(m[0]);
        TqorIBConfigService service;
        service.SetDatabaseName(QStringLiteral("/d.fb"));
        EXPECT_THROW(service.BringOnline(m[0]), EIBClientError);
        EXPECT_EQ(service.LastRequest(), head + QByteArray("\x2d", 1) + char(m[1]));
    }
}

TEST(FrameworkServices, RestoreServiceAddsTheCharacterSetRepairsWhenSet)
{
    // An empty character set adds nothing to the request, a set one adds its code, a two-byte
    // length and the name. The stored flags tell whether a value differs from its default: the
    // data default is empty, the metadata default is ISO8859_1. So an empty metadata value counts
    // as stored, while "iso8859_1" does not, because case is ignored, yet it is sent as written.
    struct Case
    {
        QString data, metadata;
        QByteArray tail;
        bool dataStored, metadataStored;
    };
    const Case cases[] = {
        {QString(), QStringLiteral("ISO8859_1"), QByteArray("\x0e\x09\x00ISO8859_1", 12), false, false},
        {QStringLiteral("WIN1252"), QString(), QByteArray("\x0d\x07\x00WIN1252", 10), true, true},
        {QStringLiteral("X"), QStringLiteral("iso8859_1"), QByteArray("\x0d\x01\x00X" "\x0e\x09\x00iso8859_1", 16), true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.data.toStdString());
        TqorIBRestoreService service;
        service.SetBackupFile(QStringLiteral("/b"));
        service.SetDatabaseName(QStringLiteral("/d"));
        service.SetOptions(TIBRestoreService::Replace);
        service.SetFixFssData(c.data);
        service.SetFixFssMetadata(c.metadata);
        EXPECT_THROW(service.ServiceStart(), EIBClientError);
        // The part common to all cases: 1 byte for the action, 5 each for the two names with code
        // and length, and 5 for the last item, 16 in all. The repairs have to follow after it,
        // data before metadata.
        const QByteArray base("\x02" "\x05\x02\x00/b" "\x6a\x02\x00/d" "\x6c\x00\x10\x00\x00", 16);
        EXPECT_EQ(service.LastRequest(), base + c.tail);
        EXPECT_EQ(service.FixFssDataStored(), c.dataStored);
        EXPECT_EQ(service.FixFssMetadataStored(), c.metadataStored);
    }
    // A fresh service already carries this default, which is why the first case above reports
    // nothing as stored.
    EXPECT_EQ(TqorIBRestoreService().FixFssMetadata(), QStringLiteral("ISO8859_1"));
}

TEST(LocalTools, BackupOfTheOpenDatabaseAndRestoreOverIt)
{
    const QString path = DbTest::DatabaseWithRows(40);
    Connection c(path);
    c.db.Open();
    TQORProgressStatus status;
    // The backup reports into item 1 and the restores below into item 0, so two items are needed.
    status.SetCount(2);
    const QString file = TestEnv::NewDir(QStringLiteral("bk")) + QStringLiteral("/IBBackup.tmp");
    QStringList log;
    ASSERT_TRUE(c.db.GbakBackup(file, &log, 1, &status)) << log.join(QLatin1Char('\n')).toStdString();
    // A successful gbak run leaves the log empty, unlike ServiceBackup, which fills it with the
    // task's output.
    EXPECT_TRUE(log.isEmpty());
    TFirebirdBackupHeader header;
    ASSERT_TRUE(header.ReadFromFile(file));
    EXPECT_EQ(header.GetServerType(), 6);
    EXPECT_EQ(status.GetItem(1).DefaultText(), QStringLiteral("Datenbank sichern"));
    EXPECT_EQ(status.GetItem(1).Text(), path);
    EXPECT_EQ(status.GetItem(1).Style(), TQORProgressStatusItem::psNormal);
    EXPECT_EQ(status.GetItem(1).GetPosition(), status.GetItem(1).GetMax());
    c.db.Close();

    // The backup holds 40 rows and the database now 10, so the count tells which of the two is in
    // place: 10 after the test restore, 40 after the real one.
    DbTest::Exec(path, QStringLiteral("delete from T where ID > 10"));
    const QStringList before = FilesBeside(path);
    // A test restore leaves the database alone and nothing behind.
    ASSERT_TRUE(c.db.GbakRestore(file, rt_Default, 0, &status, QString(), true, true, &log));
    EXPECT_EQ(status.GetItem(0).Text(), QStringLiteral("Sicherung überprüfen"));
    EXPECT_EQ(DbTest::Value(path, QStringLiteral("select count(*) from T")), 10);
    EXPECT_EQ(FilesBeside(path), before);

    // The extra option is written as a gbak switch although the services do the work. The changed
    // page size shows that the restore built a new database instead of keeping the old file.
    ASSERT_TRUE(c.db.GbakRestore(file, rt_8k, 0, &status, QStringLiteral("-NO_VALIDITY"), true, false, &log))
        << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(status.GetItem(0).DefaultText(), QStringLiteral("Datenbank rücksichern"));
    EXPECT_EQ(DbTest::Value(path, QStringLiteral("select count(*) from T")), 40);
    EXPECT_EQ(DbTest::Value(path, QStringLiteral("select MON$PAGE_SIZE from MON$DATABASE")), 8192);
    EXPECT_EQ(FilesBeside(path), before);
    // The component must be able to attach again, so the restore may not leave the database shut
    // down.
    c.db.Open();
    EXPECT_TRUE(c.db.Connected());
}

TEST(LocalTools, AFailedRestoreLeavesTheDatabaseAsItWas)
{
    const QString path = DbTest::DatabaseWithRows(30);
    Connection c(path);
    const QString dir = TestEnv::NewDir(QStringLiteral("bad"));
    const QString good = dir + QStringLiteral("/good.tmp");
    // Neither a log nor a progress status is required, and the component need not be open for a
    // backup.
    ASSERT_TRUE(c.db.GbakBackup(good, nullptr, 0, nullptr));
    // Leaves 5 of 30 rows. A restore that wrongly got through, even in part, would show in the
    // count.
    DbTest::Exec(path, QStringLiteral("delete from T where ID > 5"));
    const QByteArray whole = TestEnv::ReadFile(good);

    struct Case
    {
        const char *name;
        QByteArray content;
        QString extra;
        // "%1" stands for the backup file and is filled in when comparing. Empty means that only
        // the closing line of the log is checked.
        QString message; // first log line
    };
    const QString notBackup = QStringLiteral("Die Firebird-Sicherung %1 ist nicht vorhanden,\rhat ein inkompatibles Format oder ist beschädigt.");
    const Case cases[] = {
        {"no backup at all", QByteArray("just text, no backup"), QString(), notBackup},
        // The engine restores what it finds and leaves the database shut
        // down; only that tells that the backup ended too early.
        {"cut in the middle", whole.left(whole.size() / 2), QString(), QString()},
        {"an option the services do not know", whole, QStringLiteral("-ONE_AT_A_TIME"),
         QStringLiteral("Die Option -ONE_AT_A_TIME wird bei der Rücksicherung nicht unterstützt.")},
    };
    // Taken once for all cases: each failure has to leave the folder as it was, so the next case
    // starts from the same state.
    const QStringList before = FilesBeside(path);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const QString file = dir + QStringLiteral("/case.tmp");
        TestEnv::WriteFile(file, k.content);
        ScriptedMsgDlg messages;
        TQORProgressStatus status;
        status.SetCount(1);
        QStringList log;
        // The last flag before the log is off, so this is a real restore over the database and not
        // a test of the backup. That is what makes the unchanged 5 rows below meaningful.
        EXPECT_FALSE(c.db.GbakRestore(file, rt_Default, 0, &status, k.extra, false, false, &log));
        ASSERT_FALSE(log.isEmpty());
        if (!k.message.isEmpty())
            EXPECT_EQ(log.first(), k.message.contains(QLatin1String("%1")) ? k.message.arg(file) : k.message);
        else
            EXPECT_EQ(log.last(), QStringLiteral("Das Datenrücksicherungsprogramm (gbak) konnte die Daten nicht zurücksichern."));
        EXPECT_TRUE(messages.Messages().empty()); // the log took them
        EXPECT_EQ(status.GetItem(0).State(), TQORProgressStatusItem::psRed);
        EXPECT_EQ(DbTest::Value(path, QStringLiteral("select count(*) from T")), 5);
        EXPECT_EQ(FilesBeside(path), before);
    }
}

TEST(LocalTools, BackupFailuresAreShownWithoutALog)
{
    const QString path = DbTest::DatabaseWithRows(1);
    Connection c(path);
    ScriptedMsgDlg messages;
    // The target folder does not exist, so the backup cannot create its file. With no log to take
    // the failure, it has to appear as exactly one error message.
    EXPECT_FALSE(c.db.GbakBackup(TestEnv::NewDir() + QStringLiteral("/no/folder/x.tmp"), nullptr, 0, nullptr));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Die Datenbank konnte nicht gesichert werden."));
    EXPECT_EQ(messages.Last().Icon(), IQORMsgDlg::miError);
}

TEST(LocalTools, RunGfixSwitchesTheDatabase)
{
    const QString path = DbTest::DatabaseWithRows(1);
    Connection c(path);
    c.db.Open();
    // Traced through the steps: 0 shuts everyone out, 3 then lets the component in alone, 2 opens
    // the database to all, 1 limits it to the component again, and the final 2 leaves it open to
    // all.
    struct Step
    {
        int action;
        bool ownOpens;   // the component can connect afterwards
        bool secondToo;  // and a further attachment besides it
    };
    // A switch into the mode the database is in already is refused by the
    // server, so the steps change the mode each time.
    const Step steps[] = {{0, false, false}, {3, true, false}, {2, true, true}, {1, true, false}, {2, true, true}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.action);
        ASSERT_TRUE(c.db.RunGfix(s.action));
        if (s.action <= 1) {
            EXPECT_FALSE(c.db.Connected()); // a shutdown closes the connection first
        }
        if (!s.ownOpens) {
            EXPECT_THROW(c.db.Open(), EIBInterBaseError);
            // Open failed, so there is no connection to probe beside or to close.
            continue;
        }
        if (!c.db.Connected())
            c.db.Open();
        // The component has to be connected at this point, since secondToo is about an attachment
        // in addition to its own.
        EXPECT_EQ(Admits(path), s.secondToo);
        c.db.Close();
    }
    // 4 is not among the actions used above; it has to be reported as a failure and not raise an
    // exception.
    EXPECT_FALSE(c.db.RunGfix(4));
}

TEST(LocalTools, ShutdownForUpdateLeavesTheConnectionAloneOnTheDatabase)
{
    // Each pass gets a new database, so the mode left by the first cannot influence the second.
    for (const bool force : {false, true}) {
        SCOPED_TRACE(force);
        const QString path = DbTest::DatabaseWithRows(1);
        Connection c(path);
        c.db.Open();
        // Unlike RunGfix with a shutdown action, this ends with the component connected, holding
        // the only attachment the database admits.
        ASSERT_TRUE(c.db.ShutdownForUpdate(force));
        EXPECT_TRUE(c.db.Connected());
        EXPECT_FALSE(c.db.Busy());
        // Has to go through the own connection, because any further attachment is refused in this
        // state.
        EXPECT_EQ(OwnValue(c, QStringLiteral("select MON$SHUTDOWN_MODE from MON$DATABASE")), 2);
        EXPECT_FALSE(Admits(path));
        ASSERT_TRUE(c.db.BringOnline(force));
        EXPECT_TRUE(Admits(path));
    }
}

TEST(LocalTools, UpdateRunWithShutdownRunsItsScriptsInSingleUserMode)
{
    const QString path = DbTest::DatabaseWithRows(1);
    {
        Connection c(path, true);
        c.db.SetGeneratorVersionName(QStringLiteral("KVR_VERSION"));
        c.db.SetDatabaseVersion(1);
        c.db.SetShutDownBeforeUpdate(true);
        // Once Open returns, the database is online again, so the mode can only be seen from
        // inside the scripts. They save it in a table that is read afterwards.
        c.db.SetSqlScript({QStringLiteral("CREATE TABLE MODES (M INTEGER)"),
                           QStringLiteral("INSERT INTO MODES SELECT MON$SHUTDOWN_MODE FROM MON$DATABASE")});
        c.db.Open();
        EXPECT_TRUE(c.db.Connected());
        // The component is still connected here, so a second attachment proves that the
        // single-user mode has been lifted.
        EXPECT_TRUE(Admits(path));
    }
    // 2: single-user shutdown while the scripts ran.
    EXPECT_EQ(DbTest::Value(path, QStringLiteral("select list(M) from MODES")), 2);
    EXPECT_EQ(DbTest::Value(path, QStringLiteral("select MON$SHUTDOWN_MODE from MON$DATABASE")), 0);
}

TEST(LocalTools, ServiceBackupAndRestoreReportIntoTheLog)
{
    const QString path = DbTest::DatabaseWithRows(20);
    Connection c(path);
    c.db.Open();
    const QString dir = TestEnv::NewDir(QStringLiteral("svc"));
    QStringList log;
    ASSERT_TRUE(c.db.ServiceBackup(dir + QStringLiteral("/s.fbk"), &log));
    EXPECT_FALSE(log.isEmpty()); // the task's verbose output
    c.db.Close();
    DbTest::Exec(path, QStringLiteral("delete from T"));
    const QStringList before = FilesBeside(path);

    log.clear();
    // The first flag asks for a test restore: the emptied table keeps its 0 rows. The second flag,
    // set in the next call, chooses the 8192-byte pages.
    ASSERT_TRUE(c.db.ServiceRestore(dir + QStringLiteral("/s.fbk"), &log, true, false));
    EXPECT_EQ(DbTest::Value(path, QStringLiteral("select count(*) from T")), 0);
    EXPECT_EQ(FilesBeside(path), before);
    ASSERT_TRUE(c.db.ServiceRestore(dir + QStringLiteral("/s.fbk"), &log, false, true));
    EXPECT_EQ(DbTest::Value(path, QStringLiteral("select count(*) from T")), 20);
    EXPECT_EQ(DbTest::Value(path, QStringLiteral("select MON$PAGE_SIZE from MON$DATABASE")), 8192);
    EXPECT_EQ(FilesBeside(path), before);

    // Successful runs write into the log as well, so it is emptied to make sure the lines checked
    // below come from the failure.
    log.clear();
    EXPECT_FALSE(c.db.ServiceRestore(dir + QStringLiteral("/none.fbk"), &log, false, false));
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.last().startsWith(QStringLiteral("Error: ")));
    EXPECT_EQ(DbTest::Value(path, QStringLiteral("select count(*) from T")), 20);
    // Without a log the failure is raised.
    EXPECT_THROW(c.db.ServiceBackup(dir + QStringLiteral("/no/x.fbk"), nullptr), EIBInterBaseError);
}

TEST(LocalTools, DropDatabaseFile)
{
    const QString path = DbTest::DatabaseWithRows(1);
    Connection c(path);
    // The second call below finds no file and returns false instead of raising an exception.
    EXPECT_TRUE(c.db.DropDatabaseFile(path));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(c.db.DropDatabaseFile(path));
}

TEST(LocalTools, RefreshDatabaseRebuildsTheDatabaseWithItsRows)
{
    const QString path = DbTest::DatabaseWithRows(25);
    Connection c(path);
    c.db.Open();
    const QStringList before = FilesBeside(path);
    QStringList log;
    // Called with the connection open; the rebuild closes it and does not open it again.
    ASSERT_TRUE(c.db.RefreshDatabase(false, &log, true)) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.isEmpty());
    EXPECT_FALSE(c.db.Connected());
    EXPECT_EQ(FilesBeside(path), before); // the ".TBK" file is gone again
    // The sum of the IDs 1 to 25 is 325. Unlike a count, it would also notice rows that came back
    // with other IDs.
    EXPECT_EQ(DbTest::Value(path, QStringLiteral("select sum(ID) from T")), 25 * 26 / 2);
}

TEST(LocalTools, RestoreKeepsNonAsciiNamesAndComments)
{
    const QString path = DbTest::DatabaseWithRows(2);
    // Non-ASCII characters take several bytes in UTF-8. "ß" is C3 9F, and a metadata repair
    // reading that as ISO8859_1, the default of the restore service, would make two characters of
    // it. Names and comment survive only if the restore leaves that repair out.
    DbTest::Exec(path, QStringLiteral("create table \"GRÖSSE\" (\"MAß\" integer)"));
    DbTest::Exec(path, QStringLiteral("comment on table T is 'Maß für Größe €'"));
    Connection c(path);
    const QString file = TestEnv::NewDir(QStringLiteral("names")) + QStringLiteral("/IBBackup.tmp");
    ASSERT_TRUE(c.db.GbakBackup(file, nullptr, 0, nullptr));
    QStringList log;
    ASSERT_TRUE(c.db.GbakRestore(file, rt_Default, 0, nullptr, QString(), true, false, &log))
        << log.join(QLatin1Char('\n')).toStdString();
    DbTest::Session s(path);
    s.Exec(QStringLiteral("select RDB$DESCRIPTION from RDB$RELATIONS where RDB$RELATION_NAME = 'T'"));
    EXPECT_EQ(s.sql.Field(0).AsString(), QStringLiteral("Maß für Größe €"));
    s.sql.Close();
    // Finds a row only if both the table name and the column name came back unchanged; one garbled
    // name gives 0.
    EXPECT_EQ(s.Int64(QStringLiteral("select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'GRÖSSE' "
                                     "and RDB$FIELD_NAME = 'MAß'")),
              1);
}
