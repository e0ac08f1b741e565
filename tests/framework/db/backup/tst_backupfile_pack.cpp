// Writing the backup file: its bytes, its volumes and what a failed run
// leaves behind.

#include "framework/db/backup/qoribbackupfile.h"
#include "framework/db/backup/tbackupreader.h"
#include "framework/db/backup/tbackupwriter.h"
#include "framework/core/qorcrypt.h"
#include "framework/messages/tqorprogressstatus.h"
#include "platform/vcl/ansistring.h"
#include "tests/framework/db/backup/tst_backupfile_fixture.h"
#include "tests/support/scriptedmsgdlg.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QStorageInfo>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace BackupTest;

namespace {

// Packs a tool file into backup volumes and checks the result on disk, by its bytes or by
// unpacking it again. An information block goes in front of the tool file, both are compressed
// into one zlib stream, and the stream is cut into volumes with a 31-byte header each. Backups of
// one volume are read through ReadSingleVolume; tests of several volumes join the data parts
// themselves or unpack the backup. Where a test needs them, free space, drive kind and dialog
// answers are scripted before the run, because the packing code asks for them while it works.
// TFileSizeLimit makes real writes fail.
constexpr qint64 Floppy = 1457664;

struct TPacked
{
    QByteArray file;
    QByteArray header;  // the 31 bytes in front
    // Holds 271 bytes of information and then the tool file, which is why the tests compare the
    // tool file with plain.mid(271).
    QByteArray plain;   // the decompressed stream
};

// Valid for a backup of one volume only: the zlib stream runs on across volumes, so the data part
// of volume 1 alone would end in mid-stream. FloppyVolumes therefore joins the parts before it
// inflates them.
TPacked ReadSingleVolume(const QString &name)
{
    TPacked packed;
    packed.file = TestEnv::ReadFile(name);
    packed.header = packed.file.left(31);
    packed.plain = Inflate(packed.file.mid(31));
    return packed;
}

} // namespace

// Pins every field to a fixed offset, since a moved field would make backups already written
// unreadable. In the header the date-time stands at 11, the stream size at 19 and the volume
// number at 27. In the decompressed stream the database number stands at 2, the tool file size at
// 6, the protection text with its length byte at 14, one more byte at 270 and the tool file from
// 271.
TEST(BackupFilePack, ByteLayoutOfOneVolume)
{
    const QString dir = TestEnv::NewDir();
    const QByteArray toolBytes = RandomBytes(70000, 11);
    TestEnv::WriteFile(dir + QStringLiteral("/tool"), toolBytes);
    TTestDb db;
    db.SetDatabaseNumber(4);
    const QString file = dir + QStringLiteral("/Sicherung.bak");
    QStringList log;
    // The run takes its own time stamp, so the test cannot know the exact value; it takes the
    // clock before and after and expects the header's time in between.
    const double before = DateTimeToDays(QDateTime::currentDateTime());
    ASSERT_TRUE(db.PackBackup(dir + QStringLiteral("/tool"), file, 0, nullptr, 3, &log, QStringLiteral("geheim"), 0))
        << log.join(QLatin1Char('\n')).toStdString();
    const double after = DateTimeToDays(QDateTime::currentDateTime());
    EXPECT_TRUE(log.isEmpty());
    // The whole folder is compared, so a temporary file left behind by a successful run would fail
    // here too.
    EXPECT_EQ(FilesIn(dir), (QStringList{QStringLiteral("Sicherung.bak"), QStringLiteral("tool")}));

    const TPacked packed = ReadSingleVolume(file);
    // A length byte of 8, the eight characters and two zero bytes make 11. The literal is split
    // after \x08 because B, a and c are hex digits and would be read as part of the escape; the
    // explicit length keeps the zero bytes at the end.
    EXPECT_EQ(packed.header.left(11), QByteArray("\x08"
                                                 "Backup 4\0\0",
                                                 11));
    const double written = LittleAt<double>(packed.header, 11);
    EXPECT_GE(written, before);
    EXPECT_LE(written, after);
    // The size field counts the compressed stream without the header, hence the 31 bytes taken off
    // the file size.
    EXPECT_EQ(LittleAt<qint64>(packed.header, 19), packed.file.size() - 31);
    EXPECT_EQ(LittleAt<qint32>(packed.header, 27), 1);
    EXPECT_EQ(quint8(packed.file[31]), 0x78) << "a zlib header";
    EXPECT_EQ(quint8(packed.file[32]), 0xDA) << "best compression";

    // Asserted before the single fields are read, because a shorter stream would put the offsets
    // below out of range.
    ASSERT_EQ(packed.plain.size(), 271 + toolBytes.size());
    EXPECT_EQ(LittleAt<quint16>(packed.plain, 0), 0x1114);
    EXPECT_EQ(LittleAt<qint32>(packed.plain, 2), 4);
    EXPECT_EQ(LittleAt<qint64>(packed.plain, 6), toolBytes.size());
    // The tool file of arbitrary bytes names no database: the key is empty,
    // as a reader of this backup will take it.
    QString cipher = QStringLiteral("geheim");
    // EncryptText works in place: cipher goes in as the password and comes out as the protection
    // text. Comparing it with the file works because the same key and text give the same result
    // each time.
    ASSERT_TRUE(EncryptText(QString(), cipher));
    EXPECT_EQ(quint8(packed.plain[14]), 16);
    EXPECT_EQ(packed.plain.mid(15, 16), Ansi::Encode(cipher));
    EXPECT_FALSE(packed.plain.mid(14, 256).contains("geheim")) << "never the password in plain";
    // The text field is 255 bytes long from offset 15. The protection text takes 16 of them, so
    // 239 zero bytes remain up to offset 269; old memory contents must not end up there.
    EXPECT_EQ(packed.plain.mid(31, 239), QByteArray(239, '\0'));
    EXPECT_EQ(quint8(packed.plain[270]), 12);
    EXPECT_EQ(packed.plain.mid(271), toolBytes);
}

