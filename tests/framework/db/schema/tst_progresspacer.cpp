// The pacing of the update's progress window: the position is shown at most
// once per interval, and always at the end.

#include "framework/db/schema/tprogresspacer.h"
#include "framework/messages/tqorprogressstatus.h"
#include "framework/messages/tqorprogressstatusitem.h"

#include <QApplication>
#include <QProgressBar>

#include <gtest/gtest.h>

namespace {

// The value the window's bar shows, -1 before it has one.
int ShownValue(const TQORProgressStatus &progress)
{
    const QProgressBar *bar = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && (bar = widget->findChild<QProgressBar *>()))
            break;
    }
    return bar ? bar->value() : -1;
}

} // namespace

TEST(ProgressPacer, ShowsThePositionOncePerIntervalAndAtTheEnd)
{
    TQORProgressStatus progress;
    progress.SetCount(1);
    progress.SetMax(0, 100);
    progress.SetPosition(0, 10);
    progress.Show();

    qint64 now = 1000;
    const struct
    {
        qint64 advance; // milliseconds before the step
        int shown;      // the bar after the step
    } steps[] = {
        {0, 10},  // the position the pacer started at
        {20, 10}, // still inside the interval
        {29, 10},
        {1, 14},  // 50 ms since the start: all four steps appear
        {49, 14},
        {50, 16},
        {500, 17},
    };
    {
        TProgressPacer pacer(&progress, 50, [&] { return now; });
        for (const auto &step : steps) {
            SCOPED_TRACE(now);
            now += step.advance;
            pacer.Step();
            EXPECT_EQ(ShownValue(progress), step.shown);
        }
        pacer.Step();
        EXPECT_EQ(ShownValue(progress), 17);
        EXPECT_EQ(pacer.Steps(), 8);
    }
    // Whatever was left over shows when the work is done.
    EXPECT_EQ(ShownValue(progress), 18);
    EXPECT_EQ(progress.GetItem(0).GetPosition(), 18);
}

TEST(ProgressPacer, AnIntervalOfZeroShowsEveryStep)
{
    TQORProgressStatus progress;
    progress.SetCount(1);
    progress.SetMax(0, 10);
    progress.Show();
    TProgressPacer pacer(&progress, 0, [] { return qint64(7); });
    for (int i = 1; i <= 3; ++i) {
        pacer.Step();
        EXPECT_EQ(ShownValue(progress), i);
    }
}
