/*
 * Converts the header in front of each volume to bytes and back, and tells whether two headers
 * belong together. ReadFrom tries the current layout and falls back to the older ones; when it
 * succeeds, the file stands at the volume's data.
 */
#include "framework/db/backup/tbackupvolumeheader.h"

#include "framework/db/backup/qoribbackupfile.h"

#include <QIODevice>
#include <QtEndian>

#include <cstring>

namespace {

constexpr int MagicSize = 11;

template <typename T>
T Little(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<T>(bytes.constData() + offset);
}

template <typename T>
void PutLittle(QByteArray &bytes, int offset, T value)
{
    qToLittleEndian<T>(value, bytes.data() + offset);
}

} // namespace

QByteArray TBackupVolumeHeader::ToBytes() const
{
    QByteArray bytes = ShortStringField(Magic, MagicSize);
    // The bytes added here are undefined until the three numbers fill offsets 11 to 30 completely.
    bytes.resize(Size);
    PutLittle<double>(bytes, 11, DateTime);
    PutLittle<qint64>(bytes, 19, TotalSize);
    PutLittle<qint32>(bytes, 27, VolumeNumber);
    return bytes;
}

bool TBackupVolumeHeader::ReadFrom(QIODevice &file)
{
    QByteArray bytes = file.read(Size);
    if (bytes.size() == Size && ReadShortString(bytes.left(MagicSize), Magic) && Magic == CurrentMagic) {
        DateTime = Little<double>(bytes, 11);
        TotalSize = Little<qint64>(bytes, 19);
        VolumeNumber = Little<qint32>(bytes, 27);
        return TotalSize >= 0;
    }
    // The first attempt consumed up to 31 bytes, but an older header starts at 0 as well and ends
    // at 27.
    if (!file.seek(0))
        return false;
    bytes = file.read(OldSize);
    if (bytes.size() != OldSize || !ReadShortString(bytes.left(MagicSize), Magic)
        || (Magic != SingleNameMagic && Magic != QLatin1String("Backup 2")))
        return false;
    DateTime = Little<double>(bytes, 11);
    TotalSize = Little<qint32>(bytes, 19);
    VolumeNumber = Little<qint32>(bytes, 23);
    return TotalSize >= 0;
}

bool TBackupVolumeHeader::SameBackup(const TBackupVolumeHeader &other) const
{
    // Bit patterns are compared, so even a date-time that is no number equals itself. VolumeNumber
    // is left out because it differs between volumes.
    return Magic == other.Magic && std::memcmp(&DateTime, &other.DateTime, sizeof DateTime) == 0
           && TotalSize == other.TotalSize;
}
