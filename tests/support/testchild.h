#pragma once
// A second run of the test program itself, for work that must be killed
// half way: the child runs one test of the program (which skips itself in a
// normal run) with one environment variable naming its work.

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <initializer_list>
#include <memory>

namespace TestChild {

// Starts the test Test of this program with Variable set to Value and the
// variables Removed taken out of its environment; its output is merged and
// kept for failure messages. With Input the child reads what the test writes
// to it, else its input is empty.
inline std::unique_ptr<QProcess> Start(const char *test, const char *variable, const QString &value,
                                       bool input = false, std::initializer_list<const char *> removed = {})
{
    auto child = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(variable), value);
    for (const char *name : removed)
        env.remove(QLatin1String(name));
    child->setProcessEnvironment(env);
    child->setProcessChannelMode(QProcess::MergedChannels);
    if (!input)
        child->setStandardInputFile(QProcess::nullDevice());
    child->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + QLatin1String(test)});
    return child;
}

// Whether the child ended by SIGKILL, as a kill leaves it.
inline bool Killed(const QProcess &child)
{
    return child.exitStatus() == QProcess::CrashExit;
}

} // namespace TestChild
