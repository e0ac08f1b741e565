/*
 * Keeps the confirming buttons disabled until an end time taken from TQORClock. Execute settles
 * the buttons before the base class shows the dialog; Started then fixes the end time, and Tick
 * updates the footer until it unlocks.
 */
#include "framework/messages/tcountdowndlg.h"

#include "framework/core/tqorclock.h"

#include <QPushButton>

namespace {

constexpr int TickInterval = 200;
constexpr int ConfirmingButtons[] = {mrOk, mrYes, mrNo};

} // namespace

TCountDownDlg::TCountDownDlg(QWidget *parent)
    : TQORTaskMessageForm(parent)
{
}

int TCountDownDlg::Execute()
{
    IQORMsgDlg::TCommonButtons buttons = CommonButtons();
    if (!buttons)
        buttons = IQORMsgDlg::cbOK;
    if (AllowCancel())
        buttons |= IQORMsgDlg::cbCancel;
    SetCommonButtons(buttons);
    const int result = TQORTaskMessageForm::Execute();
    FTicks.reset();
    return result;
}

void TCountDownDlg::Started()
{
    TQORClock &clock = TQORClock::Current();
    FEndTime = clock.NowMSecs() + qint64(FCountDown) * 1000;
    SetLocked(true);
    Tick();
    // The first Tick has already run; with a countdown of 0 it unlocks at once and no ticks are
    // started.
    if (FLocked)
        FTicks = clock.StartTicks(TickInterval, [this] { Tick(); });
}

void TCountDownDlg::SetLocked(bool locked)
{
    FLocked = locked;
    for (int id : ConfirmingButtons) {
        if (QPushButton *button = Button(id))
            button->setEnabled(!locked);
    }
}

void TCountDownDlg::Tick()
{
    // Ticks may continue after unlocking; this stops them from calling done again.
    if (!FLocked)
        return;
    const qint64 left = FEndTime - TQORClock::Current().NowMSecs();
    if (left > 0) {
        // Rounded up: 1001 ms left shows 2, 1 ms shows 1.
        SetFooter(QStringLiteral("Bitte noch %1 Sekunden warten.").arg((left + 999) / 1000));
        return;
    }
    SetLocked(false);
    SetFooter(QStringLiteral("Sie können fortfahren."));
    if (FAutoClose)
        done(mrOk);
}
