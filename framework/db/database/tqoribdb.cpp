/*
 * Opens a database and makes it fit for the program before anyone works with it. DoConnect
 * compares the dialect, checks the database's number and, when asked to, runs UpdateDatabase,
 * which collects the pending updates and hands them to RunUpdates. Reads made during the connect
 * share one transaction that Reading picks while it is active; other statements pass through
 * InDefaultTransaction, which commits after each piece of work. FBusy marks a reopening in the
 * middle of a refresh, for which the checks and the update are skipped.
 */
#include "framework/core/twaitcursor.h"
#include "framework/db/database/tqoribdb.h"

#include "framework/db/database/eqordberror.h"
#include "framework/db/database/qoributils.h"
#include "framework/messages/dbrefusal.h"
#include "framework/db/database/tqoribdatabaseinfo.h"
#include "framework/core/qorsysutils.h"
#include "platform/ibx/eiberror.h"
#include "platform/ibx/tibconfigservice.h"
#include "platform/ibx/tibserverproperties.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/vcl/ansistring.h"
#include "platform/win/tsystemmedium.h"

#include "framework/db/schema/qorupdatescripts.h"
#include "framework/messages/qormsgdlgtlb.h"
#include "framework/core/qorformatsettings.h"
#include "framework/core/qormodalresult.h"
#include "framework/messages/tqorprogressstatus.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QScopeGuard>

// The index is the server type, so the order counts: ServerVersionAtLeast compares indexes, and
// entry 0 is also the answer when nothing matches. A new server belongs at the end, with a higher
// ODS.
const TServerType ServerTypes[ServerTypeCount] = {
    {"Unbekannt", 0.0, 0},
    {"InterBase 6", 10.0, 6},
    {"Firebird 1.5", 10.1, 6},
    {"Firebird 2.0", 11.0, 7},
    {"Firebird 2.1", 11.1, 8},
    {"Firebird 2.5", 11.2, 9},
    // the server this program runs on
    {"Firebird 3.0", 12.0, 10},
};

namespace {

TSQLReport CheckReport(bool shown)
{
    return shown ? TSQLReport::Shown : TSQLReport::Quiet;
}

} // namespace

int GetServerTypeByName(const QString &versionText)
{
    // Both sides are upper-cased, so case does not matter. A text containing "firebird 2.5" gives
    // 5; an empty text contains no name and gives 0.
    const QString text = Ansi::UpperCase(versionText);
    for (int i = 0; i < ServerTypeCount; ++i) {
        if (text.contains(Ansi::UpperCase(QLatin1String(ServerTypes[i].Name))))
            return i;
    }
    return 0;
}

TQORIbDb::TQORIbDb(QObject *owner)
    : TIBDatabase(owner), FUpdate(std::make_unique<TQORDBUpdate>()), FMedium(std::make_shared<TSystemMedium>())
{
    // Logs go to the private work folder until SetLogDir names another one.
    FTempDir = GetPrivateWorkDir();
    SetLogDir(FTempDir);
}

TQORIbDb::~TQORIbDb()
{
    // The information object refers to this connection: drop it first.
    FDatabaseInfo.reset();
}

void TQORIbDb::SetMedium(std::shared_ptr<const IStorageMedium> medium)
{
    // Null brings back the system medium, so a caller can undo its own choice without knowing the
    // default.
    FMedium = medium ? std::move(medium) : std::make_shared<TSystemMedium>();
}

void TQORIbDb::SetLogDir(const QString &dir)
{
    FLogDir = dir;
    // UpdateLogFileName appends the file name directly, so the separator must already be there. An
    // empty folder stays empty and gives a relative name.
    if (!FLogDir.isEmpty() && !FLogDir.endsWith(QLatin1Char('/')))
        FLogDir += QLatin1Char('/');
}

