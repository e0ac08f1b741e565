#include "app/start/tdmdaten.h"

#include "framework/db/database/qoributils.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/messages/dbrefusal.h"
#include "framework/messages/iqormsgdlg.h"
#include "framework/core/qorcrypt.h"
#include "framework/core/qorfolders.h"
#include "framework/messages/qormsgdlg.h"
#include "framework/messages/qormsgdlgtlb.h"
#include "framework/core/qorsysutils.h"
#include "framework/core/tprogramconfig.h"
#include "framework/db/database/tembeddedmaintenance.h"
#include "framework/db/database/tqoribconfigservice.h"
#include "framework/db/settings/tibvaluelist.h"
#include "platform/ibx/tibdatabase.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/vcl/eabort.h"
#include "platform/vcl/exception.h"
#include "platform/vcl/tinifile.h"
#include "platform/win/durablefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTimer>


TdmDaten *dmDaten = nullptr;

namespace {

const QString SectionDatabase = QStringLiteral("Database");

// "Datenbank konnte nicht gefunden werden!" with what the server said.
void ShowNotFound(const QString &details)
{
    std::unique_ptr<IQORMsgDlg> dlg = MsgDlgFactory();
    dlg->SetCaption(QStringLiteral("Informationen"));
    dlg->SetText(QStringLiteral("Datenbank konnte nicht gefunden werden!"));
    dlg->SetIcon(4);
    if (!details.isEmpty()) {
        dlg->SetDetails(details);
        dlg->SetNonNativeDialog(1);
    }
    dlg->Execute();
}

// A script the program carries, line by line.
QStringList ScriptLines(const QString &resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Das Datenbankskript %1 fehlt im Programm.").arg(resource));
    QString text = QString::fromUtf8(file.readAll());
    text.remove(QLatin1Char('\r'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

// Why a local database name must not be opened, or empty when it may: a
// relative path would depend on the folder the program was started in, and
// a link to a missing file would let the creation write where the link
// points.
QString RefusedLocalName(const QString &name)
{
    const QFileInfo info(name);
    if (info.isRelative())
        return QStringLiteral("Der Datenbankname \"%1\" ist kein vollständiger Pfad.").arg(name);
    if (info.isSymLink() && !info.exists())
        return QStringLiteral("Die Datenbankdatei \"%1\" ist eine Verknüpfung auf die fehlende Datei \"%2\".")
            .arg(name, info.symLinkTarget());
    return QString();
}

// Forced writes of the closed local database of Db.
void SetForcedWrites(const TQORIbDb &db, bool sync)
{
    TqorIBConfigService service;
    db.ConfigureService(service);
    service.Attach();
    service.SetForcedWrites(sync);
    service.Detach();
}

// Brings what the system still holds of a file or folder to the disk.
void SyncToDisk(const QString &path, int (*sync)(const QString &))
{
    if (const int error = sync(path))
        throw Exception(QStringLiteral("Die Datei %1 konnte nicht auf den Datenträger geschrieben werden: %2")
                            .arg(path, SysErrorText(error)));
}

// Gives the built database its name; never over a file that is there.
void MoveIntoPlace(const QString &built, const QString &databaseName)
{
    if (const int error = RenameNoReplace(built, databaseName))
        throw Exception(QStringLiteral("Die neue Datenbank konnte nicht als %1 abgelegt werden: %2")
                            .arg(databaseName, SysErrorText(error)));
    SyncToDisk(QFileInfo(databaseName).absolutePath(), SyncFolderToDisk);
}

} // namespace

TdmDaten::TdmDaten(QObject *owner)
    : QObject(owner)
{
    dbMandant = new TQORIbDb(this);
    ibtrWrite = new TIBTransaction(this);
    ibtrRead = new TIBTransaction(this);

    ibtrWrite->SetDefaultDatabase(dbMandant);
    SetWriteTransactionParams(*ibtrWrite);
    ibtrRead->SetDefaultDatabase(dbMandant);
    SetReadTransactionParams(*ibtrRead);

    dbMandant->SetDefaultTransaction(ibtrWrite);
    dbMandant->SetAllowStreamedConnected(true);
    dbMandant->SetDatabaseNumber(3);
    // Every failed open is told here, once: at the start with what the
    // server said, in a renewal as the lost connection.
    dbMandant->SetReportFailedChecks(false);
    dbMandant->SetGeneratorVersionName(QStringLiteral("KVR_VERSION"));
    dbMandant->SetDatabaseVersion(5);
    dbMandant->SetSqlScript(ScriptLines(QStringLiteral(":/sql/mandant_sql.sql")));
    dbMandant->SetUpdateScript(ScriptLines(QStringLiteral(":/sql/mandant_update.sql")));
    dbMandant->SetProcScript(ScriptLines(QStringLiteral(":/sql/mandant_proc.sql")));
    dbMandant->AfterConnect = [this](TIBDatabase *) { dbMandantAfterConnect(); };
    dbMandant->BeforeDisconnect = [this](TIBDatabase *) { dbMandantBeforeDisconnect(); };

    // As with every data module, a failure while it is being created is
    // shown and the module lives on without a connection.
    try {
        DataModuleCreate();
    } catch (const std::exception &e) {
        ShowException(e);
    }
}

TdmDaten::~TdmDaten()
{
    DataModuleDestroy();
    // The database is a child and still disconnects after this body.
    dbMandant->AfterConnect = nullptr;
    dbMandant->BeforeDisconnect = nullptr;
    if (dmDaten == this)
        dmDaten = nullptr;
}

QString TdmDaten::SettingsFileName()
{
    return GetProgramDataDir() + QStringLiteral("QOR_kvr.ini");
}

QString TdmDaten::DefaultDatabaseName()
{
    return GetCompanyDataDir() + QStringLiteral("Daten/KVR_DATEN.FB3");
}

void TdmDaten::SetConnectParams(const QString &user, const QString &password)
{
    dbMandant->SetParams({QStringLiteral("user_name=") + user, QStringLiteral("password=") + password,
                          QStringLiteral("lc_ctype=iSO8859_1")});
}

bool TdmDaten::ConnectDatabase()
{
    return OpenDatabase(true);
}

bool TdmDaten::ReopenDatabase()
{
    return OpenDatabase(false);
}

bool TdmDaten::ConnectionWorks()
{
    try {
        dbMandant->Ping();
        return true;
    } catch (const Exception &lost) {
        FLastError = lost.Message();
    }
    return false;
}

bool TdmDaten::RenewLostConnection()
{
    FRenewing = true;
    const auto renewed = qScopeGuard([this] { FRenewing = false; });
    if (!FConnectionLost) {
        TIBDatabase probe;
        probe.SetDatabaseName(dbMandant->DatabaseName());
        probe.SetParams(dbMandant->Params());
        try {
            probe.Open();
            probe.Close();
        } catch (const Exception &) {
            // The server is not back yet: what the lost connection said is
            // the news for the clerk.
            return false;
        }
        for (const auto &[owner, user] : FUsers)
            user.Keep();
        // The kept statements belong to the lost attachment.
        FPrepared.clear();
        FConnectionLost = true;
    }
    // Also what a renewal that failed half-way left of a new connection.
    dbMandant->ForceClose();
    if (!ReopenDatabase())
        return false;
    FConnectionLost = false;
    // Should the server go again meanwhile, the next renewal starts over:
    // the users keep what they have not put back yet.
    try {
        MovePastDrawnKeys();
        for (const auto &[owner, user] : FUsers)
            user.Reopen();
    } catch (const Exception &again) {
        FLastError = again.Message();
        return false;
    }
    return true;
}

bool TdmDaten::RenewIfLost()
{
    return ConnectionWorks() || RenewLostConnection();
}

bool TdmDaten::EnsureConnection()
{
    if ((!dbMandant->Connected() && !FConnectionLost) || RenewIfLost())
        return true;
    ErrorDlgDetails(DbRefusalText(TDbRefusal::ConnectionLost), FLastError);
    return false;
}

void TdmDaten::SetConnectionUser(const QObject *owner, TConnectionUser user)
{
    FUsers[owner] = std::move(user);
}

void TdmDaten::RemoveConnectionUser(const QObject *owner)
{
    FUsers.erase(owner);
}

void TdmDaten::MovePastDrawnKeys()
{
    for (const auto &[generator, highest] : dbMandant->DrawnKeys()) {
        RunInShortTransaction(dbMandant, SetWriteTransactionParams, [&](TIBSQL &sql) {
            const qint64 now = GenID(sql, generator, 0);
            if (now < highest)
                GenID(sql, generator, int(highest - now));
        });
    }
}

bool TdmDaten::OpenDatabase(bool createMissing)
{
    FLastError.clear();
    QString user;
    QString password;
    {
        const TIniFile ini(SettingsFileName());
        dbMandant->SetDatabaseName(ini.ReadString(SectionDatabase, QStringLiteral("DatabaseName"), DefaultDatabaseName()));
        user = ini.ReadString(SectionDatabase, QStringLiteral("User"), QStringLiteral("SYSDBA"));
        password = ini.ReadString(SectionDatabase, QStringLiteral("Password"), QString());
    }
    if (!password.trimmed().isEmpty())
        DecryptHexText(password);
    else
        password = TProgramConfig::Instance().DefaultDatabasePassword();

    if (dbMandant->GetProtocol() == ProtocolLocal) {
        FLastError = RefusedLocalName(dbMandant->DatabaseName());
        if (!FLastError.isEmpty())
            return false;
    }

    SetConnectParams(user, password);
    dbMandant->RemoveLeftovers();
    try {
        dbMandant->Open();
        return true;
    } catch (const Exception &e) {
        FLastError = e.Message();
        // A server that cannot be reached is a lost connection: the first
        // action once it is back connects as a renewal does (in a renewal
        // it is counted as lost already).
        if (DbRefusalOf(e) == TDbRefusal::ConnectionLost)
            FConnectionLost = true;
    }
    return createMissing && CreateMissingDatabase(user, password);
}

// Creates the database only when it is a local file that does not exist:
// anything else that failed must not be answered with an empty database in
// its place.
//
// The new database is built under a work name beside it and takes its name
// only when its schema is complete and the version stored, so a start that
// is killed meanwhile leaves no half-built database behind that every later
// start would refuse; the next start removes the work file. It is built
// without forced writes, which are switched on, and the file brought to the
// disk, before it is renamed.
bool TdmDaten::CreateMissingDatabase(const QString &user, const QString &password)
{
    const QString databaseName = dbMandant->DatabaseName();
    if (dbMandant->Connected() || dbMandant->GetProtocol() != ProtocolLocal || QFileInfo::exists(databaseName))
        return false;

    const QString folder = QFileInfo(databaseName).absolutePath();
    if (!QDir().mkpath(folder))
        throw Exception(QStringLiteral("Das Verzeichnis %1 konnte nicht angelegt werden.").arg(folder));

    // The restore's sibling name: the next start removes it as a leftover
    // when the process that made it is gone.
    const QString built = TEmbeddedMaintenance::NewSiblingName(QFileInfo(databaseName).absoluteFilePath());
    dbMandant->SetDatabaseName(built);
    dbMandant->SetBuildName(databaseName);
    auto back = qScopeGuard([&] {
        if (dbMandant->Connected())
            dbMandant->Close();
        QFile::remove(built);
        dbMandant->SetBuildName(QString());
        dbMandant->SetDatabaseName(databaseName);
    });

    dbMandant->SetParams({QStringLiteral("USER ") + QuotedSQLStr(user), QStringLiteral("PASSWORD ") + QuotedSQLStr(password),
                          QStringLiteral("PAGE_SIZE 4096 "), QStringLiteral("DEFAULT CHARACTER SET ISO8859_1 ")});
    dbMandant->CreateDatabase();
    dbMandant->Close();

    SetConnectParams(user, password);
    try {
        SetForcedWrites(*dbMandant, false);
        dbMandant->Open();
        const bool complete = dbMandant->OwnUpdate()->GetCurrentVersion(*dbMandant) == dbMandant->DatabaseVersion();
        dbMandant->Close();
        if (!complete) {
            FLastError = QStringLiteral("Das Schema der neuen Datenbank wurde nicht vollständig angelegt.");
            return false;
        }
        SetForcedWrites(*dbMandant, true);
        SyncToDisk(built, SyncFileToDisk);
        MoveIntoPlace(built, databaseName);
        back.dismiss();
        dbMandant->SetBuildName(QString());
        dbMandant->SetDatabaseName(databaseName);
        dbMandant->Open();
        FLastError.clear();
        return true;
    } catch (const Exception &e) {
        FLastError = e.Message();
        return false;
    }
}

void TdmDaten::DataModuleCreate()
{
    if (ConnectDatabase())
        return;
    if (!FConnectionLost) {
        ShowNotFound(FLastError);
        return;
    }
    // The database may well be there, its server is not: the clerk is told
    // so. What a connect broken off half-way holds is let go.
    dbMandant->ForceClose();
    ErrorDlgDetails(DbRefusalText(TDbRefusal::ConnectionLost), FLastError);
}

void TdmDaten::DataModuleDestroy()
{
    try {
        if (ibtrWrite->InTransaction())
            ibtrWrite->Rollback();
        if (dbMandant->Connected())
            dbMandant->Close();
    } catch (const Exception &) {
        // The server is gone with the connection and has discarded its open
        // work; what the program still holds of it is let go.
        dbMandant->ForceClose();
    }
}

void TdmDaten::dbMandantAfterConnect()
{
    ibtrRead->StartTransaction();
}

void TdmDaten::dbMandantBeforeDisconnect()
{
    if (ibtrRead->InTransaction())
        ibtrRead->Commit();
}

TIBTransaction *TdmDaten::RunningRead() const
{
    return ibtrRead->InTransaction() ? ibtrRead : nullptr;
}

void TdmDaten::Read(const std::function<void(TIBSQL &)> &work)
{
    ReadTellingALostConnection([&] {
        TIBTransaction *transaction = RunningRead();
        if (!transaction) {
            RunInShortTransaction(dbMandant, SetReadTransactionParams, work);
            return;
        }
        TIBSQL sql;
        sql.SetDatabase(dbMandant);
        sql.SetTransaction(transaction);
        work(sql);
    });
}

void TdmDaten::Read(const QString &query, const std::function<void(TIBSQL &)> &work)
{
    ReadTellingALostConnection([&] {
        TIBTransaction *transaction = RunningRead();
        if (!transaction) {
            RunInShortTransaction(dbMandant, SetReadTransactionParams, [&](TIBSQL &sql) {
                sql.SetSQL(query);
                work(sql);
            });
            return;
        }
        std::unique_ptr<TIBSQL> &sql = FPrepared[query];
        if (!sql) {
            sql = std::make_unique<TIBSQL>();
            sql->SetDatabase(dbMandant);
            sql->SetTransaction(transaction);
            sql->SetSQL(query);
        }
        // A cursor that a failed read left open goes first.
        sql->Close();
        work(*sql);
        sql->Close();
    });
}

void TdmDaten::ReadTellingALostConnection(const std::function<void()> &read)
{
    try {
        read();
        return;
    } catch (const Exception &e) {
        // A read of a renewal itself fails the renewal.
        if (DbRefusalOf(e) != TDbRefusal::ConnectionLost || FRenewing)
            throw;
        ShowDbError(e);
    }
    // A read may run inside a dataset's own event (a look-up of the row the
    // clerk moves to), where the datasets must not close under it: the
    // connection is made anew once the event is over, so that the action
    // repeated works as soon as the server is back.
    QTimer::singleShot(0, this, [this] {
        if (dbMandant->Connected())
            RenewIfLost();
    });
    Abort();
}

std::unique_ptr<TIBValueList> TdmDaten::SettingsReader()
{
    return std::make_unique<TIBValueList>(dbMandant, RunningRead());
}
