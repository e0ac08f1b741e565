#pragma once
// The end of the desktop session, or a "kill" from a terminal, reaches a
// process as SIGTERM or SIGINT. This object turns both into the signal
// Requested on the user-interface thread, so the program can close its
// windows as if the user had, and end with every transaction finished.
//
// The database engine installs handlers of its own for both signals on its
// first attachment, and they leave the process running. So the program
// blocks both signals in every thread for its whole run (Hold, before any
// thread starts) and reads them from a descriptor instead: no handler ever
// runs, whatever the engine installed, and a request that comes before this
// object exists is delivered once it does. Requested is delivered by any
// event loop, also the one of a message box. One object at a time.
//
// Child processes must not inherit the block: ReleaseInChild undoes it
// between fork and exec; RunUnheld serves where a library starts the
// program and offers no hook in between.

#include <QObject>

#include <functional>

class QSocketNotifier;

class TTerminationRequest : public QObject
{
    Q_OBJECT
public:
    explicit TTerminationRequest(QObject *parent = nullptr);
    ~TTerminationRequest() override;

    // Blocks SIGTERM and SIGINT for the calling thread and every thread it
    // starts from now on.
    static void Hold();
    // For a forked child before it runs another program: unblocks every
    // signal. Only async-signal-safe calls.
    static void ReleaseInChild();
    // Runs Launch on the user-interface thread with both signals unblocked
    // there, so that what it starts does not inherit the block. A signal
    // that comes meanwhile is caught and held again afterwards.
    static void RunUnheld(const std::function<void()> &launch);

    // A request came in (Requested was emitted).
    bool Received() const { return FReceived; }

Q_SIGNALS:
    void Requested();

private:
    void Drain();

    int FDescriptor = -1;
    QSocketNotifier *FNotifier = nullptr;
    bool FReceived = false;
};