void TQORIbDb::Assign(const TIBDatabase &source)
{
    SetLoginPrompt(source.LoginPrompt());
    SetDatabaseName(source.DatabaseName());
    SetParams(source.Params());
    SetIdleTimer(source.IdleTimer());
    SetSQLDialect(source.SQLDialect());
    // A plain TIBDatabase has only the connection settings above. From another TQORIbDb the
    // framework settings follow, but not its registered updates, connection number or cached
    // server version, which belong to that object.
    const auto *other = qobject_cast<const TQORIbDb *>(&source);
    if (!other)
        return;
    FTempDir = other->FTempDir;
    FMedium = other->FMedium;
    SetLogDir(other->FLogDir);
    FGbakPath = other->FGbakPath;
    FDatabaseNumber = other->FDatabaseNumber;
    FUpdateOnConnect = other->FUpdateOnConnect;
    FLogBackupCount = other->FLogBackupCount;
    FCheckDBNameOnRestore = other->FCheckDBNameOnRestore;
    FCheckServerVersionOnRestore = other->FCheckServerVersionOnRestore;
    FExceptionByUpdateError = other->FExceptionByUpdateError;
    // The content is copied and the pointer is not shared, because each database owns its own
    // update object.
    FUpdate->Assign(*other->FUpdate);
    FDBRefreshByUpdate = other->FDBRefreshByUpdate;
    FProgramm = other->FProgramm;
}

void TQORIbDb::AssignTo(TIBDatabase &dest) const
{
    dest.SetLoginPrompt(LoginPrompt());
    dest.SetDatabaseName(DatabaseName());
    dest.SetParams(Params());
    dest.SetIdleTimer(IdleTimer());
    dest.SetSQLDialect(SQLDialect());
}

// The counter is shared by all databases of the process, so a reconnect gets a new number and two
// connections can be told apart by it.
void TQORIbDb::NumberConnection()
{
    static quint64 last = 0;
    FConnectionNumber = ++last;
}

void TQORIbDb::DoConnect()
{
    // Stays 0 until the connect has gone all the way through, so a refused connect never keeps the
    // number of the one before.
    FConnectionNumber = 0;
    if (!FBusy)
        CheckInactive();
    // Kept from before the connect, both to compare with what the database reports and to put back
    // when the two differ.
    const int requestedDialect = SQLDialect();
    TIBDatabase::DoConnect();
    // The name may lead to another server this time, so GetServerVersion has to ask again.
    FServerVersion.clear();

    const int databaseDialect = DBSQLDialect();
    if (databaseDialect != requestedDialect) {
        // Nothing may be written to a database of another dialect: close it
        // before anybody can act on the open connection.
        SetSQLDialect(requestedDialect);
        TIBDatabase::DoDisconnect();
        throw EQORDBDialectError(databaseDialect, requestedDialect);
    }
    // RefreshBeforeUpdate reopens the database from inside an update. Going on here would start
    // that update a second time within itself.
    if (FBusy) {
        NumberConnection();
        return;
    }
    // From here until the reads end, GeneratorExists and GetGeneratorValue use one common
    // transaction instead of starting and committing one each.
    BeginConnectReads();
    // Only a connect that failed gets here with the reads running: they are
    // let go, never committed, since the server may be gone with them.
    const auto dropReads = qScopeGuard([this] { DropConnectReads(); });
    // Number 0 switches the check off.
    if (FDatabaseNumber != 0) {
        try {
            CheckDatabaseNumber();
        } catch (const Exception &failure) {
            // A database whose kind could not be checked is not used: left
            // attached, the next Open would pass without any check.
            CloseFailedConnect(failure);
            throw;
        }
    }
    // The update writes, so it needs a default transaction that may; with a read-only one the
    // database is opened as it is.
    if (FUpdateOnConnect && DefaultTransaction() && !IsReadOnlyTransaction(*DefaultTransaction())) {
        try {
            UpdateDatabase(false);
        } catch (const Exception &failure) {
            // An update that failed on its own terms leaves the connection
            // open, as its errors have always done; one whose server went
            // leaves nothing that could still be used.
            if (DbRefusalOf(failure) == TDbRefusal::ConnectionLost)
                CloseFailedConnect(failure);
            throw;
        }
    }
    // Does nothing when RunUpdates has already ended the reads. The number comes last, as the sign
    // of a completed connect.
    EndConnectReads();
    NumberConnection();
}

