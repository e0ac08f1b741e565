#pragma once
// The database engine of this process asks when a backup file ends before
// its data do, or when the first write of a backup fails ("press return to
// reopen that file, or type a new name"), and waits for the answer. It writes
// the question to the standard output when that is a terminal and reads the
// answer from the standard input when that is a terminal; for either that is
// not, it opens the process's controlling terminal (/dev/tty) instead. A
// program started from a shell has one: the question would stand in the
// shell's window and the engine wait there for as long as nobody typed, with
// the program's windows standing still.
//
// While a TTerminalAside lives the engine finds no terminal anywhere: the
// standard input reads from /dev/null, the standard output writes to
// /dev/null, and the process has no controlling terminal. Such a question
// then ends at once with the engine's failure, and nothing of it reaches a
// terminal, a log or a pipe. Afterwards input and output are what they were;
// the program itself never reads its standard input nor writes to its
// standard output.
//
// The controlling terminal is given up on the first use: a process that is
// not its session's leader cannot take one again. The process stays in its
// session and its process group, so what a terminal sends to its foreground
// group (Ctrl+C, Ctrl+Z) and the shell's hang-up at its end still reach the
// program, as does SIGTERM; only a read or write of the terminal by a
// background job no longer stops it. A program that leads its session itself
// (started by a terminal window directly) gives the terminal up for the
// whole session and takes it back when the engine's run ends; while the
// engine runs, Ctrl+C and the window's closing do not reach it.
//
// A program started with one of the descriptors 0-2 closed would give that
// number to the next thing it opens (the display connection, the event
// loop's wake-up descriptor, the database file), and putting it aside would
// cut that instead. OpenMissingStandardStreams, first thing in main, puts
// /dev/null in such a place; whatever was not a standard stream when the
// process started is never put aside.

class TTerminalAside
{
public:
    static void OpenMissingStandardStreams();

    TTerminalAside();
    ~TTerminalAside();
    TTerminalAside(const TTerminalAside &) = delete;
    TTerminalAside &operator=(const TTerminalAside &) = delete;
};
