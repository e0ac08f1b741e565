#include "platform/win/winprocess.h"

#include "platform/win/tterminationrequest.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>

namespace WinProcess {

namespace {

// Installed on the application for the length of a wait.
class InputBlocker : public QObject
{
public:
    InputBlocker() { QCoreApplication::instance()->installEventFilter(this); }
    ~InputBlocker() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Quit:
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::NativeGesture:
            // Only what comes from the window system, not what the program
            // sends itself. Close requests are let through: the window
            // manager's close button cannot be told apart from the program
            // closing a window from a timer (a notice that closes by itself),
            // which must keep working.
            return event->spontaneous();
        default:
            return false;
        }
    }
};

// Runs in the child between fork and exec: only async-signal-safe calls.
// Parent is the program's process id before the fork.
void PrepareChild(pid_t parent)
{
    // A tool ends with the program however that ends, also by SIGKILL or a
    // crash: an orphaned gbak would go on writing a database or a backup
    // that nobody checks any more. The signal comes when the thread that
    // started the child ends; every start waits for its child in the
    // starting thread. A parent gone before this line is seen as a new
    // parent id.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent)
        ::_exit(127);
    TTerminationRequest::ReleaseInChild();
    // A session of its own leaves the child without a controlling terminal.
    // A tool that asks when something goes wrong (gbak for its next volume,
    // when the file it restores ends early or the disk is full) asks on the
    // terminal the program was started from, also when its own input and
    // output are none; without a terminal it meets the end of its closed
    // input and fails at once. The terminal's Ctrl+C then no longer reaches the child
    // directly: it ends with the program, whose end kills it.
    ::setsid();
}

bool IsUserInterfaceThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    return qobject_cast<QGuiApplication *>(app) && QThread::currentThread() == app->thread();
}

} // namespace

std::unique_ptr<QProcess> Start(const QString &program, const QStringList &arguments,
                                const QProcessEnvironment *extraEnvironment, bool captureOutput)
{
    auto process = std::make_unique<QProcess>();
    if (extraEnvironment) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(*extraEnvironment);
        process->setProcessEnvironment(environment);
    }
    if (!captureOutput) {
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
    }
    // The tools must end on the session's end like any program, though
    // this one holds those signals back.
    const pid_t parent = ::getpid();
    process->setChildProcessModifier([parent] { PrepareChild(parent); });
    process->start(program, arguments, QIODevice::ReadWrite);
    if (!process->waitForStarted(-1))
        return nullptr;
    process->closeWriteChannel();
    return process;
}

bool WaitForExit(QProcess &process, int &exitCode)
{
    if (IsUserInterfaceThread()) {
        InputBlocker blocker;
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        if (process.state() != QProcess::NotRunning)
            loop.exec();
    }
    // Also reached when the application's exit() ended the loop early: no
    // event loop runs any more then, so the rest of the wait blocks.
    if (process.state() != QProcess::NotRunning)
        process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit)
        return false;
    exitCode = process.exitCode();
    return true;
}

bool IsRunning(qint64 pid)
{
    if (pid <= 0 || pid != qint64(pid_t(pid)))
        return false;
    // Signal 0 only asks; a process of another user answers EPERM.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

} // namespace WinProcess
