/*
 * Helpers for service tasks: work runs on a second thread, output is read to its end, and failures
 * become log lines.
 */
#include "framework/db/database/servicetasks.h"

#include "framework/db/database/tasiderun.h"

#include <QRegularExpression>
#include <QScopeGuard>

namespace ServiceTasks {

void RunAside(const std::function<void()> &work)
{
    TAsideRun(work).Wait();
}

void Drain(TIBControlService &service, QStringList *verboseLog)
{
    while (!service.Eof()) {
        const QString line = service.GetNextLine();
        // The line that brings the end of the output is not logged.
        if (verboseLog && !service.Eof())
            verboseLog->append(line);
    }
}

void AppendMessage(const Exception &e, QStringList *log)
{
    if (!log)
        return;
    for (const QString &line : e.Message().split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        if (!line.isEmpty())
            log->append(line);
    }
}

bool NeedsMetadataRepair(int backupServerType, int serverType)
{
    // Type 4 restored on type 5 is repaired; type 0 never is.
    return serverType > 4 && backupServerType > 0 && backupServerType < 5;
}

void Reconnect(TQORIbDb &db)
{
    const bool wasBusy = db.Busy();
    db.SetBusy(true);
    // Restores the earlier state even when Open throws.
    const auto restore = qScopeGuard([&] { db.SetBusy(wasBusy); });
    db.Open();
}

} // namespace ServiceTasks