// Lets the attachment go after a failed connect without raising anything, so that the caller can
// rethrow the first failure. The reads go first because they live on the attachment.
// CheckDatabaseNumber may have disconnected already, hence the test of Connected. A lost server
// cannot take part in an orderly disconnect, so that case is closed by force.
void TQORIbDb::CloseFailedConnect(const Exception &failure) noexcept
{
    DropConnectReads();
    if (!Connected())
        return;
    if (DbRefusalOf(failure) == TDbRefusal::ConnectionLost) {
        ForceClose();
        return;
    }
    try {
        TIBDatabase::DoDisconnect();
    } catch (const Exception &again) {
        // The failure of the check is the one to raise; the attachment is
        // let go all the same.
        qWarning("closing the connection after a failed check: %s", qUtf8Printable(again.Message()));
        ForceClose();
    }
}

// Ties a database to one kind through a generator. With FDatabaseNumber 3, a stored 2 closes the
// connection and raises EQORDBTypeError. A database without the generator is accepted and stamped
// with 3, or left unstamped when the default transaction is missing or read-only.
void TQORIbDb::CheckDatabaseNumber()
{
    const QString name = QStringLiteral("DATABASE_NUMBER");
    if (GeneratorExists(name)) {
        if (GetGeneratorValue(name) != qint64(FDatabaseNumber)) {
            TIBDatabase::DoDisconnect();
            throw EQORDBTypeError();
        }
        return;
    }
    if (!DefaultTransaction() || IsReadOnlyTransaction(*DefaultTransaction()))
        return;
    // Each of the two calls commits its own work, so the generator already exists for the server
    // when its value is set.
    CreateGenerator(name);
    SetGeneratorValue(name, FDatabaseNumber);
}

// Returns the slot that UnregisterUpdate expects, or -1 for null or an update registered before.
// Emptied slots are reused and never removed, so the indexes handed out earlier stay valid.
int TQORIbDb::RegisterUpdate(TQORDBUpdate *update)
{
    if (!update || FUpdates.contains(update))
        return -1;
    const int empty = FUpdates.indexOf(nullptr);
    if (empty >= 0) {
        FUpdates[empty] = update;
        return empty;
    }
    FUpdates.append(update);
    return FUpdates.size() - 1;
}

void TQORIbDb::UnregisterUpdate(int index)
{
    if (index < 0 || index >= FUpdates.size() || !FUpdates[index])
        return;
    TQORDBUpdate *update = FUpdates[index];
    // Emptied before the update is told, so a call back into this method for the same slot would
    // return at the check above.
    FUpdates[index] = nullptr;
    update->RemoveDatabase(update->IndexOfDatabase(this));
}

void TQORIbDb::ClearUpdates()
{
    // Unregistering only empties a slot, so the size stays put and the loop reaches every one.
    for (int i = 0; i < FUpdates.size(); ++i)
        UnregisterUpdate(i);
}

int TQORIbDb::IndexOfUpdate(const TQORDBUpdate *update) const
{
    // Null is answered here because searching for it would find an emptied slot.
    return update ? FUpdates.indexOf(const_cast<TQORDBUpdate *>(update)) : -1;
}

