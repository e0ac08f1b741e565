#pragma once
// The connection component of every database the program opens.
//
// On every connect it checks the SQL dialect (EQORDBDialectError, raised
// after the connection was closed again, so that nothing can be created over
// a database of the wrong dialect) and, when DatabaseNumber is set, the kind
// of database stored in generator DATABASE_NUMBER (EQORDBTypeError; a new
// database is stamped with its kind on its first connect; when the check
// itself fails, the connection is closed and the error raised). Then it
// brings the schema up to date from the scripts of its own update holder.
//
// The generator operations commit the default transaction: use them only
// where the owner has no open work in it (connect and update).

#include "framework/db/tqordbupdate.h"
#include "platform/ibx/tibdatabase.h"

#include <functional>
#include <memory>

class TIBCustomService;
class TqorIBDatabaseInfo;

// One row of the server-type table: the name (also the text looked for in a
// server's version text and the folder of its tools), the on-disk structure
// version of its databases and the format version its backup tool writes.
struct TServerType
{
    const char *Name;
    double ODS;
    int BackupFormat;
};
constexpr int ServerTypeCount = 7;
extern const TServerType ServerTypes[ServerTypeCount];

// Index in the server-type table of a server's version text; 0 when no name
// of the table occurs in it.
int GetServerTypeByName(const QString &versionText);

enum TRestoreType { rt_Default, rt_8k };

// A holder during one update run: its version and the range to run.
struct TPendingUpdate
{
    TQORDBUpdate *Update;
    qint64 CurrentVersion;
    qint64 From;
    qint64 To;
};

class TQORIbDb : public TIBDatabase
{
    Q_OBJECT
public:
    using TProcDBUpdate = std::function<void(TQORIbDb *database, bool &stopUpdate)>;
    using TNotifyEvent = std::function<void(TQORIbDb *database)>;

    // The product that reads and writes backups through this connection.
    static constexpr int ProgrammNone = 11;
    static constexpr int ProgrammKolvarendaten = 12;

    explicit TQORIbDb(QObject *owner = nullptr);
    ~TQORIbDb() override;

    bool AllowStreamedConnected() const { return FAllowStreamedConnected; }
    void SetAllowStreamedConnected(bool value) { FAllowStreamedConnected = value; }
    // 1 program, 2 global, 3 client, 4 archive database; 0 checks nothing.
    int DatabaseNumber() const { return FDatabaseNumber; }
    void SetDatabaseNumber(int value) { FDatabaseNumber = value; }

    QStringList &ProcScript() { return FUpdate->ProcScript(); }
    void SetProcScript(const QStringList &lines) { FUpdate->SetProcScript(lines); }
    QStringList &SqlScript() { return FUpdate->SqlScript(); }
    void SetSqlScript(const QStringList &lines) { FUpdate->SetSqlScript(lines); }
    QStringList &UpdateScript() { return FUpdate->UpdateScript(); }
    void SetUpdateScript(const QStringList &lines) { FUpdate->SetUpdateScript(lines); }
    QString GeneratorVersionName() const { return FUpdate->GeneratorVersionName(); }
    void SetGeneratorVersionName(const QString &name) { FUpdate->SetGeneratorVersionName(name); }
    int DatabaseVersion() const { return FUpdate->DatabaseVersion(); }
    void SetDatabaseVersion(int version) { FUpdate->SetDatabaseVersion(version); }
    TQORDBUpdate *OwnUpdate() const { return FUpdate.get(); }

    int LogBackupCount() const { return FLogBackupCount; }
    void SetLogBackupCount(int value) { FLogBackupCount = value; }
    bool UpdateOnConnect() const { return FUpdateOnConnect; }
    void SetUpdateOnConnect(bool value) { FUpdateOnConnect = value; }
    bool CheckDBNameOnRestore() const { return FCheckDBNameOnRestore; }
    void SetCheckDBNameOnRestore(bool value) { FCheckDBNameOnRestore = value; }
    bool CheckServerVersionOnRestore() const { return FCheckServerVersionOnRestore; }
    void SetCheckServerVersionOnRestore(bool value) { FCheckServerVersionOnRestore = value; }
    bool ExceptionByUpdateError() const { return FExceptionByUpdateError; }
    void SetExceptionByUpdateError(bool value) { FExceptionByUpdateError = value; }
    bool DBRefreshByUpdate() const { return FDBRefreshByUpdate; }
    void SetDBRefreshByUpdate(bool value) { FDBRefreshByUpdate = value; }
    int Programm() const { return FProgramm; }
    void SetProgramm(int value) { FProgramm = value; }
    bool Support() const { return FSupport; }
    void SetSupport(bool value) { FSupport = value; }
    bool ShutDownBeforeUpdate() const { return FShutDownBeforeUpdate; }
    void SetShutDownBeforeUpdate(bool value) { FShutDownBeforeUpdate = value; }

