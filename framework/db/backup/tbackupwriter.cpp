/*
 * Compresses the tool's output into a backup and stores it as one file or several volumes. Write
 * starts from a finished tool file, WriteStream from a source feeding the compressor directly;
 * both run Prepare first and share WriteDirect, which puts the stream straight into the target.
 * Write alone can split: when the stream might not fit, Compress fills a work file and
 * WriteVolumes cuts it up. FVolumeHeader identifies the running backup and must be set before
 * headers are written or earlier volumes sought. Targets are QSaveFile objects that pass Complete
 * and then Commit before taking their names.
 */
#include "framework/db/backup/tbackupwriter.h"

#include "framework/core/qorcrypt.h"
#include "framework/core/twaitcursor.h"
#include "framework/db/backup/backupsteps.h"
#include "framework/db/backup/ewriteerror.h"
#include "framework/db/backup/qoribbackupfile.h"
#include "framework/db/backup/tfirebirdbackupheader.h"
#include "framework/db/backup/tparalleldeflate.h"
#include "framework/db/backup/tworkfile.h"
#include "framework/db/database/qoribtools.h"
#include "framework/messages/qormsgdlgtlb.h"
#include "framework/messages/tqorprogressstatus.h"
#include "platform/vcl/exception.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace BackupSteps;

namespace {

// Level 2 and any unlisted value give -1, zlib's own default; 1 and 9 are its fastest and its
// strongest setting, and 0 stores without compressing.
int ZlibLevel(int compressionLevel)
{
    switch (compressionLevel) {
    case 0:
        return 0;
    case 1:
        return 1;
    case 3:
        return 9;
    default:
        return -1;
    }
}

// The name the reader takes as key of the protection text: the database as
// the tool recorded it at the start of its file, else (no readable tool
// header) an empty text.
QString ProtectionKey(QByteArray leading)
{
    QBuffer buffer(&leading);
    buffer.open(QIODevice::ReadOnly);
    TFirebirdBackupHeader header;
    return header.ReadFromStream(buffer) ? header.ProtectionKey : QString();
}

// The tool header lies within its first bytes.
constexpr qsizetype ToolHeaderBytes = 4096;

// The most a stream of Size tool bytes can take, whatever they compress to.
qint64 StreamBound(qint64 size)
{
    // The division drops a started block, so 2.5 blocks of data count as 2 + 2 = 4. Too high a
    // result merely sends Write through the work file, whereas too low a one would let it skip the
    // size check.
    const qint64 blocks = size / TParallelDeflate::DefaultBlockSize + 2;
    return qint64(compressBound(uLong(size))) + blocks * 32 + TBackupInfoHeader::Size + 16;
}

} // namespace

// The capacity function is asked with a folder and answers in bytes; a negative answer counts as
// no limit. The removable function is asked only once the stream has to be split.
TBackupWriter::TBackupWriter(TCapacity capacity, TRemovable removable, int step, TQORProgressStatus *status,
                             QStringList *log)
    : FCapacity(std::move(capacity)), FRemovable(std::move(removable)), FStep(step), FStatus(status), FLog(log)
{
}

bool TBackupWriter::Prepare(const QString &password)
{
    if (Cancelled(FStatus)) {
        ReportError(PackCancelled(), FLog, false);
        return false;
    }
    if (FStatus)
        FStatus->SetDefaultText(FStep, QStringLiteral("Komprimieren"));
    QString reason;
    if (!CheckBackupPassword(password, &reason)) {
        ReportError(reason, FLog, false);
        return false;
    }
    return true;
}

// info is a copy, so Compress can fill in the size and protection text without touching the
// caller's header.
bool TBackupWriter::Write(const QString &toolFile, const QString &fileName, TBackupInfoHeader info,
                          int compressionLevel, const QString &password)
{
    const TWaitCursor cursor;
    bool success = false;
    // Captures success by reference and runs on each way out, so a result has to be stored in
    // success before returning.
    const auto finish = qScopeGuard([&] { FinishItem(FStatus, FStep, success); });
    if (!Prepare(password))
        return false;
    QFile tool(toolFile);
    if (!tool.open(QIODevice::ReadOnly)) {
        ReportError(CannotOpen(toolFile), FLog, false);
        return false;
    }
    const qint64 size = tool.size();
    const TToolSource source = [&](QIODevice &sink, const QFileDevice &compressed) {
        if (CopyWithProgress(tool, sink, size, &compressed, FStep, FStatus))
            return true;
        ReportError(PackCancelled(), FLog, false);
        return false;
    };

    const qint64 capacity = FCapacity(QFileInfo(fileName).absolutePath());
    // This compares the worst case, before anything is compressed. If even that fits, or there is
    // no limit, -1 tells WriteDirect to skip its own check, and oneVolume needs no look
    // afterwards.
    if (capacity < 0 || TBackupVolumeHeader::Size + StreamBound(size) < capacity) {
        bool oneVolume = false;
        success = WriteDirect(source, fileName, info, compressionLevel, password, -1, oneVolume);
        return success;
    }
    // The stream may need several volumes: it goes to a work file first, as
    // its size is written into every volume header.
    const TWorkFile compressed;
    QFile stream(compressed.Name);
    if (compressed.Name.isEmpty() || !stream.open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        ReportError(NoWorkFile(), FLog, false);
        return false;
    }
    if (!Compress(source, stream, info, compressionLevel, password))
        return false;
    success = WriteVolumes(stream, fileName, capacity);
    return success;
}

