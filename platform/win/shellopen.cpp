#include "platform/win/shellopen.h"

#include "platform/win/tterminationrequest.h"

#include <QDesktopServices>

namespace {

TShellOpener &Opener()
{
    static TShellOpener opener;
    return opener;
}

} // namespace

bool ShellOpen(const QUrl &url)
{
    if (Opener())
        return Opener()(url);
    // The desktop starts the viewer as our child: it must end on the
    // session's end like any program.
    bool taken = false;
    TTerminationRequest::RunUnheld([&] { taken = QDesktopServices::openUrl(url); });
    return taken;
}

void SetShellOpener(TShellOpener opener)
{
    Opener() = std::move(opener);
}
