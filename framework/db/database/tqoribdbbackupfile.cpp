// The program's backup file: packing, unpacking and the information lines.

#include "framework/core/twaitcursor.h"
#include "framework/db/backup/qoribbackupfile.h"
#include "framework/db/database/qoribtools.h"
#include "framework/db/backup/tbackupinfoheader.h"
#include "framework/db/backup/tbackupvolumeheader.h"
#include "framework/db/backup/tfirebirdbackupheader.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/core/qorcrypt.h"
#include "framework/core/qorformatsettings.h"
#include "framework/messages/qormsgdlg.h"
#include "framework/messages/qormsgdlgtlb.h"
#include "framework/messages/tqorprogressstatus.h"
#include "platform/vcl/exception.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStorageInfo>

#include <algorithm>
#include <vector>

namespace {

const QString PackCancelled = QStringLiteral("Datensicherung wurde von Benutzer abgebrochen.");
const QString UnpackCancelled = QStringLiteral("Die Datenrücksicherung wurde von Benutzer abgebrochen.");
const QString InfoCancelled = QStringLiteral("Die Datensicherungsinfo wurde von Benutzer abgebrochen.");
const QString NoWorkFile = QStringLiteral("Im Arbeitsverzeichnis konnte keine temporäre Datei angelegt werden.");

QString CannotOpen(const QString &name)
{
    return QStringLiteral("Die Datei \"%1\" konnte nicht geöffnet werden.").arg(name);
}

QString NoBackupFile(const QString &name)
{
    return QStringLiteral("Die Datei \"%1\" ist keine gültige Datensicherungsdatei.").arg(name);
}

QString CannotWrite(const QString &name, const QString &reason)
{
    return QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.\r%2").arg(name, reason);
}

// The standard message box: the program's title, Text, Icon and Buttons;
// DefaultButton 0 leaves the choice to the box.
int MessageBox(const QString &text, quint8 icon, IQORMsgDlg::TCommonButtons buttons, int defaultButton = 0)
{
    std::unique_ptr<IQORMsgDlg> dlg = MsgDlgFactory();
    dlg->SetCaption(QGuiApplication::applicationDisplayName());
    dlg->SetText(text);
    dlg->SetIcon(icon);
    dlg->SetCommonButtons(buttons);
    dlg->SetDefaultButton(defaultButton);
    return dlg->Execute();
}

bool Cancelled(const TQORProgressStatus *status)
{
    return status && status->Cancelled();
}

// The bar of a finished operation: full, or half and red after a failure.
void FinishItem(TQORProgressStatus *status, int step, bool success)
{
    if (!status)
        return;
    status->SetStyle(step, TQORProgressStatusItem::psNormal);
    if (success) {
        status->SetPosition(step, status->GetMax(step));
    } else {
        status->SetPosition(step, status->GetMax(step) / 2);
        status->SetState(step, TQORProgressStatusItem::psRed);
    }
}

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

// The name the reader takes as key of the protection text: the database as
// the tool recorded it, else (no readable tool header) an empty text.
QString ProtectionKey(const QString &toolFile)
{
    TFirebirdBackupHeader header;
    return header.ReadFromFile(toolFile) ? header.DatabaseFileName : QString();
}

// A file of the work folder that is removed when this goes away.
struct TWorkFile
{
    QString Name = CreateTempFileName();
    ~TWorkFile()
    {
        if (!Name.isEmpty())
            QFile::remove(Name);
    }
};

// Reads a backup file up to the start of the tool file: joins the volumes
// into a work file, reads the information header from the decompressed
// stream and parses the tool header behind it. Restoring reports through
// ReportError and asks before retrying a volume; reading the information
// only adds its messages to Lines.
class TBackupReader
{
public:
    TBackupReader(const QString &fileName, int step, TQORProgressStatus *status, bool silent, QStringList *log,
                  QStringList *lines)
        : FFileName(fileName), FStep(step), FStatus(status), FSilent(silent), FLog(log), FLines(lines)
    {
    }

    // Steps up to the tool header; false after the reason was given.
    bool Open();

