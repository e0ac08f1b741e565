/*
 * Opens a database connection and refuses it again when the dialect or the stored kind of database
 * does not fit. DoConnect runs the checks in a fixed order: dialect, kind, then the schema update.
 * The generator methods all go through InDefaultTransaction, which commits whatever the default
 * transaction holds. Server questions take another path: ConfigureService points a service at the
 * same server with the same login, and the version text it brings back is cached until the next
 * connect.
 */
#include "framework/db/tqoribdb.h"

#include "framework/db/eqordberror.h"
#include "framework/db/qoributils.h"
#include "framework/db/tqoribdatabaseinfo.h"
#include "framework/qorsysutils.h"
#include "platform/ibx/eiberror.h"
#include "platform/ibx/tibconfigservice.h"
#include "platform/ibx/tibserverproperties.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/vcl/ansistring.h"

#include <QCursor>
#include <QGuiApplication>

// The index of a row is the server type, and ServerVersionAtLeast compares these indexes. Rows
// must therefore stay in ascending order of version, with the unknown server at 0.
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

int GetServerTypeByName(const QString &versionText)
{
    // Both sides are upper-cased, so the case of the server's text does not matter: a text
    // containing "firebird 2.5" gives 5. The first row that matches wins.
    const QString text = Ansi::UpperCase(versionText);
    for (int i = 0; i < ServerTypeCount; ++i) {
        if (text.contains(Ansi::UpperCase(QLatin1String(ServerTypes[i].Name))))
            return i;
    }
    return 0;
}

TQORIbDb::TQORIbDb(QObject *owner)
    : TIBDatabase(owner), FUpdate(std::make_unique<TQORDBUpdate>())
{
    FTempDir = GetPrivateWorkDir();
    SetLogDir(FTempDir);
}

TQORIbDb::~TQORIbDb()
{
    // The information object refers to this connection: drop it first.
    FDatabaseInfo.reset();
}

void TQORIbDb::SetLogDir(const QString &dir)
{
    FLogDir = dir;
    // An empty folder stays empty, since a lone "/" would mean the root; "/tmp/x" becomes
    // "/tmp/x/".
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
    const auto *other = qobject_cast<const TQORIbDb *>(&source);
    // A plain TIBDatabase has only the connection settings to give; what follows exists in this
    // class alone.
    if (!other)
        return;
    FTempDir = other->FTempDir;
    SetLogDir(other->FLogDir);
    FGbakPath = other->FGbakPath;
    FDatabaseNumber = other->FDatabaseNumber;
    FUpdateOnConnect = other->FUpdateOnConnect;
    FLogBackupCount = other->FLogBackupCount;
    FCheckDBNameOnRestore = other->FCheckDBNameOnRestore;
    FCheckServerVersionOnRestore = other->FCheckServerVersionOnRestore;
    FExceptionByUpdateError = other->FExceptionByUpdateError;
    FUpdate->Assign(*other->FUpdate);
    FDBRefreshByUpdate = other->FDBRefreshByUpdate;
    FProgramm = other->FProgramm;
}

// Hands over just the connection settings, so the target may be a plain TIBDatabase.
void TQORIbDb::AssignTo(TIBDatabase &dest) const
{
    dest.SetLoginPrompt(LoginPrompt());
    dest.SetDatabaseName(DatabaseName());
    dest.SetParams(Params());
    dest.SetIdleTimer(IdleTimer());
    dest.SetSQLDialect(SQLDialect());
}

void TQORIbDb::DoConnect()
{
    if (!FBusy)
        CheckInactive();
    // Taken before the base class connects, so that the comparison and the restore below use the
    // caller's request even if connecting changes the property.
    const int requestedDialect = SQLDialect();
    TIBDatabase::DoConnect();
    // The next connection may lead to another server, so the cached version text is dropped.
    FServerVersion.clear();

    const int databaseDialect = DBSQLDialect();
    if (databaseDialect != requestedDialect) {
        // Nothing may be written to a database of another dialect: close it
        // before anybody can act on the open connection.
        SetSQLDialect(requestedDialect);
        TIBDatabase::DoDisconnect();
        throw EQORDBDialectError(databaseDialect, requestedDialect);
    }
    // The dialect was checked even when busy; only the kind check and the update are skipped.
    if (FBusy)
        return;
    if (FDatabaseNumber != 0) {
        try {
            CheckDatabaseNumber();
        } catch (const Exception &) {
            // A database whose kind could not be checked is not used: left
            // attached, the next Open would pass without any check.
            if (Connected())
                TIBDatabase::DoDisconnect();
            throw;
        }
    }
    // The update needs a default transaction that can write; with a read-only one the connect
    // succeeds without it.
    if (FUpdateOnConnect && DefaultTransaction() && !IsReadOnlyTransaction(*DefaultTransaction()))
        UpdateDatabase(false);
}