// True with oneVolume false means that the backup would not fit and fileName was left alone; false
// means failure. In the first case the source may already have run: it stays unused only if the
// estimate from expectedSize rules out a single volume.
bool TBackupWriter::WriteStream(const TToolSource &source, const QString &fileName, TBackupInfoHeader info,
                                int compressionLevel, const QString &password, qint64 expectedSize,
                                bool &oneVolume)
{
    const TWaitCursor cursor;
    oneVolume = false;
    bool success = false;
    const auto finish = qScopeGuard([&] { FinishItem(FStatus, FStep, success); });
    if (!Prepare(password))
        return false;
    const qint64 capacity = FCapacity(QFileInfo(fileName).absolutePath());
    if (capacity >= 0 && TBackupVolumeHeader::Size + StreamBound(expectedSize) >= capacity) {
        success = true;
        return true;
    }
    success = WriteDirect(source, fileName, info, compressionLevel, password, capacity, oneVolume);
    return success;
}

// The volume header stands in front but contains the stream's size, so 31 zero bytes keep its
// place until Compress is done and the real header is written over them.
bool TBackupWriter::WriteDirect(const TToolSource &source, const QString &fileName, TBackupInfoHeader &info,
                                int compressionLevel, const QString &password, qint64 capacity, bool &oneVolume)
{
    QSaveFile volume(fileName);
    if (!volume.open(QIODevice::WriteOnly) || !OwnerOnly(volume)
        || volume.write(QByteArray(TBackupVolumeHeader::Size, '\0')) != TBackupVolumeHeader::Size) {
        ReportError(CannotWrite(fileName, WriteFailureReason(volume, volume.errorString())), FLog, false);
        return false;
    }
    if (!Compress(source, volume, info, compressionLevel, password))
        return false;
    if (FStatus) {
        FStatus->SetText(FStep + 1, QStringLiteral("Sicherung speichern"));
        FStatus->SetDefaultText(FStep + 1, QStringLiteral("Sicherung speichern"));
    }
    FVolumeHeader.DateTime = DateTimeToDays(QDateTime::currentDateTime());
    FVolumeHeader.TotalSize = volume.pos() - TBackupVolumeHeader::Size;
    // The file must stay below the capacity: with 1000 bytes free, a stream of 968 passes (31 +
    // 968 = 999) and one of 969 does not. The real size is tested because the caller could only
    // estimate it.
    if (capacity >= 0 && TBackupVolumeHeader::Size + FVolumeHeader.TotalSize >= capacity) {
        volume.cancelWriting();
        return true;
    }
    FVolumeHeader.VolumeNumber = 1;
    const QByteArray header = FVolumeHeader.ToBytes();
    const qint64 end = volume.pos();
    if (!volume.seek(0) || volume.write(header) != header.size()) {
        ReportError(CannotWrite(fileName, WriteFailureReason(volume, volume.errorString())), FLog, false);
        return false;
    }
    if (!Complete(volume, end) || !Commit(volume, end))
        return false;
    RemoveEarlierVolumes(fileName, 2);
    if (FStatus)
        FStatus->SetPosition(FStep + 1, FStatus->GetMax(FStep + 1));
    oneVolume = true;
    return true;
}

