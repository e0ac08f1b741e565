// Backup, restore and refresh flows of the database component on local
// databases: the test modes of a restore and what a failed refresh logs.

#include "framework/db/database/qoributils.h"
#include "framework/db/database/tqoribdb.h"
#include "tests/support/scriptedmsgdlg.h"
#include "tests/support/testconnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

qint64 Count(const QString &path)
{
    return DbTest::Value(path, QStringLiteral("select count(*) from T"));
}

const QString Question = QStringLiteral(
    "Während der Überprüfung ist ein Fehler aufgetreten, soll die Rücksicherung dennoch durchgeführt werden?");

} // namespace

TEST(BackupFlows, TestOnlyRestoreNeverTouchesTheDatabase)
{
    const QString path = DbTest::DatabaseWithRows(8);
    DbTest::ClientConnection c(path);
    c.db.Open(); // stamps the kind of database
    const QString file = TestEnv::NewDir(QStringLiteral("bak")) + QStringLiteral("/d.bak");
    QStringList log;
    ASSERT_TRUE(c.db.Backup(file, TQORIbDb::bmAutomatic, 0, nullptr, true, 2, &log, QString()))
        << log.join(QLatin1Char('\n')).toStdString();
    c.db.Close();
    const QByteArray bytes = TestEnv::ReadFile(path);
    const QDateTime modified = QFileInfo(path).lastModified();
    const QStringList files = QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files);
    ASSERT_TRUE(c.db.Restore(file, rt_Default, 0, nullptr, QString(), true, 1, &log, QString()))
        << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(TestEnv::ReadFile(path), bytes);
    EXPECT_EQ(QFileInfo(path).lastModified(), modified);
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), files);
}

TEST(BackupFlows, AFailedTestBeforeTheRestoreAsksOnlyWhenValidityChecksAreSkipped)
{
    const QString path = DbTest::DatabaseWithRows(6);
    DbTest::ClientConnection c(path);
    c.db.Open();
    // A tool file cut short: the container around it is sound, the restore
    // of its content is not.
    const QString dir = TestEnv::NewDir(QStringLiteral("cut"));
    const QString tool = dir + QStringLiteral("/tool.fbk");
    ASSERT_TRUE(c.db.GbakBackup(tool, nullptr, 0, nullptr));
    const QByteArray whole = TestEnv::ReadFile(tool);
    TestEnv::WriteFile(tool, whole.left(whole.size() / 2));
    const QString file = dir + QStringLiteral("/d.bak");
    QStringList log;
    ASSERT_TRUE(c.db.PackBackup(tool, file, 0, nullptr, 1, &log, QString(), TQORIbDb::bmAutomatic))
        << log.join(QLatin1Char('\n')).toStdString();
    c.db.Close();

    struct Case
    {
        const char *name;
        QString extra;
        int answer; // 0: no question expected
    };
    const Case cases[] = {
        {"checks on: no question", QString(), 0},
        {"checks skipped, No", QStringLiteral("-NO_VALIDITY"), mrNo},
        {"checks skipped, Yes: the restore runs and fails as well", QStringLiteral("-NO_VALIDITY"), mrYes},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        ScriptedMsgDlg messages;
        if (k.answer)
            messages.Answer(k.answer);
        log.clear();
        EXPECT_FALSE(c.db.Restore(file, rt_Default, 0, nullptr, k.extra, true, 2, &log, QString()));
        ASSERT_EQ(messages.Messages().size(), k.answer ? 1u : 0u);
        if (k.answer) {
            EXPECT_EQ(messages.Last().Text(), Question);
            EXPECT_EQ(messages.Last().Icon(), IQORMsgDlg::miQuestion);
        }
        const QString failed =
            QStringLiteral("Das Datenrücksicherungsprogramm (gbak.exe) konnte die Daten nicht zurücksichern.");
        EXPECT_EQ(log.count(failed), k.answer == mrYes ? 2 : 1);
        EXPECT_EQ(Count(path), 6);
    }
}

TEST(BackupFlows, AFailedRefreshLogsItsStepWithTheServicesOutput)
{
    const QString path = DbTest::DatabaseWithRows(3);
    // The backup of the refresh cannot be written where a folder of that
    // name stands.
    const QString refreshFile = path.left(path.size() - 4) + QStringLiteral(".TBK");
    ASSERT_TRUE(QDir().mkdir(refreshFile));
    DbTest::ClientConnection c(path);
    c.db.Open();
    QStringList log = {QStringLiteral("vorher")};
    EXPECT_FALSE(c.db.RefreshDatabase(false, &log, true));
    ASSERT_GE(log.size(), 7);
    EXPECT_EQ(log.mid(0, 4), (QStringList{QStringLiteral("vorher"), QString(), QStringLiteral("Datenbank sichern..."),
                                          QString()}));
    // The task's output, then its failure.
    const QStringList step = log.mid(4, log.size() - 6);
    ASSERT_FALSE(step.isEmpty());
    EXPECT_TRUE(step.last().startsWith(QStringLiteral("Error: "))) << step.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(log.mid(log.size() - 2), (QStringList{QString(), QString()}));
    EXPECT_EQ(Count(path), 3);

    // Without a log nothing is written, and the step log is not kept.
    EXPECT_FALSE(c.db.RefreshDatabase(false, nullptr, true));
}

// The backup of a real database, and the engine's file it is made from, are
// for their owner only whatever the umask; a tool file that is there already,
// readable by all and longer than the new one, is written over whole.
TEST(BackupFlows, BackupAndToolFileAreForTheOwnerOnly)
{
    const mode_t saved = ::umask(0);
    const auto restoreUmask = qScopeGuard([&] { ::umask(saved); });
    const QString path = DbTest::DatabaseWithRows(5);
    DbTest::ClientConnection c(path);
    c.db.Open();
    const QString dir = TestEnv::NewDir(QStringLiteral("modus"));
    const auto mode = [](const QString &name) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(name).constData(), &st), 0) << name.toStdString();
        return st.st_mode & 07777;
    };

    const QString tool = dir + QStringLiteral("/werkzeug.fbk");
    TestEnv::WriteFile(tool, QByteArray(4 * 1024 * 1024, 'x'));
    ASSERT_TRUE(QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    QStringList log;
    ASSERT_TRUE(c.db.GbakBackup(tool, &log, 0, nullptr)) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(mode(tool), mode_t(0600));
    EXPECT_LT(QFileInfo(tool).size(), 4 * 1024 * 1024);
    EXPECT_TRUE(c.db.GbakRestore(tool, rt_Default, 0, nullptr, QString(), true, true, &log))
        << log.join(QLatin1Char('\n')).toStdString();

    for (const bool validate : {false, true}) {
        SCOPED_TRACE(validate ? "with the test restore" : "streamed");
        const QString file = dir + (validate ? QStringLiteral("/geprueft.bak") : QStringLiteral("/direkt.bak"));
        ASSERT_TRUE(c.db.Backup(file, TQORIbDb::bmAutomatic, 0, nullptr, validate, 2, &log, QString()))
            << log.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(mode(file), mode_t(0600));
    }
}