// Compares the stored kind with FDatabaseNumber. With 2 expected and 1 stored, the connection is
// closed and EQORDBTypeError raised; without the generator, the database is stamped with 2.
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
    // Stamping is a write, so under a read-only transaction the database stays open and unstamped.
    if (!DefaultTransaction() || IsReadOnlyTransaction(*DefaultTransaction()))
        return;
    CreateGenerator(name);
    SetGeneratorValue(name, FDatabaseNumber);
}

bool TQORIbDb::UpdateDatabase(bool repeatLast)
{
    // The schema run over the holder's scripts hooks in here; a holder
    // without scripts has nothing to bring up to date.
    Q_UNUSED(repeatLast);
    return true;
}

// Each call is one committed unit: a transaction that is already running is joined, and its
// earlier work is committed along with this call's. Without a default transaction it raises
// EIBClientError before any statement is set up.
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
    // A void result cannot be kept in a variable, so work without a result gets its own branch.
    if constexpr (std::is_void_v<decltype(work(sql))>) {
        work(sql);
        transaction->Commit();
    } else {
        // The result is fetched before the commit and returned after it, so it must be a value of
        // its own and not refer to the statement, which ends with this call.
        auto result = work(sql);
        transaction->Commit();
        return result;
    }
}

bool TQORIbDb::GeneratorExists(const QString &name)
{
    // The leading :: picks the free function taking a statement; without it the name would find
    // this member.
    return InDefaultTransaction([&](TIBSQL &sql) { return ::GeneratorExists(sql, name); });
}

void TQORIbDb::CreateGenerator(const QString &name)
{
    InDefaultTransaction([&](TIBSQL &sql) { ::CreateGenerator(sql, name); });
}

qint64 TQORIbDb::GetGeneratorValue(const QString &name)
{
    return InDefaultTransaction([&](TIBSQL &sql) {
        // GEN_ID with step 0 reads the value without advancing it, and RDB$DATABASE has exactly
        // one row, so one value comes back.
        sql.SetSQL(QStringLiteral("SELECT GEN_ID(") + name + QStringLiteral(", 0) FROM RDB$DATABASE"));
        sql.ExecQuery();
        const qint64 value = sql.Field(0).AsInt64();
        sql.Close();
        return value;
    });
}

void TQORIbDb::SetGeneratorValue(const QString &name, qint64 value)
{
    InDefaultTransaction([&](TIBSQL &sql) { ::SetGenerator(sql, name, value); });
}

TqorIBDatabaseInfo *TQORIbDb::GetDatabaseInfo()
{
    // Created on first use and kept; the caller gets a pointer that this object continues to own.
    if (!FDatabaseInfo) {
        FDatabaseInfo = std::make_unique<TqorIBDatabaseInfo>();
        FDatabaseInfo->SetDatabase(this);
    }
    return FDatabaseInfo.get();
}

QString TQORIbDb::GetServerVersion()
{
    if (!FServerVersion.isEmpty())
        return FServerVersion;
    // Override cursors form a stack in Qt. One is pushed only when no wait cursor is showing, and
    // the same flag decides on the pop, so a caller's own cursor survives.
    const bool setCursor = !QGuiApplication::overrideCursor()
                           || QGuiApplication::overrideCursor()->shape() != Qt::WaitCursor;
    if (setCursor)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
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
    if (setCursor)
        QGuiApplication::restoreOverrideCursor();
    return FServerVersion;
}

bool TQORIbDb::ServerVersionAtLeast(int serverType)
{
    // "Firebird 2.5" has index 5, so asking for 4 gives True. An unknown or unreachable server
    // counts as 0 and fails every request above 0.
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

// Gathers the three output parameters in one value, so the getters below can pick the part they
// need.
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
    // A local connection string names no server, so a fixed name stands in for it.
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

void TQORIbDb::ConfigureService(TIBCustomService &service) const
{
    // The login comes from the connection's own parameters, so the user is not asked a second
    // time.
    service.SetLoginPrompt(false);
    service.Params().clear();
    for (const QString &line : Params()) {
        // The key is the text before the first "=", trimmed and lower-cased: "User_Name=X" gives
        // "user_name". Other connection parameters are not passed on.
        const QString key = line.section(QLatin1Char('='), 0, 0).trimmed().toLower();
        if (key == QLatin1String("user_name") || key == QLatin1String("password"))
            service.Params() << line;
    }
    service.SetServerName(GetServerName());
    service.SetProtocol(GetProtocol());
    // A configuration service works on one database, so it also needs the path; other services get
    // only server and protocol.
    if (auto *config = qobject_cast<TIBConfigService *>(&service))
        config->SetDatabaseName(GetDatabasePath());
}
