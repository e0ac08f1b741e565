// TQORIbDb: backup, restore and the structure refresh.

#include "framework/db/database/tqoribdb.h"

#include "framework/db/database/qoribtools.h"
#include "framework/db/database/qoributils.h"
#include "framework/core/twaitcursor.h"
#include "framework/db/backup/backupsteps.h"
#include "framework/db/backup/tformdbrefresh.h"
#include "framework/db/database/tasiderun.h"
#include "framework/db/database/tqoribdatabaseinfo.h"
#include "framework/messages/qormsgdlg.h"
#include "framework/core/qorsysutils.h"
#include "platform/vcl/exception.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace {

// The step log of a failed refresh step goes to Log under the step's text.
void LogStep(const QString &stepText, QStringList *log, QStringList &stepLog)
{
    if (log) {
        if (!log->isEmpty())
            log->append(QString());
        log->append(stepText);
        log->append(QString());
        log->append(stepLog);
        log->append(QString());
        log->append(QString());
    }
    stepLog.clear();
}

} // namespace

bool TQORIbDb::Backup(const QString &FileName, int MediaType, int Step, TQORProgressStatus *Status, bool Validate,
                      int CompressionLevel, QStringList *Log, const QString &Password)
{
    const QString work = NewWorkFile(QStringLiteral(".tmp"));
    if (work.isEmpty()) {
        ReportError(QStringLiteral("Die Datei IBBackup.tmp konnte nicht geöffnet werden."), Log, false);
        return false;
    }
    const auto removeWork = qScopeGuard([&] { QFile::remove(work); });
    const TRestoreType testType = Validate && GetDatabaseInfo()->PageSize() == 8192 ? rt_8k : rt_Default;
    const int packStep = Validate ? Step + 2 : Step + 1;

    // The test restore of the whole tool file runs on a thread of its own
    // while the rest of the file is still being compressed. Declared after
    // the work file, so that a run nobody waited for ends before the file
    // goes.
    std::optional<TRestoreStart> test;
    std::unique_ptr<TAsideRun> testRun;
    IDatabaseMaintenance::TOutcome testOutcome = IDatabaseMaintenance::TOutcome::Failed;
    QStringList testLog;
    const auto beginTest = [&] {
        if (BackupSteps::Cancelled(Status))
            return;
        test = BeginRestore(work, testType, Step + 1, Status, QString(), false, true, Log);
        if (test)
            testRun = std::make_unique<TAsideRun>(
                [&] { testOutcome = test->Maintenance->Restore(work, test->Run, Log ? &testLog : nullptr); });
    };
    // Whether the test restore proved the tool file; false after the
    // reason was reported.
    const auto endTest = [&] {
        if (!testRun)
            return false;
        testRun->Wait();
        testRun.reset();
        if (Log)
            Log->append(testLog);
        return EndRestore(testOutcome, Step + 1, Status, false, Log);
    };

    // A local backup is compressed while the engine writes it, straight into
    // the backup file, when one volume will do: the medium is measured by
    // its free space and holds more than the database itself. The backup
    // file takes its name only when the test restore has proven the tool
    // file. A tool file that turns out larger still goes into volumes below.
    bool toolMade = false;
    bool tested = false;
    const std::function<void()> whole = Validate ? std::function<void()>(beginTest) : nullptr;
    if (!IsServerDatabase() && MediaType == bmAutomatic && !IsRemovableDrive(QFileInfo(FileName).absolutePath())) {
        bool oneVolume = false;
        const bool packed = PackBackupStream(
            [&](QIODevice &sink) {
                toolMade = true;
                const bool made = GbakBackupTo(work, sink, Log, Step, Status, whole);
                if (!Validate)
                    return made;
                if (!made) {
                    if (testRun)
                        testRun->Wait();
                    return false;
                }
                tested = endTest();
                if (tested && BackupSteps::Cancelled(Status)) {
                    ReportError(BackupSteps::PackCancelled(), Log, false);
                    return false;
                }
                return tested;
            },
            FileName, packStep, Status, CompressionLevel, Log, Password, QFileInfo(GetDatabasePath()).size(),
            oneVolume);
        if (!packed || oneVolume)
            return packed;
    }
    if (!toolMade && !GbakBackup(work, Log, Step, Status))
        return false;
    if (Validate && !tested && !GbakRestore(work, testType, Step + 1, Status, QString(), false, true, Log))
        return false;
    return PackBackup(work, FileName, packStep, Status, CompressionLevel, Log, Password, MediaType);
}

