#include "platform/win/tterminalaside.h"

#include <csignal>
#include <cstdio>
#include <mutex>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Several engine runs may overlap (one on a thread of its own): the first
// puts input and output aside, the last brings them back.
std::mutex Guard;
int Holders = 0;
int SavedInput = -1;
int SavedOutput = -1;

// One bit per descriptor 0-2 that was closed when the program started: the
// next file or connection opened took that number, and it is no standard
// stream. Read before main, before any library opens anything.
unsigned ReadClosedAtStart()
{
    unsigned closed = 0;
    for (int descriptor = 0; descriptor < 3; ++descriptor) {
        if (::fcntl(descriptor, F_GETFD) < 0)
            closed |= 1u << descriptor;
    }
    return closed;
}

const unsigned ClosedAtStart = ReadClosedAtStart();

// Points Descriptor at /dev/null; returns a copy of what it was, -1 when it
// was closed or is not the standard stream the process was started with.
int PutAside(int descriptor, int flags)
{
    if (ClosedAtStart & (1u << descriptor))
        return -1;
    // -1 when it was closed since.
    const int saved = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    const int null = ::open("/dev/null", flags | O_CLOEXEC);
    if (null < 0)
        return saved;
    if (null == descriptor) {
        // It took the free place, where it stays.
        ::fcntl(descriptor, F_SETFD, 0);
        return saved;
    }
    ::dup2(null, descriptor);
    ::close(null);
    return saved;
}

void BringBack(int descriptor, int &saved)
{
    if (saved < 0)
        return;
    ::dup2(saved, descriptor);
    ::close(saved);
    saved = -1;
}

// The terminal that this process, as its session's leader, gave up for the
// engine's run; -1 when there is none to take back.
int GivenUpTerminal = -1;

// Gives up the process's controlling terminal, when it has one.
void LetGoOfControllingTerminal()
{
    const int terminal = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0)
        return;
    if (::getsid(0) != ::getpid()) {
        // Only this process lets go, for good; nobody is signalled. Its
        // group stays the terminal's foreground group, which Ctrl+C reaches.
        ::ioctl(terminal, TIOCNOTTY);
    } else if (::tcgetpgrp(terminal) == ::getpgrp()) {
        // A session's leader that lets go of its terminal takes it from the
        // whole session, and the kernel hangs up the terminal's foreground
        // group, which is this process itself here: the hang-up is ignored
        // for that moment. Until it takes the terminal back, neither Ctrl+C
        // nor the closing of the terminal window reaches the program.
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        struct sigaction previous {};
        ::sigaction(SIGHUP, &ignore, &previous);
        const bool gone = ::ioctl(terminal, TIOCNOTTY) == 0;
        ::sigaction(SIGHUP, &previous, nullptr);
        if (gone) {
            GivenUpTerminal = terminal;
            return;
        }
    }
    // Otherwise another group of the session owns the terminal, and the
    // hang-up would end it: the terminal stays.
    ::close(terminal);
}

// A leader without a terminal may take one that no session holds: the same
// one again, with its own group in the foreground as before.
void TakeBackControllingTerminal()
{
    if (GivenUpTerminal < 0)
        return;
    ::ioctl(GivenUpTerminal, TIOCSCTTY, 0);
    ::close(GivenUpTerminal);
    GivenUpTerminal = -1;
}

} // namespace

void TTerminalAside::OpenMissingStandardStreams()
{
    for (int descriptor = 0; descriptor < 3; ++descriptor) {
        if (::fcntl(descriptor, F_GETFD) >= 0)
            continue;
        // The lowest free number, which is this one while the lower ones are
        // open; inherited by what the program starts, like a real stream.
        const int null = ::open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != descriptor) {
            ::dup2(null, descriptor);
            ::close(null);
        }
    }
}

TTerminalAside::TTerminalAside()
{
    const std::lock_guard<std::mutex> lock(Guard);
    if (Holders++ > 0)
        return;
    LetGoOfControllingTerminal();
    SavedInput = PutAside(STDIN_FILENO, O_RDONLY);
    // What the program wrote before goes where it was meant to.
    std::fflush(stdout);
    SavedOutput = PutAside(STDOUT_FILENO, O_WRONLY);
}

TTerminalAside::~TTerminalAside()
{
    const std::lock_guard<std::mutex> lock(Guard);
    if (--Holders > 0)
        return;
    BringBack(STDIN_FILENO, SavedInput);
    // The engine's question, when it asked, goes to /dev/null with the rest
    // of the buffer.
    std::fflush(stdout);
    BringBack(STDOUT_FILENO, SavedOutput);
    // The end of /dev/null the engine met must not stick to the next reader.
    std::clearerr(stdin);
    TakeBackControllingTerminal();
}
