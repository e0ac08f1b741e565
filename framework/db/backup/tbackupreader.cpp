/*
 * Joins the volumes of a backup, decompresses them and hands out the headers and the tool file.
 * Open does everything up to the tool header; ExtractToolFile goes on with the same FStream, so it
 * needs an Open that returned true. JoinVolumes has ReadVolume take the volumes in order, and the
 * bytes come either from FJoinedFile or, for a single complete volume, from FWhole. Report chooses
 * between the caller's line list and ReportError.
 */
#include "framework/db/backup/tbackupreader.h"

#include "framework/core/qorcrypt.h"
#include "framework/db/backup/backupsteps.h"
#include "framework/db/backup/ewriteerror.h"
#include "framework/db/database/qoribtools.h"
#include "framework/messages/qormsgdlgtlb.h"
#include "framework/messages/tqorprogressstatus.h"
#include "platform/vcl/exception.h"

#include <QFileInfo>
#include <QSaveFile>

using namespace BackupSteps;

namespace {

// Leading and trailing blanks and control characters, as deciphering drops
// them from the protection text.
QString TrimmedLikeCipher(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] <= QLatin1Char(' '))
        ++start;
    while (end > start && text[end - 1] <= QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

} // namespace

TBackupReader::TBackupReader(const QString &fileName, int step, TQORProgressStatus *status, bool silent,
                             QStringList *log, QStringList *lines)
    : FFileName(fileName), FStep(step), FStatus(status), FSilent(silent), FLog(log), FLines(lines)
{
}

void TBackupReader::Report(const QString &message) const
{
    if (FLines)
        FLines->append(message);
    else
        ReportError(message, FLog, FSilent);
}

void TBackupReader::ReportCancelled() const
{
    Report(FLines ? InfoCancelled() : UnpackCancelled());
}

bool TBackupReader::Open()
{
    if (Cancelled(FStatus)) {
        ReportCancelled();
        return false;
    }
    if (FStatus) {
        FStatus->SetStyle(FStep, TQORProgressStatusItem::psMarquee);
        FStatus->SetDefaultText(FStep, QStringLiteral("Sicherung laden"));
    }
    FJoinedFile.setFileName(FJoined.Name);
    // Opened for both directions: ReadVolume appends the volumes here and the decompression reads
    // them back afterwards.
    if (FJoined.Name.isEmpty() || !FJoinedFile.open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        Report(NoWorkFile());
        return false;
    }
    if (!JoinVolumes())
        return false;
    if (FStatus)
        FStatus->SetPosition(FStep, FStatus->GetMax(FStep));

    // Decompression has to start at the first joined byte. FWhole needs no such step, since
    // ReadVolume has already put it behind its volume header.
    FJoinedFile.seek(0);
    FStream = std::make_unique<TZDecompressionStream>(FWhole ? static_cast<QIODevice *>(FWhole.get()) : &FJoinedFile);
    switch (Info.ReadFrom(*FStream)) {
    case TBackupInfoHeader::rrOk:
        break;
    case TBackupInfoHeader::rrUnknownVersion:
        if (FLines)
            FLines->append(QStringLiteral("Backupversion:  unbekannt"));
        else
            Report(QStringLiteral("Die Version der Datensicherung stimmt nicht mit der Version der "
                                  "Datenrücksicherungsroutine überein."));
        return false;
    case TBackupInfoHeader::rrInvalid:
        Report(NoBackupFile(FFileName));
        return false;
    }
    if (Cancelled(FStatus)) {
        ReportCancelled();
        return false;
    }
    DatabaseName = Info.DatabaseName;
    // The key starts as the information header's name and is replaced when the tool header can be
    // read, which is also where the writer takes its key from.
    QString protectionKey = Info.DatabaseName;
    if (ToolHeader.ReadFromStream(*FStream)) {
        DatabaseName = ToolHeader.DatabaseFileName;
        protectionKey = ToolHeader.ProtectionKey;
        ServerType = ToolHeader.GetServerType();
    }
    FProtection = Info.ProtectionText;
    if (Info.Version == TBackupInfoHeader::Version4 && !FProtection.isEmpty()) {
        // A failure leaves the text as read, which then matches no password.
        DecryptText(protectionKey, FProtection);
    }
    return true;
}

// Version 4 compares with deciphered text, which has lost its outer blanks, so the given password
// is trimmed as well: " abc " matches "abc". In older versions the text was stored plain and both
// sides must agree exactly.
bool TBackupReader::PasswordMatches(const QString &password) const
{
    if (Info.Version == TBackupInfoHeader::Version4)
        return FProtection == TrimmedLikeCipher(password);
    return FProtection == password;
}

bool TBackupReader::JoinVolumes()
{
    if (!ReadVolume(FFileName, 1))
        return false;
    // With a TotalSize of 2500 and volumes holding 1000, 1000 and 500 bytes, Joined gives 1000,
    // 2000 and 2500, so the loop ends after k = 3. It does not run at all when volume 1 was
    // complete.
    for (int k = 2; Joined() < FFirst.TotalSize && k <= 255; ++k) {
        const QString insertDisk = QStringLiteral("Legen Sie Datenträger mit der Nummer %1 ins Laufwerk ein.").arg(k);
        QString name = VolumeFileName(FFileName, k);
        if (FFirst.Magic == TBackupVolumeHeader::SingleNameMagic)
            name = FFileName;
        // A silent run must not wait for an answer: the volume is simply looked for.
        if (!FSilent && (name == FFileName || !QFileInfo::exists(name)))
            MessageBox(insertDisk, IQORMsgDlg::miInformation, IQORMsgDlg::cbOK);
        if (!ReadVolume(name, k))
            return false;
    }
    // Only too few bytes are possible here, after volume 255, because ReadVolume refuses a volume
    // with more than is missing.
    if (Joined() != FFirst.TotalSize) {
        Report(NoBackupFile(FFileName));
        return false;
    }
    return true;
}

