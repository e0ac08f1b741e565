// TQORIbDb: the server's tools and services.

#include "framework/core/twaitcursor.h"
#include "framework/db/database/tqoribdb.h"

#include "framework/db/database/qoribtools.h"
#include "framework/db/backup/backupsteps.h"
#include "framework/db/backup/tfirebirdbackupheader.h"
#include "framework/db/database/tqoribconfigservice.h"
#include "framework/db/database/tqoribrestoreservice.h"
#include "framework/core/qorsysutils.h"
#include "framework/messages/tqorprogressstatus.h"
#include "platform/ibx/ibdropdatabase.h"
#include "platform/ibx/tibbackupservice.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/ibx/tibvalidationservice.h"
#include "platform/vcl/exception.h"
#include "platform/win/winprocess.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <cstdio>

namespace {

const QString toolNotStarted = QStringLiteral("Das Datenrücksicherungsprogramm (gbak.exe) konnte nicht gestartet werden.");

void StartStep(TQORProgressStatus *status, int step, bool ellipsis, const QString &text, const QString &defaultText)
{
    if (!status)
        return;
    if (ellipsis)
        status->SetEllipsis(step, 1);
    status->SetDefaultText(step, defaultText);
    status->SetText(step, text);
    status->SetStyle(step, TQORProgressStatusItem::psMarquee);
}

enum class TToolRun { NotStarted, Ended, Killed };

// Runs a tool to its end. User and password reach only the child, through
// the variables the tools read; the own process's environment stays as it
// is (its engine reads FIREBIRD too, and other threads may read the
// environment at any time).
TToolRun RunTool(const QString &tool, const QStringList &arguments, const QString &user, const QString &password,
                 int &exitCode)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("FIREBIRD"), GetToolRoot(tool));
    env.insert(QStringLiteral("ISC_USER"), user);
    env.insert(QStringLiteral("ISC_PASSWORD"), password);
    std::unique_ptr<QProcess> process = WinProcess::Start(tool, arguments, &env);
    if (!process)
        return TToolRun::NotStarted;
    return WinProcess::WaitForExit(*process, exitCode) ? TToolRun::Ended : TToolRun::Killed;
}

void AppendFileLines(const QString &fileName, QStringList *log)
{
    if (!log)
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString text = QString::fromLocal8Bit(file.readAll());
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.endsWith(QLatin1Char('\r')) ? line.chopped(1) : line;
        if (!trimmed.isEmpty())
            log->append(trimmed);
    }
}

// Adds the lines of a failure's message to the log.
void AppendMessage(const Exception &e, QStringList *log)
{
    if (!log)
        return;
    for (const QString &line : e.Message().split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        if (!line.isEmpty())
            log->append(line);
    }
}

// Runs a started services task to its end, processing events meanwhile; its
// output lines go to VerboseLog when given.
void DrainService(TIBControlService &service, QStringList *verboseLog)
{
    while (!service.Eof()) {
        const QString line = service.GetNextLine();
        if (verboseLog && !service.Eof())
            verboseLog->append(line);
        QCoreApplication::processEvents();
    }
}

// Runs a configured backup or restore task between Database and File to its
// end; with Log its output lines go there.
template <typename Service>
void RunServiceTask(Service &service, quint32 options, const QString &database, const QString &file, QStringList *log)
{
    service.Attach();
    service.SetOptions(options);
    service.SetVerbose(log != nullptr);
    service.SetDatabaseName(database);
    service.SetBackupFile(file);
    service.ServiceStart();
    DrainService(service, log);
    service.Detach();
}

// Runs Work and tells whether it went through. With a Log a failure is added
// to it as "Error: " and its message; without one it is raised.
template <typename Work>
bool LoggingFailure(QStringList *log, Work work)
{
    try {
        work();
    } catch (const Exception &e) {
        if (!log)
            throw;
        log->append(QStringLiteral("Error: ") + e.Message());
        return false;
    }
    return true;
}

// A name beside Path that nothing uses: the same folder, Path's name, ".qor"
// and a random part. The name is reserved exclusively and given up again, as
// the engine creates the file itself and refuses an existing one.
QString SiblingPrefix(const QFileInfo &database)
{
    return database.fileName() + QStringLiteral(".qor");
}

QString SiblingName(const QString &path)
{
    const QFileInfo info(path);
    const QString name = CreateUniqueFile(info.absolutePath() + QLatin1Char('/'), SiblingPrefix(info), QString());
    if (name.isEmpty())
        throw Exception(QStringLiteral("Im Verzeichnis %1 kann keine Datei angelegt werden: %2")
                            .arg(info.absolutePath(), LastErrorText()));
    QFile::remove(name);
    return name;
}

