// Reading the backup file back: older versions, damage, the password and
// the checks against the connection, and the information lines.

#include "framework/db/backup/qoribbackupfile.h"
#include "framework/db/backup/tfirebirdbackupheader.h"
#include "framework/messages/tqorprogressstatus.h"
#include "tests/framework/db/backup/tst_backupfile_fixture.h"
#include "tests/support/scriptedmsgdlg.h"

#include <QFileInfo>

using namespace BackupTest;

namespace {

// Last log line when a restore ends because a volume could not be had or the user declined a
// question or gave up the password. GetBackupFileInfo ends with a sentence of its own instead, so
// the tests below have to tell the two apart.
const QString Cancelled = QStringLiteral("Die Datenrücksicherung wurde von Benutzer abgebrochen.");

// A one-volume container around Plain (information header and tool file).
QByteArray Container(const QByteArray &magic, const QByteArray &plain)
{
    // The header carries the size of the compressed stream, so Plain must be deflated before the
    // header can be built. The fixed moment 46000.25 and volume number 1 are the same for each
    // container. The older header takes that size as a qint32, hence the cast; only "Backup 4"
    // gets the newer layout.
    const QByteArray compressed = Deflate(plain);
    const QByteArray header = magic == "Backup 4" ? VolumeHeader(46000.25, compressed.size(), 1)
                                                  : OldVolumeHeader(magic, 46000.25, qint32(compressed.size()), 1);
    return header + compressed;
}

// One attribute of the tool file's header: a tag byte, a length byte, then the value. The length
// has a single byte, so a value may have at most 255 bytes. "/daten/kvr/MANDANT.FDB" gives tag 7,
// length 22 and its 22 characters.
QByteArray Attribute(quint8 attribute, const QByteArray &value)
{
    return QByteArray(1, char(attribute)) + QByteArray(1, char(value.size())) + value;
}

// Tool bytes that begin with a backup tool's header of the given format.
QByteArray ToolBytes(int format, const QByteArray &database, quint32 seed)
{
    // The format goes in as a four-byte little-endian number, and a zero byte closes the
    // attributes before the random body. With the name "srv:/daten/M.FDB" the sizes add up to 1 +
    // 6 + 18 + 26 + 1 + 5000 = 5052 bytes.
    return QByteArray(1, '\0') + Attribute(2, LittleBytes<qint32>(format)) + Attribute(7, database)
           + Attribute(1, "Mon Mar  2 10:11:12 2026") + QByteArray(1, '\0') + RandomBytes(5000, seed);
}

// The message texts in the order they were shown, so that one comparison checks wording, number
// and order of the questions together.
QStringList Texts(const ScriptedMsgDlg &messages)
{
    QStringList texts;
    for (const auto &m : messages.Messages())
        texts << m.Text();
    return texts;
}

// What Pack leaves behind for a test: the fresh directory, the name of the backup file (from which
// VolumeFileName derives the further volumes) and the tool bytes that unpacking has to give back.
struct TPackedBackup
{
    QString dir;
    QString file;
    QByteArray tool;
};

// Packs Tool with Db into Packed, in volumes of VolumeData bytes when given;
// fails with the log when the packing does.
testing::AssertionResult Pack(TTestDb &db, const QByteArray &tool, const QString &password, TPackedBackup &packed,
                              qint64 volumeData = 0)
{
    packed.dir = TestEnv::NewDir();
    packed.file = packed.dir + QStringLiteral("/Sicherung.bak");
    packed.tool = tool;
    TestEnv::WriteFile(packed.dir + QStringLiteral("/tool"), tool);
    // Each volume begins with a header of 31 bytes, so the medium must take that much more than
    // the stream data wanted per volume: 20000 bytes of data need a capacity of 20031.
    if (volumeData > 0)
        db.Capacity = [volumeData](int, const QString &, int) { return volumeData + 31; };
    QStringList log;
    const bool packedOk = db.PackBackup(packed.dir + QStringLiteral("/tool"), packed.file, 0, nullptr, 0, &log, password, 0);
    // The limit ends with this call, because the tests go on using the same Db. A Capacity that
    // the caller had set before is dropped too.
    db.Capacity = nullptr;
    // Removed whether or not the packing worked. Several tests unpack to this same path and then
    // take its absence as proof that nothing was written, and the round trip compares the whole
    // directory listing; a leftover would spoil both.
    QFile::remove(packed.dir + QStringLiteral("/tool"));
    // Passing the log on in the result lets ASSERT_TRUE in the calling test print why the packing
    // failed.
    if (!packedOk)
        return testing::AssertionFailure() << "packing failed: " << log.join(QLatin1Char('\n')).toStdString();
    return testing::AssertionSuccess();
}

} // namespace

