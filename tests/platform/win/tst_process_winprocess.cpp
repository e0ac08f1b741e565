/*
 * Runs small shell commands through WinProcess to pin down what a started tool receives and what
 * its caller gets back. Start hands over an owned process or null, WaitForExit then reports
 * whether the tool ended with an exit code, and captured output is read after that wait. Tests of
 * the user interface let a child wait for a flag file, so that a timer can act while the wait is
 * still going on. The signal tests change the mask of the test's own thread and put it back before
 * their checks. The terminal test works as a pair: one test runs the other in a terminal and reads
 * its "@" lines.
 */
#include "platform/win/winprocess.h"

#include "platform/win/tterminationrequest.h"

#include "tests/support/testenv.h"
#include "tests/support/testterminal.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

#include <pthread.h>

namespace {

// "1" in the child of ChildNeverReachesTheProgramsTerminal.
const char *const TerminalChildVariable = "KVR_TEST_PROCESS_IN_TERMINAL";

// A child that runs until the test creates the file FlagPath, so that the
// test decides when it ends without timing anything.
std::unique_ptr<QProcess> StartWaitingChild(const QString &flagPath)
{
    // The word after the script becomes $0 and flagPath becomes $1, so the path is never parsed as
    // shell code. The loop looks for the file every 10 ms, and the child ends soon after the file
    // exists.
    return WinProcess::Start(QStringLiteral("/bin/sh"),
                             {QStringLiteral("-c"), QStringLiteral("while [ ! -e \"$1\" ]; do sleep 0.01; done"),
                              QStringLiteral("sh"), flagPath});
}

} // namespace

TEST(WinProcess, ExitCodeOfArgumentList)
{
    // The script travels as one argument: no shell re-parses the quotes.
    auto process = WinProcess::Start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 3")});
    ASSERT_TRUE(process);
    // Starts at a value the script does not return, so the 3 can only come from WaitForExit.
    int exitCode = -1;
    EXPECT_TRUE(WinProcess::WaitForExit(*process, exitCode));
    EXPECT_EQ(exitCode, 3);
}

TEST(WinProcess, ArgumentsAreNotReparsed)
{
    // A shell would split this at the blanks, run a second command after the semicolon, expand
    // $HOME and take the quotes off. printf with %s gives its argument back unchanged, so equal
    // output proves that none of this happened.
    const QString tricky = QStringLiteral("a b; echo injected $HOME \"q\"");
    auto process = WinProcess::Start(QStringLiteral("/bin/printf"), {QStringLiteral("%s"), tricky}, nullptr, true);
    ASSERT_TRUE(process);
    int exitCode = -1;
    ASSERT_TRUE(WinProcess::WaitForExit(*process, exitCode));
    EXPECT_EQ(QString::fromUtf8(process->readAllStandardOutput()), tricky);
}

TEST(WinProcess, ExtraEnvironmentReachesOnlyTheChild)
{
    // Holds just the two added variables; HOME is left out on purpose, so the child can print it
    // only if the additions are merged with the caller's environment instead of replacing it.
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    extra.insert(QStringLiteral("ISC_PASSWORD"), QStringLiteral("geheim"));
    auto process = WinProcess::Start(QStringLiteral("/bin/sh"),
                                     {QStringLiteral("-c"), QStringLiteral("printf '%s/%s/%s' \"$ISC_USER\" \"$ISC_PASSWORD\" \"$HOME\"")},
                                     &extra, true);
    ASSERT_TRUE(process);
    int exitCode = -1;
    ASSERT_TRUE(WinProcess::WaitForExit(*process, exitCode));
    // The caller's own variables are still there for the child.
    EXPECT_EQ(QString::fromUtf8(process->readAllStandardOutput()),
              QStringLiteral("SYSDBA/geheim/") + qEnvironmentVariable("HOME"));
    // Start must not set the additions in the calling program, where later children would inherit
    // them.
    EXPECT_FALSE(qEnvironmentVariableIsSet("ISC_PASSWORD"));
}

TEST(WinProcess, OutputIsDiscardedUnlessCaptured)
{
    auto process = WinProcess::Start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo out; echo err >&2")});
    ASSERT_TRUE(process);
    int exitCode = -1;
    ASSERT_TRUE(WinProcess::WaitForExit(*process, exitCode));
    EXPECT_EQ(process->bytesAvailable(), 0);
}

