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

#include "framework/db/schema/tqordbupdate.h"
#include "platform/ibx/tibdatabase.h"

#include <functional>
#include <memory>

class Exception;
class IDatabaseMaintenance;
class IStorageMedium;
class QIODevice;
class TIBCustomService;
class TqorIBDatabaseInfo;
class TQORProgressStatus;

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
    // A number no other connection of this process had, given when a connect
    // has passed its checks and update; 0 while connecting or after a failed
    // connect. What is read once per connection is kept under it.
    quint64 ConnectionNumber() const { return Connected() ? FConnectionNumber : 0; }

    // Set while the component itself takes the database down and up again;
    // connecting then skips the checks and the update.
    bool Busy() const { return FBusy; }
    void SetBusy(bool value) { FBusy = value; }
    // Whether a failing statement of the generator operations (and so of
    // the checks of a connect) is reported before it is raised again; an
    // owner that tells of every failed connect itself turns it off, so that
    // the user is told once, in his words, without the statement.
    bool ReportFailedChecks() const { return FReportFailedChecks; }
    void SetReportFailedChecks(bool value) { FReportFailedChecks = value; }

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
    // The log of the failing statements and of the objects an older
    // database had to get, in LogDir; nothing when empty.
    void WriteUpdateLog(const QStringList &log);
    // The name a database carries that is built under a work name and
    // renamed when it is complete: the update's window and log show the
    // name (a local path) it is built for. Empty: the database's own name.
    QString BuildName() const { return FBuildName; }
    void SetBuildName(const QString &name) { FBuildName = name; }
    // How often, in milliseconds, the update's window shows its progress.
    int UpdateProgressInterval() const { return FUpdateProgressInterval; }
    void SetUpdateProgressInterval(int ms) { FUpdateProgressInterval = ms; }
    // The name of the log: kind of database, its file name, ".log".
    QString UpdateLogFileName() const;

    // ---- Server tools and services, backup, restore and refresh ----
    // A database on a server ("host:path") is backed up, restored, shut down
    // and brought online with the server's tools gbak and gfix, started as
    // child programs that get user and password only in their environment. A
    // local database is held exclusively by the engine of this process, so
    // the same work goes through the services manager of this process. Both
    // ways are one IDatabaseMaintenance (TServerToolMaintenance,
    // TEmbeddedMaintenance); the members here add the steps and messages.
    // Failures are reported through ReportError (framework/db/database/qoribtools.h),
    // into Log when one is given; nothing is raised. Status (may be null)
    // gets the step's text, a moving bar, then the outcome in item Step.

    // The value of a connection parameter ("user_name", "password", ...);
    // empty when it is not set.
    QString ParamValue(const QString &name) const;
    // A new work file "IBBackup..." + Suffix in TempDir; empty when none
    // could be made.
    QString NewWorkFile(const QString &Suffix) const;
    // Whether the database lies on a server rather than in a local file.
    bool IsServerDatabase() const;
    // GbakPath / GfixPath when not blank, else FindServerTool of ServerType.
    QString GetGbakPath(int serverType) const;
    QString GetGfixPath(int serverType) const;
    // Backs the database up into the tool file FileName.
    bool GbakBackup(const QString &FileName, QStringList *Log, int Step, TQORProgressStatus *Status);
    // Backs a local database up into the tool file FileName and writes its
    // bytes into Sink as the engine makes them. A write that Sink refused is
    // raised as Exception once the engine has finished.
    bool GbakBackupTo(const QString &FileName, QIODevice &Sink, QStringList *Log, int Step,
                      TQORProgressStatus *Status);
    // Restores the tool file FileName over the database, or with Verify into
    // a test database that is dropped afterwards. A local restore is written
    // to a new file beside the database, opened and validated, and only then
    // put in the database's place: a failed or interrupted restore leaves the
    // database as it was. ExtraOptions: further gbak switches; for a local
    // database only "-NO_VALIDITY" is known.
    bool GbakRestore(const QString &FileName, TRestoreType RestoreType, int Step, TQORProgressStatus *Status,
                     const QString &ExtraOptions, bool Silent, bool Verify, QStringList *Log);
    // 0 full shutdown, 1 single-user shutdown (both close the connection
    // first), 2 online, 3 online for a single user. False on servers before
    // Firebird 2.0 and when the step failed.
    bool RunGfix(int Action);
    // Backup and restore through the services manager of the database's
    // server; FileName is a path on that server. An exception is added to Log
    // as "Error: " + its message (without Log a backup raises it).
    bool ServiceBackup(const QString &FileName, QStringList *Log);
    bool ServiceRestore(const QString &FileName, QStringList *Log, bool Verify, bool Rt8k);
    // The single-user switching around a schema update; the connection is
    // open again afterwards.
    bool ShutdownForUpdate(bool Force);
    bool BringOnline(bool Force);
    // Opens the database Name with this connection's settings and drops it;
    // false on any failure.
    bool DropDatabaseFile(const QString &Name);

    // The program's backup file of the connected database, optionally proven
    // by a test restore before it is packed.
    bool Backup(const QString &FileName, int MediaType, int Step, TQORProgressStatus *Status, bool Validate,
                int CompressionLevel, QStringList *Log, const QString &Password);
    // Unpacks a backup file and restores it over the database (the caller
    // has closed the connection). ValidateMode 0 restores, 1 only tests,
    // 2 tests first. A database on a server is always tested before it is
    // replaced.
    bool Restore(const QString &FileName, TRestoreType RestoreType, int Step, TQORProgressStatus *Status,
                 const QString &ExtraOptions, bool Silent, int ValidateMode, QStringList *Log,
                 const QString &Password);
    // Rebuilds the on-disk structure for the running server by a services
    // backup and restore, with a progress form. The connection stays closed.
    bool RefreshDatabase(bool Rt8k, QStringList *Log, bool Verify);
    // Removes a file of the database server's file system through the
    // server itself.
    bool DeleteServerFile(const QString &FileName);
    // Removes what backups and restores of this database that were killed
    // left behind: the restore's new file beside a local database and the
    // work files in TempDir and in the private work folder, each only when
    // the process that made it no longer runs and it belongs to this user.
    // Run at start, before the database is opened. The paths removed.
    QStringList RemoveLeftovers() const;

    // ---- The program's backup file ----
    // A backup file ("Datensicherungsdatei") is the backup tool's file,
    // zlib-compressed behind an information header and cut into volumes
    // that fit the chosen medium. Failures are reported through ReportError
    // (framework/db/database/qoribtools.h), into Log when one is given; questions go
    // through the message service; nothing is raised. Status may be null;
    // Step is the first of the two progress items an operation uses.

    // Threads that compress a backup: 0 (the default) every core.
    int CompressionThreads() const { return FCompressionThreads; }
    void SetCompressionThreads(int threads) { FCompressionThreads = threads; }

    // Media of PackBackup and GetMediaCapacity.
    enum TBackupMedia { bmAutomatic = 0, bmCD = 1, bmFloppy = 2, bmDVD = 3 };

    // Packs the tool file into the backup file FileName and its further
    // volumes (TBackupWriter, with this connection's kind of database and
    // product, and volumes that fit MediaType).
    bool PackBackup(const QString &ToolFile, const QString &FileName, int Step, TQORProgressStatus *Status,
                    int CompressionLevel, QStringList *Log, const QString &Password, int MediaType);
    // As PackBackup, from the tool's bytes as Source writes them into its
    // sink (a backup as it runs), into FileName as one volume when a tool
    // file of ExpectedSize bytes surely fits the medium (TBackupWriter::
    // WriteStream; OneVolume tells whether it did). Source reports its own
    // failures; a write the sink refused it raises.
    bool PackBackupStream(const std::function<bool(QIODevice &sink)> &Source, const QString &FileName, int Step,
                          TQORProgressStatus *Status, int CompressionLevel, QStringList *Log,
                          const QString &Password, qint64 ExpectedSize, bool &OneVolume);
    // Reads the backup file FileName (TBackupReader), checks it against this
    // connection (kind of database, password, database name, server and
    // product, as the settings ask) and writes the tool file ToolFile, which
    // a damaged or truncated backup leaves unmade. Silent asks no retry
    // question.
    bool UnpackBackup(const QString &FileName, const QString &ToolFile, int Step, TQORProgressStatus *Status,
                      bool Silent, QStringList *Log, const QString &Password);
    // Lines := the information lines of a backup file, or the reason why it
    // cannot be read. Asks nothing but for further volumes.
    void GetBackupFileInfo(const QString &FileName, QStringList &Lines, int Step, TQORProgressStatus *Status);
    // Bytes one volume may take: the fixed size of CD, floppy disk or DVD,
    // else the bytes available to the user at Path as the medium tells them
    // (-1 when unknown: the backup then goes into one volume). Virtual so
    // that tests can give other media.
    virtual qint64 GetMediaCapacity(const QString &Path, int MediaType);
    // Whether Path lies on a removable medium; virtual for the same reason.
    virtual bool IsRemovableDrive(const QString &Path);
    // The medium asked by both: the system's unless one is given.
    const IStorageMedium &Medium() const { return *FMedium; }
    void SetMedium(std::shared_ptr<const IStorageMedium> medium);

