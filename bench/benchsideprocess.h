#pragma once
// One side of a benchmark in a process of its own: this program started
// again with the side's arguments, so that every side starts alike and
// measures its memory from the same floor. The side prints its figures as
// one line "figures A B C D"; whatever else it prints is passed on.

#include "bench/benchfigures.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QProcess>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace BenchSideProcess {

// The side's line, for the process that started it.
inline void PrintFigures(const BenchFigures::TSideFigures &figures)
{
    std::printf("figures %f %f %f %lld\n", figures.Seconds, figures.Peak, figures.Rise, figures.Count);
}

// The figures of the side's line; the defaults (Count -1) when the side
// failed (Side names it in the message).
inline BenchFigures::TSideFigures Run(const char *side, const QStringList &arguments)
{
    // What this process printed goes out before the child's messages.
    std::fflush(stdout);
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "the %s side failed\n", side);
        return {};
    }
    std::optional<BenchFigures::TSideFigures> figures;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 5 && words[0] == "figures")
            figures = BenchFigures::TSideFigures{words[1].toDouble(), words[2].toDouble(), words[3].toDouble(),
                                                 static_cast<long long>(words[4].toDouble())};
        else if (!line.isEmpty())
            std::printf("    %s\n", line.constData());
    }
    return figures.value_or(BenchFigures::TSideFigures());
}

} // namespace BenchSideProcess
