// Backup, restore and validation tasks through the services manager of the
// embedded engine, on real database files.

#include "platform/ibx/eiberror.h"
#include "platform/ibx/ibdropdatabase.h"
#include "platform/ibx/tibbackupservice.h"
#include "platform/ibx/tibrestoreservice.h"
#include "platform/ibx/tibvalidationservice.h"
#include "tests/support/testdatabase.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Runs backup, restore, validation and drop on real database files and checks what is left on disk
// or which exception comes out. The helpers keep one order of calls: Prepare sets the local
// protocol and the login, then come names and options, then Attach, ServiceStart, waiting for the
// end, and Detach. The tests chain them: the file one backup writes is the input of a restore, and
// a Session on the copy counts its rows. The last test starts its services without attaching and
// compares only the request bytes they build.
template <typename Service>
void Prepare(Service &service)
{
    service.SetProtocol(TIBCustomService::Local);
    service.Params() << DbTest::LoginParams();
}

void Backup(const QString &database, const QString &file, QStringList *lines = nullptr)
{
    TIBBackupService backup;
    Prepare(backup);
    backup.SetDatabaseName(database);
    backup.SetBackupFile(file);
    // Progress lines are asked for only when the caller wants them; the loop below runs in both
    // cases, as it is also the wait for the end of the task.
    backup.SetVerbose(lines != nullptr);
    backup.Attach();
    backup.ServiceStart();
    while (!backup.Eof()) {
        const QString line = backup.GetNextLine();
        // Eof is asked again after the read, so what the final call returns at the end of the
        // output is not stored as a line.
        if (lines && !backup.Eof())
            lines->append(line);
    }
    backup.Detach();
}

void Restore(const QString &file, const QString &database, quint32 options, int pageSize = 0)
{
    TIBRestoreService restore;
    Prepare(restore);
    restore.SetBackupFile(file);
    restore.SetDatabaseName(database);
    restore.SetOptions(options);
    restore.SetPageSize(pageSize);
    restore.Attach();
    restore.ServiceStart();
    // No output is read here, so this wait takes the place of the reading loop in Backup; the
    // detach must come after it.
    restore.WaitForEnd();
    restore.Detach();
}

void Validate(const QString &database)
{
    TIBValidationService validation;
    Prepare(validation);
    validation.SetDatabaseName(database);
    validation.Attach();
    validation.ServiceStart();
    validation.WaitForEnd();
    validation.Detach();
}

} // namespace

TEST(IbxServiceTasks, BackupOfAnOpenDatabaseRestoresWithAllRows)
{
    const QString path = DbTest::DatabaseWithRows(50);
    DbTest::Session holder(path); // the program keeps its database open
    const QString file = TestEnv::NewDir(QStringLiteral("bk")) + QStringLiteral("/t.fbk");
    QStringList lines;
    Backup(path, file, &lines);
    ASSERT_TRUE(QFileInfo(file).size() > 0);
    EXPECT_TRUE(lines.join(QLatin1Char('\n')).contains(QLatin1String("T")));

    const QString copy = QFileInfo(file).absolutePath() + QStringLiteral("/copy.fdb");
    Restore(file, copy, TIBRestoreService::CreateNewDB, 8192);
    DbTest::Session restored(copy);
    EXPECT_EQ(restored.Int64(QStringLiteral("select count(*) from T")), 50);
    // IDs 1 to 50 add up to 1275. The sum notices a wrong or doubled key that the row count alone
    // would let through.
    EXPECT_EQ(restored.Int64(QStringLiteral("select sum(ID) from T")), 50 * 51 / 2);
    EXPECT_EQ(restored.Int64(QStringLiteral("select MON$PAGE_SIZE from MON$DATABASE")), 8192);
}