qint64 TBackupReader::Joined() const
{
    return FWhole ? FFirst.TotalSize : FJoinedFile.size();
}

// Each pass opens the file anew, so a retry sees an exchanged disk. The order of the checks
// matters, since the later ones need the header that ReadFrom filled in. After it, volume.pos() is
// the start of the data, 31 or 27 bytes into the file.
bool TBackupReader::ReadVolume(const QString &name, int k)
{
    for (;;) {
        if (FStatus)
            FStatus->SetText(FStep, k == 1 ? QStringLiteral("Sicherung laden")
                                           : QStringLiteral("Sicherung laden %1").arg(k));
        QString failure;
        QFile volume(name);
        TBackupVolumeHeader header;
        if (!volume.open(QIODevice::ReadOnly))
            failure = CannotOpen(name);
        else if (!header.ReadFrom(volume))
            failure = NoBackupFile(name);
        else if (header.VolumeNumber != k)
            failure = QStringLiteral("Die fortlaufende Dateinummer stimmt nicht überein.");
        else if (k > 1 && !header.SameBackup(FFirst))
            failure = QStringLiteral("Die Datei \"%1\" gehört nicht zur aktuellen Datensicherung.").arg(name);
        // A volume never holds more than what is missing of the stream.
        else if (volume.size() - volume.pos() > header.TotalSize - FJoinedFile.size())
            failure = NoBackupFile(name);

        if (failure.isEmpty()) {
            // Later volumes are compared with this header, and its TotalSize decides when joining
            // is done.
            if (k == 1)
                FFirst = header;
            // A backup of one volume is read where it lies.
            if (k == 1 && volume.size() - volume.pos() == header.TotalSize) {
                // A second file object is needed because volume is closed at the end of this pass.
                // If it cannot be opened or positioned, the data is copied to the work file like
                // that of a further volume.
                FWhole = std::make_unique<QFile>(name);
                if (FWhole->open(QIODevice::ReadOnly) && FWhole->seek(volume.pos()))
                    return true;
                FWhole.reset();
            }
            // The length to return to on failure: if volume 2 breaks off 300 bytes after a joined
            // 1000, the file is cut back to 1000 and the retry continues from there.
            const qint64 joined = FJoinedFile.size();
            try {
                const qint64 count = volume.size() - volume.pos();
                if (CopyWithProgress(volume, FJoinedFile, count, nullptr, FStep, FStatus)) {
                    PutOnMedium(FJoinedFile, joined + count, false);
                    return true;
                }
                ReportCancelled();
                return false;
            } catch (const EWriteError &e) {
                // The work folder is full, not the backup bad: freeing room
                // and trying again reads the same volume afresh.
                failure = CannotWrite(FJoinedFile.fileName(), e.Message());
                FJoinedFile.resize(joined);
                FJoinedFile.seek(joined);
            } catch (const Exception &) {
                // A retry starts this volume afresh.
                failure = NoBackupFile(name);
                FJoinedFile.resize(joined);
                FJoinedFile.seek(joined);
            }
        }
        // When nobody is asked, AskRetry has already reported the failure, and the cancel message
        // follows it.
        if (!AskRetry(failure)) {
            ReportCancelled();
            return false;
        }
    }
}

bool TBackupReader::AskRetry(const QString &message) const
{
    if (FLines || FSilent) {
        Report(message);
        return false;
    }
    // Enter gives up rather than trying the same file again and again.
    return MessageBox(message, IQORMsgDlg::miQuestion, IQORMsgDlg::cbCancel | IQORMsgDlg::cbRetry, mrCancel)
           == mrRetry;
}


bool TBackupReader::ExtractToolFile(const QString &toolFile)
{
    if (FStatus) {
        FStatus->SetText(FStep + 1, QStringLiteral("Sicherung entpacken"));
        FStatus->SetDefaultText(FStep + 1, QStringLiteral("Sicherung entpacken"));
    }
    // The tool file takes its name only once the whole stream proved sound.
    QSaveFile tool(toolFile);
    // A return before the commit drops the temporary file and leaves an existing toolFile as it
    // was.
    if (!tool.open(QIODevice::WriteOnly) || !OwnerOnly(tool)) {
        Report(CannotWrite(toolFile, WriteFailureReason(tool, tool.errorString())));
        return false;
    }
    try {
        if (!CopyWithProgress(*FStream, tool, Info.ToolFileSize, nullptr, FStep + 1, FStatus)) {
            ReportCancelled();
            return false;
        }
        // Checked only after ToolFileSize bytes were taken, when nothing but the end of the stream
        // may follow.
        if (!FStream->EndsCleanly()) {
            Report(NoBackupFile(FFileName));
            return false;
        }
        PutOnMedium(tool, Info.ToolFileSize, false);
    } catch (const EWriteError &e) {
        Report(CannotWrite(toolFile, e.Message()));
        return false;
    } catch (const Exception &) {
        // The stream is damaged or ends early.
        Report(NoBackupFile(FFileName));
        return false;
    }
    if (!tool.commit()) {
        Report(CannotWrite(toolFile, WriteFailureReason(tool, tool.errorString())));
        return false;
    }
    return true;
}
