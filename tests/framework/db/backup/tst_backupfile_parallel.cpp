// The compressed stream made by several threads at once: it reads back
// through the program's reader and through plain zlib, whatever the number
// of threads, and a backup file written before the stream was cut into
// blocks still reads.

#include "framework/db/backup/qoribbackupfile.h"
#include "framework/db/backup/tbackupinfoheader.h"
#include "framework/db/backup/tbackupreader.h"
#include "framework/db/backup/tbackupwriter.h"
#include "framework/db/backup/tparalleldeflate.h"
#include "tests/framework/db/backup/tst_backupfile_fixture.h"
#include "tests/support/scriptedmsgdlg.h"

#include <QBuffer>
#include <QFileDevice>

using namespace BackupTest;

namespace {

constexpr qint64 Block = TParallelDeflate::DefaultBlockSize;

// Text that repeats across block borders (so the dictionary of each block
// matters) with random runs in between.
QByteArray ToolBytes(qint64 size, quint32 seed)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(size));
    for (int line = 0; bytes.size() < size; ++line) {
        bytes += "Mitarbeiter " + QByteArray::number(line % 977) + " Lohnart 1000 Stunden 7,5\n";
        if (line % 50 == 0)
            bytes += RandomBytes(200, seed + quint32(line));
    }
    bytes.truncate(qsizetype(size));
    return bytes;
}

QByteArray Attribute(quint8 attribute, const QByteArray &value)
{
    return QByteArray(1, char(attribute)) + QByteArray(1, char(value.size())) + value;
}

} // namespace