// Brings the registered updates and the own one to the program's versions. With repeatLast, an
// update that is already current runs its last step again. False means that a handler stopped the
// update, other users were in the way, or a failed refresh was ignored; having nothing to do
// counts as success.
bool TQORIbDb::UpdateDatabase(bool repeatLast)
{
    QList<TPendingUpdate> pending;
    bool progTooOld = false;
    // The version found, before a repeat of the last update lowers it.
    const auto addPendingUpdate = [&](TQORDBUpdate *update) {
        const qint64 found = update->GetCurrentVersion(*this);
        qint64 current = found;
        // The database was written by a newer program. This is only noted here, so that all
        // updates are looked at before it is reported once.
        if (update->DatabaseVersion() < current)
            progTooOld = true;
        // With program and database both at 12, current becomes 11 and the step from 11 to 12 runs
        // again. The caller still gets 12, so a repeat at version 1 is not mistaken for a new
        // database.
        if (repeatLast && current == update->DatabaseVersion())
            --current;
        if (current >= update->DatabaseVersion())
            return found;
        const TPendingUpdate entry{update, current, 0, 0};
        // A holder runs before the first pending one that depends on it.
        for (int i = 0; i < pending.size(); ++i) {
            if (pending[i].Update->DependentGenerators().contains(update->GeneratorVersionName(), Qt::CaseInsensitive)) {
                pending.insert(i, entry);
                return found;
            }
        }
        pending.append(entry);
        return found;
    };

    for (TQORDBUpdate *update : std::as_const(FUpdates)) {
        if (update)
            addPendingUpdate(update);
    }
    // The own version is read once: every read is a statement the fresh
    // attachment prepares.
    const bool newDatabase = addPendingUpdate(FUpdate.get()) == 0;

    if (progTooOld) {
        if (OnUpdateProgTooOldError)
            OnUpdateProgTooOldError(this);
        else if (FExceptionByUpdateError)
            throw EQORDBUpdateProgTooOldError();
    }

    bool stopUpdate = false;
    if (OnBeforeDBUpdate && !pending.isEmpty())
        OnBeforeDBUpdate(this, stopUpdate);

    // This connection is in the count itself, so only a number above 1 means company. The server
    // is asked last, and only when something is pending.
    if (!stopUpdate && Connected() && !pending.isEmpty() && GetUserCount() > 1) {
        if (OnUpdateManyUserError) {
            OnUpdateManyUserError(this);
            return false;
        }
        if (FExceptionByUpdateError)
            throw EQORDBUpdateManyUserError(DatabaseName());
    }

    // A new database is built in two runs so that OnAfterDBCreate can fill it in between. An
    // update going from 0 to 5 first runs to 1, the handler is called, and the second run goes
    // from 1 to 5.
    if (!stopUpdate && newDatabase && OnAfterDBCreate && !pending.isEmpty()) {
        QList<TPendingUpdate> first;
        for (const TPendingUpdate &entry : std::as_const(pending)) {
            if (entry.CurrentVersion == 0)
                first.append({entry.Update, 0, 0, 1});
        }
        if (!first.isEmpty()) {
            if (!RunUpdates(first))
                return false;
            // The stored version and the one in the list move together, so the second run begins
            // where the first ended.
            for (TPendingUpdate &entry : pending) {
                if (entry.CurrentVersion == 0) {
                    entry.Update->StoreVersion(*this, 1);
                    entry.CurrentVersion = 1;
                }
            }
        }
        OnAfterDBCreate(this, stopUpdate);
    }

    // The handlers above may have closed the connection or asked to stop, so both are tested again
    // before the scripts run.
    if (stopUpdate || !Connected() || pending.isEmpty())
        return !stopUpdate;

    QList<TPendingUpdate> second;
    for (const TPendingUpdate &entry : std::as_const(pending)) {
        // An update whose target is 1 was finished by the first run and drops out here.
        if (entry.CurrentVersion < entry.Update->DatabaseVersion())
            second.append({entry.Update, entry.CurrentVersion, entry.CurrentVersion, entry.Update->DatabaseVersion()});
    }
    if (!second.isEmpty()) {
        if (!RunUpdates(second))
            return false;
        // Versions are stored here only after the whole list has run; an exception from RunUpdates
        // passes this loop by.
        for (const TPendingUpdate &entry : std::as_const(second))
            entry.Update->StoreVersion(*this, entry.To);
    }
    if (OnAfterDBUpdate)
        OnAfterDBUpdate(this);
    return true;
}

// Runs the scripts of the list in order, each from its From to its To. False means only that the
// refresh failed and the user chose to ignore it; failing scripts raise.
bool TQORIbDb::RunUpdates(const QList<TPendingUpdate> &list)
{
    // From now on Reading falls back to the default transaction, which also sees what the scripts
    // commit.
    EndConnectReads();
    const TWaitCursor cursor;

    QStringList log;
    qsizetype lines = 0;
    // The progress bar covers all lines of the three scripts of every entry, so it runs through
    // once for the whole list.
    for (const TPendingUpdate &entry : list)
        lines += entry.Update->ProcScript().size() + entry.Update->SqlScript().size() + entry.Update->UpdateScript().size();
    TQORProgressStatus progress;
    progress.SetCaption(QStringLiteral("Datenbankaktualisierung"));
    progress.SetShowCancel(false);
    progress.SetInfo(QStringLiteral("Warten Sie bitte einen Moment ..."));
    progress.SetCount(1);
    if (!RefreshBeforeUpdate(log))
        return false;
    progress.SetEllipsis(0, 1);
    progress.SetText(0, ShownName());
    progress.SetMax(0, int(lines));
    progress.SetPosition(0, 0);
    progress.Show();
    QCoreApplication::processEvents();

    qsizetype logged = 0;
    for (const TPendingUpdate &entry : list) {
        // A rule is drawn only if something was logged since the last pass. After five lines from
        // the first entry it becomes line six; if the second entry logs nothing, the third adds no
        // further rule.
        if (log.size() > logged)
            log << QString(80, QLatin1Char('-'));
        logged = log.size();
        if (FShutDownBeforeUpdate) {
            // The scripts run alone on the database; it comes back online
            // whatever they do.
            ShutdownForUpdate(false);
            try {
                ExecuteUpdateScripts(*entry.Update, *this, &progress, entry.To, entry.From, log);
            } catch (const Exception &) {
                // The scripts' failure is the one to report; coming back
                // online is still tried, and its own failure would only
                // hide the first.
                try {
                    BringOnline(false);
                } catch (const Exception &) {
                }
                throw;
            }
            // Outside the try block, so that a failure to come back online is raised when the
            // scripts themselves succeeded.
            BringOnline(false);
        } else {
            ExecuteUpdateScripts(*entry.Update, *this, &progress, entry.To, entry.From, log);
        }
    }
    progress.Hide();
    QCoreApplication::processEvents();
    WriteUpdateLog(log);
    return true;
}