    TBackupInfoHeader Info;
    TFirebirdBackupHeader ToolHeader;
    // The backup's database: the tool's record, else the information header's.
    QString DatabaseName;
    int ServerType = 0;
    TZDecompressionStream &Stream() { return *FStream; }

    void Report(const QString &message) const
    {
        if (FLines)
            FLines->append(message);
        else
            ReportError(message, FLog, FSilent);
    }
    void ReportCancelled() const { Report(FLines ? InfoCancelled : UnpackCancelled); }

private:
    bool JoinVolumes();
    bool ReadVolume(const QString &name, int k);
    // Whether a failed volume is read again.
    bool AskRetry(const QString &message) const;

    QString FFileName;
    int FStep;
    TQORProgressStatus *FStatus;
    bool FSilent;
    QStringList *FLog;
    QStringList *FLines;
    TWorkFile FJoined;
    QFile FJoinedFile;
    TBackupVolumeHeader FFirst;
    std::unique_ptr<TZDecompressionStream> FStream;
};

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
    if (FJoined.Name.isEmpty() || !FJoinedFile.open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        Report(NoWorkFile);
        return false;
    }
    if (!JoinVolumes())
        return false;
    if (FStatus)
        FStatus->SetPosition(FStep, FStatus->GetMax(FStep));

    FJoinedFile.seek(0);
    FStream = std::make_unique<TZDecompressionStream>(&FJoinedFile);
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
    if (ToolHeader.ReadFromStream(*FStream)) {
        DatabaseName = ToolHeader.DatabaseFileName;
        ServerType = ToolHeader.GetServerType();
    }
    return true;
}

bool TBackupReader::JoinVolumes()
{
    if (!ReadVolume(FFileName, 1))
        return false;
    for (int k = 2; FJoinedFile.size() < FFirst.TotalSize && k <= 255; ++k) {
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
    if (FJoinedFile.size() != FFirst.TotalSize) {
        Report(NoBackupFile(FFileName));
        return false;
    }
    return true;
}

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
            if (k == 1)
                FFirst = header;
            const qint64 joined = FJoinedFile.size();
            try {
                if (CopyWithProgress(volume, FJoinedFile, volume.size() - volume.pos(), nullptr, FStep, FStatus))
                    return true;
                ReportCancelled();
                return false;
            } catch (const Exception &) {
                // A retry starts this volume afresh.
                failure = NoBackupFile(name);
                FJoinedFile.resize(joined);
                FJoinedFile.seek(joined);
            }
        }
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

} // namespace

