#pragma once
// The application's help command: the program installs the routine that
// shows its help (the manual); windows that offer help without a handler of
// their own call it with their help context number.

#include <functional>

using TApplicationHelpProc = std::function<void(int helpContext)>;

void SetApplicationHelpProc(const TApplicationHelpProc &proc);
// Runs the installed routine; false (and nothing shown) when there is none.
bool ApplicationHelpContext(int helpContext);
