/*
 * Takes one non-empty variable as enough; a variable set to nothing counts as absent.
 */
#include "platform/win/remotesession.h"

bool IsRemoteSession(const QProcessEnvironment &environment)
{
    for (const char *name : {"SSH_CONNECTION", "SSH_CLIENT", "XRDP_SESSION"}) {
        if (!environment.value(QString::fromLatin1(name)).isEmpty())
            return true;
    }
    return false;
}