// Uses a real tool file, from which the database name can be read, and decrypts the protection
// text with that name. This is the counterpart to the arbitrary bytes of ByteLayoutOfOneVolume,
// which name no database.
TEST(BackupFilePack, ProtectionKeyIsTheRecordedDatabaseName)
{
    QString database;
    QString tool;
    ASSERT_TRUE(RealToolFile(tool, &database));
    TTestDb db;
    db.SetDatabaseName(database);
    const QString file = TestEnv::NewDir() + QStringLiteral("/s.bak");
    // The password has characters outside ASCII on purpose: ä and € are one byte each in code page
    // 1252, and both must survive encryption, storage and decryption.
    ASSERT_TRUE(db.PackBackup(tool, file, 0, nullptr, 2, nullptr, QStringLiteral("Käse €"), 0));
    const TPacked packed = ReadSingleVolume(file);
    EXPECT_EQ(quint8(packed.file[32]), 0x9C) << "default compression";
    // The length byte at 14 says how much of the field is text; decoding all 255 bytes would hand
    // the zero padding to DecryptText as well.
    QString protection = Ansi::Decode(packed.plain.mid(15, quint8(packed.plain[14])));
    ASSERT_TRUE(DecryptText(database, protection));
    EXPECT_EQ(protection, QStringLiteral("Käse €"));
    EXPECT_EQ(packed.plain.mid(271), TestEnv::ReadFile(tool));
}

// The engine writes the database name into its file in the system's
// character set: UTF-8 on Linux, code page 1252 from the Windows program.
// The name reads as written; the protection text stays keyed by the name's
// bytes in code page 1252, as every earlier backup was.
TEST(BackupFilePack, TheRecordedNameReadsInTheCharacterSetItWasWrittenIn)
{
    const struct
    {
        const char *name;
        // The name as bytes in the file, against the text a user should see in shown. For the
        // first case these are 27 bytes for 26 characters, since ü takes two bytes in UTF-8.
        QByteArray recorded;
        QString shown;
    } cases[] = {
        {"UTF-8 from Linux", QStringLiteral("/home/anna/Müller/DEMO.FB3").toUtf8(),
         QStringLiteral("/home/anna/Müller/DEMO.FB3")},
        {"code page 1252 from Windows", "C:\\Daten\\M\xfcller\\DEMO.FB3", QStringLiteral("C:\\Daten\\Müller\\DEMO.FB3")},
        {"plain ASCII", "/daten/kvr/DEMO.FB3", QStringLiteral("/daten/kvr/DEMO.FB3")},
    };
    const QString password = QStringLiteral("Käse €");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString dir = TestEnv::NewDir();
        // Builds the start of a tool file by hand, as far as the name is read from it. Zero bytes
        // are added through QByteArray(1, '\0') because a plain literal would end at them. The
        // name's length goes into a single byte, so a new case may have at most 255 bytes.
        const QByteArray record = QByteArray(1, '\0') + QByteArray("\x02\x04", 2) + LittleBytes<qint32>(10) + '\x07'
                                  + char(c.recorded.size()) + c.recorded + QByteArray(1, '\0');
        const QByteArray toolBytes = record + RandomBytes(5000, 7);
        TestEnv::WriteFile(dir + QStringLiteral("/tool"), toolBytes);
        TTestDb db;
        db.SetDatabaseName(c.shown);
        // Switches on the name comparison when unpacking; without it the check below for no
        // messages would prove nothing about the name.
        db.SetCheckDBNameOnRestore(true);
        const QString file = dir + QStringLiteral("/s.bak");
        ASSERT_TRUE(db.PackBackup(dir + QStringLiteral("/tool"), file, 0, nullptr, 2, nullptr, password, 0));

        const TPacked packed = ReadSingleVolume(file);
        QString protection = Ansi::Decode(packed.plain.mid(15, quint8(packed.plain[14])));
        // The key is the recorded bytes read as code page 1252, not the name as shown. In the
        // UTF-8 case ü is stored as C3 BC, so the key contains "MÃ¼ller"; decrypting with c.shown
        // would fail there, while for the other two cases both texts are equal.
        ASSERT_TRUE(DecryptText(Ansi::Decode(c.recorded), protection));
        EXPECT_EQ(protection, password);

        QStringList lines;
        db.GetBackupFileInfo(file, lines, 0, nullptr);
        // Must be an assertion: lines[2] below is out of range if the information could not be
        // read.
        ASSERT_EQ(lines.size(), 9) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(lines[2], QStringLiteral("DB-Name:  ") + c.shown);

        ScriptedMsgDlg messages;
        QStringList log;
        ASSERT_TRUE(db.UnpackBackup(file, dir + QStringLiteral("/zurueck"), 0, nullptr, false, &log, password))
            << log.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(messages.Messages().empty()) << "the backup is of this very database";
        EXPECT_EQ(TestEnv::ReadFile(dir + QStringLiteral("/zurueck")), toolBytes);
    }
}