bool TQORIbDb::PackBackup(const QString &ToolFile, const QString &FileName, int Step, TQORProgressStatus *Status,
                          int CompressionLevel, QStringList *Log, const QString &Password, int MediaType)
{
    const TWaitCursor cursor;
    bool success = false;
    const auto finish = qScopeGuard([&] { FinishItem(Status, Step, success); });
    if (Cancelled(Status)) {
        ReportError(PackCancelled, Log, false);
        return false;
    }
    if (Status)
        Status->SetDefaultText(Step, QStringLiteral("Komprimieren"));

    QString reason;
    if (!CheckBackupPassword(Password, &reason)) {
        ReportError(reason, Log, false);
        return false;
    }
    TBackupInfoHeader info;
    info.DatabaseNumber = DatabaseNumber();
    info.Programm = Programm();
    info.ProtectionText = Password;
    if (!Password.isEmpty() && !EncryptText(ProtectionKey(ToolFile), info.ProtectionText)) {
        ReportError(QStringLiteral("Das Passwort der Datensicherung konnte nicht verschlüsselt werden."), Log, false);
        return false;
    }

    QFile tool(ToolFile);
    if (!tool.open(QIODevice::ReadOnly)) {
        ReportError(CannotOpen(ToolFile), Log, false);
        return false;
    }
    info.ToolFileSize = tool.size();

    // The compressed stream goes to a work file first: its size is written
    // into every volume header.
    const TWorkFile compressed;
    QFile stream(compressed.Name);
    if (compressed.Name.isEmpty() || !stream.open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        ReportError(NoWorkFile, Log, false);
        return false;
    }
    try {
        TZCompressionStream zip(&stream, ZlibLevel(CompressionLevel));
        const QByteArray header = info.ToBytes();
        if (zip.write(header) != header.size())
            throw Exception(zip.errorString());
        if (!CopyWithProgress(tool, zip, info.ToolFileSize, &stream, Step, Status)) {
            ReportError(PackCancelled, Log, false);
            return false;
        }
        if (!zip.Finish())
            throw Exception(zip.errorString());
        if (!stream.flush())
            throw Exception(stream.errorString());
    } catch (const Exception &e) {
        ReportError(CannotWrite(compressed.Name, e.Message()), Log, false);
        return false;
    }

    TBackupVolumeHeader volumeHeader;
    volumeHeader.DateTime = DateTimeToDays(QDateTime::currentDateTime());
    volumeHeader.TotalSize = stream.size();
    const QString folder = QFileInfo(FileName).absolutePath();
    qint64 capacity = GetMediaCapacity(folder, MediaType);
    if (Status) {
        Status->SetText(Step + 1, QStringLiteral("Sicherung speichern"));
        Status->SetDefaultText(Step + 1, QStringLiteral("Sicherung speichern"));
    }

    // Writes volume k with Count bytes of the stream; false after the reason
    // (or the cancel) was reported.
    const auto writeVolume = [&](QSaveFile &volume, int k, qint64 count) {
        volumeHeader.VolumeNumber = k;
        try {
            const QByteArray bytes = volumeHeader.ToBytes();
            if (!volume.open(QIODevice::WriteOnly) || volume.write(bytes) != bytes.size())
                throw Exception(volume.errorString());
            if (!CopyWithProgress(stream, volume, count, nullptr, Step + 1, Status)) {
                ReportError(PackCancelled, Log, false);
                return false;
            }
            return true;
        } catch (const Exception &e) {
            ReportError(CannotWrite(volume.fileName(), e.Message()), Log, false);
            return false;
        }
    };
    const auto commit = [&](QSaveFile &volume) {
        if (volume.commit())
            return true;
        ReportError(CannotWrite(volume.fileName(), volume.errorString()), Log, false);
        return false;
    };

    stream.seek(0);
    if (TBackupVolumeHeader::Size + volumeHeader.TotalSize < capacity) {
        QSaveFile volume(FileName);
        success = writeVolume(volume, 1, volumeHeader.TotalSize) && commit(volume);
        return success;
    }

    const bool removable = IsRemovableDrive(folder);
    // Uncommitted volumes vanish with their objects: nothing of a failed
    // run takes the place of an earlier backup.
    std::vector<std::unique_ptr<QSaveFile>> pending;
    for (int k = 1; stream.pos() < volumeHeader.TotalSize;) {
        const QString name = VolumeFileName(FileName, k);
        if (removable) {
            MessageBox(QStringLiteral("Legen Sie den Datenträger %1 in das Laufwerk ein.").arg(k),
                       IQORMsgDlg::miInformation, IQORMsgDlg::cbOK);
            QStringList earlier;
            for (int j = 1; j <= 255; ++j) {
                QFile candidate(VolumeFileName(FileName, j));
                TBackupVolumeHeader header;
                if (candidate.open(QIODevice::ReadOnly) && header.ReadFrom(candidate)
                    && !header.SameBackup(volumeHeader))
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
        capacity = GetMediaCapacity(folder, MediaType);
        if (capacity > TBackupVolumeHeader::Size) {
            if (Status && k > 1)
                Status->SetText(Step + 1, QStringLiteral("Sicherung speichern %1").arg(k));
            auto volume = std::make_unique<QSaveFile>(name);
            const qint64 count = std::min(capacity - TBackupVolumeHeader::Size, volumeHeader.TotalSize - stream.pos());
            if (!writeVolume(*volume, k, count))
                return false;
            if (removable && !commit(*volume))
                return false;
            pending.push_back(std::move(volume));
            ++k;
        } else if (MessageBox(QStringLiteral("Auf diesem Datenträger ist kein Platz mehr vorhanden."),
                              IQORMsgDlg::miError, IQORMsgDlg::cbCancel | IQORMsgDlg::cbRetry, mrCancel)
                   != mrRetry) {
            ReportError(PackCancelled, Log, false);
            return false;
        }
    }
    if (!removable) {
        for (const auto &volume : pending) {
            if (!commit(*volume))
                return false;
        }
    }
    success = true;
    return true;
}

bool TQORIbDb::UnpackBackup(const QString &FileName, const QString &ToolFile, int Step, TQORProgressStatus *Status,
                            bool Silent, QStringList *Log, const QString &Password)
{
    const TWaitCursor cursor;
    bool success = false;
    int item = Step;
    const auto finish = qScopeGuard([&] { FinishItem(Status, item, success); });

    TBackupReader reader(FileName, Step, Status, Silent, Log, nullptr);
    if (!reader.Open())
        return false;
    item = Step + 1;
    const TBackupInfoHeader &info = reader.Info;

    QString protection = info.ProtectionText;
    if (info.Version == TBackupInfoHeader::Version4 && !protection.isEmpty()) {
        // A failure leaves the text as read, which then matches no password.
        DecryptText(reader.DatabaseName, protection);
    }
    const auto matches = [&](const QString &password) {
        if (info.Version == TBackupInfoHeader::Version4)
            return protection == TrimmedLikeCipher(password);
        return protection == password;
    };
    if (!protection.isEmpty()) {
        QString password = Password;
        int countDown = 0;
        while (!matches(password)) {
            password.clear();
            if (!InputDlg(QStringLiteral("Passwort für Datensicherung"), QStringLiteral("Passwort eingeben"), password,
                          countDown, QLatin1Char('*'), 250, IQORMsgDlg::miNone, 0)) {
                ReportError(UnpackCancelled, Log, Silent);
                return false;
            }
            // Each wrong entry makes the next one wait twice as long, up to a day.
            countDown = countDown == 0 ? 5 : std::min(countDown * 2, 86400);
        }
    }

    if (info.DatabaseNumber != DatabaseNumber()) {
        ReportError(QStringLiteral("Diese Datensicherung kann nicht in die ausgewählte Datenbank zurückgesichert "
                                   "werden (%1 in %2).")
                        .arg(DatabaseKindName(info.DatabaseNumber), DatabaseKindName(DatabaseNumber())),
                    Log, Silent);
        return false;
    }

    const auto confirmed = [&](const QString &question) {
        if (MessageBox(question, IQORMsgDlg::miQuestion, IQORMsgDlg::cbYes | IQORMsgDlg::cbNo) == mrYes)
            return true;
        ReportError(UnpackCancelled, Log, Silent);
        return false;
    };
    if (CheckDBNameOnRestore() && reader.DatabaseName != DatabaseName()
        && !confirmed(QStringLiteral("Die in dieser Sicherung enthaltene Datenbank stimmt nicht mit der\r"
                                     "aktuell ausgewählten Datenbank überein. Wenn Sie jetzt fortfahren\r"
                                     "kann es passieren das Ihre Daten unwiderruflich überschrieben werden.\r\r"
                                     "Quelldatenbank: %1\rZieldatenbank: %2\r\r"
                                     "Möchten Sie die Datenrücksicherung wirklich durchführen?")
                          .arg(reader.DatabaseName, DatabaseName())))
        return false;
    if (CheckServerVersionOnRestore()) {
        const QString serverVersion = GetServerVersion();
        if (GetServerTypeByName(serverVersion) < reader.ServerType
            && !confirmed(QStringLiteral("Die Datenbankserverversion mit der die Datensicherung erstellt wurde, stimmt "
                                         "nicht mit der aktuell verwendeten Datenbankserverversion überein.\r\r"
                                         "Ursprüngliche Datenbankserverversion: %1\r"
                                         "Aktuelle Datenbankserverversion: %2\r\r"
                                         "Möchten Sie die Datenrücksicherung wirklich durchführen?")
                              .arg(QLatin1String(ServerTypes[reader.ServerType].Name), serverVersion)))
            return false;
    }
    if (info.Programm != ProgrammNone && Programm() != ProgrammNone && info.Programm != Programm()
        && !confirmed(QStringLiteral("Das Programm mit dem die Datensicherung erstellt wurde, stimmt nicht mit dem "
                                     "aktuell verwendeten Programm überein.\r\r"
                                     "Die Datensicherung wurde mit dem Programm \"%1\" erstellt.\r\r"
                                     "Möchten Sie die Datenrücksicherung wirklich durchführen?")
                          .arg(ProgrammName(info.Programm))))
        return false;

    if (Cancelled(Status)) {
        ReportError(UnpackCancelled, Log, Silent);
        return false;
    }
    if (Status) {
        Status->SetText(Step + 1, QStringLiteral("Sicherung entpacken"));
        Status->SetDefaultText(Step + 1, QStringLiteral("Sicherung entpacken"));
    }
    // The tool file takes its name only once the whole stream proved sound.
    QSaveFile tool(ToolFile);
    if (!tool.open(QIODevice::WriteOnly)) {
        ReportError(CannotWrite(ToolFile, tool.errorString()), Log, Silent);
        return false;
    }
    try {
        if (!CopyWithProgress(reader.Stream(), tool, info.ToolFileSize, nullptr, Step + 1, Status)) {
            ReportError(UnpackCancelled, Log, Silent);
            return false;
        }
    } catch (const Exception &) {
        // Reading failed (the stream is damaged or ends early) or writing did.
        ReportError(reader.Stream().Damaged() || tool.error() == QFileDevice::NoError
                        ? NoBackupFile(FileName)
                        : CannotWrite(ToolFile, tool.errorString()),
                    Log, Silent);
        return false;
    }
    if (!reader.Stream().EndsCleanly()) {
        ReportError(NoBackupFile(FileName), Log, Silent);
        return false;
    }
    if (!tool.commit()) {
        ReportError(CannotWrite(ToolFile, tool.errorString()), Log, Silent);
        return false;
    }
    success = true;
    return true;
}

void TQORIbDb::GetBackupFileInfo(const QString &FileName, QStringList &Lines, int Step, TQORProgressStatus *Status)
{
    const TWaitCursor cursor;
    Lines.clear();
    TBackupReader reader(FileName, Step, Status, false, nullptr, &Lines);
    const bool read = reader.Open();
    FinishItem(Status, Step, read);
    if (!read)
        return;
    const TBackupInfoHeader &info = reader.Info;
    const TServerType &server = ServerTypes[reader.ServerType];
    QString ods = QString::number(server.ODS, 'g', 15);
    ods.replace(QLatin1Char('.'), FormatSettings().DecimalSeparator);
    Lines << QStringLiteral("Backupversion:  %1").arg(info.VersionNumber())
          << QStringLiteral("DB-Typ:  ") + DatabaseKindName(info.DatabaseNumber)
          << QStringLiteral("DB-Name:  ") + reader.DatabaseName
          << QStringLiteral("DB-Version:  ") + info.DatabaseVersion
          << QStringLiteral("Größe:  ") + FormatSize(info.ToolFileSize)
          << QStringLiteral("Gesichert von:  ") + ProgrammName(info.Programm)
          << QStringLiteral("Gesichert am:  ") + reader.ToolHeader.BackupDate
          << QStringLiteral("DB-Server:  ") + QLatin1String(server.Name) << QStringLiteral("ODS:  ") + ods;
}

qint64 TQORIbDb::GetMediaCapacity(const QString &Path, int MediaType)
{
    switch (MediaType) {
    case bmCD:
        return 681574400;
    case bmFloppy:
        return 1457664;
    case bmDVD:
        return 4700000000;
    default: {
        const QStorageInfo storage(Path);
        return storage.isValid() && storage.isReady() ? storage.bytesAvailable() : -1;
    }
    }
}

bool TQORIbDb::IsRemovableDrive(const QString &Path)
{
    return IsRemovableMedium(Path);
}