// Rebuilds a database whose on-disk structure is older than the server's. Server 12.0 and database
// 11.2 differ by 0.8 and lead to a refresh; equal values do not. An unknown server has 0.0 in the
// table, which makes the difference negative, so nothing is refreshed.
bool TQORIbDb::RefreshBeforeUpdate(QStringList &log)
{
    if (!FDBRefreshByUpdate)
        return true;
    const int serverType = GetServerTypeByName(GetServerVersion());
    TqorIBDatabaseInfo *info = GetDatabaseInfo();
    const double ods = info->ODSMajorVersion() + info->ODSMinorVersion() / 10.0;
    if (ServerTypes[serverType].ODS - ods <= 0.01)
        return true;
    const bool rt8k = info->PageSize() == 8192;
    const bool wasBusy = FBusy;
    // Holds until this method returns, and therefore covers both calls of Open below. The old
    // value is put back even when an exception leaves the method.
    FBusy = true;
    const auto restoreBusy = qScopeGuard([&] { FBusy = wasBusy; });
    if (!RefreshDatabase(rt8k, &log, true)) {
        WriteUpdateLog(log);
        const EQORDBRefreshError error;
        // Only with FSupport set is there a choice. Ignoring opens the database again and gives up
        // the update; otherwise the error ends it.
        if (!FSupport || AskIgnoreRefreshError(error.Message()) != mrIgnore)
            throw error;
        Open();
        return false;
    }
    Open();
    return true;
}

int TQORIbDb::AskIgnoreRefreshError(const QString &message)
{
    std::unique_ptr<IQORMsgDlg> dlg = MsgDlgFactory();
    dlg->SetCaption(QGuiApplication::applicationDisplayName());
    dlg->SetText(message);
    dlg->SetIcon(IQORMsgDlg::miError);
    dlg->SetCommonButtons(IQORMsgDlg::cbOK);
    dlg->CustomButtons() << QStringLiteral("Ignorieren");
    // The only custom button is the one for ignoring. Any other way of closing the dialog counts
    // as OK, which the caller treats as a refusal to ignore.
    return dlg->Execute() == mrCustom ? mrIgnore : mrOk;
}

// Number 3 with the folder "logs/" gives "logs/DB-Mandant." followed by the database's file name
// and ".log"; number 7 starts with "DB-Unbekannt(7)". FBuildName, when set, replaces the path of
// the connection.
QString TQORIbDb::UpdateLogFileName() const
{
    static const char *const kinds[] = {"DB-Unbekannt", "DB-Programm", "DB-Global", "DB-Mandant", "DB-Archiv"};
    const QString kind = FDatabaseNumber >= 0 && FDatabaseNumber <= 4
                             ? QLatin1String(kinds[FDatabaseNumber])
                             : QStringLiteral("DB-Unbekannt(%1)").arg(FDatabaseNumber);
    return FLogDir + kind + QLatin1Char('.') + ExtractDatabaseFileName(FBuildName.isEmpty() ? GetDatabasePath() : FBuildName)
           + QStringLiteral(".log");
}

