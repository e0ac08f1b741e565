/*
 * Runs gbak and gfix as child programs and turns the way they end into a result. Backup and
 * Restore choose the tool and describe its arguments; RunGbak supplies the name of a message file,
 * starts the tool and judges both exit code and file. SwitchMode needs no message file, so it
 * calls RunTool itself and goes by the exit code. Each run takes its login from the connection's
 * parameters.
 */
#include "framework/db/database/tservertoolmaintenance.h"

#include "framework/db/database/qoribtools.h"
#include "framework/db/database/servicetasks.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/core/qorsysutils.h"
#include "platform/win/winprocess.h"

#include <QFile>
#include <QScopeGuard>

namespace {

enum class TToolRun { NotStarted, Ended, Killed };

// Runs a tool to its end. User and password reach only the child, through
// the variables the tools read; the own process's environment stays as it
// is (its engine reads FIREBIRD too, and other threads may read the
// environment at any time).
TToolRun RunTool(const TQORIbDb &db, const QString &tool, const QStringList &arguments, int &exitCode)
{
    QProcessEnvironment env;
    // The tool's own root is set, so that it works with the files of its own installation and not
    // with those of another one on the machine.
    env.insert(QStringLiteral("FIREBIRD"), GetToolRoot(tool));
    env.insert(QStringLiteral("ISC_USER"), db.ParamValue(QStringLiteral("user_name")));
    env.insert(QStringLiteral("ISC_PASSWORD"), db.ParamValue(QStringLiteral("password")));
    std::unique_ptr<QProcess> process = WinProcess::Start(tool, arguments, &env);
    if (!process)
        return TToolRun::NotStarted;
    return WinProcess::WaitForExit(*process, exitCode) ? TToolRun::Ended : TToolRun::Killed;
}

// Adds the file's lines to the log without line ends and blank lines: "a\r\n\r\nb" adds "a" and
// "b". A file that cannot be opened adds nothing, which suits a tool that failed before writing
// it.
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

} // namespace

IDatabaseMaintenance::TOutcome
TServerToolMaintenance::RunGbak(const QString &tool, const std::function<QStringList(const QString &output)> &arguments,
                                QStringList *log)
{
    // gbak creates its message file itself and refuses an existing one.
    const QString output = FDb.NewWorkFile(QStringLiteral(".txt"));
    // NewWorkFile reserves a unique name by creating the file, so it has to be deleted again
    // before gbak starts.
    QFile::remove(output);
    const auto removeOutput = qScopeGuard([&] { QFile::remove(output); });
    int exitCode = -1;
    // The arguments are built only now because they contain the name of the message file.
    const TToolRun run = RunTool(FDb, tool, arguments(output), exitCode);
    if (run == TToolRun::NotStarted)
        return TOutcome::NotStarted;
    if (run == TToolRun::Killed || exitCode != 0) {
        AppendFileLines(output, log);
        return TOutcome::Failed;
    }
    // Exit code 0 is not yet success: errors found in the messages still make the run a failure.
    return ScanGbakOutput(output, log) ? TOutcome::Failed : TOutcome::Done;
}

IDatabaseMaintenance::TOutcome TServerToolMaintenance::Backup(const QString &fileName, QStringList *log)
{
    const QString tool = FDb.GetGbakPath(GetServerTypeByName(FDb.GetServerVersion()));
    return RunGbak(
        tool,
        [&](const QString &output) {
            return QStringList{QStringLiteral("-BACKUP_DATABASE"), FDb.DatabaseName(), fileName,
                               QStringLiteral("-VERIFY"), QStringLiteral("-y"), output};
        },
        log);
}

IDatabaseMaintenance::TOutcome TServerToolMaintenance::Restore(const QString &fileName, const TRestoreRun &run,
                                                              QStringList *log)
{
    const int serverType = GetServerTypeByName(FDb.GetServerVersion());
    // The higher type of server and backup decides, since an older gbak cannot read the format of
    // a newer one. With server type 4 and backup type 6 the tool for 6 is used.
    const QString tool = FDb.GetGbakPath(qMax(serverType, run.BackupServerType));
    const QString target =
        run.Verify ? ChangeFileExt(FDb.DatabaseName(), QStringLiteral(".TBK")) : FDb.DatabaseName();
    // Runs after gbak has ended, whether it succeeded or not, and never touches the real database
    // because Verify has changed the target.
    const auto dropTest = qScopeGuard([&] {
        if (run.Verify)
            FDb.DropDatabaseFile(target);
    });
    return RunGbak(
        tool,
        [&](const QString &output) {
            QStringList arguments = {QStringLiteral("-REPLACE_DATABASE"), fileName, target};
            if (run.Rt8k)
                arguments << QStringLiteral("-PAGE_SIZE") << QStringLiteral("8192");
            arguments << QStringLiteral("-VERIFY") << QStringLiteral("-y") << output;
            // The tool's version is asked, not the server's, because a configured path may lead to
            // a gbak of another version that does not know this switch.
            if (GetToolVersion(tool) > 4 && ServiceTasks::NeedsMetadataRepair(run.BackupServerType, serverType))
                arguments << QStringLiteral("-FIX_FSS_METADATA") << QStringLiteral("ISO8859_1");
            return arguments << run.ExtraOptions;
        },
        log);
}

// Expects an action from 0 to 3, which RunGfix makes sure of.
bool TServerToolMaintenance::SwitchMode(int action)
{
    const QString tool = FDb.GetGfixPath(GetServerTypeByName(FDb.GetServerVersion()));
    // Checked before the connection is closed, so a missing tool changes nothing.
    if (tool.isEmpty())
        return false;
    static const char *const switches[4][2] = {
        {"-shut", "full"}, {"-shut", "single"}, {"-online", "normal"}, {"-online", "single"}};
    const bool shutdown = action == 0 || action == 1;
    QStringList arguments = {FDb.DatabaseName(), QLatin1String(switches[action][0]), QLatin1String(switches[action][1])};
    // The value 0 makes gfix force the shutdown at once instead of waiting for other connections.
    if (shutdown)
        arguments << QStringLiteral("-force") << QStringLiteral("0");
    // The own connection is closed before a shutdown and not reopened here; ShutdownForUpdate does
    // that.
    if (shutdown && FDb.Connected())
        FDb.Close();
    int exitCode = -1;
    return RunTool(FDb, tool, arguments, exitCode) == TToolRun::Ended && exitCode == 0;
}
