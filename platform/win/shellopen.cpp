#include "platform/win/shellopen.h"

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
    return QDesktopServices::openUrl(url);
}

void SetShellOpener(TShellOpener opener)
{
    Opener() = std::move(opener);
}
