#include "framework/db/database/tasiderun.h"

#include <utility>

TAsideRun::TAsideRun(std::function<void()> work) : FWork(std::move(work))
{
    FThread.reset(QThread::create([this] {
        try {
            FWork();
        } catch (...) {
            // Raised again by Wait, in the thread that waits.
            FFailure = std::current_exception();
        }
    }));
    // Queued to the starting thread: told there whenever it next serves its
    // events, before Wait or within it.
    QObject::connect(
        FThread.get(), &QThread::finished, &FContext,
        [this] {
            FEnded = true;
            if (FLoop)
                FLoop->quit();
        },
        Qt::QueuedConnection);
    FThread->start();
}

TAsideRun::~TAsideRun()
{
    FThread->wait();
}

void TAsideRun::Wait()
{
    if (!FEnded) {
        QEventLoop loop;
        FLoop = &loop;
        loop.exec();
        FLoop = nullptr;
    }
    FThread->wait();
    if (FFailure)
        std::rethrow_exception(std::exchange(FFailure, nullptr));
}
