#pragma once
// A program run as from a shell in a terminal window: in a session of its
// own whose controlling terminal is a pseudo-terminal, with that terminal as
// its standard input, output and error. A stand-in for the shell leads the
// session and waits for the program, its child in the same process group,
// which is the terminal's foreground group; or the program leads the
// session itself, as a terminal window started directly runs it. Nobody
// types into the terminal; what appears there is kept.

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <vector>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TestTerminal {

class TSession
{
public:
    // Starts Program with Arguments in this process's environment with the
    // variables of Extra added.
    TSession(const QString &program, const QStringList &arguments, const QProcessEnvironment &extra,
             bool programLeads = false)
    {
        FMaster = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        char name[256] = {};
        if (FMaster < 0 || ::grantpt(FMaster) != 0 || ::unlockpt(FMaster) != 0
            || ::ptsname_r(FMaster, name, sizeof name) != 0)
            return;
        ::fcntl(FMaster, F_SETFL, ::fcntl(FMaster, F_GETFL) | O_NONBLOCK);
        int pidPipe[2] = {-1, -1};
        if (::pipe2(pidPipe, O_CLOEXEC) != 0)
            return;

        // Everything the child needs is made before the fork: after it only
        // async-signal-safe calls.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(extra);
        std::vector<QByteArray> strings;
        strings.push_back(program.toLocal8Bit());
        for (const QString &argument : arguments)
            strings.push_back(argument.toLocal8Bit());
        const size_t argumentCount = strings.size();
        for (const QString &entry : environment.toStringList())
            strings.push_back(entry.toLocal8Bit());
        std::vector<char *> argv;
        std::vector<char *> envp;
        for (size_t i = 0; i < strings.size(); ++i)
            (i < argumentCount ? argv : envp).push_back(strings[i].data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);

        FLeader = ::fork();
        if (FLeader == 0) {
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::setsid();
            const int terminal = ::open(name, O_RDWR);
            ::ioctl(terminal, TIOCSCTTY, 0);
            const pid_t child = programLeads ? 0 : ::fork();
            if (child == 0) {
                for (int descriptor = 0; descriptor < 3; ++descriptor)
                    ::dup2(terminal, descriptor);
                if (terminal > 2)
                    ::close(terminal);
                ::execve(argv[0], argv.data(), envp.data());
                ::_exit(127);
            }
            ::write(pidPipe[1], &child, sizeof child);
            // As a shell waiting for its foreground job: Ctrl+C in the
            // terminal is the program's.
            if (!programLeads)
                ::signal(SIGINT, SIG_IGN);
            int status = 0;
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        }
        ::close(pidPipe[1]);
        if (FLeader > 0 && programLeads)
            FProgram = FLeader;
        else if (FLeader > 0 && ::read(pidPipe[0], &FProgram, sizeof FProgram) != ssize_t(sizeof FProgram))
            FProgram = -1;
        ::close(pidPipe[0]);
    }

    ~TSession()
    {
        if (FLeader > 0 && !FEnded) {
            ::kill(-FLeader, SIGKILL);
            ::waitpid(FLeader, nullptr, 0);
        }
        if (FMaster >= 0)
            ::close(FMaster);
    }

    TSession(const TSession &) = delete;
    TSession &operator=(const TSession &) = delete;

    bool Started() const { return FLeader > 0 && FProgram > 0; }
    // The program's process id.
    pid_t Program() const { return FProgram; }

    // Waits up to Msecs for the program's end while keeping what it writes
    // to the terminal; true when it ended.
    bool WaitForEnd(int msecs)
    {
        for (QDeadlineTimer deadline(msecs); !FEnded;) {
            Read(20);
            int status = 0;
            if (::waitpid(FLeader, &status, WNOHANG) == FLeader) {
                FEnded = true;
                FExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                break;
            }
            if (deadline.hasExpired())
                return false;
        }
        Read(0);
        return true;
    }

    // Types Bytes into the terminal as its user would ("\x03" is Ctrl+C).
    bool Send(const QByteArray &bytes)
    {
        return FMaster >= 0 && ::write(FMaster, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
    }

    // The program's exit code, as the shell stand-in saw it; 128 plus the
    // signal that ended it.
    int ExitCode() const { return FExitCode; }
    // What appeared on the terminal, its line ends as "\n".
    QString Output() const { return QString::fromLocal8Bit(FOutput).replace(QLatin1String("\r\n"), QLatin1String("\n")); }

private:
    void Read(int msecs)
    {
        pollfd ready{FMaster, POLLIN, 0};
        if (::poll(&ready, 1, msecs) <= 0)
            return;
        char buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(FMaster, buffer, sizeof buffer)) > 0)
            FOutput.append(buffer, got);
    }

    int FMaster = -1;
    pid_t FLeader = -1;
    pid_t FProgram = -1;
    bool FEnded = false;
    int FExitCode = -1;
    QByteArray FOutput;
};

// What a run of the test Test of this program in a session as above, with
// Variable set to Value, left there.
struct TTestRun
{
    bool Started = false;
    bool Ended = false; // within the time given
    int ExitCode = -1;
    QString Output;
};

inline TTestRun RunTest(const char *test, const char *variable, const QString &value, bool programLeads = false,
                        int msecs = 30000)
{
    QProcessEnvironment extra;
    extra.insert(QLatin1String(variable), value);
    TSession session(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + QLatin1String(test)},
                     extra, programLeads);
    TTestRun run;
    run.Started = session.Started();
    run.Ended = run.Started && session.WaitForEnd(msecs);
    run.ExitCode = session.ExitCode();
    run.Output = session.Output();
    return run;
}

} // namespace TestTerminal
