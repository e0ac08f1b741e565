#pragma once
// Writes the program's backup file ("Datensicherungsdatei") from a backup
// tool's file or from the tool's output as it runs: one zlib stream over the
// information header and the tool file, cut into volumes that fit the
// medium, each behind its volume header.
// Needs no database: what it stores of one (kind, product) comes in the
// information header, the medium through two questions.
//
// Failures are reported through ReportError, into Log when one is given;
// questions go through the message service; nothing is raised. Status may be
// null; item Step shows the compression, item Step + 1 the saving.

#include "framework/db/backup/tbackupinfoheader.h"
#include "framework/db/backup/tbackupvolumeheader.h"

#include <QString>
#include <QStringList>

#include <functional>

class QFile;
class QFileDevice;
class QIODevice;
class QSaveFile;
class TQORProgressStatus;

class TBackupWriter
{
public:
    // Bytes one volume may take in Folder; negative when that cannot be
    // told: then everything goes into one volume and a medium that fills up
    // shows as a failed write.
    using TCapacity = std::function<qint64(const QString &folder)>;
    // Whether Folder lies on a removable medium.
    using TRemovable = std::function<bool(const QString &folder)>;

    // Writes the tool's bytes into Sink, a compressing device whose output
    // goes to Compressed; false after the source reported why (or the
    // cancel). Write failures of Sink are raised as Exception.
    using TToolSource = std::function<bool(QIODevice &sink, const QFileDevice &compressed)>;

    TBackupWriter(TCapacity capacity, TRemovable removable, int step, TQORProgressStatus *status, QStringList *log);

    // Compressing threads: 0 every core.
    void SetThreads(int threads) { FThreads = threads; }

    // Packs ToolFile into FileName and its further volumes (FileName with
    // ".002", ".003", ...). Info gives kind of database and product; size
    // and protection text are filled in here. CompressionLevel 0 none,
    // 1 fastest, 2 default, 3 best. Password (see CheckBackupPassword) is
    // stored only enciphered, under the database name the tool recorded in
    // ToolFile (the name every reader deciphers with; empty when ToolFile
    // has no readable header); an empty one leaves the backup unprotected.
    // Volumes are written under temporary names and take their names only
    // when complete, so a cancel, an abort or a write failure leaves an
    // earlier backup of the same name as it was. On a removable medium each
    // volume is completed before the next medium is asked for; on other
    // media all volumes are named together at the end. When the stream
    // surely fits one volume whatever it compresses to, it is compressed
    // straight into that; otherwise into a work file first, as every volume
    // header holds its size.
    bool Write(const QString &toolFile, const QString &fileName, TBackupInfoHeader info, int compressionLevel,
               const QString &password);
    // As Write, from a source whose size is told only by its end, about
    // ExpectedSize bytes: the stream goes straight into FileName as one
    // volume when a stream of that size surely fits the medium. OneVolume
    // tells whether it did; when not, nothing was written (and Source not
    // run when the medium was too small from the start), and the caller
    // packs the tool file with Write.
    bool WriteStream(const TToolSource &source, const QString &fileName, TBackupInfoHeader info,
                     int compressionLevel, const QString &password, qint64 expectedSize, bool &oneVolume);

private:
    // The checks before anything is written; false after the reason.
    bool Prepare(const QString &password);
    // One volume written while the stream is made: its header is completed
    // once the stream's size is known. A stream that leaves no room below
    // Capacity (when not negative) is dropped, OneVolume false.
    bool WriteDirect(const TToolSource &source, const QString &fileName, TBackupInfoHeader &info,
                     int compressionLevel, const QString &password, qint64 capacity, bool &oneVolume);
    // The one place where the compressed stream is made: the tool's bytes
    // behind room for Info, which is completed (size, protection text) and
    // put in front when the source ends.
    bool Compress(const TToolSource &source, QFileDevice &stream, TBackupInfoHeader &info, int compressionLevel,
                  const QString &password);
    bool WriteVolumes(QFile &stream, const QString &fileName, qint64 capacity);
    // Volume K with Count bytes of Stream; false after the reason (or the
    // cancel) was reported.
    bool WriteVolume(QFile &stream, QSaveFile &volume, int k, qint64 count);
    // Volume on its medium with Size bytes; false after the reason.
    bool Complete(QSaveFile &volume, qint64 size);
    // Volume under its name, holding Size bytes; false after the reason.
    bool Commit(QSaveFile &volume, qint64 size);
    // Removes the volumes from number From on that belong to an earlier
    // backup of FileName, once the new one is complete.
    void RemoveEarlierVolumes(const QString &fileName, int from);
    // On a removable medium: asks for disk K and offers to delete the
    // volumes of an earlier backup of the same name found on it.
    void PrepareDisk(const QString &fileName, int k);

    TCapacity FCapacity;
    TRemovable FRemovable;
    int FStep;
    TQORProgressStatus *FStatus;
    QStringList *FLog;
    TBackupVolumeHeader FVolumeHeader;
    int FThreads = 0;
};
