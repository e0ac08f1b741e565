// The program's backup file: packing, unpacking and the information lines.

#include "framework/db/database/tqoribdb.h"

#include "framework/core/qorformatsettings.h"
#include "framework/core/twaitcursor.h"
#include "framework/db/backup/backupsteps.h"
#include "framework/db/backup/qoribbackupfile.h"
#include "framework/db/backup/tbackupreader.h"
#include "framework/db/backup/tbackupwriter.h"
#include "framework/db/database/qoribtools.h"
#include "framework/messages/qormsgdlg.h"
#include "framework/messages/qormsgdlgtlb.h"
#include "framework/messages/tqorprogressstatus.h"
#include "platform/win/istoragemedium.h"

#include <QScopeGuard>

#include <algorithm>

using namespace BackupSteps;

namespace {

// What a backup stores of the connection that writes it.
TBackupInfoHeader BackupInfo(const TQORIbDb &db)
{
    // UnpackBackup compares both values with the restoring connection: a different database number
    // is refused, a different program only needs a confirmation.
    TBackupInfoHeader info;
    info.DatabaseNumber = db.DatabaseNumber();
    info.Programm = db.Programm();
    return info;
}

// The lambdas keep a reference to the connection, so the writer must not outlive it. Both pack
// methods use the returned writer as a temporary within one statement.
TBackupWriter BackupWriter(TQORIbDb &db, int mediaType, int step, TQORProgressStatus *status, QStringList *log)
{
    TBackupWriter writer([&db, mediaType](const QString &folder) { return db.GetMediaCapacity(folder, mediaType); },
                         [&db](const QString &folder) { return db.IsRemovableDrive(folder); }, step, status, log);
    writer.SetThreads(db.CompressionThreads());
    return writer;
}

} // namespace

bool TQORIbDb::PackBackup(const QString &ToolFile, const QString &FileName, int Step, TQORProgressStatus *Status,
                          int CompressionLevel, QStringList *Log, const QString &Password, int MediaType)
{
    return BackupWriter(*this, MediaType, Step, Status, Log)
        .Write(ToolFile, FileName, BackupInfo(*this), CompressionLevel, Password);
}

// Writes a backup from data that Source produces on the fly, so no tool file has to exist first.
// Source gets only the sink; the second argument that the writer offers its callback is dropped.
// The medium is fixed to bmAutomatic, so none of the fixed disc sizes in GetMediaCapacity applies.
bool TQORIbDb::PackBackupStream(const std::function<bool(QIODevice &sink)> &Source, const QString &FileName,
                                int Step, TQORProgressStatus *Status, int CompressionLevel, QStringList *Log,
                                const QString &Password, qint64 ExpectedSize, bool &OneVolume)
{
    return BackupWriter(*this, bmAutomatic, Step, Status, Log)
        .WriteStream([&](QIODevice &sink, const QFileDevice &) { return Source(sink); }, FileName,
                     BackupInfo(*this), CompressionLevel, Password, ExpectedSize, OneVolume);
}

