#include "framework/db/database/servicetasks.h"

#include <QEventLoop>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>

#include <exception>
#include <memory>

namespace ServiceTasks {

void RunAside(const std::function<void()> &work)
{
    std::exception_ptr failure;
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work();
        } catch (...) {
            // Raised again below, in the calling thread.
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    // Queued to this thread: delivered only once the loop below runs.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    loop.exec();
    thread->wait();
    if (failure)
        std::rethrow_exception(failure);
}

void Drain(TIBControlService &service, QStringList *verboseLog)
{
    while (!service.Eof()) {
        const QString line = service.GetNextLine();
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
    return serverType > 4 && backupServerType > 0 && backupServerType < 5;
}

void Reconnect(TQORIbDb &db)
{
    const bool wasBusy = db.Busy();
    db.SetBusy(true);
    const auto restore = qScopeGuard([&] { db.SetBusy(wasBusy); });
    db.Open();
}

} // namespace ServiceTasks
