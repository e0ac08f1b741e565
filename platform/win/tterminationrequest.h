#pragma once
// The end of the desktop session, or a "kill" from a terminal, reaches a
// process as SIGTERM or SIGINT. This object turns both into the signal
// Requested on the user-interface thread, so the program can close its main
// window as if the user had, and end with every transaction finished.
//
// Create it after the database engine has started (the engine installs
// handlers of its own for both signals on its first use, which would leave
// the process running); destroying it puts the previous handlers back.
// One object at a time.

#include <QObject>

#include <csignal>

class QSocketNotifier;

class TTerminationRequest : public QObject
{
    Q_OBJECT
public:
    explicit TTerminationRequest(QObject *parent = nullptr);
    ~TTerminationRequest() override;

Q_SIGNALS:
    void Requested();

private:
    void Drain();

    QSocketNotifier *FNotifier = nullptr;
    struct sigaction FOldTerm {};
    struct sigaction FOldInt {};
};
