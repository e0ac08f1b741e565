#pragma once
// Child programs. A program is always started from its path and a list of
// arguments, never through a shell and never from one command-line text, so
// no argument is ever re-parsed. Secrets for a child (user name, password of a
// database tool) travel only in the child's own environment.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>

namespace WinProcess {

// Starts Program with Arguments in the caller's current folder and
// environment. The variables of ExtraEnvironment (may be null) are added to
// that environment, replacing same-named ones, for this child only. The
// child's standard input is closed at once. With CaptureOutput its standard
// output and error are kept in the returned object; otherwise they are
// discarded. The child runs in a session of its own, without the program's
// terminal, and it is killed when the program ends in any way (also when
// the program is killed), so no child outlives it. Returns null when the
// program could not be started. Destroying the returned object while the
// child runs kills the child.
std::unique_ptr<QProcess> Start(const QString &program, const QStringList &arguments,
                                const QProcessEnvironment *extraEnvironment = nullptr,
                                bool captureOutput = false);

// Waits until Process has ended. On the user-interface thread of a window
// program the windows keep painting and timers keep running meanwhile, but
// keyboard and mouse input and a request to quit the application are thrown
// away (not delivered later), so nothing the user types or clicks in the
// program's windows during the wait reaches the program. Window-close
// requests still arrive. Elsewhere it simply blocks.
// Returns true and ExitCode when the child ended by itself; false when it was
// killed by a signal (ExitCode is then left alone).
bool WaitForExit(QProcess &process, int &exitCode);

// Whether a process with this id exists, of any user (a reused id counts
// as running).
bool IsRunning(qint64 pid);

} // namespace WinProcess