bool TBackupWriter::Compress(const TToolSource &source, QFileDevice &stream, TBackupInfoHeader &info,
                             int compressionLevel, const QString &password)
{
    try {
        // The information header leads the stream, yet its tool size and protection text are known
        // only once source has delivered everything. The compressor is therefore told the header's
        // length now and gets its bytes in Finish.
        TParallelDeflate zip(&stream, ZlibLevel(compressionLevel), FThreads, TBackupInfoHeader::Size);
        if (!source(zip, stream))
            return false;
        info.ToolFileSize = zip.DataSize();
        info.ProtectionText = password;
        // EncryptText replaces the text in place, so this must precede ToBytes. The key comes from
        // the tool header in the leading bytes, where the reader finds it again. Without a
        // password the field stays empty, which the reader takes as unprotected.
        if (!password.isEmpty() && !EncryptText(ProtectionKey(zip.Leading(ToolHeaderBytes)), info.ProtectionText)) {
            ReportError(QStringLiteral("Das Passwort der Datensicherung konnte nicht verschlüsselt werden."), FLog,
                        false);
            return false;
        }
        if (!zip.Finish(info.ToBytes()))
            throw EWriteError(WriteFailureReason(stream, zip.errorString()));
        if (!stream.flush())
            throw EWriteError(WriteFailureReason(stream, stream.errorString()));
    } catch (const EWriteError &e) {
        ReportError(CannotWrite(stream.fileName(), WriteFailureReason(stream, e.Message())), FLog, false);
        return false;
    } catch (const Exception &e) {
        ReportError(CannotWrite(stream.fileName(), e.Message()), FLog, false);
        return false;
    }
    return true;
}

bool TBackupWriter::WriteVolumes(QFile &stream, const QString &fileName, qint64 capacity)
{
    // Set once for all volumes: SameBackup compares date-time and size, and a fresh time for each
    // volume would make the reader refuse the second one.
    FVolumeHeader.DateTime = DateTimeToDays(QDateTime::currentDateTime());
    FVolumeHeader.TotalSize = stream.size();
    const QString folder = QFileInfo(fileName).absolutePath();
    if (FStatus) {
        FStatus->SetText(FStep + 1, QStringLiteral("Sicherung speichern"));
        FStatus->SetDefaultText(FStep + 1, QStringLiteral("Sicherung speichern"));
    }

    stream.seek(0);
    // The real size is known now, so a stream that StreamBound judged too big may still fit into
    // one file.
    if (capacity < 0 || TBackupVolumeHeader::Size + FVolumeHeader.TotalSize < capacity) {
        QSaveFile volume(fileName);
        const qint64 size = TBackupVolumeHeader::Size + FVolumeHeader.TotalSize;
        if (!WriteVolume(stream, volume, 1, FVolumeHeader.TotalSize) || !Commit(volume, size))
            return false;
        RemoveEarlierVolumes(fileName, 2);
        return true;
    }

    const bool removable = FRemovable(folder);
    // Uncommitted volumes vanish with their objects: nothing of a failed
    // run takes the place of an earlier backup. Each is on the medium before
    // the free space for the next one is read.
    std::vector<std::pair<std::unique_ptr<QSaveFile>, qint64>> pending;
    // k advances only after a written volume, so a retry on a full medium repeats the same number.
    // With 1031 bytes free each time, a stream of 2500 is cut into 1000, 1000 and 500.
    for (int k = 1; stream.pos() < FVolumeHeader.TotalSize;) {
        if (removable)
            PrepareDisk(fileName, k);
        // Asked after PrepareDisk, during which the medium may have been exchanged or files
        // deleted from it.
        capacity = FCapacity(folder);
        const qint64 remaining = FVolumeHeader.TotalSize - stream.pos();
        // Room for just 31 bytes would take the header but no data, so k would rise without the
        // stream moving on.
        if (capacity < 0 || capacity > TBackupVolumeHeader::Size) {
            if (FStatus && k > 1)
                FStatus->SetText(FStep + 1, QStringLiteral("Sicherung speichern %1").arg(k));
            auto volume = std::make_unique<QSaveFile>(VolumeFileName(fileName, k));
            const qint64 count = capacity < 0 ? remaining : std::min(capacity - TBackupVolumeHeader::Size, remaining);
            if (!WriteVolume(stream, *volume, k, count))
                return false;
            // A removable medium may be exchanged before the next volume, so this one must take
            // its name now and cannot wait for the rest.
            if (removable && !Commit(*volume, TBackupVolumeHeader::Size + count))
                return false;
            pending.emplace_back(std::move(volume), TBackupVolumeHeader::Size + count);
            ++k;
        } else if (MessageBox(QStringLiteral("Auf diesem Datenträger ist kein Platz mehr vorhanden."),
                              IQORMsgDlg::miError, IQORMsgDlg::cbCancel | IQORMsgDlg::cbRetry, mrCancel)
                   != mrRetry) {
            ReportError(PackCancelled(), FLog, false);
            return false;
        }
    }
    if (!removable) {
        for (const auto &[volume, size] : pending) {
            if (!Commit(*volume, size))
                return false;
        }
        // After three volumes the search for leftovers starts at number 4. On removable media
        // PrepareDisk asks about them instead.
        RemoveEarlierVolumes(fileName, int(pending.size()) + 1);
    }
    return true;
}

