#pragma once
// The one source of time for everything that counts down or shows itself for
// a while (message countdowns, the automatic retry of the shut-down dialog).
// The program uses the system clock; a test puts its own clock in with
// SetCurrent and moves time on by hand, so no test waits for a real timer.

#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>

class TQORClock
{
public:
    using TTick = std::function<void()>;

    virtual ~TQORClock() = default;

    // Milliseconds on a monotonic scale; only differences mean anything.
    virtual qint64 NowMSecs() const = 0;

    // The wall-clock date and time that printed pages show; a test clock
    // overrides it to get the same pages on every run.
    virtual QDateTime NowDateTime() const { return QDateTime::currentDateTime(); }

    // Calls Tick from the event loop about every IntervalMs milliseconds until
    // the returned object is destroyed.
    virtual std::unique_ptr<QObject> StartTicks(int intervalMs, TTick tick) = 0;

    // The clock in use: the system clock unless a test has put another in.
    static TQORClock &Current();
    // Puts Clock in (nullptr: the system clock again) and returns the clock
    // that was in use before. The caller keeps ownership of Clock.
    static TQORClock *SetCurrent(TQORClock *clock);
};
