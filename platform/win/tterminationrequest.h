#pragma once
// The end of the desktop session, or a "kill" from a terminal, reaches a
// process as SIGTERM or SIGINT. This object turns both into the signal
// Requested on the user-interface thread, so the program can close its main
// window as if the user had, and end with every transaction finished.
//
// The database engine installs handlers of its own for both signals on its
// first use, and they leave the process running. So the program holds both
// signals back (HoldUntilInstalled, before any thread starts) and creates
// this object once the engine runs: a request that came in the meantime is
// delivered then. Destroying it puts the previous handlers back. One object
// at a time.

#include <QObject>

#include <csignal>

class QSocketNotifier;

class TTerminationRequest : public QObject
{
    Q_OBJECT
public:
    explicit TTerminationRequest(QObject *parent = nullptr);
    ~TTerminationRequest() override;

    // Blocks SIGTERM and SIGINT for the calling thread and every thread it
    // starts from now on.
    static void HoldUntilInstalled();

Q_SIGNALS:
    void Requested();

private:
    void Drain();

    QSocketNotifier *FNotifier = nullptr;
    struct sigaction FOldTerm {};
    struct sigaction FOldInt {};
};
