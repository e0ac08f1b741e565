#pragma once
// A second run of the test program itself, for work that must be killed
// half way: the child runs one test of the program (which skips itself in a
// normal run) with one environment variable naming its work.

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <memory>

namespace TestChild {

// Starts the test Test of this program with Variable set to Value; its
// output is merged and kept for failure messages. With Input the child reads
// what the test writes to it, else its input is empty.
inline std::unique_ptr<QProcess> Start(const char *test, const char *variable, const QString &value,
                                       bool input = false)
{
    auto child = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(variable), value);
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
