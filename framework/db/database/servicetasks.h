#pragma once
// Small pieces that the runs through a services manager share: running a
// task to its end, the lines of a failure, the metadata repair rule and the
// connection stepping aside while the database is switched.

#include "framework/db/database/tqoribdb.h"
#include "platform/ibx/tibcontrolservice.h"
#include "platform/vcl/exception.h"
#include "platform/win/tterminalaside.h"

#include <QStringList>

#include <functional>

namespace ServiceTasks {

// Runs Work on a thread of its own while the calling thread goes on serving
// its events: the engine works through a backup or restore in one long call,
// and meanwhile the windows keep painting, their timers tick and a cancel
// button takes its click. Raises, in the calling thread, what Work raised.
// Work must touch no widget.
void RunAside(const std::function<void()> &work);

// Runs a started services task to its end; its output lines go to
// VerboseLog when given. Blocks until the task ends: see RunAside.
void Drain(TIBControlService &service, QStringList *verboseLog);

// Starts a configured backup or restore task between Database and File.
template <typename Service>
void Start(Service &service, quint32 options, const QString &database, const QString &file, bool verbose)
{
    service.Attach();
    service.SetOptions(options);
    service.SetVerbose(verbose);
    service.SetDatabaseName(database);
    service.SetBackupFile(file);
    service.ServiceStart();
}

// Runs a configured backup or restore task between Database and File to its
// end, aside (RunAside); with Log its output lines go there. A task that
// asks for another volume finds no terminal to ask on (TTerminalAside): it
// fails at once.
template <typename Service>
void Run(Service &service, quint32 options, const QString &database, const QString &file, QStringList *log)
{
    const TTerminalAside noAnswers;
    QStringList lines;
    RunAside([&] {
        Start(service, options, database, file, log != nullptr);
        Drain(service, log ? &lines : nullptr);
        service.Detach();
    });
    if (log)
        log->append(lines);
}

// Adds the lines of a failure's message to the log (may be null).
void AppendMessage(const Exception &e, QStringList *log);

// Whether a restore should repair the metadata texts of a backup: servers
// before 2.5 stored them as 8-bit text under the name of UNICODE_FSS. The
// repair reads every metadata text as ISO8859_1, so on a backup of a newer
// server it would garble every name and comment with a non-ASCII letter.
bool NeedsMetadataRepair(int backupServerType, int serverType);

// Connects again while the component is busy, so that no check or update
// runs in the middle of its own work.
void Reconnect(TQORIbDb &db);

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

} // namespace ServiceTasks
