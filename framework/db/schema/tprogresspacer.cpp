/*
 * Counts finished steps and sets the first progress bar to its starting position plus that count.
 * Step passes on to Flush once the interval has gone by, and the destructor flushes whatever is
 * still unshown.
 */
#include "framework/db/schema/tprogresspacer.h"

#include "framework/messages/tqorprogressstatus.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

qint64 SteadyMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

} // namespace

TProgressPacer::TProgressPacer(TQORProgressStatus *progress, int intervalMs, TClock clock)
    : FProgress(progress), FIntervalMs(intervalMs), FClock(clock ? std::move(clock) : TClock(SteadyMs))
{
    // Steps are added to where the bar already stood: from 40, three steps show 43.
    if (FProgress && FProgress->GetCount() > 0)
        FStart = FProgress->GetItem(0).GetPosition();
    FLastShown = FClock();
}

TProgressPacer::~TProgressPacer()
{
    Flush();
}

void TProgressPacer::Step()
{
    ++FSteps;
    if (FClock() - FLastShown >= FIntervalMs)
        Flush();
}

void TProgressPacer::Flush()
{
    FLastShown = FClock();
    if (FProgress && FProgress->GetCount() > 0) {
        // The window processes the messages itself when it is up.
        if (FShown != FSteps)
            FProgress->SetPosition(0, FStart + FSteps);
        FShown = FSteps;
    } else {
        QCoreApplication::processEvents();
    }
}
