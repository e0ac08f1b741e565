/*
 * Offers a retry while the database is down, either beside a start button or with a countdown that
 * retries by itself. Execute chooses the variant before showing; Started begins the countdown only
 * for the second.
 */
#include "framework/messages/tdbshutdowndlg.h"

#include "framework/core/tqorclock.h"

namespace {

constexpr int RetrySeconds = 20;
constexpr int TickInterval = 200;

} // namespace

TDBShutDownDlg::TDBShutDownDlg(QWidget *parent)
    : TQORTaskMessageForm(parent)
{
}

int TDBShutDownDlg::Execute()
{
    SetCommonButtons(IQORMsgDlg::cbRetry);
    SetAllowCancel(true);
    if (FDBStartButton) {
        SetCustomButtons({QStringLiteral("DB hochfahren")});
        SetDefaultButton(mrCustom);
        // Clears a countdown text left from an earlier run, since Tick doesn't run in this
        // variant.
        SetFooter(QString());
    } else {
        SetDefaultButton(mrRetry);
    }
    const int result = TQORTaskMessageForm::Execute();
    FTicks.reset();
    return result;
}

void TDBShutDownDlg::Started()
{
    if (FDBStartButton)
        return;
    TQORClock &clock = TQORClock::Current();
    FEndTime = clock.NowMSecs() + RetrySeconds * 1000;
    Tick();
    FTicks = clock.StartTicks(TickInterval, [this] { Tick(); });
}

void TDBShutDownDlg::Tick()
{
    const qint64 left = FEndTime - TQORClock::Current().NowMSecs();
    if (left > 0)
        SetFooter(QStringLiteral("Automatisch wiederholen in %1 Sekunden.").arg((left + 999) / 1000));
    else if (isVisible())
        done(mrRetry);
}
