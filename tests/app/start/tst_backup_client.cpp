// Backup and restore of the client database: the program's backup file of
// the open database, restored into a new place and over the old one, and a
// restore that is killed half way.

#include "app/start/tdmdaten.h"
#include "framework/core/qorfolders.h"
#include "framework/core/qorsysutils.h"
#include "framework/db/database/qoributils.h"
#include "framework/db/database/tqoribdb.h"
#include "platform/ibx/eiberror.h"
#include "platform/vcl/tinifile.h"
#include "tests/app/start/tst_schema_database.h"
#include "tests/support/scriptedmsgdlg.h"
#include "tests/support/testconnection.h"
#include "tests/support/testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

namespace {

// Names the folder of an interrupted restore in the child run.
const char *const ChildVariable = "KVR_TEST_RESTORE_CHILD";

// Every row of every table of the database, table by table, sorted.
QStringList Contents(const QString &path)
{
    DbTest::Session s(path);
    const QStringList tables = SchemaTest::Rows(
        s, QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0 "
                          "and RDB$VIEW_BLR is null order by 1"));
    QStringList contents;
    for (const QString &table : tables) {
        QStringList rows = SchemaTest::Rows(s, QStringLiteral("select * from \"%1\"").arg(table));
        rows.sort();
        contents << QStringLiteral("== ") + table << rows;
    }
    return contents;
}

// Rows of the client tables besides the seed data, so that every kind of
// column travels.
void AddRows(const QString &path)
{
    DbTest::Session s(path);
    const QStringList tables = SchemaTest::Rows(
        s, QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0 "
                          "and RDB$VIEW_BLR is null"));
    ASSERT_FALSE(tables.isEmpty());
    s.Exec(QStringLiteral("create table BACKUP_PROBE (ID integer, TEXT varchar(40), MOMENT timestamp, AMOUNT numeric(15,2), "
                          "NOTE blob sub_type text)"));
    s.tr.Commit();
    s.tr.StartTransaction();
    s.Exec(QStringLiteral("insert into BACKUP_PROBE values (1, 'Größe €', '2024-03-01 10:05:07.005', 1234.56, 'Notiz\nzwei')"));
    s.Exec(QStringLiteral("insert into BACKUP_PROBE values (2, null, null, -0.01, null)"));
    s.tr.Commit();
}

} // namespace

TEST(BackupClient, BackupOfTheOpenDatabaseRestoresIntoANewPlaceWithEveryRow)
{
    QString path;
    ASSERT_TRUE(SchemaTest::NewClientDatabase(path));
    AddRows(path);
    const QStringList original = Contents(path);
    ASSERT_GT(original.size(), 10);

    DbTest::ClientConnection source(path);
    source.db.Open();
    const QString file = TestEnv::NewDir(QStringLiteral("backup")) + QStringLiteral("/Mandant.bak");
    ScriptedMsgDlg messages;
    QStringList log;
    ASSERT_TRUE(source.db.Backup(file, TQORIbDb::bmAutomatic, 0, nullptr, true, 2, &log, QStringLiteral("geheim")))
        << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(source.db.Connected()); // the backup leaves the connection as it found it
    source.db.Close();

    const QString target = TestEnv::NewDir(QStringLiteral("new")) + QStringLiteral("/KVR_DATEN.FB3");
    DbTest::ClientConnection restored(target);
    restored.db.SetCheckDBNameOnRestore(false);
    ASSERT_TRUE(restored.db.Restore(file, rt_Default, 0, nullptr, QString(), true, 0, &log, QStringLiteral("geheim")))
        << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files), QStringList{QStringLiteral("KVR_DATEN.FB3")});

    EXPECT_EQ(Contents(target), original);
    EXPECT_EQ(DbTest::Value(target, QStringLiteral("select gen_id(KVR_VERSION, 0) from RDB$DATABASE")), 5);
    restored.db.Open(); // the kind check passes
    EXPECT_TRUE(restored.db.Connected());
    for (const auto &m : messages.Messages())
        ADD_FAILURE() << "message: " << m.Text().toStdString();
}

TEST(BackupClient, RestoreOverTheDatabaseBringsBackItsRows)
{
    QString path;
    ASSERT_TRUE(SchemaTest::NewClientDatabase(path));
    AddRows(path);
    const QStringList original = Contents(path);
    DbTest::ClientConnection c(path);
    c.db.Open();
    const QString file = TestEnv::NewDir(QStringLiteral("backup")) + QStringLiteral("/Mandant.bak");
    QStringList log;
    ASSERT_TRUE(c.db.Backup(file, TQORIbDb::bmAutomatic, 0, nullptr, false, 3, &log, QString()))
        << log.join(QLatin1Char('\n')).toStdString();
    c.db.Close();
    DbTest::Exec(path, QStringLiteral("delete from BACKUP_PROBE"));
    ASSERT_NE(Contents(path), original);

    // Test only: nothing changes.
    ASSERT_TRUE(c.db.Restore(file, rt_Default, 0, nullptr, QString(), true, 1, &log, QString()));
    EXPECT_EQ(DbTest::Value(path, QStringLiteral("select count(*) from BACKUP_PROBE")), 0);
    // Test first, then the restore.
    ASSERT_TRUE(c.db.Restore(file, rt_Default, 0, nullptr, QString(), true, 2, &log, QString()))
        << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Contents(path), original);
    EXPECT_TRUE(log.isEmpty()) << log.join(QLatin1Char('\n')).toStdString();
}