TEST(BackupFileParallel, ReadsBackByteForByteWithAnyNumberOfThreads)
{
    const struct
    {
        const char *name;
        qint64 size;
    } cases[] = {
        {"no byte", 0}, {"one byte", 1}, {"exactly one block", Block}, {"three blocks and one byte", 3 * Block + 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray tool = ToolBytes(c.size, 3);
        const QString dir = TestEnv::NewDir();
        TestEnv::WriteFile(dir + QStringLiteral("/tool"), tool);
        QByteArray streams[2];
        const int threads[2] = {1, 4};
        for (int i = 0; i < 2; ++i) {
            TTestDb db;
            db.SetCompressionThreads(threads[i]);
            const QString file = dir + QStringLiteral("/Sicherung%1.bak").arg(i);
            QStringList log;
            ASSERT_TRUE(db.PackBackup(dir + QStringLiteral("/tool"), file, 0, nullptr, 3, &log, QString(), 0))
                << log.join(QLatin1Char('\n')).toStdString();
            const QByteArray volume = TestEnv::ReadFile(file);
            ASSERT_GT(volume.size(), 31);
            streams[i] = volume.mid(31);
            EXPECT_EQ(LittleAt<qint64>(volume, 19), streams[i].size());

            // Plain zlib: the information header, then the tool file.
            const QByteArray plain = Inflate(streams[i]);
            ASSERT_EQ(plain.size(), TBackupInfoHeader::Size + tool.size());
            EXPECT_EQ(LittleAt<quint16>(plain, 0), TBackupInfoHeader::Version4);
            EXPECT_EQ(LittleAt<qint64>(plain, 6), c.size);
            EXPECT_TRUE(plain.mid(TBackupInfoHeader::Size) == tool);

            const QString unpacked = dir + QStringLiteral("/IBBackup%1.tmp").arg(i);
            ASSERT_TRUE(db.UnpackBackup(file, unpacked, 0, nullptr, true, &log, QString()))
                << log.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(TestEnv::ReadFile(unpacked) == tool);
        }
        EXPECT_TRUE(streams[0] == streams[1]) << "the stream depends on the number of threads";
    }
}

TEST(BackupFileParallel, EveryLevelGivesOneStreamAndTheHeadGoesInFront)
{
    const QByteArray data = ToolBytes(2 * 40000 + 17, 8);
    const QByteArray head = "Kopf der Daten";
    for (const int level : {0, 1, -1, 9}) {
        SCOPED_TRACE(level);
        QBuffer target;
        target.open(QIODevice::ReadWrite);
        {
            TParallelDeflate zip(&target, level, 3, int(head.size()), 40000);
            ASSERT_EQ(zip.write(data.left(1000)), 1000);
            ASSERT_EQ(zip.write(data.mid(1000)), data.size() - 1000);
            EXPECT_EQ(zip.DataSize(), data.size());
            EXPECT_EQ(zip.Leading(5), data.left(5));
            ASSERT_TRUE(zip.Finish(head));
        }
        EXPECT_TRUE(Inflate(target.data()) == head + data);
    }
}

TEST(BackupFileParallel, ABackupFileOfTheOneThreadCompressorStillReads)
{
    // The tool file inside the kept backup file, made the same way as then.
    QByteArray tool = QByteArray(1, '\0') + Attribute(2, LittleBytes<qint32>(9))
                      + Attribute(7, "/daten/kvr/MANDANT.FDB") + Attribute(1, "Mon Mar  2 10:11:12 2026")
                      + QByteArray(1, '\0');
    for (int i = 0; i < 1500; ++i)
        tool += "Zeile " + QByteArray::number(i) + " Lohnart 1000 Betrag " + QByteArray::number(i * 37 % 1000) + "\n";
    tool += RandomBytes(3000, 15);

    const QString dir = TestEnv::NewDir();
    const QString file = dir + QStringLiteral("/vorher.bak");
    ASSERT_TRUE(QFile::copy(QStringLiteral(KVR_SOURCE_DIR "/tests/framework/db/backup/vorher.bak"), file));
    TTestDb db;
    QStringList lines;
    db.GetBackupFileInfo(file, lines, 0, nullptr);
    EXPECT_EQ(lines.value(0), QStringLiteral("Backupversion:  4"));
    EXPECT_EQ(lines.value(2), QStringLiteral("DB-Name:  /daten/kvr/MANDANT.FDB"));
    EXPECT_EQ(lines.value(6), QStringLiteral("Gesichert am:  Mon Mar  2 10:11:12 2026"));

    ScriptedMsgDlg messages;
    QStringList log;
    const QString unpacked = dir + QStringLiteral("/IBBackup.tmp");
    ASSERT_TRUE(db.UnpackBackup(file, unpacked, 0, nullptr, true, &log, QStringLiteral("geheim")))
        << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_TRUE(TestEnv::ReadFile(unpacked) == tool);
}

// A source of unknown size (a backup as it runs) goes straight into one
// volume only while it surely fits the medium; otherwise nothing is
// written and the caller packs the tool file into volumes.
TEST(BackupFileParallel, AStreamGoesIntoOneVolumeOnlyWhenItFits)
{
    const QByteArray toolBytes = RandomBytes(60000, 52);
    const struct
    {
        const char *name;
        qint64 capacity;
        qint64 expected;
        bool runsSource;
        bool oneVolume;
    } cases[] = {
        {"free space unknown", -1, 1000, true, true},
        {"room for it", 1000000, 60000, true, true},
        {"medium smaller than the expected size", 50000, 60000, false, false},
        {"more than expected and more than the medium takes", 50000, 1000, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString dir = TestEnv::NewDir();
        const QString file = dir + QStringLiteral("/Sicherung.bak");
        QStringList log;
        TBackupWriter writer([&c](const QString &) { return c.capacity; }, [](const QString &) { return false; }, 0,
                             nullptr, &log);
        bool ran = false;
        bool oneVolume = !c.oneVolume;
        ASSERT_TRUE(writer.WriteStream(
            [&](QIODevice &sink, const QFileDevice &) {
                ran = true;
                return sink.write(toolBytes) == toolBytes.size();
            },
            file, TBackupInfoHeader(), 3, QStringLiteral("geheim"), c.expected, oneVolume))
            << log.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(ran, c.runsSource);
        EXPECT_EQ(oneVolume, c.oneVolume);
        EXPECT_TRUE(log.isEmpty());
        if (!c.oneVolume) {
            EXPECT_TRUE(FilesIn(dir).isEmpty());
            continue;
        }
        EXPECT_EQ(FilesIn(dir), QStringList{QStringLiteral("Sicherung.bak")});
        TBackupReader reader(file, 0, nullptr, true, &log, nullptr);
        ASSERT_TRUE(reader.Open()) << log.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(reader.PasswordMatches(QStringLiteral("geheim")));
        ASSERT_TRUE(reader.ExtractToolFile(dir + QStringLiteral("/zurueck")));
        EXPECT_TRUE(TestEnv::ReadFile(dir + QStringLiteral("/zurueck")) == toolBytes);
    }

    // A source that fails (the engine's backup broke off) leaves no file.
    const QString dir = TestEnv::NewDir();
    QStringList log;
    TBackupWriter writer([](const QString &) { return qint64(-1); }, [](const QString &) { return false; }, 0,
                         nullptr, &log);
    bool oneVolume = true;
    EXPECT_FALSE(writer.WriteStream(
        [&](QIODevice &sink, const QFileDevice &) { return sink.write(toolBytes.left(100)) < 0; },
        dir + QStringLiteral("/Sicherung.bak"), TBackupInfoHeader(), 3, QString(), 1000, oneVolume));
    EXPECT_FALSE(oneVolume);
    EXPECT_TRUE(FilesIn(dir).isEmpty());
}

namespace {

// The stream of volumes Volume 1, 2, ... of FileName joined, after checking
// that each names its number and carries the size of the whole.
QByteArray JoinedVolumes(const QString &fileName, int &volumes)
{
    QByteArray stream;
    qint64 total = -1;
    for (volumes = 0; QFile::exists(VolumeFileName(fileName, volumes + 1)); ++volumes) {
        const QByteArray volume = TestEnv::ReadFile(VolumeFileName(fileName, volumes + 1));
        EXPECT_EQ(LittleAt<qint32>(volume, 27), volumes + 1);
        if (total < 0)
            total = LittleAt<qint64>(volume, 19);
        EXPECT_EQ(LittleAt<qint64>(volume, 19), total);
        stream += volume.mid(31);
    }
    EXPECT_EQ(stream.size(), total);
    return stream;
}

} // namespace

// Every level, tool files of sizes at and around the block size, and
// volumes cut at and around the stream's end: the volumes join to the same
// stream as one volume holds, plain zlib inflates it to the information
// header and the tool file, and the program's reader gives the tool file
// back.
TEST(BackupFileParallel, EveryLevelAndSizeAroundTheBordersReadsBack)
{
    const qint64 sizes[] = {0, 1, Block - 1, Block, Block + 1, 2 * Block + 7};
    // Volume room relative to the stream's size S: -1 one volume of
    // unknown room, else room for S + Extra bytes behind each header.
    const struct
    {
        const char *name;
        qint64 extra;
        int volumes;
    } media[] = {{"room for one byte more", 1, 1}, {"exactly the stream", 0, 1}, {"one byte short", -1, 2}};
    for (const int level : {0, 1, 2, 3}) {
        for (const qint64 size : sizes) {
            SCOPED_TRACE(testing::Message() << "level " << level << ", " << size << " bytes");
            const QByteArray tool = ToolBytes(size, quint32(size) + 5);
            const QString dir = TestEnv::NewDir();
            TestEnv::WriteFile(dir + QStringLiteral("/tool"), tool);
            QStringList log;
            TTestDb db;
            db.SetCompressionThreads(4);
            db.Capacity = [](int, const QString &, int) { return qint64(-1); };
            const QString single = dir + QStringLiteral("/Eins.bak");
            ASSERT_TRUE(db.PackBackup(dir + QStringLiteral("/tool"), single, 0, nullptr, level, &log, QString(), 0))
                << log.join(QLatin1Char('\n')).toStdString();
            int volumes = 0;
            const QByteArray stream = JoinedVolumes(single, volumes);
            EXPECT_EQ(volumes, 1);
            const QByteArray plain = Inflate(stream);
            ASSERT_EQ(plain.size(), TBackupInfoHeader::Size + tool.size());
            EXPECT_EQ(LittleAt<qint64>(plain, 6), size);
            EXPECT_TRUE(plain.mid(TBackupInfoHeader::Size) == tool);

            for (const auto &medium : media) {
                SCOPED_TRACE(medium.name);
                const QString file = dir + QStringLiteral("/Teile%1.bak").arg(medium.extra + 1);
                db.Capacity = [&](int, const QString &, int) { return 31 + stream.size() + medium.extra; };
                ASSERT_TRUE(db.PackBackup(dir + QStringLiteral("/tool"), file, 0, nullptr, level, &log, QString(), 0))
                    << log.join(QLatin1Char('\n')).toStdString();
                EXPECT_TRUE(JoinedVolumes(file, volumes) == stream) << "the stream depends on the volumes";
                EXPECT_EQ(volumes, medium.volumes);
                const QString unpacked = dir + QStringLiteral("/IBBackup.tmp");
                ASSERT_TRUE(db.UnpackBackup(file, unpacked, 0, nullptr, true, &log, QString()))
                    << log.join(QLatin1Char('\n')).toStdString();
                EXPECT_TRUE(TestEnv::ReadFile(unpacked) == tool);
            }
        }
    }
}