// The target already holds other bytes, so the test shows that unpacking replaces the old content
// rather than adding to it or refusing.
TEST(BackupFileUnpack, RoundTripReplacesTheToolFile)
{
    TTestDb db;
    TPackedBackup packed;
    ASSERT_TRUE(Pack(db, RandomBytes(200000, 40), QStringLiteral("geheim"), packed));
    const QString tool = packed.dir + QStringLiteral("/IBBackup.tmp");
    TestEnv::WriteFile(tool, "alter Inhalt");
    ScriptedMsgDlg messages;
    TQORProgressStatus status;
    // Two entries are needed because the restore reports in two steps: entry 0 is the loading of
    // the backup, entry 1 the unpacking. The expectations below read both.
    status.SetCount(2);
    QStringList log;
    ASSERT_TRUE(db.UnpackBackup(packed.file, tool, 0, &status, false, &log, QStringLiteral("geheim")))
        << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(TestEnv::ReadFile(tool), packed.tool);
    EXPECT_EQ(status.GetItem(0).DefaultText(), QStringLiteral("Sicherung laden"));
    EXPECT_EQ(status.GetItem(1).Text(), QStringLiteral("Sicherung entpacken"));
    // Position equal to maximum together with green means that the unpacking step ran to its end
    // and was marked as done, not merely that it was started.
    EXPECT_EQ(status.GetItem(1).GetPosition(), status.GetItem(1).GetMax());
    EXPECT_EQ(status.GetItem(1).State(), TQORProgressStatusItem::psGreen);
    // The full listing also proves that no temporary or partial file stays beside the backup and
    // the tool file.
    EXPECT_EQ(FilesIn(packed.dir), (QStringList{QStringLiteral("IBBackup.tmp"), QStringLiteral("Sicherung.bak")}));
}

