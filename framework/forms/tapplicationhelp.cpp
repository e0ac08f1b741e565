/*
 * Holds one help routine for the whole program; installing another replaces it, an empty one
 * removes it.
 */
#include "framework/forms/tapplicationhelp.h"

namespace {
TApplicationHelpProc helpProc;
}

void SetApplicationHelpProc(const TApplicationHelpProc &proc)
{
    helpProc = proc;
}

bool ApplicationHelpContext(int helpContext)
{
    if (!helpProc)
        return false;
    helpProc(helpContext);
    return true;
}