void TQORIbDb::WriteLogHeader(QStringList &log)
{
    QStringList header;
    header << QStringLiteral("Datenbank: ") + ShownName() << QStringLiteral("Server: ") + GetServerVersion();
    const QFileInfo program(QCoreApplication::applicationFilePath());
    if (program.exists()) {
        const TFormatSettings &format = FormatSettings();
        header << program.absoluteFilePath() + QStringLiteral(", Version: ") + GetAppVersion(4) + QStringLiteral(" von ")
                      + program.lastModified().toString(format.ShortDateFormat + QStringLiteral(" hh:mm:ss"));
    }
    // Eleven is the length of "Datenbank: ", so the rule is as long as the first header line.
    header << QString(ShownName().size() + 11, QLatin1Char('-'));
    log = header + log;
}

void TQORIbDb::WriteUpdateLog(const QStringList &log)
{
    if (log.isEmpty())
        return;
    try {
        // The header goes into a copy, so the caller's log stays as it was.
        QStringList text = log;
        WriteLogHeader(text);
        const QString fileName = UpdateLogFileName();
        // Older logs are moved on before the new file takes the name.
        if (FLogBackupCount > 0)
            RotateFile(fileName, FLogBackupCount);
        // QSaveFile writes beside the target and replaces it at commit, so an interrupted write
        // leaves no half log under the final name.
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly))
            return;
        // Characters the code page lacks (in a server message) become "?".
        bool complete = false;
        file.write(Ansi::TryEncode(text.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), &complete));
        file.commit();
    } catch (const Exception &) {
        // The log only helps the support; the update itself went through.
    }
}

// Runs work with a statement on the default transaction and commits afterwards. A transaction that
// the caller had already started is used and committed too, together with whatever else was done
// in it. An exception from work skips the commit.
template <typename Work>
auto TQORIbDb::InDefaultTransaction(Work &&work)
{
    TIBTransaction *transaction = DefaultTransaction();
    if (!transaction)
        throw EIBClientError(QStringLiteral("Der Datenbank ist keine Standardtransaktion zugeordnet."));
    if (!transaction->InTransaction())
        transaction->StartTransaction();
    TIBSQL sql;
    sql.SetDatabase(this);
    sql.SetTransaction(transaction);
    // A void result cannot be kept in a variable, hence the two branches. A value is fetched
    // before the commit, while the statement can still deliver it.
    if constexpr (std::is_void_v<decltype(work(sql))>) {
        work(sql);
        transaction->Commit();
    } else {
        auto result = work(sql);
        transaction->Commit();
        return result;
    }
}

// For work that only reads. Outside a connect it behaves exactly like InDefaultTransaction.
template <typename Work>
auto TQORIbDb::Reading(Work &&work)
{
    // Without a default transaction the read fails as it always did.
    if (!FConnectReads || !FConnectReads->InTransaction() || !DefaultTransaction())
        return InDefaultTransaction(std::forward<Work>(work));
    // No commit here: the transaction has to stay open for the next read of the same connect.
    TIBSQL sql;
    sql.SetDatabase(this);
    sql.SetTransaction(FConnectReads.get());
    return work(sql);
}

// The transaction object is made at the first connect and used again by later ones. It needs the
// open attachment, so DoConnect calls this after the dialect check.
void TQORIbDb::BeginConnectReads()
{
    if (!FConnectReads) {
        FConnectReads = std::make_unique<TIBTransaction>();
        FConnectReads->SetDefaultDatabase(this);
        SetReadTransactionParams(*FConnectReads);
    }
    FConnectReads->StartTransaction();
}

void TQORIbDb::EndConnectReads()
{
    // A failed check may have closed the connection, and its transaction with it.
    if (FConnectReads && FConnectReads->InTransaction())
        FConnectReads->Commit();
}

// Must not throw, since it runs in DoConnect's scope guard while another exception may be on its
// way.
void TQORIbDb::DropConnectReads() noexcept
{
    // Nothing was written in them: rolled back or dropped with a lost
    // attachment, they lose nothing.
    if (FConnectReads && FConnectReads->InTransaction())
        FConnectReads->Abandon();
}

bool TQORIbDb::GeneratorExists(const QString &name)
{
    return Reading([&](TIBSQL &sql) { return ::GeneratorExists(sql, name, CheckReport(FReportFailedChecks)); });
}