// Volume format and information header version vary independently here: $1111 comes in two kinds
// of volume, and $1113 sits in a "Backup 4" volume. The information lines report the version of
// the information header, so $1111, $1112 and $1113 read as 1, 2 and 3.
TEST(BackupFileUnpack, OlderVersions)
{
    // 3000 bytes are 3000 / 1024 = 2.93 KB, which is the size in the expected lines. Being random,
    // the bytes hold no readable tool header, so date, server and ODS come out as empty, unknown
    // and 0.
    const QByteArray tool = RandomBytes(3000, 41);
    const QByteArray name = "C:\\KVR\\Daten\\MANDANT.FDB";
    const struct
    {
        const char *name;
        QByteArray container;
        // What the caller hands over. The first case gives a password to a $1111 backup, whose
        // header is built without one: it has to be ignored, not refused. The $1112 case gives the
        // right one.
        const char *password;
        QStringList lines;
    } cases[] = {
        {"$1111 in a Backup 2 volume",
         Container("Backup 2", OldInfoHeader(0x1111, 3, name, qint32(tool.size())) + tool),
         "wird nicht gefragt",
         {"Backupversion:  1", "DB-Typ:  Mandantendatenbank", "DB-Name:  C:\\KVR\\Daten\\MANDANT.FDB", "DB-Version:  ",
          "Größe:  2,93 KB", "Gesichert von:  unbekanntes Programm", "Gesichert am:  ", "DB-Server:  Unbekannt",
          "ODS:  0"}},
        {"$1111 in a Backupfile volume",
         Container("Backupfile", OldInfoHeader(0x1111, 3, name, qint32(tool.size())) + tool),
         "",
         {"Backupversion:  1", "DB-Typ:  Mandantendatenbank", "DB-Name:  C:\\KVR\\Daten\\MANDANT.FDB", "DB-Version:  ",
          "Größe:  2,93 KB", "Gesichert von:  unbekanntes Programm", "Gesichert am:  ", "DB-Server:  Unbekannt",
          "ODS:  0"}},
        {"$1112 with its plain protection text",
         Container("Backup 2", OldInfoHeader(0x1112, 3, name, qint32(tool.size()), "Geheim") + tool),
         "Geheim",
         {"Backupversion:  2", "DB-Typ:  Mandantendatenbank", "DB-Name:  C:\\KVR\\Daten\\MANDANT.FDB", "DB-Version:  ",
          "Größe:  2,93 KB", "Gesichert von:  unbekanntes Programm", "Gesichert am:  ", "DB-Server:  Unbekannt",
          "ODS:  0"}},
        {"$1113 with a database version",
         Container("Backup 4", OldInfoHeader(0x1113, 3, name, qint32(tool.size()), "", "4.0.12") + tool),
         "",
         {"Backupversion:  3", "DB-Typ:  Mandantendatenbank", "DB-Name:  C:\\KVR\\Daten\\MANDANT.FDB",
          "DB-Version:  4.0.12", "Größe:  2,93 KB", "Gesichert von:  unbekanntes Programm", "Gesichert am:  ",
          "DB-Server:  Unbekannt", "ODS:  0"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString dir = TestEnv::NewDir();
        const QString file = dir + QStringLiteral("/alt.bak");
        TestEnv::WriteFile(file, c.container);
        TTestDb db;
        ScriptedMsgDlg messages;
        QStringList lines;
        db.GetBackupFileInfo(file, lines, 0, nullptr);
        EXPECT_EQ(lines, c.lines);
        QStringList log;
        ASSERT_TRUE(db.UnpackBackup(file, dir + QStringLiteral("/tool"), 0, nullptr, false, &log,
                                    QString::fromUtf8(c.password)))
            << log.join(QLatin1Char('\n')).toStdString();
        // The call is not silent, so a question would have been recorded here if the reader had
        // wanted to ask one.
        EXPECT_TRUE(messages.Messages().empty()) << "no password question, no other question";
        EXPECT_EQ(TestEnv::ReadFile(dir + QStringLiteral("/tool")), tool);
    }
}

// The caller gives no password although the header holds "Geheim", so the reader has to ask. The
// first answer differs only in its first letter and is turned down, the second matches; that makes
// two messages.
TEST(BackupFileUnpack, PlainProtectionOfVersion2AsksForThePassword)
{
    const QByteArray tool = RandomBytes(100, 42);
    const QString dir = TestEnv::NewDir();
    const QString file = dir + QStringLiteral("/alt.bak");
    TestEnv::WriteFile(file, Container("Backup 2", OldInfoHeader(0x1112, 3, "M.FDB", 100, "Geheim") + tool));
    TTestDb db;
    ScriptedMsgDlg messages;
    messages.Answer(mrOk, QStringLiteral("geheim"));
    messages.Answer(mrOk, QStringLiteral("Geheim"));
    ASSERT_TRUE(db.UnpackBackup(file, dir + QStringLiteral("/tool"), 0, nullptr, false, nullptr, QString()));
    EXPECT_EQ(messages.Messages().size(), 2u) << "letter case counts";
}

TEST(BackupFileUnpack, UnknownVersionIsRefused)
{
    const QString dir = TestEnv::NewDir();
    const QString file = dir + QStringLiteral("/neu.bak");
    // 2 bytes of version and 269 zero bytes make 271, as long as the $1114 header that
    // ToolFileSizeMustMatchTheStream builds (2 + 4 + 8 + 257). The version number is thus what the
    // reader trips over, not a header that is too short.
    TestEnv::WriteFile(file, Container("Backup 4", LittleBytes<quint16>(0x1115) + QByteArray(269, '\0') + "tool"));
    TTestDb db;
    QStringList log;
    EXPECT_FALSE(db.UnpackBackup(file, dir + QStringLiteral("/tool"), 0, nullptr, true, &log, QString()));
    EXPECT_EQ(log, QStringList{QStringLiteral("Die Version der Datensicherung stimmt nicht mit der Version der "
                                              "Datenrücksicherungsroutine überein.")});
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/tool")));

    // With an unknown version the remaining fields cannot be interpreted, so the information stops
    // after the version line instead of listing doubtful values.
    QStringList lines;
    db.GetBackupFileInfo(file, lines, 0, nullptr);
    EXPECT_EQ(lines, QStringList{QStringLiteral("Backupversion:  unbekannt")});
}

// Damaged containers are refused with the reason, and the tool file that
// was there before stays as it was.
TEST(BackupFileUnpack, DamageIsRefused)
{
    // Each value selects one branch of the switch below, which spoils a freshly packed backup in
    // exactly one way.
    enum TDamage { Truncated, HeaderOnly, FlippedByte, TrailingBytes, MissingVolume2, ForeignVolume2, WrongNumber };
    const struct
    {
        const char *name;
        TDamage damage;
        bool volumes;
        const char *message; // %1 the backup file, %2 its volume 2
        // False just for the flipped byte. The code that rewrites the last expected line further
        // down relies on this: the cases that get there have the cancel message as their last
        // entry.
        bool cancelled;      // followed by the cancel message
    } cases[] = {
        {"truncated", Truncated, false, "Die Datei \"%2\" konnte nicht geöffnet werden.", true},
        {"shorter than a header", HeaderOnly, false, "Die Datei \"%1\" ist keine gültige Datensicherungsdatei.", true},
        {"one flipped byte", FlippedByte, false, "Die Datei \"%1\" ist keine gültige Datensicherungsdatei.", false},
        {"bytes after the stream", TrailingBytes, false, "Die Datei \"%1\" ist keine gültige Datensicherungsdatei.",
         true},
        {"missing volume 2", MissingVolume2, true, "Die Datei \"%2\" konnte nicht geöffnet werden.", true},
        {"foreign volume 2", ForeignVolume2, true, "Die Datei \"%2\" gehört nicht zur aktuellen Datensicherung.", true},
        {"volume 3 in the place of 2", WrongNumber, true, "Die fortlaufende Dateinummer stimmt nicht überein.", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TTestDb db;
        TPackedBackup packed;
        // Random bytes hardly shrink, so 60000 of them in volumes of 20000 give at least three
        // volumes. The wrong-number case needs the third one to exist.
        ASSERT_TRUE(Pack(db, RandomBytes(60000, 43), QString(), packed, c.volumes ? 20000 : 0));
        const QString volume2 = VolumeFileName(packed.file, 2);
        QByteArray bytes = TestEnv::ReadFile(packed.file);
        switch (c.damage) {
        case Truncated:
            // The header still promises the full stream size. With 100 bytes missing the reader
            // takes the rest to be in another volume, which is why the expected message names
            // volume 2 although the backup was made as one file.
            TestEnv::WriteFile(packed.file, bytes.left(bytes.size() - 100));
            break;
        case HeaderOnly:
            // 20 bytes are fewer than the 31 of a volume header, so the file is refused before any
            // of the stream is looked at.
            TestEnv::WriteFile(packed.file, bytes.left(20));
            break;
        case FlippedByte:
            // The middle of a file of some 60000 bytes lies far behind the header. The header
            // stays intact, and the damage shows only when the stream itself is read.
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x01);
            TestEnv::WriteFile(packed.file, bytes);
            break;
        case TrailingBytes:
            // The header's stream size no longer accounts for the whole file: three bytes are left
            // over after the stream, and the reader refuses that as well.
            TestEnv::WriteFile(packed.file, bytes + "xyz");
            break;
        case MissingVolume2:
            QFile::remove(volume2);
            break;
        case ForeignVolume2: {
            // Volume 2 of a backup written at another moment.
            QByteArray foreign = TestEnv::ReadFile(volume2);
            // The moment of the backup is a double counted in days at offset 11 of the header.
            // Taking off 1 / 86400 moves it by one second, the smallest step by which two backups
            // would plainly differ; number and total size still fit.
            foreign.replace(11, 8, LittleBytes<double>(LittleAt<double>(foreign, 11) - 1.0 / 86400));
            TestEnv::WriteFile(volume2, foreign);
            break;
        }
        case WrongNumber:
            // Volume 3 of the same backup has the right moment and total size, so the number in
            // its header is the one thing that gives it away.
            TestEnv::WriteFile(volume2, TestEnv::ReadFile(VolumeFileName(packed.file, 3)));
            break;
        }
        const QString tool = packed.dir + QStringLiteral("/IBBackup.tmp");
        TestEnv::WriteFile(tool, "voriger Inhalt");
        // Filled with replace() because some messages contain just %2. arg() puts its first value
        // into the lowest marker present and would set the name of volume 1 there.
        QStringList expected{
            QString::fromUtf8(c.message).replace(QStringLiteral("%1"), packed.file).replace(QStringLiteral("%2"), volume2)};
        if (c.cancelled)
            expected << Cancelled;

        // This object also records what GetBackupFileInfo asks below. The silent unpacking must
        // leave it empty, so that the first text found later belongs to the information call.
        ScriptedMsgDlg messages;
        QStringList log;
        EXPECT_FALSE(db.UnpackBackup(packed.file, tool, 0, nullptr, true, &log, QString()));
        EXPECT_EQ(log, expected);
        EXPECT_TRUE(messages.Messages().empty()) << "silent: no question";
        // The target must not be touched before the whole backup has proved good, or a failed
        // restore would cost the user the previous tool file.
        EXPECT_EQ(TestEnv::ReadFile(tool), QByteArray("voriger Inhalt"));

        QStringList lines;
        db.GetBackupFileInfo(packed.file, lines, 0, nullptr);
        if (c.damage == FlippedByte)
            continue; // the information needs only the headers
        expected.replace(expected.size() - 1, QStringLiteral("Die Datensicherungsinfo wurde von Benutzer abgebrochen."));
        // GetBackupFileInfo has no silent switch, so where volume 2 cannot be found it asks for
        // the medium first. For a foreign or misnumbered volume 2 the file is there, and no such
        // request is expected.
        if (c.damage == Truncated || c.damage == MissingVolume2) {
            EXPECT_EQ(Texts(messages).value(0),
                      QStringLiteral("Legen Sie Datenträger mit der Nummer 2 ins Laufwerk ein."));
        }
        EXPECT_EQ(lines, expected);
    }
}

// The answers run in this order: OK to the request for medium 2, Retry at the first failure to
// open it, Cancel at the second. The failure is therefore shown twice, while the request for the
// medium is not repeated.
TEST(BackupFileUnpack, MissingVolumeAsksToRetry)
{
    TTestDb db;
    TPackedBackup packed;
    ASSERT_TRUE(Pack(db, RandomBytes(50000, 45), QString(), packed, 20000));
    const QString volume2 = VolumeFileName(packed.file, 2);
    QFile::remove(volume2);
    ScriptedMsgDlg messages;
    messages.Answer(mrOk);
    messages.Answer(mrRetry);
    messages.Answer(mrCancel);
    QStringList log;
    EXPECT_FALSE(db.UnpackBackup(packed.file, packed.dir + QStringLiteral("/tool"), 0, nullptr, false, &log, QString()));
    // The reason was already shown in a message, so the log gets just the cancel line. The silent
    // call in DamageIsRefused logs the reason as well.
    EXPECT_EQ(log, QStringList{Cancelled});
    const QString cannotOpen = QStringLiteral("Die Datei \"%1\" konnte nicht geöffnet werden.").arg(volume2);
    EXPECT_EQ(Texts(messages), (QStringList{QStringLiteral("Legen Sie Datenträger mit der Nummer 2 ins Laufwerk ein."),
                                            cannotOpen, cannotOpen}));
    const auto &retry = messages.Messages().at(1);
    EXPECT_EQ(retry.Icon(), IQORMsgDlg::miQuestion);
    EXPECT_EQ(retry.CommonButtons(), IQORMsgDlg::cbCancel | IQORMsgDlg::cbRetry);
    // Cancel as the default keeps a user who merely presses Enter from going round in a loop.
    EXPECT_EQ(retry.DefaultButton(), mrCancel);
    EXPECT_FALSE(QFileInfo::exists(packed.dir + QStringLiteral("/tool")));

    // Enter on every message gives up instead of asking for ever; without a
    // log the outcome is shown as well.
    messages.Clear();
    EXPECT_FALSE(db.UnpackBackup(packed.file, packed.dir + QStringLiteral("/tool"), 0, nullptr, false, nullptr, QString()));
    EXPECT_EQ(Texts(messages), (QStringList{QStringLiteral("Legen Sie Datenträger mit der Nummer 2 ins Laufwerk ein."),
                                            cannotOpen, Cancelled}));
    EXPECT_EQ(messages.Last().Icon(), IQORMsgDlg::miError);
}

// Sizes in the information header that do not match the tool file behind it.
TEST(BackupFileUnpack, ToolFileSizeMustMatchTheStream)
{
    const QByteArray tool = RandomBytes(4000, 52);
    // The header claims 3999, 4001 and 8000 bytes while 4000 follow. Both directions must fail:
    // too small a size would silently cut the tool file, too large a one would pass off a short
    // file as complete.
    for (const int difference : {-1, 1, 4000}) {
        SCOPED_TRACE(difference);
        const QString dir = TestEnv::NewDir();
        const QString file = dir + QStringLiteral("/s.bak");
        // The fields are version (2 bytes), kind of database (4) and tool file size (8), so the
        // size stands at offset 6; 257 zero bytes fill the header up to 271.
        TestEnv::WriteFile(file, Container("Backup 4", LittleBytes<quint16>(0x1114) + LittleBytes<qint32>(3)
                                                           + LittleBytes<qint64>(tool.size() + difference)
                                                           + QByteArray(257, '\0') + tool));
        TTestDb db;
        QStringList log;
        EXPECT_FALSE(db.UnpackBackup(file, dir + QStringLiteral("/tool"), 0, nullptr, true, &log, QString()));
        EXPECT_EQ(log, QStringList{QStringLiteral("Die Datei \"%1\" ist keine gültige Datensicherungsdatei.").arg(file)});
        EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/tool")));
    }
}

TEST(BackupFileUnpack, WrongPasswordAsksAgainWithGrowingCountdown)
{
    const struct
    {
        const char *name;
        // The button pressed and the text typed, one pair for each question. In the second case
        // the right password is typed but Cancel pressed: the button decides, and the restore
        // still fails.
        std::vector<std::pair<int, const char *>> answers;
        bool success;
        // The waiting time expected at each question; its length is also the number of questions.
        // The first comes without delay, then 5, and from there each wrong answer doubles it: 10,
        // 20.
        std::vector<int> countDowns;
    } cases[] = {
        {"right at the third try", {{mrOk, "auch falsch"}, {mrOk, "noch falsch"}, {mrOk, "geheim"}}, true, {0, 5, 10}},
        {"given up", {{mrOk, "a"}, {mrOk, "b"}, {mrOk, "c"}, {mrCancel, "geheim"}}, false, {0, 5, 10, 20}},
        {"right at once", {{mrOk, "geheim"}}, true, {0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TTestDb db;
        TPackedBackup packed;
        ASSERT_TRUE(Pack(db, RandomBytes(1000, 46), QStringLiteral("geheim"), packed));
        ScriptedMsgDlg messages;
        for (const auto &[result, text] : c.answers)
            messages.Answer(result, QString::fromUtf8(text));
        QStringList log;
        const QString tool = packed.dir + QStringLiteral("/tool");
        // The password handed over is wrong, which leads to the first question. It does not count
        // as a failed try, since that question still has a countdown of 0.
        EXPECT_EQ(db.UnpackBackup(packed.file, tool, 0, nullptr, false, &log, QStringLiteral("falsch")), c.success);
        // Has to be an ASSERT: the loop below indexes the messages by the expected countdowns and
        // would run past the end if there were fewer.
        ASSERT_EQ(messages.Messages().size(), c.countDowns.size());
        for (size_t i = 0; i < c.countDowns.size(); ++i) {
            const auto &m = messages.Messages()[i];
            EXPECT_EQ(m.Caption(), QStringLiteral("Passwort für Datensicherung"));
            EXPECT_EQ(m.Text(), QStringLiteral("Passwort eingeben"));
            EXPECT_EQ(m.InputKind(), IQORMsgDlg::ikText);
            EXPECT_EQ(m.PasswordChar(), QLatin1Char('*'));
            EXPECT_EQ(m.InputWidth(), 250);
            EXPECT_EQ(m.CountDown(), c.countDowns[i]);
        }
        EXPECT_EQ(QFileInfo::exists(tool), c.success);
        EXPECT_EQ(log, c.success ? QStringList() : QStringList{Cancelled});
    }
}

TEST(BackupFileUnpack, PasswordsThatNeedNoQuestion)
{
    const struct
    {
        const char *name;
        // A null pointer stands for the longest password, which is built at run time and so cannot
        // be a literal in this table; an empty text means a backup without a password.
        const char *packed;
        const char *given;
    } cases[] = {
        {"no password, any given", "", "irgendwas"},
        {"blanks around the password", " Käse € ", " Käse € "},
        {"the longest password", nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // 240 times "ä", so the limit is tried with a character outside ASCII, where counting
        // characters and counting UTF-8 bytes (480) give different results.
        const QString longest = QString(240, QChar(0xE4));
        const QString password = c.packed ? QString::fromUtf8(c.packed) : longest;
        TTestDb db;
        TPackedBackup packed;
        ASSERT_TRUE(Pack(db, RandomBytes(1000, 47), password, packed));
        ScriptedMsgDlg messages;
        ASSERT_TRUE(db.UnpackBackup(packed.file, packed.dir + QStringLiteral("/tool"), 0, nullptr, false, nullptr,
                                    c.given ? QString::fromUtf8(c.given) : longest));
        EXPECT_TRUE(messages.Messages().empty());
    }
}

TEST(BackupFileUnpack, KindOfDatabaseMustMatch)
{
    TTestDb db;
    TPackedBackup packed;
    ASSERT_TRUE(Pack(db, RandomBytes(1000, 48), QString(), packed));
    // Changed after the packing, so the backup keeps the kind it was made with and the connection
    // now has another. The mismatch is a plain refusal: no question, and no cancel line in the
    // log.
    db.SetDatabaseNumber(4);
    QStringList log;
    EXPECT_FALSE(db.UnpackBackup(packed.file, packed.dir + QStringLiteral("/tool"), 0, nullptr, true, &log, QString()));
    EXPECT_EQ(log, QStringList{QStringLiteral("Diese Datensicherung kann nicht in die ausgewählte Datenbank "
                                              "zurückgesichert werden (Mandantendatenbank in Archivdatenbank).")});
    EXPECT_FALSE(QFileInfo::exists(packed.dir + QStringLiteral("/tool")));
}

TEST(BackupFileUnpack, QuestionsBeforeTheToolFileIsWritten)
{
    // The source name comes from attribute 7 of the tool file's header and the target from the
    // connection. The \r line breaks are part of the text and are compared as well.
    const QString nameQuestion =
        QStringLiteral("Die in dieser Sicherung enthaltene Datenbank stimmt nicht mit der\r"
                       "aktuell ausgewählten Datenbank überein. Wenn Sie jetzt fortfahren\r"
                       "kann es passieren das Ihre Daten unwiderruflich überschrieben werden.\r\r"
                       "Quelldatenbank: /daten/kvr/MANDANT.FDB\rZieldatenbank: /daten/anders.fdb\r\r"
                       "Möchten Sie die Datenrücksicherung wirklich durchführen?");
    const QString programQuestion =
        QStringLiteral("Das Programm mit dem die Datensicherung erstellt wurde, stimmt nicht mit dem aktuell "
                       "verwendeten Programm überein.\r\r"
                       "Die Datensicherung wurde mit dem Programm \"Kolvarendaten\" erstellt.\r\r"
                       "Möchten Sie die Datenrücksicherung wirklich durchführen?");
    const struct
    {
        const char *name;
        bool checkName;
        int programm;
        // One answer for each expected question, in the order asked: first the database name, then
        // the program. In the last case the No to the first question ends the restore, so the
        // second is not reached.
        std::vector<int> answers;
        QStringList questions;
        bool success;
    } cases[] = {
        {"other database, yes", true, 12, {mrYes}, {nameQuestion}, true},
        {"other database, no", true, 12, {mrNo}, {nameQuestion}, false},
        {"other database, not checked", false, 12, {}, {}, true},
        {"other product, yes", false, 5, {mrYes}, {programQuestion}, true},
        {"other product, no", false, 5, {mrNo}, {programQuestion}, false},
        {"no product on this side", false, 11, {}, {}, true},
        {"both, yes and yes", true, 5, {mrYes, mrYes}, {nameQuestion, programQuestion}, true},
        {"both, no at the first", true, 5, {mrNo}, {nameQuestion}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TTestDb db;
        TPackedBackup packed;
        ASSERT_TRUE(Pack(db, ToolBytes(10, "/daten/kvr/MANDANT.FDB", 49), QString(), packed));
        // These settings must follow the packing. The backup then records the program number Db
        // had at that time, and only the restoring side differs: 12 raises no program question, 5
        // does, and 11 counts as having no product to compare.
        db.SetDatabaseName(QStringLiteral("/daten/anders.fdb"));
        db.SetCheckDBNameOnRestore(c.checkName);
        db.SetProgramm(c.programm);
        ScriptedMsgDlg messages;
        for (const int answer : c.answers)
            messages.Answer(answer);
        QStringList log;
        const QString tool = packed.dir + QStringLiteral("/tool");
        EXPECT_EQ(db.UnpackBackup(packed.file, tool, 0, nullptr, false, &log, QString()), c.success);
        EXPECT_EQ(Texts(messages), c.questions);
        for (const auto &m : messages.Messages()) {
            EXPECT_EQ(m.Icon(), IQORMsgDlg::miQuestion);
            EXPECT_EQ(m.CommonButtons(), IQORMsgDlg::cbYes | IQORMsgDlg::cbNo);
        }
        // A No must leave no tool file behind, which shows that the questions come before the
        // writing.
        EXPECT_EQ(QFileInfo::exists(tool), c.success);
        EXPECT_EQ(log, c.success ? QStringList() : QStringList{Cancelled});
    }
}

TEST(BackupFileUnpack, CancelledBeforeItStarts)
{
    TTestDb db;
    TPackedBackup packed;
    ASSERT_TRUE(Pack(db, RandomBytes(1000, 50), QString(), packed));
    TQORProgressStatus status;
    status.SetCount(2);
    // Cancelled before either call begins. The status stays cancelled, so the same object serves
    // the restore and the information call below, each ending with its own sentence.
    status.CancelClick();
    QStringList log;
    EXPECT_FALSE(db.UnpackBackup(packed.file, packed.dir + QStringLiteral("/tool"), 0, &status, false, &log, QString()));
    EXPECT_EQ(log, QStringList{Cancelled});
    QStringList lines;
    db.GetBackupFileInfo(packed.file, lines, 0, &status);
    EXPECT_EQ(lines, QStringList{QStringLiteral("Die Datensicherungsinfo wurde von Benutzer abgebrochen.")});
}

TEST(BackupFileInfo, LinesByServerOfTheToolFile)
{
    const struct
    {
        // The format number in the tool file's header decides both server and ODS: 10 stands for
        // Firebird 3.0 with ODS 12, 9 for 2.5 with 11,2. One that is not recognised, such as 3,
        // gives "Unbekannt" and 0 rather than an error.
        int format;
        const char *server;
        const char *ods;
    } cases[] = {{10, "Firebird 3.0", "12"}, {9, "Firebird 2.5", "11,2"}, {6, "Firebird 1.5", "10,1"},
                 {3, "Unbekannt", "0"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        TTestDb db;
        const QByteArray tool = ToolBytes(c.format, "srv:/daten/M.FDB", 51);
        TPackedBackup packed;
        ASSERT_TRUE(Pack(db, tool, QString(), packed));
        QStringList lines;
        db.GetBackupFileInfo(packed.file, lines, 0, nullptr);
        // The size shown is that of the unpacked tool file, not of the backup file; name and date
        // come from the attributes that ToolBytes wrote.
        EXPECT_EQ(lines, (QStringList{QStringLiteral("Backupversion:  4"), QStringLiteral("DB-Typ:  Mandantendatenbank"),
                                      QStringLiteral("DB-Name:  srv:/daten/M.FDB"), QStringLiteral("DB-Version:  "),
                                      QStringLiteral("Größe:  ") + FormatSize(tool.size()),
                                      QStringLiteral("Gesichert von:  Kolvarendaten"),
                                      QStringLiteral("Gesichert am:  Mon Mar  2 10:11:12 2026"),
                                      QStringLiteral("DB-Server:  ") + QString::fromUtf8(c.server),
                                      QStringLiteral("ODS:  ") + QString::fromUtf8(c.ods)}));
    }
}

// A backup of a real database, made by the real backup tool: the program
// accepts its own Firebird 3 backups (no server question) and deciphers the
// password under the name the tool recorded.
TEST(BackupFileInfo, RealToolFileRoundTrip)
{
    QString database;
    QString toolFile;
    ASSERT_TRUE(RealToolFile(toolFile, &database));
    TFirebirdBackupHeader header;
    // Read directly from the tool file, because the date of a real backup changes with each run
    // and the expected line has to be built from it.
    ASSERT_TRUE(header.ReadFromFile(toolFile));
    TTestDb db;
    db.SetDatabaseName(database);
    db.SetParams(DbTest::ConnectParams());
    // Both checks are switched on, so the absence of messages at the end means that name and
    // server version were compared and found to match, not that they were skipped.
    db.SetCheckDBNameOnRestore(true);
    db.SetCheckServerVersionOnRestore(true);
    const QString dir = TestEnv::NewDir();
    const QString file = dir + QStringLiteral("/echt.bak");
    ASSERT_TRUE(db.PackBackup(toolFile, file, 0, nullptr, 3, nullptr, QStringLiteral("Paßwort"), 0));

    QStringList lines;
    db.GetBackupFileInfo(file, lines, 0, nullptr);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Backupversion:  4"), QStringLiteral("DB-Typ:  Mandantendatenbank"),
                                  QStringLiteral("DB-Name:  ") + database, QStringLiteral("DB-Version:  "),
                                  QStringLiteral("Größe:  ") + FormatSize(QFileInfo(toolFile).size()),
                                  QStringLiteral("Gesichert von:  Kolvarendaten"),
                                  QStringLiteral("Gesichert am:  ") + header.BackupDate,
                                  QStringLiteral("DB-Server:  Firebird 3.0"), QStringLiteral("ODS:  12")}));

    ScriptedMsgDlg messages;
    QStringList log;
    ASSERT_TRUE(db.UnpackBackup(file, dir + QStringLiteral("/IBBackup.tmp"), 0, nullptr, false, &log,
                                QStringLiteral("Paßwort")))
        << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(messages.Messages().empty()) << Texts(messages).join(QLatin1Char('\n')).toStdString();
    // Compared with the tool file itself, which PackBackup must have left unchanged in its place.
    EXPECT_EQ(TestEnv::ReadFile(dir + QStringLiteral("/IBBackup.tmp")), TestEnv::ReadFile(toolFile));
}
