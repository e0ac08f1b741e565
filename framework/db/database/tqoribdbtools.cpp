// TQORIbDb: the server's tools and services.

#include "framework/db/database/tqoribdb.h"

#include "framework/core/qorsysutils.h"
#include "framework/core/twaitcursor.h"
#include "framework/db/backup/backupsteps.h"
#include "framework/db/backup/tfirebirdbackupheader.h"
#include "framework/db/database/qoribtools.h"
#include "framework/db/database/servicetasks.h"
#include "framework/db/database/tembeddedmaintenance.h"
#include "framework/db/database/tqoribconfigservice.h"
#include "framework/db/database/tservertoolmaintenance.h"
#include "framework/messages/tqorprogressstatus.h"
#include "platform/ibx/ibdropdatabase.h"
#include "platform/ibx/tibbackupservice.h"
#include "platform/ibx/tibrestoreservice.h"
#include "platform/vcl/exception.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace {

const QString toolNotStarted = QStringLiteral("Das Datenrücksicherungsprogramm (gbak) konnte nicht gestartet werden.");

// Runs Work and tells whether it went through. With a Log a failure is added
// to it as "Error: " and its message; without one it is raised.
template <typename Work>
bool LoggingFailure(QStringList *log, Work work)
{
    try {
        work();
    } catch (const Exception &e) {
        // The bare throw passes on the original exception with its own type, so callers can still
        // tell derived classes apart.
        if (!log)
            throw;
        log->append(QStringLiteral("Error: ") + e.Message());
        return false;
    }
    return true;
}

} // namespace

// Makes a new object on each call, chosen by the connection's protocol. The object works on this
// connection by reference, so it must not outlive it.
std::unique_ptr<IDatabaseMaintenance> TQORIbDb::Maintenance()
{
    if (IsServerDatabase())
        return std::make_unique<TServerToolMaintenance>(*this);
    return std::make_unique<TEmbeddedMaintenance>(*this);
}

// RemoveLeftovers finds these files again by the prefix "IBBackup" and the suffixes ".tmp" and
// ".txt". A work file with another suffix would not be cleared there, so keep both places in step.
QString TQORIbDb::NewWorkFile(const QString &Suffix) const
{
    return CreateUniqueFile(FTempDir, QStringLiteral("IBBackup"), Suffix);
}

QStringList TQORIbDb::RemoveLeftovers() const
{
    QStringList removed;
    // Only a local database has its sibling files within reach of this process; the path of a
    // server database belongs to the server's machine.
    if (!IsServerDatabase() && !GetDatabasePath().isEmpty()) {
        // The path is made absolute first, so a relative database name still yields a folder to
        // search and a full prefix.
        const QFileInfo database(QFileInfo(GetDatabasePath()).absoluteFilePath());
        const QString prefix = TEmbeddedMaintenance::SiblingPrefix(database.filePath());
        const QString folder = database.absolutePath() + QLatin1Char('/');
        removed << RemoveLeftoverFiles(folder, prefix, QString()) << RemoveLeftoverFolders(folder, prefix);
    }
    if (!FTempDir.isEmpty()) {
        removed << RemoveLeftoverFiles(FTempDir, QStringLiteral("IBBackup"), QStringLiteral(".tmp"))
                << RemoveLeftoverFiles(FTempDir, QStringLiteral("IBBackup"), QStringLiteral(".txt"));
    }
    try {
        removed << RemoveLeftoverFiles(GetPrivateWorkDir(), QStringLiteral("qor"), QString());
    } catch (const Exception &) {
        // Without a private work folder there is nothing of it to clear.
    }
    return removed;
}

// Anything but the local protocol counts as a server, even a network connection to the same
// machine. Maintenance, RemoveLeftovers and ServiceRestore choose their way by this.
bool TQORIbDb::IsServerDatabase() const
{
    return GetProtocol() != ProtocolLocal;
}