// The child part of the next test: restores the prepared backup over the
// prepared database until it is killed. Skipped in normal runs.
TEST(BackupClient, InterruptedRestoreChild)
{
    const QString dir = qEnvironmentVariable(ChildVariable);
    if (dir.isEmpty())
        GTEST_SKIP() << "runs only as the child of InterruptedRestoreKeepsTheOldDatabase";
    DbTest::ClientConnection c(dir + QStringLiteral("/KVR_DATEN.FB3"));
    QStringList log;
    c.db.Restore(dir + QStringLiteral("/Mandant.bak"), rt_Default, 0, nullptr, QString(), true, 0, &log, QString());
    ADD_FAILURE() << "the restore was not interrupted";
}

TEST(BackupClient, InterruptedRestoreKeepsTheOldDatabase)
{
    const QString dir = TestEnv::NewDir(QStringLiteral("kill"));
    const QString path = dir + QStringLiteral("/KVR_DATEN.FB3");
    QString client;
    ASSERT_TRUE(SchemaTest::NewClientDatabase(client));
    ASSERT_TRUE(QFile::copy(client, path));
    // A backup large enough that its restore takes a while.
    DbTest::Exec(path, QStringLiteral("create table BIG (ID integer, FILLER varchar(200))"));
    {
        DbTest::Session s(path);
        s.sql.SetParamCheck(false); // the block's own variables
        s.Exec(QStringLiteral("execute block as declare i integer = 0; begin while (i < 300000) do begin "
                              "insert into BIG values (:i, lpad(:i, 200, 'x')); i = i + 1; end end"));
        s.tr.Commit();
    }
    {
        DbTest::ClientConnection c(path);
        c.db.Open();
        QStringList log;
        ASSERT_TRUE(c.db.Backup(dir + QStringLiteral("/Mandant.bak"), TQORIbDb::bmAutomatic, 0, nullptr, false, 1, &log,
                                QString()))
            << log.join(QLatin1Char('\n')).toStdString();
    }
    // The database as it is now must survive the interrupted restore.
    DbTest::Exec(path, QStringLiteral("drop table BIG"));
    DbTest::Exec(path, QStringLiteral("create table MARKER (TEXT varchar(40))"));
    DbTest::Exec(path, QStringLiteral("insert into MARKER values ('vor der Rücksicherung')"));
    const QStringList before = Contents(path);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(ChildVariable), dir);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setStandardInputFile(QProcess::nullDevice());
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=BackupClient.InterruptedRestoreChild")});
    ASSERT_TRUE(child.waitForStarted());

    // Kill it once the new database beside the old one has grown well into
    // its data, while the restore still reads its work file (late in the run
    // the sibling is complete and the work file gone already). The child is
    // stopped before each look, so that what is seen is what the kill leaves.
    const qint64 childPid = child.processId();
    const QString pid = QString::number(childPid);
    const QString workFile = QStringLiteral("IBBackup%1-*.tmp").arg(pid);
    const auto stopped = [&] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        const QByteArray line = stat.readAll();
        const qsizetype end = line.lastIndexOf(')');
        return end < 0 || end + 2 >= line.size() || line.at(end + 2) == 'T';
    };
    bool caught = false;
    QElapsedTimer patience;
    patience.start();
    while (!caught && child.state() == QProcess::Running && patience.elapsed() < 120000) {
        ::kill(pid_t(childPid), SIGSTOP);
        while (!stopped())
            QThread::msleep(1);
        // It is written in a folder of its own that only its owner enters.
        bool grown = false;
        for (const QFileInfo &f : QDir(dir).entryInfoList({QStringLiteral("KVR_DATEN.FB3.qor*")}, QDir::Dirs)) {
            if (QFileInfo(f.filePath() + QStringLiteral("/KVR_DATEN.FB3")).size() > 4 * 1024 * 1024) {
                grown = true;
                const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                                  | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
                EXPECT_EQ(f.permissions() & others, QFile::Permissions());
            }
        }
        caught = grown && !QDir(GetPrivateWorkDir()).entryList({workFile}, QDir::Files).isEmpty();
        if (!caught) {
            ::kill(pid_t(childPid), SIGCONT);
            QThread::msleep(10);
        }
    }
    child.kill();
    child.waitForFinished();
    ASSERT_TRUE(caught) << "the restore ended before it could be interrupted:\n" << child.readAll().toStdString();

    EXPECT_EQ(Contents(path), before);
    // What the killed restore left: its new database beside the old one and
    // its work files, each named after its process.
    const auto leftovers = [&] {
        return QDir(dir).entryList({QStringLiteral("KVR_DATEN.FB3.qor*")}, QDir::Files | QDir::Dirs)
               + QDir(GetPrivateWorkDir()).entryList({QStringLiteral("*%1-*").arg(pid)}, QDir::Files);
    };
    const QStringList left = leftovers();
    EXPECT_TRUE(left.contains(QRegularExpression(QStringLiteral("KVR_DATEN\\.FB3\\.qor%1-.*").arg(pid))))
        << left.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(left.contains(QRegularExpression(QStringLiteral("IBBackup%1-.*\\.tmp").arg(pid))))
        << left.join(QLatin1Char(' ')).toStdString();

    // The next start clears them and opens the old database.
    const QString dataDir = TestEnv::NewDir(QStringLiteral("data"));
    qputenv("XDG_DATA_HOME", dataDir.toLocal8Bit());
    ProgramDirName = QStringLiteral("QOR-Kolvarendaten");
    const QString ini = dataDir + QStringLiteral("/QOR-Software/QOR-Kolvarendaten/QOR_kvr.ini");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(ini).absolutePath()));
    TIniFile(ini).WriteString(QStringLiteral("Database"), QStringLiteral("DatabaseName"), path);
    ScriptedMsgDlg messages;
    TdmDaten dm;
    EXPECT_TRUE(dm.dbMandant->Connected());
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(leftovers(), QStringList());
}
