/*
 * Supplies the timer-based system clock and the switch that lets another clock take its place. A
 * null CurrentClock stands for the system clock, which is created on first use.
 */
#include "framework/core/tqorclock.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

class TSystemClock final : public TQORClock
{
public:
    TSystemClock() { FStart.start(); }

    qint64 NowMSecs() const override { return FStart.elapsed(); }

    std::unique_ptr<QObject> StartTicks(int intervalMs, TTick tick) override
    {
        auto timer = std::make_unique<QTimer>();
        QObject::connect(timer.get(), &QTimer::timeout, std::move(tick));
        timer->start(intervalMs);
        return timer;
    }

private:
    QElapsedTimer FStart;
};

TSystemClock &SystemClock()
{
    static TSystemClock clock;
    return clock;
}

TQORClock *CurrentClock = nullptr;

} // namespace

TQORClock &TQORClock::Current()
{
    return CurrentClock ? *CurrentClock : SystemClock();
}

TQORClock *TQORClock::SetCurrent(TQORClock *clock)
{
    // The result is never null, so the caller can hand it back later to restore the earlier state;
    // the system clock's own address is stored as null again.
    TQORClock *previous = CurrentClock ? CurrentClock : &SystemClock();
    CurrentClock = clock == &SystemClock() ? nullptr : clock;
    return previous;
}
