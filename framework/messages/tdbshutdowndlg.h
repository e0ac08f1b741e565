#pragma once
// The dialog shown while the database is shut down. It offers Retry and,
// with DBStartButton, the button "DB hochfahren" (mrCustom, the default);
// without it the footer counts 20 seconds down ("Automatisch wiederholen in %d
// Sekunden.") and the dialog then presses Retry itself. Esc and the close box
// give mrCancel. Time comes from TQORClock.

#include "framework/messages/tqortaskmessageform.h"

#include <memory>

class TDBShutDownDlg : public TQORTaskMessageForm
{
    Q_OBJECT

public:
    explicit TDBShutDownDlg(QWidget *parent = nullptr);

    bool DBStartButton() const { return FDBStartButton; }
    void SetDBStartButton(bool value) { FDBStartButton = value; }

    int Execute() override;

protected:
    void Started() override;

private:
    void Tick();

    bool FDBStartButton = false;
    qint64 FEndTime = 0;
    std::unique_ptr<QObject> FTicks;
};