// Copies the next count bytes from where the previous volume left the stream, so volumes must be
// written in ascending order and the stream must not be moved between them.
bool TBackupWriter::WriteVolume(QFile &stream, QSaveFile &volume, int k, qint64 count)
{
    FVolumeHeader.VolumeNumber = k;
    try {
        const QByteArray bytes = FVolumeHeader.ToBytes();
        if (!volume.open(QIODevice::WriteOnly) || !OwnerOnly(volume) || volume.write(bytes) != bytes.size())
            throw Exception(volume.errorString());
        if (!CopyWithProgress(stream, volume, count, nullptr, FStep + 1, FStatus)) {
            ReportError(PackCancelled(), FLog, false);
            return false;
        }
    } catch (const Exception &e) {
        ReportError(CannotWrite(volume.fileName(), e.Message()), FLog, false);
        return false;
    }
    return Complete(volume, TBackupVolumeHeader::Size + count);
}

bool TBackupWriter::Complete(QSaveFile &volume, qint64 size)
{
    try {
        PutOnMedium(volume, size, true);
        return true;
    } catch (const EWriteError &e) {
        ReportError(CannotWrite(volume.fileName(), e.Message()), FLog, false);
        return false;
    }
}

bool TBackupWriter::Commit(QSaveFile &volume, qint64 size)
{
    // The buffer is empty by now (Complete), so a failure of the last
    // bytes cannot go unnoticed in the commit.
    if (!volume.commit()) {
        ReportError(CannotWrite(volume.fileName(), WriteFailureReason(volume, volume.errorString())), FLog, false);
        return false;
    }
    // Looks at the file under its final name, so the length compared is that of the committed
    // file, header included.
    const QFileInfo written(volume.fileName());
    if (written.size() != size) {
        ReportError(CannotWrite(volume.fileName(), QStringLiteral("Die Datei hat %1 statt %2 Bytes.")
                                                       .arg(written.size())
                                                       .arg(size)),
                    FLog, false);
        return false;
    }
    return true;
}

// Goes upward and stops at the first number that cannot be opened, has no valid header or belongs
// to this backup, so a file that merely shares the name pattern stays. Leftovers 2 to 4 are
// removed, and a missing 5 ends the search.
void TBackupWriter::RemoveEarlierVolumes(const QString &fileName, int from)
{
    // Further volumes of an earlier, longer backup of this name would
    // only mislead whoever looks at the folder.
    for (int j = from; j <= 255; ++j) {
        QFile candidate(VolumeFileName(fileName, j));
        TBackupVolumeHeader header;
        if (!candidate.open(QIODevice::ReadOnly))
            break;
        const bool earlier = header.ReadFrom(candidate) && !header.SameBackup(FVolumeHeader);
        candidate.close();
        if (!earlier)
            break;
        candidate.remove();
    }
}

void TBackupWriter::PrepareDisk(const QString &fileName, int k)
{
    MessageBox(QStringLiteral("Legen Sie den Datenträger %1 in das Laufwerk ein.").arg(k), IQORMsgDlg::miInformation,
               IQORMsgDlg::cbOK);
    QStringList earlier;
    // The numbers are tried without stopping at a gap, because a disk from a set may hold just
    // volume 3. Volumes of the running backup are spared through SameBackup.
    for (int j = 1; j <= 255; ++j) {
        QFile candidate(VolumeFileName(fileName, j));
        TBackupVolumeHeader header;
        if (candidate.open(QIODevice::ReadOnly) && header.ReadFrom(candidate) && !header.SameBackup(FVolumeHeader))
            earlier.append(candidate.fileName());
    }
    if (!earlier.isEmpty()
        && MessageBox(QStringLiteral("Auf dem Datenträger befindet sich eine frühere Datensicherung "
                                     "mit diesem Namen. Möchten Sie ihre Dateien löschen?"),
                      IQORMsgDlg::miInformation, IQORMsgDlg::cbYes | IQORMsgDlg::cbNo, mrNo)
               == mrYes) {
        for (const QString &file : std::as_const(earlier))
            QFile::remove(file);
    }
}