// The first matching line wins; its name is compared trimmed and without regard to letter case.
// The value is everything after the first "=", so "password=a=b" gives "a=b", and it is not
// trimmed. A missing name gives an empty string.
QString TQORIbDb::ParamValue(const QString &name) const
{
    for (const QString &line : Params()) {
        if (line.section(QLatin1Char('='), 0, 0).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.section(QLatin1Char('='), 1);
    }
    return QString();
}

// A configured path wins, and serverType then plays no part. Otherwise the tool is searched for by
// server type; the flag false asks for gbak, true for gfix.
QString TQORIbDb::GetGbakPath(int serverType) const
{
    return FGbakPath.trimmed().isEmpty() ? FindServerTool(serverType, false) : FGbakPath.trimmed();
}

QString TQORIbDb::GetGfixPath(int serverType) const
{
    return FGfixPath.trimmed().isEmpty() ? FindServerTool(serverType, true) : FGfixPath.trimmed();
}

bool TQORIbDb::GbakBackup(const QString &FileName, QStringList *Log, int Step, TQORProgressStatus *Status)
{
    const TWaitCursor cursor;
    BackupSteps::StartItem(Status, Step, true, DatabaseName(), QStringLiteral("Datenbank sichern"));
    PrepareToolFile(FileName);
    bool ok = false;
    // The maintenance object is a temporary that lives until the end of this statement, which
    // covers the whole backup.
    const IDatabaseMaintenance::TOutcome outcome = Maintenance()->Backup(FileName, Log);
    if (outcome == IDatabaseMaintenance::TOutcome::NotStarted) {
        ReportError(toolNotStarted, Log, false);
    } else if (outcome != IDatabaseMaintenance::TOutcome::Done) {
        ReportError(QStringLiteral("Die Datenbank konnte nicht gesichert werden."), Log, false);
    } else if (BackupSteps::Cancelled(Status)) {
        // Cancelled while the engine worked: no test restore, no packing.
        ReportError(BackupSteps::PackCancelled(), Log, false);
    } else {
        // A finished run alone is not enough: the backup counts only when its file is there.
        ok = QFileInfo::exists(FileName);
        if (!ok)
            ReportError(QStringLiteral("Die Datei IBBackup.tmp konnte nicht geöffnet werden."), Log, false);
    }
    BackupSteps::FinishItem(Status, Step, ok);
    return ok;
}

// Passes the backup on to Sink while it is being written. It uses the embedded engine directly
// instead of asking Maintenance(), so it is for local databases. A failing engine or a cancel
// returns false; a failing sink raises an exception.
bool TQORIbDb::GbakBackupTo(const QString &FileName, QIODevice &Sink, QStringList *Log, int Step,
                            TQORProgressStatus *Status, const std::function<void()> &Whole)
{
    const TWaitCursor cursor;
    BackupSteps::StartItem(Status, Step, true, DatabaseName(), QStringLiteral("Datenbank sichern"));
    PrepareToolFile(FileName);
    // The engine is let finish even when the sink fails.
    QString refused;
    const auto outcome = TEmbeddedMaintenance(*this).BackupFollowed(
        FileName,
        [&](const QByteArray &piece) {
            // A short write counts as a failure too: 1000 bytes taken of a piece of 4096 sets
            // refused. Once it holds an error text, later pieces are skipped and the first error
            // is kept.
            if (refused.isEmpty() && Sink.write(piece) != piece.size())
                refused = Sink.errorString();
        },
        Log, Whole);
    // The cancel state is read once, so that the result and the message below cannot disagree.
    const bool cancelled = BackupSteps::Cancelled(Status);
    const bool ok = outcome == IDatabaseMaintenance::TOutcome::Done && refused.isEmpty() && !cancelled;
    if (outcome != IDatabaseMaintenance::TOutcome::Done)
        ReportError(QStringLiteral("Die Datenbank konnte nicht gesichert werden."), Log, false);
    else if (cancelled)
        ReportError(BackupSteps::PackCancelled(), Log, false);
    BackupSteps::FinishItem(Status, Step, ok);
    // The exception comes after FinishItem, so the progress item is already closed as failed when
    // it leaves the method.
    if (!refused.isEmpty())
        throw Exception(refused);
    return ok;
}

bool TQORIbDb::GbakRestore(const QString &FileName, TRestoreType RestoreType, int Step, TQORProgressStatus *Status,
                           const QString &ExtraOptions, bool Silent, bool Verify, QStringList *Log)
{
    const TWaitCursor cursor;
    std::optional<TRestoreStart> start =
        BeginRestore(FileName, RestoreType, Step, Status, ExtraOptions, Silent, Verify, Log);
    // BeginRestore has already reported the error and finished the item, so EndRestore must not
    // run as well.
    if (!start)
        return false;
    return EndRestore(start->Maintenance->Restore(FileName, start->Run, Log), Step, Status, Silent, Log);
}

// Opens the progress item, checks the backup and the options, and prepares the run. With a result
// the item stays open, and EndRestore has to close it with the outcome; without one everything is
// already reported and closed. The result also keeps the maintenance object alive for the restore
// itself.
std::optional<TQORIbDb::TRestoreStart> TQORIbDb::BeginRestore(const QString &FileName, TRestoreType RestoreType,
                                                              int Step, TQORProgressStatus *Status,
                                                              const QString &ExtraOptions, bool Silent, bool Verify,
                                                              QStringList *Log)
{
    if (Verify)
        BackupSteps::StartItem(Status, Step, false, QStringLiteral("Sicherung überprüfen"),
                               QStringLiteral("Sicherung überprüfen"));
    else
        BackupSteps::StartItem(Status, Step, true, DatabaseName(), QStringLiteral("Datenbank rücksichern"));

    TFirebirdBackupHeader header;
    // The header has to be read before its server type is asked for. Type 0 is treated like an
    // unreadable file, because the restore chooses its tool and repairs by this type.
    if (!header.ReadFromFile(FileName) || header.GetServerType() == 0) {
        ReportError(QStringLiteral("Die Firebird-Sicherung %1 ist nicht vorhanden,\rhat ein inkompatibles Format oder ist beschädigt.")
                        .arg(FileName),
                    Log, Silent);
        BackupSteps::FinishItem(Status, Step, false);
        return std::nullopt;
    }
    TRestoreStart start;
    start.Run.Rt8k = RestoreType == rt_8k;
    // Splits at each space and skips empty parts, so two spaces in a row do no harm. Quotes have
    // no meaning here, so an option's value cannot contain a space.
    start.Run.ExtraOptions = ExtraOptions.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    start.Run.Verify = Verify;
    start.Run.BackupServerType = header.GetServerType();
    // The pointer is copied into the lambda, so the status object must exist for as long as the
    // run may ask for a cancel.
    start.Run.Cancelled = [Status] { return BackupSteps::Cancelled(Status); };
    start.Maintenance = Maintenance();
    // The chosen maintenance decides which options it knows: the server tools accept all of them,
    // so a refusal can only come from the embedded one.
    const QString unknown = start.Maintenance->UnsupportedOption(start.Run.ExtraOptions);
    if (!unknown.isEmpty()) {
        ReportError(QStringLiteral("Die Option %1 wird bei der Rücksicherung nicht unterstützt.").arg(unknown), Log,
                    Silent);
        BackupSteps::FinishItem(Status, Step, false);
        return std::nullopt;
    }
    return start;
}

// Turns the outcome into a message and closes the item that BeginRestore opened. Only Done counts
// as success, and it adds no message.
bool TQORIbDb::EndRestore(IDatabaseMaintenance::TOutcome Outcome, int Step, TQORProgressStatus *Status, bool Silent,
                          QStringList *Log)
{
    switch (Outcome) {
    case IDatabaseMaintenance::TOutcome::NotStarted:
        ReportError(toolNotStarted, Log, Silent);
        break;
    case IDatabaseMaintenance::TOutcome::Failed:
        ReportError(QStringLiteral("Das Datenrücksicherungsprogramm (gbak) konnte die Daten nicht zurücksichern."), Log,
                    Silent);
        break;
    case IDatabaseMaintenance::TOutcome::Cancelled:
        ReportError(BackupSteps::UnpackCancelled(), Log, Silent);
        break;
    case IDatabaseMaintenance::TOutcome::Done:
        break;
    }
    const bool ok = Outcome == IDatabaseMaintenance::TOutcome::Done;
    BackupSteps::FinishItem(Status, Step, ok);
    return ok;
}

bool TQORIbDb::RunGfix(int Action)
{
    if (!ServerVersionAtLeast(3))
        return false;
    // Action is used as an index into the switch table of TServerToolMaintenance::SwitchMode,
    // which does not check it again. 0 shuts down fully, 1 to a single user, 2 brings the database
    // online normally and 3 for a single user.
    if (Action < 0 || Action > 3)
        return false;
    return Maintenance()->SwitchMode(Action);
}

// Shuts the database down fully and then reopens it for a single user, through the service or,
// when forced or on older servers, through gfix. The connection is open again on a normal return,
// even if it was closed at the call.
bool TQORIbDb::ShutdownForUpdate(bool Force)
{
    const bool wasBusy = FBusy;
    FBusy = true;
    // The earlier value is put back instead of false, so a caller that was already busy stays
    // busy, also after an exception.
    const auto restoreBusy = qScopeGuard([&] { FBusy = wasBusy; });

    bool result = false;
    try {
        if (ServerVersionAtLeast(5) && !Force) {
            // The own connection has to go first, or it would itself be in the way of the full
            // shutdown.
            Close();
            TqorIBConfigService service;
            ConfigureService(service);
            service.Attach();
            service.Shutdown(3, 0, 0);
            service.BringOnline(2);
            service.Detach();
            result = true;
        } else {
            result = RunGfix(0);
            // The second step follows only a successful shutdown; otherwise false is returned.
            if (result)
                result = RunGfix(3);
        }
    } catch (const Exception &) {
        // The connection is reopened before the error is passed on, so callers do not end up with
        // a closed database.
        if (!Connected())
            Open();
        throw;
    }
    if (!Connected())
        Open();
    return result;
}

// The gfix way reports a failure as false, the service way as an exception, so callers must handle
// both.
bool TQORIbDb::BringOnline(bool Force)
{
    if (!ServerVersionAtLeast(5) || Force)
        return RunGfix(2);
    ServiceTasks::WithConnectionAside(*this, [&] {
        TqorIBConfigService service;
        ConfigureService(service);
        service.Attach();
        // The service counts its modes differently from RunGfix: 0 here does the same job as
        // action 2 there.
        service.BringOnline(0);
        service.Detach();
    });
    return true;
}

bool TQORIbDb::ServiceBackup(const QString &FileName, QStringList *Log)
{
    const TWaitCursor cursor;
    return LoggingFailure(Log, [&] {
        TIBBackupService service;
        ConfigureService(service);
        ServiceTasks::Run(service, TIBBackupService::NoGarbageCollection, GetDatabasePath(), FileName, Log);
    });
}

bool TQORIbDb::ServiceRestore(const QString &FileName, QStringList *Log, bool Verify, bool Rt8k)
{
    const TWaitCursor cursor;
    // Removes the test database on every way out, after a failure too. The name must match the
    // restore target below: one is built from the connection's name, the other from the path on
    // the server, both with ".TDB".
    const auto dropTest = qScopeGuard([&] {
        if (Verify && IsServerDatabase())
            DropDatabaseFile(ChangeFileExt(DatabaseName(), QStringLiteral(".TDB")));
    });
    return LoggingFailure(Log, [&] {
        if (!IsServerDatabase()) {
            // A local database is never replaced by an unproven restore.
            TEmbeddedMaintenance(*this).RestoreProven(FileName, Rt8k, 0, Verify, Log);
            // This leaves only the lambda, so LoggingFailure goes on to return true.
            return;
        }
        // The file lies on the server, so its header cannot be read here;
        // the refresh wrote it just now with the running server.
        TIBRestoreService service;
        ConfigureService(service);
        service.SetPageSize(Rt8k ? 8192 : 0);
        ServiceTasks::Run(service, TIBRestoreService::Replace,
                       Verify ? ChangeFileExt(GetDatabasePath(), QStringLiteral(".TDB")) : GetDatabasePath(), FileName,
                       Log);
    });
}

// Failures are turned into false because scope guards call this method: an exception leaving a
// guard's destructor would end the program.
bool TQORIbDb::DropDatabaseFile(const QString &Name)
{
    try {
        IBDropDatabase(Name, Params());
        return true;
    } catch (const Exception &) {
        return false;
    }
}