    TProcDBUpdate OnBeforeDBUpdate;
    TProcDBUpdate OnAfterDBCreate;
    TNotifyEvent OnAfterDBUpdate;
    TNotifyEvent OnUpdateManyUserError;
    TNotifyEvent OnUpdateProgTooOldError;

    // Work folder of backup and restore: the program's private folder below
    // the temporary folder, read when the component is created.
    QString TempDir() const { return FTempDir; }
    void SetTempDir(const QString &dir) { FTempDir = dir; }
    // Folder of the update log; always ends with a separator.
    QString LogDir() const { return FLogDir; }
    void SetLogDir(const QString &dir);
    QString GbakPath() const { return FGbakPath; }
    void SetGbakPath(const QString &path) { FGbakPath = path; }
    QString GfixPath() const { return FGfixPath; }
    void SetGfixPath(const QString &path) { FGfixPath = path; }
    // Set while the component itself takes the database down and up again;
    // connecting then skips the checks and the update.
    bool Busy() const { return FBusy; }
    void SetBusy(bool value) { FBusy = value; }

    void Assign(const TIBDatabase &source);
    void AssignTo(TIBDatabase &dest) const;

    TqorIBDatabaseInfo *GetDatabaseInfo();
    // The server's version text; empty when the services manager cannot be
    // reached (asked again on the next call).
    QString GetServerVersion();
    bool ServerVersionAtLeast(int serverType);
    int GetUserCount();
    QString GetServerName() const;
    int GetProtocol() const;
    QString GetDatabasePath() const;
    void ConfigureService(TIBCustomService &service) const;

    bool GeneratorExists(const QString &name);
    void CreateGenerator(const QString &name);
    qint64 GetGeneratorValue(const QString &name);
    void SetGeneratorValue(const QString &name, qint64 value);

    void CheckDatabaseNumber();

    // Holders of further schemas of this database; -1 when already listed.
    int RegisterUpdate(TQORDBUpdate *update);
    void UnregisterUpdate(int index);
    void ClearUpdates();
    int IndexOfUpdate(const TQORDBUpdate *update) const;

    // Brings the schema of every registered holder and of the own one (last)
    // to its DatabaseVersion; RepeatLast runs the last section again. False
    // when the update was stopped.
    bool UpdateDatabase(bool repeatLast);
    // Runs the holders' scripts over their ranges, with the progress window
    // and the log. False stops the caller.
    bool RunUpdates(const QList<TPendingUpdate> &list);
    // The log of the failing statements, in LogDir; nothing when empty.
    void WriteUpdateLog(const QStringList &log);
    // The name of the log: kind of database, its file name, ".log".
    QString UpdateLogFileName() const;

protected:
    void DoConnect() override;

private:
    // Runs Work in the default transaction, started when needed and
    // committed afterwards.
    template <typename Work>
    auto InDefaultTransaction(Work &&work);
    void WriteLogHeader(QStringList &log);

    QList<TQORDBUpdate *> FUpdates;
    std::unique_ptr<TQORDBUpdate> FUpdate;
    std::unique_ptr<TqorIBDatabaseInfo> FDatabaseInfo;
    bool FAllowStreamedConnected = false;
    int FDatabaseNumber = 0;
    int FLogBackupCount = 0;
    bool FUpdateOnConnect = true;
    bool FCheckDBNameOnRestore = true;
    bool FCheckServerVersionOnRestore = true;
    bool FExceptionByUpdateError = false;
    bool FDBRefreshByUpdate = true;
    int FProgramm = ProgrammNone;
    bool FSupport = false;
    bool FShutDownBeforeUpdate = false;
    QString FTempDir;
    QString FLogDir;
    QString FGbakPath;
    QString FGfixPath;
    QString FServerVersion;
    bool FBusy = false;
};