// Whether a restore should repair the metadata texts of a backup: servers
// before 2.5 stored them as 8-bit text under the name of UNICODE_FSS. The
// repair reads every metadata text as ISO8859_1, so on a backup of a newer
// server it would garble every name and comment with a non-ASCII letter.
bool NeedsMetadataRepair(int backupServerType, int serverType)
{
    return serverType > 4 && backupServerType > 0 && backupServerType < 5;
}

// Connects again while the component is busy, so that no check or update
// runs in the middle of its own work.
void Reconnect(TQORIbDb &db)
{
    const bool wasBusy = db.Busy();
    db.SetBusy(true);
    const auto restore = qScopeGuard([&] { db.SetBusy(wasBusy); });
    db.Open();
}

// The engine of this process admits no second attachment to a database in
// single-user mode, not even that of its own services manager: the
// connection steps aside while Work switches the database, and comes back.
template <typename Work>
void WithConnectionAside(TQORIbDb &db, Work &&work)
{
    const bool wasConnected = db.Connected();
    if (wasConnected)
        db.Close();
    try {
        work();
    } catch (const Exception &) {
        if (wasConnected)
            Reconnect(db);
        throw;
    }
    if (wasConnected)
        Reconnect(db);
}

} // namespace

QString TQORIbDb::NewWorkFile(const QString &Suffix) const
{
    return CreateUniqueFile(FTempDir, QStringLiteral("IBBackup"), Suffix);
}