bool TQORIbDb::Restore(const QString &FileName, TRestoreType RestoreType, int Step, TQORProgressStatus *Status,
                       const QString &ExtraOptions, bool Silent, int ValidateMode, QStringList *Log,
                       const QString &Password)
{
    const QString work = NewWorkFile(QStringLiteral(".tmp"));
    if (work.isEmpty()) {
        ReportError(QStringLiteral("Die Datei IBBackup.tmp konnte nicht geöffnet werden."), Log, Silent);
        return false;
    }
    const auto removeWork = qScopeGuard([&] { QFile::remove(work); });
    if (!UnpackBackup(FileName, work, Step, Status, Silent, Log, Password) || !QFileInfo::exists(work))
        return false;

    // A local database is proven beside the old one before it takes its
    // place: that proof is the test, made once. gbak replaces a server's
    // database in place: whatever it could not restore would be lost, so it
    // is tried on a test database first.
    if (ValidateMode == 2 && !IsServerDatabase())
        return RestoreProvenOnce(work, RestoreType, Step, Status, ExtraOptions, Silent, Log);
    if (ValidateMode == 2 || (ValidateMode == 0 && IsServerDatabase()))
        return RestoreWithTest(work, RestoreType, Step, Status, ExtraOptions, Silent, ValidateMode, Log);
    return GbakRestore(work, RestoreType, Step + 2, Status, ExtraOptions, Silent, ValidateMode == 1, Log);
}

namespace {

// Whether the restore goes on after its test failed: only when the checks
// are skipped and the user says so.
bool GoOnAfterFailedTest(const QString &extraOptions)
{
    if (extraOptions != QLatin1String("-NO_VALIDITY"))
        return false;
    return !NoYesDlg(QStringLiteral("Während der Überprüfung ist ein Fehler aufgetreten, soll die Rücksicherung "
                                    "dennoch durchgeführt werden?"));
}

} // namespace

bool TQORIbDb::RestoreWithTest(const QString &Work, TRestoreType RestoreType, int Step, TQORProgressStatus *Status,
                               const QString &ExtraOptions, bool Silent, int ValidateMode, QStringList *Log)
{
    if (!GbakRestore(Work, RestoreType, Step + 2, Status, ExtraOptions, Silent, true, Log)
        && !GoOnAfterFailedTest(ExtraOptions))
        return false;
    // The item of the extra server test is that of the restore itself.
    const int next = ValidateMode == 2 ? Step + 3 : Step + 2;
    return GbakRestore(Work, RestoreType, next, Status, ExtraOptions, Silent, false, Log);
}

bool TQORIbDb::RestoreProvenOnce(const QString &Work, TRestoreType RestoreType, int Step,
                                 TQORProgressStatus *Status, const QString &ExtraOptions, bool Silent,
                                 QStringList *Log)
{
    const TWaitCursor cursor;
    // The test's bar runs until the restored database is proven, the
    // restore's bar while it takes the database's place.
    std::optional<TRestoreStart> start =
        BeginRestore(Work, RestoreType, Step + 2, Status, ExtraOptions, Silent, true, Log);
    if (!start)
        return false;
    start->Run.Verify = false;
    bool proven = false;
    start->Run.Cancelled = [&] {
        proven = true;
        BackupSteps::FinishItem(Status, Step + 2, true);
        BackupSteps::StartItem(Status, Step + 3, true, DatabaseName(), QStringLiteral("Datenbank rücksichern"));
        return BackupSteps::Cancelled(Status);
    };
    const IDatabaseMaintenance::TOutcome outcome = start->Maintenance->Restore(Work, start->Run, Log);
    if (EndRestore(outcome, proven ? Step + 3 : Step + 2, Status, Silent, Log))
        return true;
    if (proven || !GoOnAfterFailedTest(ExtraOptions))
        return false;
    return GbakRestore(Work, RestoreType, Step + 3, Status, ExtraOptions, Silent, false, Log);
}

