// The pieces of the backup file: size and name texts, the headers byte for
// byte, the backup tool's header, the password rule and the copy routine.

#include "framework/db/backup/qoribbackupfile.h"
#include "framework/db/backup/tparalleldeflate.h"
#include "framework/db/backup/tbackupinfoheader.h"
#include "framework/db/backup/tbackupvolumeheader.h"
#include "framework/db/backup/tfirebirdbackupheader.h"
#include "framework/messages/tqorprogressstatus.h"
#include "platform/vcl/ansistring.h"
#include "platform/vcl/exception.h"
#include "tests/framework/db/backup/tst_backupfile_fixture.h"

#include <QBuffer>

using namespace BackupTest;

// A unit is left only when the value exceeds 1024 of it: 1024 stays in bytes, 1025 becomes 1 KB.
// The quotient is rounded to at most two decimals, written with a decimal comma and without
// trailing zeros: 1100 / 1024 = 1.074 gives 1,07, and 1468006 / 1048576 = 1.39999 gives 1,4.
TEST(BackupFileTexts, FormatSize)
{
    const struct
    {
        qint64 bytes;
        const char *text;
    } cases[] = {
        {0, "0 Bytes"},
        {1, "1 Bytes"},
        {1024, "1024 Bytes"},
        {1025, "1 KB"},
        {1100, "1,07 KB"},
        {1536, "1,5 KB"},
        {1048576, "1024 KB"},
        {1048577, "1 MB"},
        {1468006, "1,4 MB"},
        {1073741824, "1024 MB"},
        {1073741825, "1 GB"},
        {2415919104, "2,25 GB"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(FormatSize(c.bytes), QString::fromUtf8(c.text));
    }
}

// Only 1 to 4 have names; the neighbours 0 and 5 and a negative number check that the lookup falls
// back instead of running past its ends.
TEST(BackupFileTexts, DatabaseKindName)
{
    const struct
    {
        int number;
        const char *name;
    } cases[] = {
        {1, "Programmdatenbank"},   {2, "Globaldatenbank"},      {3, "Mandantendatenbank"},
        {4, "Archivdatenbank"},     {0, "unbekannte Datenbank"}, {5, "unbekannte Datenbank"},
        {-1, "unbekannte Datenbank"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(DatabaseKindName(c.number), QString::fromUtf8(c.name));
    }
}

// 11 has no name here although it is the value an info header gets when its version carries no
// program field, see InfoHeaderVersions.
TEST(BackupFileTexts, ProgrammName)
{
    EXPECT_EQ(ProgrammName(12), QStringLiteral("Kolvarendaten"));
    EXPECT_EQ(ProgrammName(11), QStringLiteral("unbekanntes Programm"));
    EXPECT_EQ(ProgrammName(3), QStringLiteral("unbekanntes Programm"));
}

// Volume 1 keeps the file's own name. From volume 2 on the last extension gives way to the number,
// padded to three digits but not cut to them, so 1000 takes four. A dot in a folder name is no
// extension: /s.d/daten gains .003 and its folder stays as it is.
TEST(BackupFileTexts, VolumeFileName)
{
    const struct
    {
        const char *file;
        int k;
        const char *volume;
    } cases[] = {
        {"/s/daten.bak", 1, "/s/daten.bak"},   {"/s/daten.bak", 2, "/s/daten.002"},
        {"/s/daten.bak", 12, "/s/daten.012"},  {"/s/daten.bak", 255, "/s/daten.255"},
        {"/s/daten.bak", 1000, "/s/daten.1000"}, {"/s/daten", 2, "/s/daten.002"},
        {"/s.d/daten", 3, "/s.d/daten.003"},   {"/s/a.b.bak", 2, "/s/a.b.002"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.volume);
        EXPECT_EQ(VolumeFileName(QString::fromUtf8(c.file), c.k), QString::fromUtf8(c.volume));
    }
}

// The value counts days from 30 December 1899 with the time of day as a fraction: 1 January 1900
// at 18:00 is 2 days and 18/24, so 2.75.
TEST(BackupFileTexts, DateTimeToDays)
{
    EXPECT_DOUBLE_EQ(DateTimeToDays(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    EXPECT_DOUBLE_EQ(DateTimeToDays(QDateTime(QDate(1900, 1, 1), QTime(18, 0))), 2.75);
    EXPECT_DOUBLE_EQ(DateTimeToDays(QDateTime(QDate(2026, 12, 16), QTime(12, 0))), 46372.5);
}

// The header is compared with one built independently by the fixture, then read back. Its 31 bytes
// are 11 for the magic, 8 for the date, 8 for the total size and 4 for the volume number.
TEST(BackupFileHeaders, VolumeHeaderBytes)
{
    TBackupVolumeHeader header;
    header.DateTime = 46372.5;
    // Needs more than 32 bits, so a size field written or read too narrow would show.
    header.TotalSize = 0x123456789A;
    header.VolumeNumber = 7;
    const QByteArray bytes = header.ToBytes();
    EXPECT_EQ(bytes, VolumeHeader(46372.5, 0x123456789A, 7));
    ASSERT_EQ(bytes.size(), 31);
    // A length byte of 8, the eight characters and two zero bytes fill the field of 11. The
    // literal is split because the B after \x08 is a hex digit and would be read as part of the
    // escape.
    EXPECT_EQ(bytes.left(11), QByteArray("\x08"
                                         "Backup 4\0\0",
                                         11));

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TBackupVolumeHeader read;
    ASSERT_TRUE(read.ReadFrom(buffer));
    EXPECT_EQ(read.Magic, QStringLiteral("Backup 4"));
    EXPECT_EQ(read.TotalSize, 0x123456789A);
    EXPECT_EQ(read.VolumeNumber, 7);
    EXPECT_TRUE(read.SameBackup(header));
    // Reading stops exactly behind the header, where the volume's data begins.
    EXPECT_EQ(buffer.pos(), 31);
}

// The magic decides the layout: the two older forms hold a 32-bit total and take 27 bytes, the
// current one a 64-bit total and 31. Rejected are a length byte of 11 in a field with room for ten
// characters, an unknown magic, a header one byte short, a negative total and an empty stream.
TEST(BackupFileHeaders, VolumeHeaderForms)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool valid;
        const char *magic;
        qint64 total;
        int volume;
        // Where the stream must stand after a valid header; the bytes "data" behind it show that
        // the longer form's size is not read for an older one.
        qint64 dataStart;
    } cases[] = {
        {"current", VolumeHeader(1.5, 5000, 2) + "data", true, "Backup 4", 5000, 2, 31},
        {"Backup 2", OldVolumeHeader("Backup 2", 1.5, 4000, 3) + "data", true, "Backup 2", 4000, 3, 27},
        {"Backupfile", OldVolumeHeader("Backupfile", 1.5, 3000, 1) + "data", true, "Backupfile", 3000, 1, 27},
        {"magic past its field", QByteArray(1, char(11)) + QByteArray(30, 'B'), false, "", 0, 0, 0},
        {"foreign magic", OldVolumeHeader("Backup 3", 1.5, 3000, 1) + "data", false, "", 0, 0, 0},
        {"old form too short", OldVolumeHeader("Backup 2", 1.5, 3000, 1).left(26), false, "", 0, 0, 0},
        {"negative size", OldVolumeHeader("Backup 2", 1.5, -1, 1), false, "", 0, 0, 0},
        {"empty", QByteArray(), false, "", 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QBuffer buffer;
        buffer.setData(c.bytes);
        buffer.open(QIODevice::ReadOnly);
        TBackupVolumeHeader header;
        ASSERT_EQ(header.ReadFrom(buffer), c.valid);
        // The magic, total, volume and position in a rejected row are placeholders and are not
        // compared.
        if (!c.valid)
            continue;
        EXPECT_EQ(header.Magic, QString::fromUtf8(c.magic));
        EXPECT_EQ(header.TotalSize, c.total);
        EXPECT_EQ(header.VolumeNumber, c.volume);
        EXPECT_DOUBLE_EQ(header.DateTime, 1.5);
        EXPECT_EQ(buffer.pos(), c.dataStart);
    }
}

// The layout is version (2 bytes at 0), database number (4 at 2), tool file size (8 at 6),
// protection text (256 at 14) and program (1 at 270), 271 bytes in all. Checking by offset catches
// two fields swapped in both writer and reader, which a round trip would miss.
TEST(BackupFileHeaders, InfoHeaderBytes)
{
    TBackupInfoHeader info;
    info.DatabaseNumber = 3;
    // Cut to 32 bits this would become 2, so the check at offset 6 proves the full width.
    info.ToolFileSize = 0x1'0000'0002;
    // Bytes above 0x7f must survive the way through a QString and back unchanged, because the
    // protection text is binary rather than readable text.
    info.ProtectionText = Ansi::Decode(QByteArray("\x01\x80\xff", 3));
    info.Programm = 12;
    const QByteArray bytes = info.ToBytes();
    ASSERT_EQ(bytes.size(), 271);
    // Version 0x1114 with its low byte first.
    EXPECT_EQ(bytes.left(2), QByteArray("\x14\x11"));
    EXPECT_EQ(LittleAt<qint32>(bytes, 2), 3);
    EXPECT_EQ(LittleAt<qint64>(bytes, 6), 0x1'0000'0002);
    EXPECT_EQ(bytes.mid(14, 4), QByteArray("\x03\x01\x80\xff", 4));
    // The text field runs from 14 to 269; after the length byte and three characters, its
    // remaining 252 bytes must be zero and not leftovers from memory.
    EXPECT_EQ(bytes.mid(18, 252), QByteArray(252, '\0'));
    EXPECT_EQ(quint8(bytes[270]), 12);

    // One length byte can count to 255. A text of 256 would wrap to length 0, so writing has to
    // throw instead.
    info.ProtectionText = QString(256, QLatin1Char('x'));
    EXPECT_THROW(info.ToBytes(), Exception);
}

// Each version has its own set of fields: the name and a 32-bit size up to $1113, a 64-bit size
// and a program from $1114. A field that a version lacks must read as empty, and a missing program
// as 11. $1110 and $1115 border the known range on both sides.
TEST(BackupFileHeaders, InfoHeaderVersions)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        TBackupInfoHeader::TReadResult result;
        int versionNumber;
        const char *databaseName;
        qint64 size;
        const char *protection;
        const char *dbVersion;
        int programm;
    } cases[] = {
        {"$1111", OldInfoHeader(0x1111, 3, "C:\\kvr\\M.FDB", 77), TBackupInfoHeader::rrOk, 1, "C:\\kvr\\M.FDB", 77, "",
         "", 11},
        {"$1112", OldInfoHeader(0x1112, 4, "A.FDB", 5, "geheim"), TBackupInfoHeader::rrOk, 2, "A.FDB", 5, "geheim", "",
         11},
        {"$1113", OldInfoHeader(0x1113, 1, "P.FDB", 9, "", "4.0.1"), TBackupInfoHeader::rrOk, 3, "P.FDB", 9, "",
         "4.0.1", 11},
        {"$1114", LittleBytes<quint16>(0x1114) + LittleBytes<qint32>(3) + LittleBytes<qint64>(12)
                      + ShortString("abc", 256) + QByteArray(1, char(12)),
         TBackupInfoHeader::rrOk, 4, "", 12, "abc", "", 12},
        {"$1115", LittleBytes<quint16>(0x1115) + QByteArray(269, '\0'), TBackupInfoHeader::rrUnknownVersion, 0, "", 0,
         "", "", 11},
        {"$1110", LittleBytes<quint16>(0x1110) + QByteArray(269, '\0'), TBackupInfoHeader::rrUnknownVersion, 0, "", 0,
         "", "", 11},
        {"short $1114", (LittleBytes<quint16>(0x1114) + QByteArray(269, '\0')).left(270), TBackupInfoHeader::rrInvalid,
         4, "", 0, "", "", 11},
        {"negative size", OldInfoHeader(0x1111, 3, "M.FDB", -5), TBackupInfoHeader::rrInvalid, 1, "", 0, "", "", 11},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QBuffer buffer;
        buffer.setData(c.bytes);
        buffer.open(QIODevice::ReadOnly);
        TBackupInfoHeader info;
        const TBackupInfoHeader::TReadResult result = info.ReadFrom(buffer);
        ASSERT_EQ(result, c.result);
        // Checked for failed reads too: a known version keeps its number even if the rest is short
        // or has a negative size, while an unknown one gives 0.
        EXPECT_EQ(info.VersionNumber(), c.versionNumber);
        if (result != TBackupInfoHeader::rrOk)
            continue;
        EXPECT_EQ(info.DatabaseName, QString::fromUtf8(c.databaseName));
        EXPECT_EQ(info.ToolFileSize, c.size);
        EXPECT_EQ(info.ProtectionText, QString::fromUtf8(c.protection));
        EXPECT_EQ(info.DatabaseVersion, QString::fromUtf8(c.dbVersion));
        EXPECT_EQ(info.Programm, c.programm);
        // Each version must consume exactly its own length, for example 266 bytes for $1111 and
        // 522 for $1112, since the next data follows directly.
        EXPECT_EQ(buffer.pos(), c.bytes.size());
    }
}

namespace {

// One attribute of the tool's header: its number, a length byte and the value. The value may have
// at most 255 bytes, or the length byte no longer fits it.
QByteArray Attribute(quint8 attribute, const QByteArray &value)
{
    return QByteArray(1, char(attribute)) + QByteArray(1, char(value.size())) + value;
}

} // namespace

// A record is a zero byte, attributes in any order and a closing zero byte. The table covers what
// makes it invalid, and the second part checks the values taken from the full record.
TEST(FirebirdBackupHeader, Parsing)
{
    const QByteArray date = "Wed Dec 16 08:05:12 2026";
    // The order is deliberately not ascending, and text follows the closing zero byte, so the
    // parser has to go by attribute number and stop at the end mark. The byte \xc4 is the code
    // page's Ä, expected as such in DatabaseFileName.
    const QByteArray full = QByteArray(1, '\0') + Attribute(2, LittleBytes<qint32>(10)) + Attribute(4, "\x01")
                            + Attribute(5, LittleBytes<qint32>(1)) + Attribute(6, LittleBytes<qint32>(4096))
                            + Attribute(8, LittleBytes<qint32>(1)) + Attribute(7, "/daten/M\xc4NDANT.FDB")
                            + Attribute(1, date) + QByteArray(1, '\0') + "rest of the file";
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool valid;
    } cases[] = {
        {"full record", full, true},
        {"no attributes", QByteArray(2, '\0'), true},
        {"attribute 3", QByteArray(1, '\0') + Attribute(3, "\x01") + QByteArray(1, '\0'), false},
        {"unknown attribute 9", QByteArray(1, '\0') + Attribute(9, "\x01") + QByteArray(1, '\0'), false},
        {"first byte not 0", QByteArray(1, '\1') + QByteArray(1, '\0'), false},
        {"date of 30 characters", QByteArray(1, '\0') + Attribute(1, QByteArray(30, 'x')) + QByteArray(1, '\0'),
         false},
        {"date of 29 characters", QByteArray(1, '\0') + Attribute(1, QByteArray(29, 'x')) + QByteArray(1, '\0'), true},
        {"short value", full.left(5), false},
        {"no end byte", full.left(full.indexOf(date) + date.size()), false},
        {"empty", QByteArray(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QBuffer buffer;
        // The record starts at 4 and not at 0, so a parser that simply rewinds to the beginning of
        // the stream fails the position check.
        buffer.setData(QByteArray("lead") + c.bytes);
        buffer.open(QIODevice::ReadOnly);
        buffer.seek(4);
        TFirebirdBackupHeader header;
        // A stale value that a failed read has to clear; otherwise a caller could take an earlier
        // file's version for this one's.
        header.FormatVersion = 99;
        EXPECT_EQ(header.ReadFromStream(buffer), c.valid);
        EXPECT_EQ(buffer.pos(), 4) << "the stream goes back to where the record starts";
        if (!c.valid) {
            EXPECT_EQ(header.FormatVersion, 0);
            EXPECT_TRUE(header.DatabaseFileName.isEmpty());
        }
    }

    QBuffer buffer;
    buffer.setData(full);
    buffer.open(QIODevice::ReadOnly);
    TFirebirdBackupHeader header;
    ASSERT_TRUE(header.ReadFromStream(buffer));
    EXPECT_EQ(header.FormatVersion, 10);
    EXPECT_TRUE(header.Compressed);
    EXPECT_TRUE(header.Transportable);
    EXPECT_EQ(header.BlockSize, 4096);
    EXPECT_EQ(header.VolumeNumber, 1);
    EXPECT_EQ(header.DatabaseFileName, QStringLiteral("/daten/MÄNDANT.FDB"));
    EXPECT_EQ(header.BackupDate, QString::fromLatin1(date));
    EXPECT_EQ(header.GetServerType(), 6);
}

// A value is read low byte first and its highest byte carries the sign: FF alone is -1, while FF
// 00 is 255. Lengths of one to four bytes count; with five the number is 0, yet the record itself
// stays valid.
TEST(FirebirdBackupHeader, NumbersAsTheClientLibraryReadsThem)
{
    const struct
    {
        QByteArray value;
        int number;
    } cases[] = {
        {QByteArray("\x0a", 1), 10},
        {QByteArray("\x00\x10", 2), 4096},
        {QByteArray("\xff", 1), -1},
        {QByteArray("\xff\x00", 2), 255},
        {QByteArray("\x01\x00\x00\x80", 4), qint32(0x80000001)},
        {QByteArray("\x01\x00\x00\x00\x00", 5), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        QBuffer buffer;
        buffer.setData(QByteArray(1, '\0') + Attribute(6, c.value) + QByteArray(1, '\0'));
        buffer.open(QIODevice::ReadOnly);
        TFirebirdBackupHeader header;
        ASSERT_TRUE(header.ReadFromStream(buffer));
        EXPECT_EQ(header.BlockSize, c.number);
    }
}

// Formats 6 to 10 give the format less 4, so 10 gives 6 and 6 gives 2. Everything outside that
// range, including the next higher format 11, gives 0 for unknown.
TEST(FirebirdBackupHeader, ServerTypeByFormat)
{
    const struct
    {
        int format;
        int serverType;
    } cases[] = {{10, 6}, {9, 5}, {8, 4}, {7, 3}, {6, 2}, {5, 0}, {0, 0}, {11, 0}, {-1, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        TFirebirdBackupHeader header;
        header.FormatVersion = c.format;
        EXPECT_EQ(header.GetServerType(), c.serverType);
    }
}

// Ties the hand-built records of the other tests to what an installed gbak really writes.
TEST(FirebirdBackupHeader, FileOfTheRealBackupTool)
{
    QString database;
    QString tool;
    ASSERT_TRUE(RealToolFile(tool, &database));
    TFirebirdBackupHeader header;
    ASSERT_TRUE(header.ReadFromFile(tool));
    EXPECT_EQ(header.FormatVersion, 10);
    EXPECT_EQ(header.GetServerType(), 6);
    EXPECT_EQ(header.DatabaseFileName, database);
    EXPECT_FALSE(header.BackupDate.isEmpty());
    EXPECT_GT(header.BlockSize, 0);

    // The same object is used again, so a file that cannot be opened must also wipe the name read
    // from the previous one.
    EXPECT_FALSE(header.ReadFromFile(tool + QStringLiteral(".fehlt")));
    EXPECT_TRUE(header.DatabaseFileName.isEmpty());
}

// Inflating runs forwards only, yet parsing the header must not use up the tool file's first
// bytes: the stream has to hand them out a second time.
TEST(FirebirdBackupHeader, ReadFromADecompressingStream)
{
    const QByteArray tool = QByteArray(1, '\0') + Attribute(2, LittleBytes<qint32>(9)) + QByteArray(1, '\0')
                            + RandomBytes(100000, 3);
    QBuffer compressed;
    compressed.setData(Deflate("head" + tool));
    compressed.open(QIODevice::ReadOnly);
    TZDecompressionStream stream(&compressed);
    // Moves past a prefix first, so the record begins in the middle of the decompressed data.
    ASSERT_EQ(stream.read(4), QByteArray("head"));
    TFirebirdBackupHeader header;
    ASSERT_TRUE(header.ReadFromStream(stream));
    EXPECT_EQ(header.GetServerType(), 5);
    // Everything read by the parsing is read again.
    QByteArray rest;
    for (QByteArray piece = stream.read(7000); !piece.isEmpty(); piece = stream.read(7000))
        rest += piece;
    // Compared with the whole of tool, header record included; had the parsing consumed bytes, the
    // front would be missing.
    EXPECT_EQ(rest, tool);
    EXPECT_TRUE(stream.EndsCleanly());
}

// Two separate verdicts are tested. Damaged tells whether the data itself failed, EndsCleanly
// whether the source ended exactly with the zlib stream. A trailing byte leaves the data intact
// but spoils the end, while a cut or altered stream fails both.
TEST(BackupFileStreams, DecompressionJudgesTheEnd)
{
    const QByteArray plain = RandomBytes(50000, 5);
    const QByteArray good = Deflate(plain);
    QByteArray flipped = good;
    // One changed bit either breaks the decoding or yields different bytes that no longer match
    // the checksum at the end of the stream.
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x10);
    const struct
    {
        const char *name;
        QByteArray compressed;
        bool readsAll;
        bool endsCleanly;
    } cases[] = {
        {"sound", good, true, true},
        {"trailing byte", good + "x", true, false},
        {"truncated", good.left(good.size() - 10), false, false},
        {"flipped byte", flipped, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QBuffer source;
        source.setData(c.compressed);
        source.open(QIODevice::ReadOnly);
        TZDecompressionStream stream(&source);
        QByteArray out;
        for (QByteArray piece = stream.read(4096); !piece.isEmpty(); piece = stream.read(4096))
            out += piece;
        // Both halves are needed: the output must match in full and the stream must not have
        // reported damage.
        EXPECT_EQ(out == plain && !stream.Damaged(), c.readsAll);
        EXPECT_EQ(stream.EndsCleanly(), c.endsCleanly);
    }
}

// However the work is divided inside, the target must hold a single zlib stream, because Inflate
// also fails on bytes left after the first stream's end.
TEST(BackupFileStreams, CompressionWritesOneZlibStream)
{
    // Random bytes hardly shrink and a run of one letter shrinks to almost nothing, so blocks of
    // very different packed size must join correctly.
    const QByteArray plain = RandomBytes(300000, 9) + QByteArray(300000, 'a');
    // 0 stores without packing, 1 is the fastest level, 9 the strongest and -1 zlib's default.
    for (const int level : {0, 1, -1, 9}) {
        SCOPED_TRACE(level);
        QBuffer target;
        target.open(QIODevice::WriteOnly);
        {
            TParallelDeflate zip(&target, level);
            // Two writes of unequal size show that the caller's pieces do not have to match the
            // compressor's blocks.
            ASSERT_EQ(zip.write(plain.left(1000)), 1000);
            ASSERT_EQ(zip.write(plain.mid(1000)), plain.size() - 1000);
            // Only Finish completes the stream; the target is read after that and after zip itself
            // is gone.
            ASSERT_TRUE(zip.Finish());
        }
        EXPECT_EQ(Inflate(target.data()), plain);
    }
}

// The limit counts characters: 240 pass and 241 do not. The euro sign and umlauts exist in the
// single-byte code page, U+0107 does not and could not be stored.
TEST(BackupFilePassword, Check)
{
    const struct
    {
        const char *name;
        QString password;
        bool allowed;
        const char *message;
    } cases[] = {
        {"empty", QString(), true, ""},
        {"240 characters", QString(240, QLatin1Char('a')), true, ""},
        {"241 characters", QString(241, QLatin1Char('a')), false, "Das Passwort darf höchstens 240 Zeichen lang sein."},
        {"euro and umlauts", QStringLiteral("€ÄÖÜß"), true, ""},
        {"outside the code page", QStringLiteral("Straße\u0107"), false,
         "Das Passwort enthält Zeichen, die in einer Datensicherung nicht gespeichert werden können."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts filled, so an accepted password is seen to empty the message rather than leave an
        // old one standing.
        QString message = QStringLiteral("vorher");
        EXPECT_EQ(CheckBackupPassword(c.password, &message), c.allowed);
        EXPECT_EQ(message, QString::fromUtf8(c.message));
    }
    EXPECT_EQ(MaxBackupPasswordLength, 240);
}

// Exactly count bytes are copied even if the source has more. The bar must end at its maximum of
// 100 in each case, including a count of 0, 7 bytes for 100 steps, and 12345, which does not
// divide evenly.
TEST(BackupFileCopy, WithAndWithoutProgress)
{
    const QByteArray data = RandomBytes(12345, 1);
    const struct
    {
        const char *name;
        qint64 count;
        bool withStatus;
    } cases[] = {{"without status", 12345, false}, {"with status", 12345, true}, {"nothing", 0, true},
                 {"fewer bytes than there are", 100, true}, {"fewer steps than the maximum", 7, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QBuffer source;
        source.setData(data);
        source.open(QIODevice::ReadOnly);
        QBuffer dest;
        dest.open(QIODevice::WriteOnly);
        TQORProgressStatus status;
        status.SetCount(1);
        status.SetMax(0, 100);
        ASSERT_TRUE(CopyWithProgress(source, dest, c.count, nullptr, 0, c.withStatus ? &status : nullptr));
        EXPECT_EQ(dest.data(), data.left(c.count));
        if (c.withStatus) {
            EXPECT_EQ(status.GetItem(0).GetPosition(), 100);
        }
    }
}

TEST(BackupFileCopy, ShortSourceAndCancel)
{
    QBuffer source;
    source.setData(RandomBytes(1000, 2));
    source.open(QIODevice::ReadOnly);
    QBuffer dest;
    dest.open(QIODevice::WriteOnly);
    // One byte more than the source holds: a short source is an error and throws, unlike a cancel,
    // which returns false.
    EXPECT_THROW(CopyWithProgress(source, dest, 1001, nullptr, 0, nullptr), Exception);

    // The failed copy has read from the source, so it is rewound for the next one.
    source.seek(0);
    TQORProgressStatus status;
    status.SetCount(1);
    status.Show();
    // The cancel comes from inside the copy, through the signal of the bar it moves. Asking
    // Cancelled first keeps a further change of the value from pressing the button again.
    QObject::connect(status.GetItem(0).Bar(), &QProgressBar::valueChanged, [&](int value) {
        if (value >= 30 && !status.Cancelled())
            status.CancelClick();
    });
    QBuffer cancelled;
    cancelled.open(QIODevice::WriteOnly);
    EXPECT_FALSE(CopyWithProgress(source, cancelled, 1000, nullptr, 0, &status));
    // At position 30 of 100, 300 of the 1000 bytes are written, and after the cancel no further
    // piece follows.
    EXPECT_EQ(cancelled.data().size(), 300);
    status.Hide();
}

TEST(BackupFileCopy, CompressionRateText)
{
    const QString name = TestEnv::NewDir() + QStringLiteral("/z");
    // The copy gets this file next to the compressor that writes into it, since the rate compares
    // the file's growth with the bytes read.
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QBuffer source;
    source.setData(QByteArray(200000, 'a'));
    source.open(QIODevice::ReadOnly);
    TQORProgressStatus status;
    status.SetCount(1);
    // Level 0 matters: 200000 equal letters would otherwise pack to almost nothing and the rate
    // would be near zero.
    TParallelDeflate zip(&file, 0, 1, 0, 16384);
    ASSERT_TRUE(CopyWithProgress(source, zip, 200000, &file, 0, &status));
    // Stored without compression: the file grows about as fast as the data
    // is copied, less the block still being filled.
    const QString text = status.GetItem(0).Text();
    ASSERT_TRUE(text.startsWith(QStringLiteral("Komprimieren. Rate: "))) << text.toStdString();
    ASSERT_TRUE(text.endsWith(QLatin1Char('%'))) << text.toStdString();
    // The prefix has 20 characters and the percent sign is one more, so "Komprimieren. Rate: 92%"
    // with its 23 characters leaves the two digits. Text that is no number becomes 0 and fails the
    // lower bound.
    const int rate = text.mid(20, text.size() - 21).toInt();
    EXPECT_GE(rate, 60);
    // Stored blocks carry small headers of their own, so the file may grow slightly faster than
    // the data copied.
    EXPECT_LE(rate, 101);
}
