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
// kept for failure messages. The child reads InputFile (a terminal, for
// one); with an empty name it reads what the test writes to it.
inline std::unique_ptr<QProcess> StartReading(const char *test, const char *variable, const QString &value,
                                              const QString &inputFile, std::initializer_list<const char *> removed = {})
{
    auto child = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(variable), value);
    for (const char *name : removed)
        env.remove(QLatin1String(name));
    child->setProcessEnvironment(env);
    child->setProcessChannelMode(QProcess::MergedChannels);
    if (!inputFile.isEmpty())
        child->setStandardInputFile(inputFile);
    child->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + QLatin1String(test)});
    return child;
}

// The same; with Input the child reads what the test writes to it, else its
// input is empty.
inline std::unique_ptr<QProcess> Start(const char *test, const char *variable, const QString &value,
                                       bool input = false, std::initializer_list<const char *> removed = {})
{
    return StartReading(test, variable, value, input ? QString() : QProcess::nullDevice(), removed);
}

// Whether the child ended by SIGKILL, as a kill leaves it.
inline bool Killed(const QProcess &child)
{
    return child.exitStatus() == QProcess::CrashExit;
}

} // namespace TestChild