void TQORIbDb::CreateGenerator(const QString &name)
{
    InDefaultTransaction([&](TIBSQL &sql) { ::CreateGenerator(sql, name, CheckReport(FReportFailedChecks)); });
}

qint64 TQORIbDb::GetGeneratorValue(const QString &name)
{
    return Reading([&](TIBSQL &sql) {
        // A step of 0 returns the value without changing it, and RDB$DATABASE has exactly one row.
        // The name stands unquoted, so the server reads it in upper case.
        sql.SetSQL(QStringLiteral("SELECT GEN_ID(") + name + QStringLiteral(", 0) FROM RDB$DATABASE"));
        sql.ExecQuery();
        const qint64 value = sql.Field(0).AsInt64();
        sql.Close();
        return value;
    });
}

// Writes, and so goes to the default transaction even during a connect.
void TQORIbDb::SetGeneratorValue(const QString &name, qint64 value)
{
    InDefaultTransaction([&](TIBSQL &sql) { ::SetGenerator(sql, name, value, CheckReport(FReportFailedChecks)); });
}

// Created at the first request and owned by this object; callers must not delete it or keep it
// longer than the database.
TqorIBDatabaseInfo *TQORIbDb::GetDatabaseInfo()
{
    if (!FDatabaseInfo) {
        FDatabaseInfo = std::make_unique<TqorIBDatabaseInfo>();
        FDatabaseInfo->SetDatabase(this);
    }
    return FDatabaseInfo.get();
}

// The answer is kept until the next connect. An empty string means unknown, which
// GetServerTypeByName turns into type 0.
QString TQORIbDb::GetServerVersion()
{
    if (!FServerVersion.isEmpty())
        return FServerVersion;
    const TWaitCursor cursor;
    try {
        TIBServerProperties service;
        ConfigureService(service);
        service.Attach();
        service.FetchVersionInfo();
        FServerVersion = service.VersionInfo().ServerVersion;
        service.Detach();
    } catch (const Exception &) {
        // An unreachable services manager means "unknown server"; the next
        // call asks again.
        FServerVersion.clear();
    }
    return FServerVersion;
}

bool TQORIbDb::ServerVersionAtLeast(int serverType)
{
    // An unknown server counts as older than every real one: type 0 fails any question from 1
    // upwards, while Firebird 2.5, type 5, passes for 3.
    return GetServerTypeByName(GetServerVersion()) >= serverType;
}

int TQORIbDb::GetUserCount()
{
    return int(GetDatabaseInfo()->UserNames().size());
}

namespace {

struct TNameParts
{
    quint8 Protocol = 0;
    QString Server;
    QString Path;
};

TNameParts SplitName(const QString &databaseName)
{
    TNameParts parts;
    SplitConnectionString(databaseName, parts.Protocol, parts.Server, parts.Path);
    return parts;
}

} // namespace

QString TQORIbDb::GetServerName() const
{
    const TNameParts parts = SplitName(DatabaseName());
    // The local protocol is given a fixed name instead of the server part of the connection
    // string.
    return parts.Protocol == ProtocolLocal ? QStringLiteral("LocalHost") : parts.Server;
}

int TQORIbDb::GetProtocol() const
{
    return SplitName(DatabaseName()).Protocol;
}

QString TQORIbDb::GetDatabasePath() const
{
    return SplitName(DatabaseName()).Path.left(255);
}

// Points a service at this database's server with the same login. Earlier parameters are dropped,
// and only the user name and password lines are taken over, since the rest describes a database
// attachment. The prompt is off, so these lines must suffice for the login.
void TQORIbDb::ConfigureService(TIBCustomService &service) const
{
    service.SetLoginPrompt(false);
    service.Params().clear();
    for (const QString &line : Params()) {
        // The key is compared without case or outer blanks, so "Password =x" matches, but the line
        // is passed on unchanged.
        const QString key = line.section(QLatin1Char('='), 0, 0).trimmed().toLower();
        if (key == QLatin1String("user_name") || key == QLatin1String("password"))
            service.Params() << line;
    }
    service.SetServerName(GetServerName());
    service.SetProtocol(GetProtocol());
    // Only the path is given, because the server and protocol were set separately above.
    if (auto *config = qobject_cast<TIBConfigService *>(&service))
        config->SetDatabaseName(GetDatabasePath());
}