bool TQORIbDb::RefreshDatabase(bool Rt8k, QStringList *Log, bool Verify)
{
    const QString refreshFile = ChangeFileExt(GetDatabasePath(), QStringLiteral(".TBK"));
    QStringList stepLog;
    const auto removeFile = qScopeGuard([&] { DeleteServerFile(refreshFile); });

    TFormDBRefresh form;
    form.SetDatabase(this);
    form.show();
    form.SetStep(1);

    if (!ServiceBackup(refreshFile, &stepLog)) {
        form.ShowFailed();
        LogStep(QStringLiteral("Datenbank sichern..."), Log, stepLog);
        return false;
    }
    Close();
    if (Verify) {
        form.SetStep(2);
        if (!ServiceRestore(refreshFile, &stepLog, true, Rt8k)) {
            form.ShowFailed();
            LogStep(QStringLiteral("Sicherung prüfen..."), Log, stepLog);
            return false;
        }
    }
    form.SetStep(3);
    if (!ServiceRestore(refreshFile, &stepLog, false, Rt8k)) {
        form.ShowFailed();
        LogStep(QStringLiteral("Datenbank rücksichern..."), Log, stepLog);
        return false;
    }
    form.SetStep(0);
    return true;
}

bool TQORIbDb::DeleteServerFile(const QString &FileName)
{
    if (!IsServerDatabase())
        return QFile::remove(FileName) || !QFileInfo(FileName).exists();

    // Only the server can remove a file of its own file system: a small
    // database is restored over the file and then dropped.
    TQORIbDb helper;
    helper.Assign(*this);
    helper.SetDatabaseNumber(0);
    helper.SetUpdateOnConnect(false);
    const QString user = ParamValue(QStringLiteral("user_name"));
    const QString password = ParamValue(QStringLiteral("password"));
    const QString charset = ParamValue(QStringLiteral("lc_ctype")).trimmed();
    const QString role = ParamValue(QStringLiteral("sql_role_name"));
    QStringList create = {QStringLiteral("USER ") + QuotedSQLStr(user), QStringLiteral("PASSWORD ") + QuotedSQLStr(password),
                          QStringLiteral("PAGE_SIZE 4096")};
    if (!charset.isEmpty())
        create << QStringLiteral("DEFAULT CHARACTER SET ") + charset;
    helper.SetParams(create);
    helper.SetDatabaseName(ChangeFileExt(DatabaseName(), QStringLiteral(".TDB")));
    try {
        helper.CreateDatabase();
        helper.Close();
    } catch (const Exception &) {
        return false;
    }
    QStringList connect = {QStringLiteral("user_name=") + user, QStringLiteral("password=") + password};
    if (!charset.isEmpty())
        connect << QStringLiteral("lc_ctype=") + charset;
    if (!role.isEmpty())
        connect << QStringLiteral("sql_role_name=") + role;
    helper.SetParams(connect);

    const QString temp = CreateTempFileName();
    const auto removeTemp = qScopeGuard([&] {
        if (!temp.isEmpty())
            QFile::remove(temp);
    });
    const bool saved = !temp.isEmpty() && helper.GbakBackup(temp, nullptr, 0, nullptr);
    helper.DropDatabaseFile(helper.DatabaseName());
    if (!saved)
        return false;
    helper.SetDatabaseName(BuildConnectionString(quint8(GetProtocol()), GetServerName(), FileName));
    if (helper.GbakRestore(temp, rt_Default, 0, nullptr, QString(), false, false, nullptr))
        helper.DropDatabaseFile(helper.DatabaseName());
    return true;
}