TEST(IbxServiceTasks, FailuresOfTheTaskAreRaised)
{
    const QString dir = TestEnv::NewDir(QStringLiteral("fail"));
    const QString path = DbTest::DatabaseWithRows(3);
    const QString file = dir + QStringLiteral("/t.fbk");
    // A good backup is made first, so that in the last case only the existing target can be the
    // reason for the failure.
    Backup(path, file);

    struct Case
    {
        const char *name;
        std::function<void()> run;
    };
    // The fourth case hands the database file itself to the restore as if it were a backup.
    const Case cases[] = {
        {"backup of a missing database", [&] { Backup(dir + QStringLiteral("/none.fdb"), dir + QStringLiteral("/x.fbk")); }},
        {"backup into a missing folder", [&] { Backup(path, dir + QStringLiteral("/no/such/x.fbk")); }},
        {"restore of a missing file", [&] { Restore(dir + QStringLiteral("/none.fbk"), dir + QStringLiteral("/n.fdb"), TIBRestoreService::CreateNewDB); }},
        {"restore of a file that is no backup", [&] { Restore(path, dir + QStringLiteral("/n2.fdb"), TIBRestoreService::CreateNewDB); }},
        // Without Replace an existing database is never overwritten.
        {"restore over an existing database", [&] { Restore(file, path, TIBRestoreService::CreateNewDB); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(c.run(), EIBInterBaseError);
    }
    // The refused restore must leave the 3 rows in place, and the restore from a missing file must
    // not leave a new database behind.
    DbTest::Session untouched(path);
    EXPECT_EQ(untouched.Int64(QStringLiteral("select count(*) from T")), 3);
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/n.fdb")));
}

TEST(IbxServiceTasks, ValidationPassesASoundDatabaseAndRaisesForADamagedOne)
{
    const QString path = DbTest::DatabaseWithRows(200);
    EXPECT_NO_THROW(Validate(path));

    // The record directory of the data page that holds a row points outside
    // the page: the database opens, the check must find it.
    QByteArray bytes = TestEnv::ReadFile(path);
    const qsizetype row = bytes.indexOf("Zeile 100");
    ASSERT_GT(row, 0);
    // Integer division rounds the offset down to the start of its 4096-byte page: a row found at
    // 10000 gives 10000 / 4096 * 4096 = 8192.
    const qsizetype page = row / 4096 * 4096;
    // Overwrites 40 bytes, offsets 24 to 63 of that page; the 24 bytes before them stay as they
    // were.
    for (qsizetype i = page + 24; i < page + 64; ++i)
        bytes[i] = char(0xFF);
    const QString damaged = TestEnv::NewDir(QStringLiteral("dmg")) + QStringLiteral("/d.fdb");
    TestEnv::WriteFile(damaged, bytes);
    // Still opens: only the check finds the damage.
    ASSERT_NO_THROW(DbTest::Session(damaged).db.Close());
    EXPECT_THROW(Validate(damaged), EIBInterBaseError);
}

TEST(IbxServiceTasks, DropDatabaseRemovesTheFileAndRefusesOneInUse)
{
    const QString path = DbTest::DatabaseWithRows(1);
    {
        // The inner block ends this session, so the drop after it no longer meets a connection.
        DbTest::Session holder(path);
        EXPECT_THROW(IBDropDatabase(path, DbTest::ConnectParams()), EIBInterBaseError);
    }
    EXPECT_TRUE(QFileInfo::exists(path));
    IBDropDatabase(path, DbTest::ConnectParams());
    EXPECT_FALSE(QFileInfo::exists(path));
    // Dropping a file that is already gone raises too; it is not taken as done.
    EXPECT_THROW(IBDropDatabase(path, DbTest::ConnectParams()), EIBInterBaseError);
}

TEST(IbxServiceTasks, RequestsCarryTheItemsOfTheServicesInterface)
{
    // Action, then items: strings with a two-byte length, numbers in four
    // bytes, low byte first.
    TIBBackupService backup;
    Prepare(backup);
    backup.SetDatabaseName(QStringLiteral("/d.fdb"));
    backup.SetBackupFile(QStringLiteral("/b"));
    backup.SetVerbose(true);
    backup.SetOptions(TIBBackupService::NoGarbageCollection);
    EXPECT_THROW(backup.ServiceStart(), EIBClientError); // not attached
    // The request is kept although the start failed, so it can be compared without an engine. The
    // length is given because the bytes contain zeros, at which a plain literal would end: 1 + 9 +
    // 5 + 1 + 5 = 21.
    EXPECT_EQ(backup.LastRequest(), QByteArray("\x01" "\x6a\x06\x00/d.fdb" "\x05\x02\x00/b" "\x6b" "\x6c\x08\x00\x00\x00", 21));

    TIBRestoreService restore;
    Prepare(restore);
    restore.SetBackupFile(QStringLiteral("/b"));
    restore.SetDatabaseName(QStringLiteral("/d.fdb"));
    restore.SetOptions(TIBRestoreService::Replace | TIBRestoreService::NoValidity);
    restore.SetPageSize(8192);
    EXPECT_THROW(restore.ServiceStart(), EIBClientError);
    // The restore names the backup file before the database, the reverse of the backup. The page
    // size 8192 is 0x2000, hence the bytes 00 20 00 00.
    EXPECT_EQ(restore.LastRequest(),
              QByteArray("\x02" "\x05\x02\x00/b" "\x6a\x06\x00/d.fdb" "\x6c\x00\x14\x00\x00" "\x0a\x00\x20\x00\x00", 25));
}