TEST(WinProcess, MissingProgramGivesNull)
{
    EXPECT_FALSE(WinProcess::Start(TestEnv::NewDir() + QStringLiteral("/no-such-program"), {}));
}

TEST(WinProcess, KilledChildGivesFalse)
{
    // $$ is the shell's own process id: it ends by a signal and so has no exit code to report.
    auto process = WinProcess::Start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("kill -9 $$")});
    ASSERT_TRUE(process);
    // A marker value: when WaitForExit returns false, the caller's variable has to stay untouched.
    int exitCode = 42;
    EXPECT_FALSE(WinProcess::WaitForExit(*process, exitCode));
    EXPECT_EQ(exitCode, 42);
}

TEST(WinProcess, TimersRunButUserInputIsDroppedDuringTheWait)
{
    const QString flag = TestEnv::NewDir() + QStringLiteral("/done");
    QLineEdit edit;
    edit.show();
    QPushButton button;
    button.show();
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    bool timerRan = false;

    auto process = StartWaitingChild(flag);
    ASSERT_TRUE(process);
    // A timer of 0 ms fires only once events are processed, which first happens inside
    // WaitForExit. The flag is written last, so the child is still running when the key and the
    // click arrive.
    QTimer::singleShot(0, [&] {
        timerRan = true;
        QTest::keyClick(&edit, Qt::Key_A);
        QTest::mouseClick(&button, Qt::LeftButton);
        TestEnv::WriteFile(flag, QByteArray());
    });
    int exitCode = -1;
    ASSERT_TRUE(WinProcess::WaitForExit(*process, exitCode));
    // Input that was merely queued during the wait would be delivered here, so the checks below
    // tell dropped from postponed.
    QCoreApplication::processEvents();

    EXPECT_TRUE(timerRan);
    EXPECT_EQ(edit.text(), QString()); // dropped, not delivered later
    EXPECT_EQ(clicks, 0);

    // After the wait input reaches the widgets again.
    QTest::keyClick(&edit, Qt::Key_B);
    EXPECT_EQ(edit.text(), QStringLiteral("b"));
}

// A notice that closes itself on a timer must still close while a tool runs.
TEST(WinProcess, ProgramClosesItsOwnWindowDuringTheWait)
{
    const QString flag = TestEnv::NewDir() + QStringLiteral("/done");
    QWidget window;
    window.show();
    auto process = StartWaitingChild(flag);
    ASSERT_TRUE(process);
    // The window closes before the flag lets the child end, so the close falls within the wait.
    QTimer::singleShot(0, [&] {
        window.close();
        TestEnv::WriteFile(flag, QByteArray());
    });
    int exitCode = -1;
    ASSERT_TRUE(WinProcess::WaitForExit(*process, exitCode));
    EXPECT_FALSE(window.isVisible());
}

TEST(WinProcess, WaitBlocksOutsideTheUserInterfaceThread)
{
    int exitCode = -1;
    bool ended = false;
    // The thread runs this function without an event loop, while the test's thread stands still in
    // wait() and handles no events for it. Both results are read after wait() has returned, so the
    // threads never touch them at the same time.
    std::unique_ptr<QThread> thread(QThread::create([&] {
        auto process = WinProcess::Start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 5")});
        ended = process && WinProcess::WaitForExit(*process, exitCode);
    }));
    thread->start();
    thread->wait();
    EXPECT_TRUE(ended);
    EXPECT_EQ(exitCode, 5);
}

TEST(WinProcess, ChildDoesNotInheritTheHeldTerminationSignals)
{
    // With no new mask given, the call only reads the current one. It is restored before the first
    // ASSERT, since a failing one leaves the test at once and later tests would keep the held
    // signals.
    sigset_t previous;
    ::pthread_sigmask(SIG_SETMASK, nullptr, &previous);
    TTerminationRequest::Hold();
    // /proc/self is grep itself, which inherits its mask through the shell. SigBlk shows one bit
    // per signal in hexadecimal, so sixteen zeros mean that nothing is blocked.
    auto process = WinProcess::Start(QStringLiteral("/bin/sh"),
                                     {QStringLiteral("-c"), QStringLiteral("grep SigBlk /proc/self/status")}, nullptr, true);
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ASSERT_TRUE(process);
    int exitCode = -1;
    EXPECT_TRUE(WinProcess::WaitForExit(*process, exitCode));
    EXPECT_EQ(process->readAllStandardOutput().trimmed(), QByteArray("SigBlk:\t0000000000000000"))
        << "a tool started by the program ends on the session's end";
}