protected:
    void DoConnect() override;

private:
    // Runs Work in the default transaction, started when needed and
    // committed afterwards.
    template <typename Work>
    auto InDefaultTransaction(Work &&work);
    // Runs a read in the connect's read-only transaction while that runs,
    // otherwise as InDefaultTransaction.
    template <typename Work>
    auto Reading(Work &&work);
    // The kind and version checks of a connect read in one read-only
    // transaction instead of starting and committing the default one for
    // each read: every commit of a writing transaction costs a synchronous
    // write of the database's header. Ended before anything is written by
    // an update run and when the connect is over.
    void BeginConnectReads();
    void EndConnectReads();
    // What a connect that failed half-way leaves of its read transaction is
    // let go without a word to the server that may be gone; never raises.
    void DropConnectReads() noexcept;
    // After a failed check: the new connection goes, also when its server
    // went with it.
    void CloseFailedConnect(const Exception &failure) noexcept;
    // Gives the connection its number once it stands.
    void NumberConnection();
    void WriteLogHeader(QStringList &log);
    QString ShownName() const { return FBuildName.isEmpty() ? DatabaseName() : FBuildName; }

    QList<TQORDBUpdate *> FUpdates;
    QString FBuildName;
    int FUpdateProgressInterval = 50;
    std::unique_ptr<TQORDBUpdate> FUpdate;
    std::unique_ptr<TqorIBDatabaseInfo> FDatabaseInfo;
    std::shared_ptr<const IStorageMedium> FMedium;
    bool FAllowStreamedConnected = false;
    int FDatabaseNumber = 0;
    int FLogBackupCount = 0;
    bool FUpdateOnConnect = true;
    bool FCheckDBNameOnRestore = true;
    bool FCheckServerVersionOnRestore = true;
    int FCompressionThreads = 0;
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
    bool FReportFailedChecks = true;
    std::unique_ptr<TIBTransaction> FConnectReads;
    quint64 FConnectionNumber = 0;
    // The way this database's maintenance runs: through the services
    // manager of this process for a local database, the server's tools for
    // one on a server.
    std::unique_ptr<IDatabaseMaintenance> Maintenance();
    // The structure refresh before an update run: false when it failed and
    // the user chose to ignore that (support mode); raises
    // EQORDBRefreshError otherwise.
    bool RefreshBeforeUpdate(QStringList &log);
    static int AskIgnoreRefreshError(const QString &message);
};
