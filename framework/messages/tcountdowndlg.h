#pragma once
// A task dialog whose confirming buttons (OK, Yes, No) stay disabled for
// CountDown seconds after it is shown, while the footer counts the seconds
// down ("Bitte noch %d Sekunden warten."); then they are enabled, the footer
// reads "Sie können fortfahren." and with AutoClose the dialog presses OK
// itself. Cancel, Retry, Close and custom buttons are never disabled. A
// dialog without standard buttons gets OK; AllowCancel adds Cancel. The
// seconds shown are those left, rounded up. Time comes from TQORClock.

#include "framework/messages/tqortaskmessageform.h"

#include <memory>

class TCountDownDlg : public TQORTaskMessageForm
{
    Q_OBJECT

public:
    explicit TCountDownDlg(QWidget *parent = nullptr);

    int CountDown() const { return FCountDown; }
    void SetCountDown(int seconds) { FCountDown = seconds; }

    bool AutoClose() const { return FAutoClose; }
    void SetAutoClose(bool value) { FAutoClose = value; }

    // True while the confirming buttons are disabled.
    bool Locked() const { return FLocked; }

    int Execute() override;

protected:
    void Started() override;

private:
    void SetLocked(bool locked);
    void Tick();

    int FCountDown = 10;
    bool FAutoClose = false;
    qint64 FEndTime = 0;
    bool FLocked = false;
    std::unique_ptr<QObject> FTicks;
};
