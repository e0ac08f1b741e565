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

// Points Descriptor at /dev/null; returns a copy of what it was, -1 when it
// was closed.
int PutAside(int descriptor, int flags)
{
    // -1 when the process was started without it.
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

// Gives up the process's controlling terminal, when it has one.
void LetGoOfControllingTerminal()
{
    const int terminal = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0)
        return;
    if (::getsid(0) != ::getpid()) {
        // Only this process lets go; nobody is signalled.
        ::ioctl(terminal, TIOCNOTTY);
    } else if (::tcgetpgrp(terminal) == ::getpgrp()) {
        // A session's leader that lets go of its terminal takes it from the
        // whole session, and the kernel hangs up the terminal's foreground
        // group, which is this process itself here: the hang-up is ignored
        // for that moment. The program then no longer ends when the
        // terminal window is closed; its windows stay until it is quit.
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        struct sigaction previous {};
        ::sigaction(SIGHUP, &ignore, &previous);
        ::ioctl(terminal, TIOCNOTTY);
        ::sigaction(SIGHUP, &previous, nullptr);
    }
    // Otherwise another group of the session owns the terminal, and the
    // hang-up would end it: the terminal stays.
    ::close(terminal);
}

} // namespace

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
}
