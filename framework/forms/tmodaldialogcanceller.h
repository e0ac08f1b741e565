#pragma once
// Answers modal dialogs with Cancel (mrCancel) on the program's behalf, as
// when the session ends: Start cancels every modal dialog that is open and,
// from then on, every one that is shown, so that no question waits for a
// user who has gone. Nested dialogs each return from their exec() with
// mrCancel, the innermost first. Destroying the object ends it.

#include <QObject>

class TModalDialogCanceller : public QObject
{
    Q_OBJECT
public:
    explicit TModalDialogCanceller(QObject *parent = nullptr);
    ~TModalDialogCanceller() override;

    void Start();
    bool Active() const { return FActive; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool FActive = false;
};
