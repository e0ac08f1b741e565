#include "platform/win/tstandardinputaside.h"

#include <cstdio>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Several engine runs may overlap (one on a thread of its own): the first
// puts the input aside, the last brings it back.
std::mutex Guard;
int Holders = 0;
int SavedInput = -1;

} // namespace

TStandardInputAside::TStandardInputAside()
{
    const std::lock_guard<std::mutex> lock(Guard);
    if (Holders++ > 0)
        return;
    // -1 when the process was started without a standard input.
    SavedInput = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (null < 0)
        return;
    if (null == STDIN_FILENO) {
        // It took the free place of the standard input, where it stays.
        ::fcntl(STDIN_FILENO, F_SETFD, 0);
        return;
    }
    ::dup2(null, STDIN_FILENO);
    ::close(null);
}

TStandardInputAside::~TStandardInputAside()
{
    const std::lock_guard<std::mutex> lock(Guard);
    if (--Holders > 0)
        return;
    if (SavedInput >= 0) {
        ::dup2(SavedInput, STDIN_FILENO);
        ::close(SavedInput);
        SavedInput = -1;
    }
    // The end of /dev/null the engine met must not stick to the next reader.
    std::clearerr(stdin);
}
