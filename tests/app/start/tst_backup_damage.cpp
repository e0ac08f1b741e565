// A damaged backup file never reaches the client database: each kind of
// damage is refused with its message, and the database file stays byte for
// byte what it was and still opens with its rows.

#include "framework/db/backup/qoribbackupfile.h"
#include "framework/db/database/tqoribdb.h"
#include "tests/app/start/tst_schema_database.h"
#include "tests/support/testconnection.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Volumes of 4 KiB, so that even a small client database makes several.
class SmallVolumesDb : public TQORIbDb
{
public:
    qint64 GetMediaCapacity(const QString &, int) override { return 4 * 1024; }
    bool IsRemovableDrive(const QString &) override { return false; }
};


QByteArray FileBytes(const QString &name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void WriteBytes(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Copies every volume of the backup First (".bak", ".002", ...) into Dir;
// Copy receives the copy's first volume.
testing::AssertionResult CopyVolumes(const QString &first, const QString &dir, QString &copy)
{
    copy = dir + QStringLiteral("/Mandant.bak");
    for (int k = 1;; ++k) {
        const QString from = VolumeFileName(first, k);
        if (!QFileInfo::exists(from))
            break;
        if (!QFile::copy(from, VolumeFileName(copy, k)))
            return testing::AssertionFailure() << "volume " << k << " could not be copied";
    }
    return testing::AssertionSuccess();
}

} // namespace

TEST(BackupDamage, EveryDamageIsRefusedAndTheDatabaseStaysAsItWas)
{
    QString path;
    ASSERT_TRUE(SchemaTest::NewClientDatabase(path));
    const QString folder = TestEnv::NewDir(QStringLiteral("backup"));
    const QString backup = folder + QStringLiteral("/Mandant.bak");
    const QString foreign = TestEnv::NewDir(QStringLiteral("foreign")) + QStringLiteral("/Mandant.bak");
    DbTest::BasicClientConnection<SmallVolumesDb> c(path);
    c.db.Open();
    QStringList log;
    ASSERT_TRUE(c.db.Backup(backup, TQORIbDb::bmAutomatic, 0, nullptr, false, 2, &log, QString()))
        << log.join(QLatin1Char('\n')).toStdString();
    // A second backup of the same database a moment later: its volumes have
    // another date and time.
    QThread::msleep(20);
    ASSERT_TRUE(c.db.Backup(foreign, TQORIbDb::bmAutomatic, 0, nullptr, false, 2, &log, QString()));
    c.db.Close();
    ASSERT_TRUE(QFileInfo::exists(VolumeFileName(backup, 3))) << "the backup must span several volumes";

    DbTest::Session before(path);
    const qint64 rows = before.Int64(QStringLiteral("select count(*) from STAATEN"));
    before.tr.Commit();
    before.db.Close();
    const QByteArray original = FileBytes(path);
    ASSERT_FALSE(original.isEmpty());

    int volumes = 1;
    while (QFileInfo::exists(VolumeFileName(backup, volumes + 1)))
        ++volumes;
    const QString notOpened = QStringLiteral("Die Datei \"%1\" konnte nicht geöffnet werden.");
    const QString cancelled = QStringLiteral("Die Datenrücksicherung wurde von Benutzer abgebrochen.");
    const struct Case
    {
        const char *name;
        std::function<void(const QString &first)> damage;
        QString message; // %1: the volume it names
        int volume;
        bool endsAsCancelled;
    } cases[] = {
        // The joined volumes fall short of the total size, so the reader
        // looks for one more volume.
        {"first volume cut short",
         [](const QString &first) { WriteBytes(first, FileBytes(first).left(100)); }, notOpened, volumes + 1, true},
        {"one byte of the payload flipped",
         [](const QString &first) {
             const QString name = VolumeFileName(first, 2);
             QByteArray bytes = FileBytes(name);
             bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x01);
             WriteBytes(name, bytes);
         },
         QStringLiteral("Die Datei \"%1\" ist keine gültige Datensicherungsdatei."), 1, false},
        {"second volume missing", [](const QString &first) { QFile::remove(VolumeFileName(first, 2)); }, notOpened, 2,
         true},
        {"second volume of another backup",
         [&foreign](const QString &first) {
             QFile::remove(VolumeFileName(first, 2));
             QFile::copy(VolumeFileName(foreign, 2), VolumeFileName(first, 2));
         },
         QStringLiteral("Die Datei \"%1\" gehört nicht zur aktuellen Datensicherung."), 2, true},
        {"last volume missing", [volumes](const QString &first) { QFile::remove(VolumeFileName(first, volumes)); },
         notOpened, volumes, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        QString first;
        ASSERT_TRUE(CopyVolumes(backup, TestEnv::NewDir(QStringLiteral("damaged")), first));
        k.damage(first);
        ScriptedMsgDlg messages;
        log.clear();
        EXPECT_FALSE(c.db.Restore(first, rt_Default, 0, nullptr, QString(), true, 0, &log, QString()));
        QStringList expected{k.message.arg(VolumeFileName(first, k.volume))};
        if (k.endsAsCancelled)
            expected << cancelled;
        EXPECT_EQ(log, expected);
        EXPECT_TRUE(FileBytes(path) == original);
        EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
    }
    DbTest::Session after(path);
    EXPECT_EQ(after.Int64(QStringLiteral("select count(*) from STAATEN")), rows);
}
