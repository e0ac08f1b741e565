/*
 * Passes a power-off request to the installed handler or, when there is none, runs "systemctl
 * poweroff" and waits for its outcome. The handler slot starts empty, so the system's request is
 * the default.
 */
#include "platform/win/poweroff.h"

#include "platform/win/winprocess.h"

#include <memory>

namespace {

// Through the common child start, so that systemctl does not inherit the
// program's held termination signals.
bool SystemPowerOff(QString *error)
{
    // Gives false after storing the message, so that each failure below can return it directly.
    const auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    const std::unique_ptr<QProcess> process =
        WinProcess::Start(QStringLiteral("systemctl"), {QStringLiteral("poweroff")}, nullptr, true);
    if (!process)
        return fail(QStringLiteral("systemctl konnte nicht gestartet werden."));
    // A command still running after 30 seconds counts as failed.
    if (!process->waitForFinished(30000))
        return fail(process->errorString());
    // The exit code means something only after a normal exit, so a crash is tested for first.
    if (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0) {
        const QString text = QString::fromLocal8Bit(process->readAllStandardError()).trimmed();
        // The command's own error text is preferred; the exit code is reported only when it wrote
        // none.
        if (text.isEmpty())
            return fail(QStringLiteral("systemctl poweroff endete mit dem Code %1.").arg(process->exitCode()));
        return fail(text);
    }
    return true;
}

TPowerOffHandler &Handler()
{
    static TPowerOffHandler handler;
    return handler;
}

} // namespace

bool RequestPowerOff(QString *error)
{
    const TPowerOffHandler &handler = Handler();
    return handler ? handler(error) : SystemPowerOff(error);
}

TPowerOffHandler SetPowerOffHandler(TPowerOffHandler handler)
{
    TPowerOffHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}
