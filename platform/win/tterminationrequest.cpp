#include "platform/win/tterminationrequest.h"

#include <QScopeGuard>
#include <QSocketNotifier>

#include <csignal>

#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

sigset_t TerminationSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

// The signals RunUnheld caught, one bit each.
volatile sig_atomic_t caught = 0;

void Catch(int signal)
{
    caught = caught | (signal == SIGTERM ? 1 : 2);
}

} // namespace

TTerminationRequest::TTerminationRequest(QObject *parent)
    : QObject(parent)
{
    // Without the block the descriptor would miss what a handler takes.
    Hold();
    const sigset_t set = TerminationSignals();
    FDescriptor = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (FDescriptor < 0)
        return;
    FNotifier = new QSocketNotifier(FDescriptor, QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TTerminationRequest::Drain);
}

TTerminationRequest::~TTerminationRequest()
{
    // The signals stay blocked: one that comes while the program ends is
    // held until the process is gone.
    delete FNotifier;
    if (FDescriptor >= 0)
        ::close(FDescriptor);
}

void TTerminationRequest::Hold()
{
    const sigset_t set = TerminationSignals();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void TTerminationRequest::ReleaseInChild()
{
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

void TTerminationRequest::RunUnheld(const std::function<void()> &launch)
{
    // A caught signal's handler does not survive exec: the child starts with
    // the default ones.
    struct sigaction action {};
    action.sa_handler = Catch;
    sigemptyset(&action.sa_mask);
    struct sigaction oldTerm {};
    struct sigaction oldInt {};
    ::sigaction(SIGTERM, &action, &oldTerm);
    ::sigaction(SIGINT, &action, &oldInt);
    const sigset_t set = TerminationSignals();
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    const auto hold = qScopeGuard([&] {
        ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
        ::sigaction(SIGTERM, &oldTerm, nullptr);
        ::sigaction(SIGINT, &oldInt, nullptr);
        // Pending for this thread again, where the descriptor finds them.
        const sig_atomic_t signals = caught;
        caught = 0;
        if (signals & 1)
            ::raise(SIGTERM);
        if (signals & 2)
            ::raise(SIGINT);
    });
    launch();
}

void TTerminationRequest::Drain()
{
    signalfd_siginfo info;
    bool any = false;
    while (::read(FDescriptor, &info, sizeof info) == ssize_t(sizeof info))
        any = true;
    if (!any)
        return;
    FReceived = true;
    Q_EMIT Requested();
}