// A backup holds the whole payroll database: its volumes, and the tool file
// unpacked from it, are for their owner only, whatever the umask, also where
// an earlier file of that name was readable by all.
TEST(BackupFilePack, VolumesAndUnpackedFilesAreForTheOwnerOnly)
{
    // The umask can only be read by setting it, so 0 is set here just to get the old value. It
    // belongs to the whole process, and the guard puts it back even when an ASSERT leaves the test
    // early.
    const mode_t saved = ::umask(0);
    const auto restoreUmask = qScopeGuard([&] { ::umask(saved); });
    const QByteArray toolBytes = RandomBytes(3 * 1024 * 1024, 5);
    // A mask of 0 takes no rights away, so there 0600 can only come from the packing code itself;
    // with 077 the system alone would already hide a mistake.
    for (const mode_t mask : {mode_t(0), mode_t(022), mode_t(077)}) {
        SCOPED_TRACE(mask);
        ::umask(mask);
        const QString dir = TestEnv::NewDir();
        TestEnv::WriteFile(dir + QStringLiteral("/tool"), toolBytes);
        TTestDb db;
        const QString one = dir + QStringLiteral("/eins.bak");
        TestEnv::WriteFile(one, "früher");
        // Gives the earlier file mode 0646. Writing into it while keeping its rights would leave
        // the new backup open to others, so the result shows that these rights are not carried
        // over.
        ASSERT_TRUE(QFile::setPermissions(one, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                   | QFile::ReadOther | QFile::WriteOther));
        ASSERT_TRUE(db.PackBackup(dir + QStringLiteral("/tool"), one, 0, nullptr, 0, nullptr, QString(),
                                  TQORIbDb::bmAutomatic));
        const QString floppy = dir + QStringLiteral("/mehrere.bak");
        ASSERT_TRUE(db.PackBackup(dir + QStringLiteral("/tool"), floppy, 0, nullptr, 0, nullptr, QString(),
                                  TQORIbDb::bmFloppy));
        ASSERT_TRUE(db.UnpackBackup(floppy, dir + QStringLiteral("/zurueck"), 0, nullptr, true, nullptr, QString()));
        // The tool file is 3,145,728 bytes and is stored uncompressed. At 1,457,633 data bytes per
        // volume that fills two volumes and part of a third, hence the names up to volume 3.
        const QStringList files = {one, floppy, VolumeFileName(floppy, 2), VolumeFileName(floppy, 3),
                                   dir + QStringLiteral("/zurueck")};
        for (const QString &name : files) {
            SCOPED_TRACE(name.toStdString());
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(name).constData(), &st), 0);
            // The mask 07777 includes the setuid, setgid and sticky bits, so these must be clear
            // as well.
            EXPECT_EQ(st.st_mode & 07777, mode_t(0600));
        }
    }
}

// Ties the program's levels 0 to 3 to zlib's. The top two bits of the header's second byte tell
// the level class: 0x01 gives 0, 0x9C gives 2 and 0xDA gives 3. Levels 0 and 1 share the value
// 0x01, so only the file size checked at the end tells them apart.
TEST(BackupFilePack, CompressionLevels)
{
    const struct
    {
        int level;
        quint8 flags; // second byte of the zlib header
    } cases[] = {{0, 0x01}, {1, 0x01}, {2, 0x9C}, {3, 0xDA}};
    const QString dir = TestEnv::NewDir();
    // The long run of one letter shrinks to almost nothing while the 1,000 random bytes hardly
    // shrink at all. That leaves a wide gap between a stored file of over 101,000 bytes and a
    // compressed one below 10,000.
    const QByteArray toolBytes = QByteArray(100000, 'k') + RandomBytes(1000, 4);
    TestEnv::WriteFile(dir + QStringLiteral("/tool"), toolBytes);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.level);
        TTestDb db;
        const QString file = dir + QStringLiteral("/l%1.bak").arg(c.level);
        ASSERT_TRUE(db.PackBackup(dir + QStringLiteral("/tool"), file, 0, nullptr, c.level, nullptr, QString(), 0));
        const TPacked packed = ReadSingleVolume(file);
        EXPECT_EQ(quint8(packed.file[32]), c.flags);
        EXPECT_EQ(packed.plain.mid(271), toolBytes);
        EXPECT_EQ(quint8(packed.plain[14]), 0) << "no password, no protection text";
        if (c.level == 0) {
            EXPECT_GT(packed.file.size(), toolBytes.size()) << "stored, not compressed";
        } else {
            EXPECT_LT(packed.file.size(), 10000);
        }
    }
}