// Checks run from hard to soft: the file must open, the password match and the database number
// agree; then differences in name, server version and program may be confirmed. The tool file is
// extracted after the last check, so a refusal at any point leaves before ExtractToolFile is
// called.
bool TQORIbDb::UnpackBackup(const QString &FileName, const QString &ToolFile, int Step, TQORProgressStatus *Status,
                            bool Silent, QStringList *Log, const QString &Password)
{
    const TWaitCursor cursor;
    bool success = false;
    int item = Step;
    // The guard holds item and success by reference and so reports the values they have on return.
    // With Step 4, a file that does not open finishes item 4 as failed, while a refused password
    // finishes item 5. It is declared before the reader and therefore runs after the reader is
    // destroyed.
    const auto finish = qScopeGuard([&] { FinishItem(Status, item, success); });

    TBackupReader reader(FileName, Step, Status, Silent, Log, nullptr);
    if (!reader.Open())
        return false;
    item = Step + 1;
    const TBackupInfoHeader &info = reader.Info;

    if (reader.Protected()) {
        QString password = Password;
        // The first prompt has no delay. After wrong entries the waits are 5, 10, 20 and so on up
        // to 81920, and from then on 86400.
        int countDown = 0;
        // The password passed in is tried first, so the dialog appears only when that one does not
        // match.
        while (!reader.PasswordMatches(password)) {
            // The rejected password is cleared so that the dialog does not start with it.
            password.clear();
            if (!InputDlg(QStringLiteral("Passwort für Datensicherung"), QStringLiteral("Passwort eingeben"), password,
                          countDown, QLatin1Char('*'), 250, IQORMsgDlg::miNone, 0)) {
                ReportError(UnpackCancelled(), Log, Silent);
                return false;
            }
            // Each wrong entry makes the next one wait twice as long, up to a day.
            countDown = countDown == 0 ? 5 : std::min(countDown * 2, 86400);
        }
    }

    // No question is asked here: a backup of another kind of database is refused outright.
    if (info.DatabaseNumber != DatabaseNumber()) {
        ReportError(QStringLiteral("Diese Datensicherung kann nicht in die ausgewählte Datenbank zurückgesichert "
                                   "werden (%1 in %2).")
                        .arg(DatabaseKindName(info.DatabaseNumber), DatabaseKindName(DatabaseNumber())),
                    Log, Silent);
        return false;
    }

    // Any answer other than Yes counts as a cancel. The cancel is reported here, so the callers
    // only have to return false.
    const auto confirmed = [&](const QString &question) {
        if (MessageBox(question, IQORMsgDlg::miQuestion, IQORMsgDlg::cbYes | IQORMsgDlg::cbNo) == mrYes)
            return true;
        ReportError(UnpackCancelled(), Log, Silent);
        return false;
    };
    // The order of the conditions matters: the question is the last operand and is asked only when
    // the check is switched on and the names differ. The names are compared with regard to letter
    // case.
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
        // Only a running server with a lower type than the backup's leads to the question. Running
        // type 3 with a backup of type 5 asks; running type 5 with a backup of type 3 goes on
        // silently.
        if (GetServerTypeByName(serverVersion) < reader.ServerType
            && !confirmed(QStringLiteral("Die Datenbankserverversion mit der die Datensicherung erstellt wurde, stimmt "
                                         "nicht mit der aktuell verwendeten Datenbankserverversion überein.\r\r"
                                         "Ursprüngliche Datenbankserverversion: %1\r"
                                         "Aktuelle Datenbankserverversion: %2\r\r"
                                         "Möchten Sie die Datenrücksicherung wirklich durchführen?")
                              .arg(QLatin1String(ServerTypes[reader.ServerType].Name), serverVersion)))
            return false;
    }
    // ProgrammNone on either side means there is nothing to compare, so the question is skipped.
    if (info.Programm != ProgrammNone && Programm() != ProgrammNone && info.Programm != Programm()
        && !confirmed(QStringLiteral("Das Programm mit dem die Datensicherung erstellt wurde, stimmt nicht mit dem "
                                     "aktuell verwendeten Programm überein.\r\r"
                                     "Die Datensicherung wurde mit dem Programm \"%1\" erstellt.\r\r"
                                     "Möchten Sie die Datenrücksicherung wirklich durchführen?")
                          .arg(ProgrammName(info.Programm))))
        return false;

    // The dialogs above may have stayed open for a while, so a cancel is looked for once more
    // before the tool file is written.
    if (Cancelled(Status)) {
        ReportError(UnpackCancelled(), Log, Silent);
        return false;
    }
    if (!reader.ExtractToolFile(ToolFile))
        return false;
    // This is the only place that sets success, so every earlier return makes the guard report a
    // failed item.
    success = true;
    return true;
}

void TQORIbDb::GetBackupFileInfo(const QString &FileName, QStringList &Lines, int Step, TQORProgressStatus *Status)
{
    const TWaitCursor cursor;
    Lines.clear();
    // The reader gets the same list, so the lines below follow whatever it has put there. That is
    // why the list is cleared before the reader is made.
    TBackupReader reader(FileName, Step, Status, false, nullptr, &Lines);
    const bool read = reader.Open();
    // The item is finished before the early return, so it is closed for an unreadable file too.
    FinishItem(Status, Step, read);
    if (!read)
        return;
    const TBackupInfoHeader &info = reader.Info;
    const TServerType &server = ServerTypes[reader.ServerType];
    // The format 'g' drops trailing zeros: 12.0 becomes "12" and 11.2 stays "11.2". The point is
    // then replaced by the program's decimal separator, giving "11,2" where that is a comma.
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

// Returns bytes. CD, floppy and DVD have fixed sizes whatever the path; any other type is measured
// as free space at Path, with -1 when that cannot be found out. The DVD size does not fit into 32
// bits, so the result has to stay a qint64.
qint64 TQORIbDb::GetMediaCapacity(const QString &Path, int MediaType)
{
    switch (MediaType) {
    case bmCD:
        return 681574400;
    case bmFloppy:
        return 1457664;
    case bmDVD:
        return 4700000000;
    default:
        return FMedium->FreeSpace(Path).value_or(-1);
    }
}

bool TQORIbDb::IsRemovableDrive(const QString &Path)
{
    return FMedium->IsRemovable(Path);
}
