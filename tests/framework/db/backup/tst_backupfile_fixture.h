#pragma once
// Shared pieces of the backup-file tests: a connection whose media can be
// chosen, tool files of arbitrary bytes or made by the real backup tool, an
// independent zlib reading of a container and builders of containers in the
// older formats.

#include "framework/db/database/tqoribdb.h"
#include "platform/win/istoragemedium.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QtEndian>

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>

namespace BackupTest {

// A connection (never opened) whose medium the test decides: Capacity, when
// set, answers every capacity query in turn (call 0 is the one that decides
// between one and several volumes).
class TTestDb : public TQORIbDb
{
public:
    TTestDb()
    {
        SetDatabaseName(QStringLiteral("/daten/kvr/MANDANT.FDB"));
        SetDatabaseNumber(3);
        SetProgramm(ProgrammKolvarendaten);
        SetCheckDBNameOnRestore(false);
        SetCheckServerVersionOnRestore(false);
    }

    std::function<qint64(int call, const QString &path, int mediaType)> Capacity;
    bool Removable = false;
    int CapacityCalls = 0;

    qint64 GetMediaCapacity(const QString &Path, int MediaType) override
    {
        const int call = CapacityCalls++;
        return Capacity ? Capacity(call, Path, MediaType) : TQORIbDb::GetMediaCapacity(Path, MediaType);
    }
    bool IsRemovableDrive(const QString &) override { return Removable; }
};

// A medium whose free space answers the queries in turn (call 0 first);
// no value is a free space the system cannot tell.
class TFakeMedium : public IStorageMedium
{
public:
    std::function<std::optional<qint64>(int call)> Free;
    mutable int Calls = 0;

    std::optional<qint64> FreeSpace(const QString &) const override { return Free(Calls++); }
    bool IsRemovable(const QString &) const override { return false; }
};

inline QByteArray RandomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(generator.bounded(256));
    return bytes;
}

// Inflates one whole zlib stream; fails the test when it is not one.
inline QByteArray Inflate(const QByteArray &compressed)
{
    z_stream stream{};
    EXPECT_EQ(inflateInit(&stream), Z_OK);
    QByteArray out;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    int result = Z_OK;
    char buffer[65536];
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
    }
    EXPECT_EQ(result, Z_STREAM_END);
    EXPECT_EQ(stream.avail_in, 0u) << "bytes after the stream";
    inflateEnd(&stream);
    return out;
}

inline QByteArray Deflate(const QByteArray &plain, int level = 9)
{
    uLongf size = compressBound(uLong(plain.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    EXPECT_EQ(compress2(reinterpret_cast<Bytef *>(out.data()), &size,
                        reinterpret_cast<const Bytef *>(plain.constData()), uLong(plain.size()), level),
              Z_OK);
    out.resize(qsizetype(size));
    return out;
}

template <typename T>
QByteArray LittleBytes(T value)
{
    QByteArray bytes(sizeof(T), '\0');
    qToLittleEndian<T>(value, bytes.data());
    return bytes;
}

template <typename T>
T LittleAt(const QByteArray &bytes, qsizetype offset)
{
    return qFromLittleEndian<T>(bytes.constData() + offset);
}

inline QByteArray ShortString(const QByteArray &text, int fieldSize)
{
    QByteArray field(fieldSize, '\0');
    field[0] = char(text.size());
    field.replace(1, text.size(), text);
    return field;
}

// The uncompressed data of a container in an older version: $1111 kind,
// name, 32-bit size; $1112 + plain protection; $1113 + database version.
inline QByteArray OldInfoHeader(quint16 version, qint32 kind, const QByteArray &name, qint32 size,
                                const QByteArray &protection = {}, const QByteArray &dbVersion = {})
{
    QByteArray bytes = LittleBytes<quint16>(version) + LittleBytes<qint32>(kind) + ShortString(name, 256)
                       + LittleBytes<qint32>(size);
    if (version >= 0x1112)
        bytes += ShortString(protection, 256);
    if (version == 0x1113)
        bytes += ShortString(dbVersion, 256);
    return bytes;
}

// A 27-byte volume header of the older forms.
inline QByteArray OldVolumeHeader(const QByteArray &magic, double dateTime, qint32 total, qint32 volume)
{
    return ShortString(magic, 11) + LittleBytes<double>(dateTime) + LittleBytes<qint32>(total)
           + LittleBytes<qint32>(volume);
}

// A 31-byte volume header of the current form.
inline QByteArray VolumeHeader(double dateTime, qint64 total, qint32 volume)
{
    return ShortString("Backup 4", 11) + LittleBytes<double>(dateTime) + LittleBytes<qint64>(total)
           + LittleBytes<qint32>(volume);
}

// A tool file made by the real backup tool from a small database with one
// table of a few rows, into Tool; DatabasePath receives the database's path.
inline testing::AssertionResult RealToolFile(QString &tool, QString *databasePath = nullptr)
{
    const QString dir = TestEnv::NewDir(QStringLiteral("gbak"));
    const QString db = DbTest::NewDatabaseFile(3, dir + QStringLiteral("/klein.fdb"));
    {
        DbTest::Session session(db);
        session.Exec(QStringLiteral("CREATE TABLE T (ID INTEGER, NAME VARCHAR(20))"));
        session.tr.CommitRetaining();
        for (int i = 1; i <= 5; ++i)
            session.Exec(QStringLiteral("INSERT INTO T VALUES (%1, 'Zeile %1')").arg(i));
        session.tr.Commit();
        session.db.Close();
    }
    tool = dir + QStringLiteral("/klein.fbk");
    QProcess gbak;
    gbak.setProcessEnvironment(DbTest::ToolEnvironment());
    gbak.start(QStringLiteral("gbak"), {QStringLiteral("-b"), db, tool});
    if (!gbak.waitForFinished(60000) || gbak.exitStatus() != QProcess::NormalExit || gbak.exitCode() != 0)
        return testing::AssertionFailure() << "gbak failed: " << gbak.readAllStandardError().toStdString();
    if (databasePath)
        *databasePath = db;
    return testing::AssertionSuccess();
}

// Names of the files in Dir, sorted.
inline QStringList FilesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace BackupTest