TEST(BackupFilePack, FloppyVolumes)
{
    const QString dir = TestEnv::NewDir();
    // Random bytes of 10,485,760 in length: seven volumes hold 7 * 1,457,633 = 10,203,431 of them,
    // so the rest, with the information block, goes into an eighth.
    const QByteArray toolBytes = RandomBytes(10 * 1024 * 1024, 21);
    TestEnv::WriteFile(dir + QStringLiteral("/tool"), toolBytes);
    TTestDb db;
    TQORProgressStatus status;
    // Item 0 shows the progress of the whole run and item 1 the volume being written; both are
    // read further down, so two are needed.
    status.SetCount(2);
    const QString file = dir + QStringLiteral("/Sicherung.bak");
    QStringList log;
    ASSERT_TRUE(db.PackBackup(dir + QStringLiteral("/tool"), file, 0, &status, 0, &log, QString(), TQORIbDb::bmFloppy))
        << log.join(QLatin1Char('\n')).toStdString();

    // Stored: the stream is the data plus a few bytes per 64 KB block.
    const QStringList names = FilesIn(dir);
    ASSERT_EQ(names.size(), 9) << names.join(QLatin1Char(' ')).toStdString();
    // The first volume keeps the given name and later ones get their number as extension. In the
    // listing digits sort before letters, which puts .002 to .008 ahead of .bak.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Sicherung.002"), QStringLiteral("Sicherung.003"),
                                  QStringLiteral("Sicherung.004"), QStringLiteral("Sicherung.005"),
                                  QStringLiteral("Sicherung.006"), QStringLiteral("Sicherung.007"),
                                  QStringLiteral("Sicherung.008"), QStringLiteral("Sicherung.bak"),
                                  QStringLiteral("tool")}));
    QByteArray stream;
    QByteArray firstHeader;
    for (int k = 1; k <= 8; ++k) {
        SCOPED_TRACE(k);
        const QByteArray volume = TestEnv::ReadFile(VolumeFileName(file, k));
        if (k < 8) {
            EXPECT_EQ(volume.size(), Floppy) << "31 header bytes plus 1,457,633 data bytes";
        } else {
            EXPECT_LT(volume.size(), Floppy);
        }
        EXPECT_EQ(LittleAt<qint32>(volume, 27), k);
        // Taken from volume 1 and compared from there on. The first 27 bytes end just before the
        // volume number, the one header field that differs between volumes.
        if (k == 1)
            firstHeader = volume.left(27);
        EXPECT_EQ(volume.left(27), firstHeader) << "magic, date-time and total size as in volume 1";
        // Only the parts joined in order, without their headers, form a complete zlib stream; the
        // cuts fall wherever a volume is full.
        stream += volume.mid(31);
    }
    // The size in each header is that of the whole stream over all volumes, not of the volume it
    // stands in.
    EXPECT_EQ(LittleAt<qint64>(firstHeader, 19), stream.size());
    EXPECT_EQ(Inflate(stream).mid(271), toolBytes);
    EXPECT_EQ(status.GetItem(1).Text(), QStringLiteral("Sicherung speichern 8"));
    EXPECT_EQ(status.GetItem(0).GetPosition(), status.GetItem(0).GetMax());

    QStringList lines;
    db.GetBackupFileInfo(file, lines, 0, nullptr);
    ASSERT_EQ(lines.size(), 9) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines[4], QStringLiteral("Größe:  10 MB"));

    const QString restored = dir + QStringLiteral("/zurueck");
    ASSERT_TRUE(db.UnpackBackup(file, restored, 0, &status, true, &log, QString())) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(TestEnv::ReadFile(restored), toolBytes);
}

// The protection text must fit a field with one length byte. A 240-character password gives 240
// bytes here and a short one gives 16, both multiples of 16; the next multiple, 256, would no
// longer fit into the byte. The test checks both sides of the limit.
TEST(BackupFilePack, PasswordTooLongIsRefused)
{
    const QString dir = TestEnv::NewDir();
    TestEnv::WriteFile(dir + QStringLiteral("/tool"), "abc");
    TTestDb db;
    QStringList log;
    EXPECT_FALSE(db.PackBackup(dir + QStringLiteral("/tool"), dir + QStringLiteral("/s.bak"), 0, nullptr, 3, &log,
                               QString(241, QLatin1Char('p')), 0));
    EXPECT_EQ(log, QStringList{QStringLiteral("Das Passwort darf höchstens 240 Zeichen lang sein.")});
    // The refusal must come before anything is created on disk, so the tool file is still alone in
    // the folder.
    EXPECT_EQ(FilesIn(dir), QStringList{QStringLiteral("tool")});

    log.clear();
    ASSERT_TRUE(db.PackBackup(dir + QStringLiteral("/tool"), dir + QStringLiteral("/s.bak"), 0, nullptr, 3, &log,
                              QString(240, QLatin1Char('p')), 0));
    const TPacked packed = ReadSingleVolume(dir + QStringLiteral("/s.bak"));
    EXPECT_EQ(quint8(packed.plain[14]), 240);
}

// A tool file that cannot be opened ends the run with one message that names it, and the target
// folder stays empty: no backup file may be created first.
TEST(BackupFilePack, MissingToolFile)
{
    const QString dir = TestEnv::NewDir();
    TTestDb db;
    QStringList log;
    EXPECT_FALSE(db.PackBackup(dir + QStringLiteral("/fehlt"), dir + QStringLiteral("/s.bak"), 0, nullptr, 3, &log,
                               QString(), 0));
    EXPECT_EQ(log, QStringList{QStringLiteral("Die Datei \"%1/fehlt\" konnte nicht geöffnet werden.").arg(dir)});
    EXPECT_TRUE(FilesIn(dir).isEmpty());
}