// Where a library starts the program, the block is lifted around the call;
// a request that comes meanwhile is not lost.
TEST(WinProcess, ALaunchWithoutHookAlsoLeavesTheSignalsToTheChild)
{
    sigset_t previous;
    ::pthread_sigmask(SIG_SETMASK, nullptr, &previous);
    TTerminationRequest::Hold();
    QByteArray mask;
    // Uses a plain QProcess, which knows nothing of the hold, so the mask it passes on is the one
    // RunUnheld sets up around the call. The SIGTERM raised at the end stands for a request that
    // arrives in that gap.
    TTerminationRequest::RunUnheld([&] {
        QProcess process;
        process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("grep SigBlk /proc/self/status")});
        process.waitForFinished(10000);
        mask = process.readAllStandardOutput().trimmed();
        ::raise(SIGTERM);
    });
    sigset_t pending;
    ::sigpending(&pending);
    const bool held = sigismember(&pending, SIGTERM) == 1;
    // The pending SIGTERM must be taken out before the old mask returns; unblocked with its
    // default action it would end the whole test program. The zero timeout makes sigtimedwait
    // collect it without waiting.
    if (held) {
        sigset_t term;
        sigemptyset(&term);
        sigaddset(&term, SIGTERM);
        const timespec now {};
        ::sigtimedwait(&term, nullptr, &now);
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    EXPECT_EQ(mask, QByteArray("SigBlk:\t0000000000000000"));
    EXPECT_TRUE(held) << "the request waits for the program";
}

// A tool asks on the controlling terminal of its session when something
// goes wrong, also when its own input and output are none. Started by the
// program run from a shell, it finds no terminal to open.
TEST(WinProcess, ChildNeverReachesTheProgramsTerminal)
{
    const TestTerminal::TTestRun run = TestTerminal::RunTest("WinProcessInTerminalChild.OpensTheTerminal",
                                                             TerminalChildVariable, QStringLiteral("1"));
    ASSERT_TRUE(run.Started);
    ASSERT_TRUE(run.Ended) << run.Output.toStdString();
    // Guards the next check: without a terminal in the program itself, "none" from its child would
    // prove nothing.
    EXPECT_TRUE(run.Output.contains(QStringLiteral("@program has a terminal: 1\n"))) << run.Output.toStdString();
    EXPECT_TRUE(run.Output.contains(QStringLiteral("@child: none\n"))) << run.Output.toStdString();
}

// The side of the child of the test above; skipped in an ordinary run.
TEST(WinProcessInTerminalChild, OpensTheTerminal)
{
    if (qEnvironmentVariable(TerminalChildVariable) != QLatin1String("1"))
        GTEST_SKIP() << "runs only as the child of ChildNeverReachesTheProgramsTerminal";
    QFile terminal(QStringLiteral("/dev/tty"));
    // Opening /dev/tty succeeds only for a process that has a controlling terminal, whatever its
    // standard streams are.
    std::printf("@program has a terminal: %d\n", terminal.open(QIODevice::ReadOnly) ? 1 : 0);
    // The parentheses matter: a failed redirection on the built-in ":" may end a non-interactive
    // shell, and the subshell confines that, so the else branch still prints "none". Output is
    // captured because the answer is passed on below.
    auto process = WinProcess::Start(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("if (: </dev/tty) 2>/dev/null; then echo tty; else echo none; fi")},
        nullptr, true);
    ASSERT_TRUE(process);
    int exitCode = -1;
    EXPECT_TRUE(WinProcess::WaitForExit(*process, exitCode));
    std::printf("@child: %s\n", process->readAllStandardOutput().trimmed().constData());
    std::fflush(stdout);
}
