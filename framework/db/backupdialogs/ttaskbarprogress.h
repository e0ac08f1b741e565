#pragma once
// The progress shown on the program's task-bar entry while a backup or
// restore runs. The desktops the program runs on have no common way to
// show it, so the component keeps the state for whoever shows it (and for
// tests): off, moving without a position, or the error state.

#include <QObject>

class TTaskbarProgress : public QObject
{
    Q_OBJECT

public:
    enum TState { tpsOff, tpsIndeterminate, tpsError };

    explicit TTaskbarProgress(QObject *owner = nullptr) : QObject(owner) {}

    TState State() const { return FState; }
    void SetState(TState value)
    {
        if (value == FState)
            return;
        FState = value;
        Q_EMIT StateChanged(value);
    }

Q_SIGNALS:
    void StateChanged(TTaskbarProgress::TState state);

private:
    TState FState = tpsOff;
};
