#include "platform/win/tterminationrequest.h"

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
