#pragma once
// Steps the first bar of a progress window as work goes on, but shows the
// position and lets the application process its messages at most once per
// interval: under a real display every repaint is a round trip to the
// display server, and a schema of a thousand statements would spend most of
// its time painting a bar nobody can follow at that speed.

#include <QtGlobal>

#include <functional>

class TQORProgressStatus;

class TProgressPacer
{
public:
    // Milliseconds of some steady clock.
    using TClock = std::function<qint64()>;

    // Progress may be null: then only messages are processed. Without a
    // clock the steady clock of the system is used.
    TProgressPacer(TQORProgressStatus *progress, int intervalMs, TClock clock = {});
    // Shows where the work got to.
    ~TProgressPacer();

    TProgressPacer(const TProgressPacer &) = delete;
    TProgressPacer &operator=(const TProgressPacer &) = delete;

    // One more step done; shown when the interval has passed since the
    // last showing.
    void Step();
    // Shows the position now.
    void Flush();

    // Steps counted since the pacer was made.
    int Steps() const { return FSteps; }

private:
    TQORProgressStatus *FProgress;
    int FIntervalMs;
    TClock FClock;
    int FStart = 0;
    int FSteps = 0;
    int FShown = 0;
    qint64 FLastShown = 0;
};
