#pragma once
// Work on a thread of its own that the starting thread waits for later,
// serving its events meanwhile: a backup's test restore runs while the same
// backup is still being compressed. The engine works through a backup or a
// restore in one long call, and the windows keep painting, their timers
// tick and a cancel button takes its click while it runs.
//
// Work must touch no widget and nothing the starting thread uses until Wait
// has returned. A run that nobody waited for is waited for by the
// destructor (without serving events): Work may refer to the caller's
// locals.

#include <QEventLoop>
#include <QObject>
#include <QThread>

#include <exception>
#include <functional>
#include <memory>

class TAsideRun
{
public:
    explicit TAsideRun(std::function<void()> work);
    ~TAsideRun();
    TAsideRun(const TAsideRun &) = delete;
    TAsideRun &operator=(const TAsideRun &) = delete;

    // Serves the calling thread's events until Work has ended, then raises
    // what Work raised. Once only.
    void Wait();

private:
    std::function<void()> FWork;
    std::exception_ptr FFailure;
    std::unique_ptr<QThread> FThread;
    // Lives in the starting thread, where the end of Work is told.
    QObject FContext;
    bool FEnded = false;
    QEventLoop *FLoop = nullptr;
};