// Runs that end early: an earlier backup of the same name stays as it was
// and nothing of the new one is left.
TEST(BackupFilePack, FailedRunKeepsTheEarlierBackup)
{
    // Selects how a case is brought to its end: by dialog answers, by a click from within the
    // progress bar, or by a cancel before the run begins.
    enum TEnd { AbortWhenFull, CancelWhileWriting, AlreadyCancelled };
    const struct
    {
        const char *name;
        TEnd end;
        const char *message;
    } cases[] = {
        {"full medium, abort", AbortWhenFull, "Datensicherung wurde von Benutzer abgebrochen."},
        {"cancel while writing volume 2", CancelWhileWriting, "Datensicherung wurde von Benutzer abgebrochen."},
        {"cancelled before", AlreadyCancelled, "Datensicherung wurde von Benutzer abgebrochen."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString dir = TestEnv::NewDir();
        TestEnv::WriteFile(dir + QStringLiteral("/tool"), RandomBytes(300000, 8));
        const QString file = dir + QStringLiteral("/Sicherung.bak");
        // These texts are no valid volumes; they only serve as marks that show whether the files
        // were touched. Volume 2 is there because a failed run must not replace later volumes of
        // the earlier backup either.
        TestEnv::WriteFile(file, "earlier volume 1");
        TestEnv::WriteFile(VolumeFileName(file, 2), "earlier volume 2");
        const QStringList before = FilesIn(dir);

        ScriptedMsgDlg messages;
        TTestDb db;
        TQORProgressStatus status;
        status.SetCount(2);
        status.Show();
        // Called each time the run asks for free space, with a count from 0. Call 0 decides
        // whether one volume is enough, call 1 belongs to volume 1 and later calls to volume 2.
        // The path is the folder of the backup, not the file.
        db.Capacity = [&](int call, const QString &path, int mediaType) -> qint64 {
            EXPECT_EQ(path, dir);
            EXPECT_EQ(mediaType, 0);
            if (call == 0)
                return 100000; // too small for one volume
            if (call == 1)
                return 100031; // volume 1 takes 100,000 bytes
            if (c.end == CancelWhileWriting) {
                // Connected only once volume 2 is due, so the cancel falls into a run whose first
                // volume is already written. The bar reports many values above 20; the check of
                // Cancelled() limits this to one click.
                QObject::connect(status.GetItem(1).Bar(), &QProgressBar::valueChanged, [&](int value) {
                    if (value > 20 && !status.Cancelled())
                        status.CancelClick();
                });
                return 100031;
            }
            // Just the header would fit and not a single data byte, so a space of 31 counts as
            // full.
            return 31; // full
        };
        // The answers are queued before the run because the dialogs are asked for inside
        // PackBackup. The first retry meets the same full medium and brings up the question again,
        // so two messages are expected below.
        if (c.end == AbortWhenFull) {
            messages.Answer(mrRetry); // still full
            messages.Answer(mrCancel);
        }
        if (c.end == AlreadyCancelled)
            status.CancelClick();
        QStringList log;
        EXPECT_FALSE(db.PackBackup(dir + QStringLiteral("/tool"), file, 0, &status, 0, &log, QString(), 0));
        EXPECT_EQ(log, QStringList{QString::fromUtf8(c.message)});
        // Equal listings mean that no new volume and no temporary file is left and that no earlier
        // file has gone.
        EXPECT_EQ(FilesIn(dir), before);
        EXPECT_EQ(TestEnv::ReadFile(file), QByteArray("earlier volume 1"));
        EXPECT_EQ(TestEnv::ReadFile(VolumeFileName(file, 2)), QByteArray("earlier volume 2"));
        EXPECT_EQ(status.GetItem(0).State(), TQORProgressStatusItem::psRed);
        if (c.end == AbortWhenFull) {
            ASSERT_EQ(messages.Messages().size(), 2u);
            for (const auto &m : messages.Messages()) {
                EXPECT_EQ(m.Text(), QStringLiteral("Auf diesem Datenträger ist kein Platz mehr vorhanden."));
                EXPECT_EQ(m.Icon(), IQORMsgDlg::miError);
                EXPECT_EQ(m.CommonButtons(), IQORMsgDlg::cbCancel | IQORMsgDlg::cbRetry);
                // Cancel is the default button, so a key pressed by chance ends the run instead of
                // trying the full medium again.
                EXPECT_EQ(m.DefaultButton(), mrCancel);
            }
        } else {
            EXPECT_TRUE(messages.Messages().empty());
        }
        status.Hide();
    }
}

// About 150,300 stored bytes need two volumes of 100,000 data bytes. The medium is full just once,
// when volume 2 is due; after the retry the run must go on from there with volume 1 intact, which
// unpacking the result proves.
TEST(BackupFilePack, RetryAfterFreeingSpaceCompletes)
{
    const QString dir = TestEnv::NewDir();
    const QByteArray toolBytes = RandomBytes(150000, 12);
    TestEnv::WriteFile(dir + QStringLiteral("/tool"), toolBytes);
    const QString file = dir + QStringLiteral("/s.bak");
    ScriptedMsgDlg messages;
    messages.Answer(mrRetry);
    TTestDb db;
    // Call 2 is the first question for volume 2. The retry asks again as call 3 and gets the
    // normal space, so exactly one message appears.
    db.Capacity = [](int call, const QString &, int) -> qint64 { return call == 2 ? 0 : 100031; };
    ASSERT_TRUE(db.PackBackup(dir + QStringLiteral("/tool"), file, 0, nullptr, 0, nullptr, QString(), 0));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(TestEnv::ReadFile(file).size(), 100031);
    QStringList log;
    ASSERT_TRUE(db.UnpackBackup(file, dir + QStringLiteral("/zurueck"), 0, nullptr, true, &log, QString()))
        << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(TestEnv::ReadFile(dir + QStringLiteral("/zurueck")), toolBytes);
}

// On a removable medium every volume asks for its disk; of an earlier
// backup of the same name only its own volumes may be deleted, never other
// files and never the volumes just written.
TEST(BackupFilePack, RemovableMediumAsksForEachDisk)
{
    const struct
    {
        const char *name;
        bool earlierBackup;
        int deleteAnswer;
    } cases[] = {{"empty medium", false, 0}, {"earlier backup kept", true, mrNo}, {"earlier backup deleted", true, mrYes}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString dir = TestEnv::NewDir();
        // Random data of 2 * 1,457,664 = 2,915,328 bytes is 62 more than the 2 * 1,457,633 data
        // bytes two volumes hold, so a third disk is needed.
        const QByteArray toolBytes = RandomBytes(2 * Floppy, 31);
        TestEnv::WriteFile(dir + QStringLiteral("/tool"), toolBytes);
        TestEnv::WriteFile(dir + QStringLiteral("/andere Datei.txt"), "bleibt");
        const QString file = dir + QStringLiteral("/Sicherung.bak");
        if (c.earlierBackup) {
            // Here the old volumes need genuine headers, since they have to be recognised as parts
            // of an earlier backup. Volume 1 is overwritten by the new one, but the new backup
            // ends at volume 3, so the old volume 4 stays unless it is deleted.
            TestEnv::WriteFile(file, VolumeHeader(1.0, 100, 1) + QByteArray(20, 'e'));
            TestEnv::WriteFile(VolumeFileName(file, 4), VolumeHeader(1.0, 100, 4) + QByteArray(20, 'e'));
        }
        ScriptedMsgDlg messages;
        if (c.earlierBackup) {
            // Every disk: its request, then the question while old volumes remain.
            messages.Answer(mrOk);
            messages.Answer(c.deleteAnswer);
            // Only after a No does the question come back at disks 2 and 3, because the old volume
            // 4 is still found there. After a Yes, and on the empty medium, the remaining requests
            // get no scripted answer and the run still has to complete.
            for (int disk = 2; disk <= 3 && c.deleteAnswer == mrNo; ++disk) {
                messages.Answer(mrOk);
                messages.Answer(mrNo);
            }
        }
        TTestDb db;
        db.Removable = true;
        ASSERT_TRUE(db.PackBackup(dir + QStringLiteral("/tool"), file, 0, nullptr, 0, nullptr, QString(),
                                  TQORIbDb::bmFloppy));
        QStringList texts;
        for (const auto &m : messages.Messages())
            texts << m.Text();
        const QString question = QStringLiteral("Auf dem Datenträger befindet sich eine frühere Datensicherung mit "
                                                "diesem Namen. Möchten Sie ihre Dateien löschen?");
        QStringList expected{QStringLiteral("Legen Sie den Datenträger 1 in das Laufwerk ein.")};
        if (c.earlierBackup)
            expected << question;
        expected << QStringLiteral("Legen Sie den Datenträger 2 in das Laufwerk ein.");
        if (c.earlierBackup && c.deleteAnswer == mrNo)
            expected << question; // the old volume 4 is still there
        expected << QStringLiteral("Legen Sie den Datenträger 3 in das Laufwerk ein.");
        if (c.earlierBackup && c.deleteAnswer == mrNo)
            expected << question;
        // Comparing the whole sequence also shows that after a Yes the question does not return at
        // disk 2: the new volume 1 must not be taken for an earlier backup.
        EXPECT_EQ(texts, expected);
        for (const auto &m : messages.Messages()) {
            if (m.Text() == question) {
                EXPECT_EQ(m.DefaultButton(), mrNo) << "deleting is never the default";
            }
        }
        EXPECT_EQ(TestEnv::ReadFile(dir + QStringLiteral("/andere Datei.txt")), QByteArray("bleibt"));
        EXPECT_EQ(QFileInfo::exists(VolumeFileName(file, 4)), c.earlierBackup && c.deleteAnswer == mrNo);
        QStringList log;
        // In the case that keeps the earlier backup, the old volume 4 lies beside the three new
        // ones; unpacking must still stop after volume 3 and give the new data.
        ASSERT_TRUE(db.UnpackBackup(file, dir + QStringLiteral("/zurueck"), 0, nullptr, true, &log, QString()))
            << log.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(TestEnv::ReadFile(dir + QStringLiteral("/zurueck")), toolBytes);
    }
}

TEST(BackupFilePack, MediaCapacities)
{
    // A plain TQORIbDb instead of TTestDb, so that the real disk is asked and no scripted capacity
    // gets in between.
    TQORIbDb db;
    const QString dir = TestEnv::NewDir();
    // Fixed sizes that do not depend on the folder: 650 * 1024 * 1024 bytes for bmCD, but a round
    // decimal figure for bmDVD.
    EXPECT_EQ(db.GetMediaCapacity(dir, TQORIbDb::bmCD), 681574400);
    EXPECT_EQ(db.GetMediaCapacity(dir, TQORIbDb::bmFloppy), 1457664);
    EXPECT_EQ(db.GetMediaCapacity(dir, TQORIbDb::bmDVD), 4700000000);
    // Other tests write to the same disk meanwhile, so the free space is only
    // compared to what the disk reports at about the same time.
    const auto expectFreeSpace = [&dir](int mediaType) {
        const qint64 before = QStorageInfo(dir).bytesAvailable();
        const qint64 got = TQORIbDb().GetMediaCapacity(dir, mediaType);
        const qint64 after = QStorageInfo(dir).bytesAvailable();
        const qint64 slack = qint64(512) * 1024 * 1024;
        // Free space may rise or fall between the two readings, so the smaller one gives the lower
        // bound and the larger one the upper, each widened by 512 MB.
        EXPECT_GE(got, std::min(before, after) - slack) << "media type " << mediaType;
        EXPECT_LE(got, std::max(before, after) + slack) << "media type " << mediaType;
    };
    expectFreeSpace(TQORIbDb::bmAutomatic);
    // A media type without a fixed size falls back to the free space, just like bmAutomatic.
    expectFreeSpace(9);
    // A folder that does not exist gives -1, which keeps it distinct from a full medium with 0
    // bytes free.
    EXPECT_EQ(db.GetMediaCapacity(dir + QStringLiteral("/gibt es nicht"), 0), -1);
    EXPECT_FALSE(db.IsRemovableDrive(dir)) << "a test folder lies on a fixed disk";
}

namespace {

// Files of this process may grow to Limit bytes while this lives; a write
// beyond fails as on a full disk.
class TFileSizeLimit
{
public:
    explicit TFileSizeLimit(rlim_t limit)
    {
        // The old limit must be saved before it is changed, as the destructor puts back exactly
        // this value.
        getrlimit(RLIMIT_FSIZE, &FOld);
        // A write beyond the limit sends SIGXFSZ, which by default ends the process. With the
        // signal ignored the write call itself fails, and the code under test can report it.
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit reduced = FOld;
        // Lowers the soft limit alone. A process without special rights may raise that again up to
        // the hard limit, but could never get back a lowered hard limit.
        reduced.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &reduced);
    }
    ~TFileSizeLimit()
    {
        // The limit is lifted before the old handler returns; the other way round a write in
        // between could still end the process.
        setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldHandler);
    }
    // A copy would restore limit and handler a second time, possibly while the original is still
    // meant to hold them.
    TFileSizeLimit(const TFileSizeLimit &) = delete;
    TFileSizeLimit &operator=(const TFileSizeLimit &) = delete;

private:
    rlimit FOld{};
    void (*FOldHandler)(int);
};

} // namespace

