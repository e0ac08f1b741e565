#pragma once
// The header in front of every volume of a backup file. All volumes of one
// backup carry the same magic, date-time and total size; only the volume
// number counts up from 1. The current form is 31 bytes ("Backup 4"); the
// older 27-byte forms ("Backupfile", "Backup 2", total size in 32 bits) are
// read only. Numbers are little-endian.

#include <QString>

class QIODevice;

class TBackupVolumeHeader
{
public:
    static constexpr int Size = 31;
    static constexpr int OldSize = 27;
    static inline const QString CurrentMagic = QStringLiteral("Backup 4");
    // All volumes of this oldest form have the same file name (one per disk).
    static inline const QString SingleNameMagic = QStringLiteral("Backupfile");

    QString Magic = CurrentMagic;
    // When the volumes were written: days since 30 December 1899.
    double DateTime = 0;
    // Size of the whole compressed stream, all volumes together.
    qint64 TotalSize = 0;
    qint32 VolumeNumber = 1;

    // The current 31-byte form.
    QByteArray ToBytes() const;
    // Reads a header at the start of File: the current form, else, from the
    // start again, an older one. False when neither is there; File's
    // position is then undefined.
    bool ReadFrom(QIODevice &file);
    // Whether Other belongs to the same backup: magic, date-time and total size.
    bool SameBackup(const TBackupVolumeHeader &other) const;
};