QStringList TQORIbDb::RemoveLeftovers() const
{
    QStringList removed;
    if (!IsServerDatabase() && !GetDatabasePath().isEmpty()) {
        const QFileInfo database(QFileInfo(GetDatabasePath()).absoluteFilePath());
        removed << RemoveLeftoverFiles(database.absolutePath() + QLatin1Char('/'), SiblingPrefix(database), QString());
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

bool TQORIbDb::IsServerDatabase() const
{
    return GetProtocol() != ProtocolLocal;
}

QString TQORIbDb::ParamValue(const QString &name) const
{
    for (const QString &line : Params()) {
        if (line.section(QLatin1Char('='), 0, 0).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.section(QLatin1Char('='), 1);
    }
    return QString();
}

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
    StartStep(Status, Step, true, DatabaseName(), QStringLiteral("Datenbank sichern"));
    const QString failed = QStringLiteral("Die Datenbank konnte nicht gesichert werden.");
    bool ok = false;
    if (QFileInfo::exists(FileName) || QFileInfo(FileName).isSymLink())
        QFile::remove(FileName);

    if (!IsServerDatabase()) {
        try {
            TIBBackupService service;
            ConfigureService(service);
            RunServiceTask(service, TIBBackupService::NoGarbageCollection, GetDatabasePath(), FileName, nullptr);
            ok = QFileInfo::exists(FileName);
            if (!ok)
                ReportError(QStringLiteral("Die Datei IBBackup.tmp konnte nicht geöffnet werden."), Log, false);
        } catch (const Exception &e) {
            AppendMessage(e, Log);
            ReportError(failed, Log, false);
        }
    } else {
        const QString tool = GetGbakPath(GetServerTypeByName(GetServerVersion()));
        // gbak creates its message file itself and refuses an existing one.
        const QString output = NewWorkFile(QStringLiteral(".txt"));
        QFile::remove(output);
        const QStringList arguments = {QStringLiteral("-BACKUP_DATABASE"), DatabaseName(), FileName,
                                       QStringLiteral("-VERIFY"), QStringLiteral("-y"), output};
        int exitCode = -1;
        const TToolRun run = RunTool(tool, arguments, ParamValue(QStringLiteral("user_name")),
                                     ParamValue(QStringLiteral("password")), exitCode);
        if (run == TToolRun::NotStarted) {
            ReportError(toolNotStarted, Log, false);
        } else if (run == TToolRun::Killed || exitCode != 0) {
            AppendFileLines(output, Log);
            ReportError(failed, Log, false);
        } else if (ScanGbakOutput(output, Log)) {
            ReportError(failed, Log, false);
        } else if (QFileInfo::exists(FileName)) {
            ok = true;
        } else {
            ReportError(QStringLiteral("Die Datei IBBackup.tmp konnte nicht geöffnet werden."), Log, false);
        }
        QFile::remove(output);
    }
    BackupSteps::FinishItem(Status, Step, ok);
    return ok;
}

void TQORIbDb::LocalRestore(const QString &FileName, bool Rt8k, quint32 Options, bool Verify, QStringList *VerboseLog)
{
    const QString path = QFileInfo(GetDatabasePath()).absoluteFilePath();
    const QString sibling = SiblingName(path);
    auto removeSibling = qScopeGuard([&] { QFile::remove(sibling); });

    TFirebirdBackupHeader header;
    header.ReadFromFile(FileName);
    std::unique_ptr<TIBRestoreService> service;
    if (NeedsMetadataRepair(header.GetServerType(), GetServerTypeByName(GetServerVersion())))
        service = std::make_unique<TqorIBRestoreService>();
    else
        service = std::make_unique<TIBRestoreService>();
    ConfigureService(*service);
    service->SetPageSize(Rt8k ? 8192 : 0);
    RunServiceTask(*service, TIBRestoreService::CreateNewDB | Options, sibling, FileName, VerboseLog);

    // Proven only when it opens with this connection's settings and its
    // structure checks out.
    {
        TIBDatabase probe;
        probe.SetDatabaseName(sibling);
        probe.SetParams(Params());
        probe.SetSQLDialect(SQLDialect());
        probe.Open();
        TIBTransaction transaction;
        transaction.SetDefaultDatabase(&probe);
        transaction.StartTransaction();
        TIBSQL query;
        query.SetDatabase(&probe);
        query.SetTransaction(&transaction);
        // The restore brings its database online as its very last step; one
        // that stopped early (a backup cut short) stays shut down.
        query.SetSQL(QStringLiteral("select MON$SHUTDOWN_MODE from MON$DATABASE"));
        query.ExecQuery();
        const int mode = query.Field(0).AsInteger();
        query.Close();
        transaction.Commit();
        probe.Close();
        if (mode != 0)
            throw Exception(QStringLiteral("Die Rücksicherung wurde nicht vollständig abgeschlossen."));
    }
    TIBValidationService validation;
    ConfigureService(validation);
    validation.SetDatabaseName(sibling);
    validation.Attach();
    validation.ServiceStart();
    DrainService(validation, nullptr);
    validation.Detach();

    if (Verify)
        return;
    if (std::rename(QFile::encodeName(sibling).constData(), QFile::encodeName(path).constData()) != 0)
        throw Exception(QStringLiteral("Die Datenbank %1 konnte nicht ersetzt werden: %2").arg(path, LastErrorText()));
    removeSibling.dismiss();
}

bool TQORIbDb::GbakRestore(const QString &FileName, TRestoreType RestoreType, int Step, TQORProgressStatus *Status,
                           const QString &ExtraOptions, bool Silent, bool Verify, QStringList *Log)
{
    const TWaitCursor cursor;
    if (Verify)
        StartStep(Status, Step, false, QStringLiteral("Sicherung überprüfen"), QStringLiteral("Sicherung überprüfen"));
    else
        StartStep(Status, Step, true, DatabaseName(), QStringLiteral("Datenbank rücksichern"));

    TFirebirdBackupHeader header;
    if (!header.ReadFromFile(FileName) || header.GetServerType() == 0) {
        ReportError(QStringLiteral("Die Firebird-Sicherung %1 ist nicht vorhanden,\rhat ein inkompatibles Format oder ist beschädigt.")
                        .arg(FileName),
                    Log, Silent);
        BackupSteps::FinishItem(Status, Step, false);
        return false;
    }
    const QString failed = QStringLiteral("Das Datenrücksicherungsprogramm (gbak.exe) konnte die Daten nicht zurücksichern.");
    const int serverType = GetServerTypeByName(GetServerVersion());
    const QStringList extra = ExtraOptions.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    bool ok = false;

    if (!IsServerDatabase()) {
        quint32 options = 0;
        QString unknown;
        for (const QString &option : extra) {
            if (option.compare(QLatin1String("-NO_VALIDITY"), Qt::CaseInsensitive) == 0)
                options |= TIBRestoreService::NoValidity;
            else
                unknown = option;
        }
        if (!unknown.isEmpty()) {
            ReportError(QStringLiteral("Die Option %1 wird bei der Rücksicherung nicht unterstützt.").arg(unknown), Log,
                        Silent);
        } else {
            try {
                LocalRestore(FileName, RestoreType == rt_8k, options, Verify, nullptr);
                ok = true;
            } catch (const Exception &e) {
                AppendMessage(e, Log);
                ReportError(failed, Log, Silent);
            }
        }
    } else {
        const QString tool = GetGbakPath(qMax(serverType, header.GetServerType()));
        const QString target = Verify ? ChangeFileExt(DatabaseName(), QStringLiteral(".TBK")) : DatabaseName();
        const QString output = NewWorkFile(QStringLiteral(".txt"));
        QFile::remove(output);
        QStringList arguments = {QStringLiteral("-REPLACE_DATABASE"), FileName, target};
        if (RestoreType == rt_8k)
            arguments << QStringLiteral("-PAGE_SIZE") << QStringLiteral("8192");
        arguments << QStringLiteral("-VERIFY") << QStringLiteral("-y") << output;
        if (GetToolVersion(tool) > 4 && NeedsMetadataRepair(header.GetServerType(), serverType))
            arguments << QStringLiteral("-FIX_FSS_METADATA") << QStringLiteral("ISO8859_1");
        arguments << extra;
        int exitCode = -1;
        const TToolRun run = RunTool(tool, arguments, ParamValue(QStringLiteral("user_name")),
                                     ParamValue(QStringLiteral("password")), exitCode);
        if (run == TToolRun::NotStarted) {
            ReportError(toolNotStarted, Log, Silent);
        } else if (run == TToolRun::Killed || exitCode != 0) {
            AppendFileLines(output, Log);
            ReportError(failed, Log, Silent);
        } else if (ScanGbakOutput(output, Log)) {
            ReportError(failed, Log, Silent);
        } else {
            ok = true;
        }
        QFile::remove(output);
        if (Verify)
            DropDatabaseFile(target);
    }
    BackupSteps::FinishItem(Status, Step, ok);
    return ok;
}

bool TQORIbDb::RunGfix(int Action)
{
    if (!ServerVersionAtLeast(3))
        return false;
    if (Action < 0 || Action > 3)
        return false;
    const bool shutdown = Action == 0 || Action == 1;

    if (!IsServerDatabase()) {
        if (shutdown && Connected())
            Close();
        try {
            WithConnectionAside(*this, [&] {
                TqorIBConfigService service;
                ConfigureService(service);
                service.Attach();
                switch (Action) {
                case 0: service.Shutdown(3, 0, 0); break;
                case 1: service.Shutdown(2, 0, 0); break;
                case 2: service.BringOnline(0); break;
                default: service.BringOnline(2); break;
                }
                service.Detach();
            });
            return true;
        } catch (const Exception &) {
            // The outcome is the answer: the caller decides what a refused
            // switch means.
            return false;
        }
    }

    const QString tool = GetGfixPath(GetServerTypeByName(GetServerVersion()));
    if (tool.isEmpty())
        return false;
    static const char *const switches[4][2] = {
        {"-shut", "full"}, {"-shut", "single"}, {"-online", "normal"}, {"-online", "single"}};
    QStringList arguments = {DatabaseName(), QLatin1String(switches[Action][0]), QLatin1String(switches[Action][1])};
    if (shutdown)
        arguments << QStringLiteral("-force") << QStringLiteral("0");
    if (shutdown && Connected())
        Close();
    int exitCode = -1;
    return RunTool(tool, arguments, ParamValue(QStringLiteral("user_name")), ParamValue(QStringLiteral("password")),
                   exitCode)
               == TToolRun::Ended
           && exitCode == 0;
}

bool TQORIbDb::ShutdownForUpdate(bool Force)
{
    const bool wasBusy = FBusy;
    FBusy = true;
    const auto restoreBusy = qScopeGuard([&] { FBusy = wasBusy; });

    bool result = false;
    try {
        if (ServerVersionAtLeast(5) && !Force) {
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
            if (result)
                result = RunGfix(3);
        }
    } catch (const Exception &) {
        if (!Connected())
            Open();
        throw;
    }
    if (!Connected())
        Open();
    return result;
}

bool TQORIbDb::BringOnline(bool Force)
{
    if (!ServerVersionAtLeast(5) || Force)
        return RunGfix(2);
    WithConnectionAside(*this, [&] {
        TqorIBConfigService service;
        ConfigureService(service);
        service.Attach();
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
        RunServiceTask(service, TIBBackupService::NoGarbageCollection, GetDatabasePath(), FileName, Log);
    });
}

bool TQORIbDb::ServiceRestore(const QString &FileName, QStringList *Log, bool Verify, bool Rt8k)
{
    const TWaitCursor cursor;
    const auto dropTest = qScopeGuard([&] {
        if (Verify && IsServerDatabase())
            DropDatabaseFile(ChangeFileExt(DatabaseName(), QStringLiteral(".TDB")));
    });
    return LoggingFailure(Log, [&] {
        if (!IsServerDatabase()) {
            // A local database is never replaced by an unproven restore.
            LocalRestore(FileName, Rt8k, 0, Verify, Log);
            return;
        }
        // The file lies on the server, so its header cannot be read here;
        // the refresh wrote it just now with the running server.
        TIBRestoreService service;
        ConfigureService(service);
        service.SetPageSize(Rt8k ? 8192 : 0);
        RunServiceTask(service, TIBRestoreService::Replace,
                       Verify ? ChangeFileExt(GetDatabasePath(), QStringLiteral(".TDB")) : GetDatabasePath(), FileName,
                       Log);
    });
}

bool TQORIbDb::DropDatabaseFile(const QString &Name)
{
    try {
        IBDropDatabase(Name, Params());
        return true;
    } catch (const Exception &) {
        return false;
    }
}