// A medium whose free space cannot be told is not a full one: the backup goes
// into one volume without a question, and a medium that fills up meanwhile
// shows as a failed write that leaves the earlier backup as it was.
TEST(BackupFilePack, MediumOfUnknownOrShrinkingSpace)
{
    enum TDisk { Fine, FullWhileWriting, FolderGoneAtVolume2 };
    const struct
    {
        const char *name;
        // Free space per call, where an empty optional means that it cannot be told; that is not
        // the same as 0, which would bring up the question about a full medium.
        std::function<std::optional<qint64>(int call)> free;
        TDisk disk;
        int volumes; // written; 0 for a failed run
    } cases[] = {
        {"unknown", [](int) { return std::optional<qint64>(); }, Fine, 1},
        {"unknown, disk full", [](int) { return std::optional<qint64>(); }, FullWhileWriting, 0},
        {"known, disk full", [](int) { return std::optional<qint64>(qint64(1) << 40); }, FullWhileWriting, 0},
        {"unknown after volume 1", [](int call) { return call < 2 ? std::optional<qint64>(100031) : std::nullopt; },
         Fine, 2},
        {"folder gone at volume 2", [](int) { return std::optional<qint64>(100031); }, FolderGoneAtVolume2, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString dir = TestEnv::NewDir();
        const QString target = dir + QStringLiteral("/ziel");
        ASSERT_TRUE(QDir().mkpath(target));
        const QByteArray toolBytes = RandomBytes(300000, 41);
        TestEnv::WriteFile(dir + QStringLiteral("/tool"), toolBytes);
        const QString file = target + QStringLiteral("/Sicherung.bak");
        TestEnv::WriteFile(file, "earlier backup");

        auto medium = std::make_shared<TFakeMedium>();
        medium->Free = c.free;
        if (c.disk == FolderGoneAtVolume2) {
            // Removes the target folder at the very moment the run asks for space for volume 2,
            // after volume 1 has been dealt with. The answer itself still comes from the case's
            // own function.
            medium->Free = [&](int call) {
                if (call == 2)
                    QDir(target).removeRecursively();
                return c.free(call);
            };
        }
        ScriptedMsgDlg messages;
        TTestDb db;
        db.SetMedium(medium);
        QStringList log;
        bool packed = false;
        if (c.disk == FullWhileWriting) {
            // The same backup made beforehand tells the sizes: the stream
            // still fits, its volume with the header in front does not.
            const QString trial = dir + QStringLiteral("/Probe.bak");
            // Written beside the target folder and not into it, because the listing of the target
            // is compared afterwards. It uses the same tool file and level, so its size is that of
            // the run to come.
            ASSERT_TRUE(db.PackBackup(dir + QStringLiteral("/tool"), trial, 0, nullptr, 0, &log, QString(), 0));
            // The trial run has used up call numbers; the real run must start counting at 0 again.
            medium->Calls = 0;
            // With a trial file of S bytes the stream takes S - 31 and the limit is S - 16. The
            // stream thus has 15 bytes to spare, while the complete volume is 16 bytes too long.
            // The limit ends with this block, so the checks below read and write without it.
            const TFileSizeLimit limit(rlim_t(QFileInfo(trial).size() - 16));
            packed = db.PackBackup(dir + QStringLiteral("/tool"), file, 0, nullptr, 0, &log, QString(), 0);
        } else {
            packed = db.PackBackup(dir + QStringLiteral("/tool"), file, 0, nullptr, 0, &log, QString(), 0);
        }
        EXPECT_TRUE(messages.Messages().empty()) << "no question about space";
        if (c.volumes == 0) {
            EXPECT_FALSE(packed);
            ASSERT_EQ(log.size(), 1);
            const QString failed = c.disk == FolderGoneAtVolume2 ? VolumeFileName(file, 2) : file;
            // Only the part up to the carriage return is fixed; the reason that follows is left
            // open.
            EXPECT_TRUE(log[0].startsWith(QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.\r").arg(failed)))
                << log[0].toStdString();
            // When the folder has been removed there is no earlier backup left to look at, so this
            // is checked only for the full disk.
            if (c.disk == FullWhileWriting) {
                EXPECT_EQ(FilesIn(target), QStringList{QStringLiteral("Sicherung.bak")});
                EXPECT_EQ(TestEnv::ReadFile(file), QByteArray("earlier backup"));
            }
            continue;
        }
        ASSERT_TRUE(packed) << log.join(QLatin1Char('\n')).toStdString();
        // The target held the earlier backup before the run; counting exactly the new volumes
        // shows that it was replaced and nothing else was added.
        EXPECT_EQ(FilesIn(target).size(), c.volumes);
        ASSERT_TRUE(db.UnpackBackup(file, dir + QStringLiteral("/zurueck"), 0, nullptr, true, &log, QString()))
            << log.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(TestEnv::ReadFile(dir + QStringLiteral("/zurueck")), toolBytes);
    }
}

// The container needs no connection: written and read back by its own
// classes, volumes, information header and password included.
TEST(BackupFilePack, ContainerRoundTripWithoutADatabase)
{
    const QString dir = TestEnv::NewDir();
    const QByteArray toolBytes = RandomBytes(120000, 51);
    TestEnv::WriteFile(dir + QStringLiteral("/tool"), toolBytes);
    const QString file = dir + QStringLiteral("/Sicherung.bak");
    QStringList log;
    TBackupInfoHeader info;
    info.DatabaseNumber = 4;
    info.Programm = TQORIbDb::ProgrammKolvarendaten;
    // The first function gives the space per volume, 50,000 data bytes plus the 31 of the header.
    // About 120,300 stored bytes therefore make three volumes: two full ones and a rest of about
    // 20,300.
    TBackupWriter writer([](const QString &) { return qint64(50031); }, [](const QString &) { return false; }, 0,
                         nullptr, &log);
    ASSERT_TRUE(writer.Write(dir + QStringLiteral("/tool"), file, info, 0, QStringLiteral("geheim")))
        << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(FilesIn(dir).size(), 4) << "three volumes and the tool file";

    TBackupReader reader(file, 0, nullptr, true, &log, nullptr);
    // Open must succeed before Info and the password checks are used, since the information block
    // has to be read from the volumes first.
    ASSERT_TRUE(reader.Open()) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(reader.Info.DatabaseNumber, 4);
    EXPECT_EQ(reader.Info.Programm, TQORIbDb::ProgrammKolvarendaten);
    // The test never set this field in info, so the value read back was filled in by the writer
    // from the file itself.
    EXPECT_EQ(reader.Info.ToolFileSize, toolBytes.size());
    EXPECT_TRUE(reader.Protected());
    EXPECT_TRUE(reader.PasswordMatches(QStringLiteral("geheim")));
    // Differs in the case of one letter only: passwords are compared exactly.
    EXPECT_FALSE(reader.PasswordMatches(QStringLiteral("Geheim")));
    ASSERT_TRUE(reader.ExtractToolFile(dir + QStringLiteral("/zurueck"))) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(TestEnv::ReadFile(dir + QStringLiteral("/zurueck")), toolBytes);
    // The same log went through writer and reader, so this also shows that a password that does
    // not match is answered with false and leaves no message.
    EXPECT_TRUE(log.isEmpty());
}
