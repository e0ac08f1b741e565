#pragma once
// Hands a file or an address to the desktop, which opens it with the program
// the user chose for its kind. The answer only says whether the desktop took
// the request; whether a program could show it is not known here.

#include <QUrl>

#include <functional>

using TShellOpener = std::function<bool(const QUrl &)>;

bool ShellOpen(const QUrl &url);

// Puts another opener in the desktop's place (tests record what would have
// been opened); an empty function puts the desktop back.
void SetShellOpener(TShellOpener opener);
