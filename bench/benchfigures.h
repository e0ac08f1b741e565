#pragma once
// The figures of a benchmark that runs the program's side and its baseline
// alternately, round by round: for each figure the lowest, the median and
// the highest run of either side, the ratio of the two medians and, as the
// rounds are paired, the spread of the ratios of the rounds. One machine
// shared with other work swings single runs; the spread shows by how much.

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <vector>

namespace BenchFigures {

// The figures of one run of one side: its time, its peak memory and that
// peak's rise over the side's start (MiB), and what it wrote (records or
// rows; -1 when it failed).
struct TSideFigures
{
    double Seconds = 0;
    double Peak = 0;
    double Rise = 0;
    long long Count = -1;
};

struct TSpread
{
    double Min = 0;
    double Median = 0;
    double Max = 0;
};

// Of an even count the mean of the two middle runs.
inline TSpread SpreadOf(std::vector<double> runs)
{
    if (runs.empty())
        return {};
    std::sort(runs.begin(), runs.end());
    const std::size_t middle = runs.size() / 2;
    const double median = runs.size() % 2 == 1 ? runs[middle] : (runs[middle - 1] + runs[middle]) / 2;
    return {runs.front(), median, runs.back()};
}

// The line above the figures; Title names what follows and its unit.
inline void PrintHeading(const char *title)
{
    std::printf("%-44s %-31s %-31s %s\n", title, "program: min / median / max", "baseline: min / median / max",
                "ratio of medians (of the rounds: min / median / max)");
}

// A figure in nine places: three decimals, none from 10,000 on.
inline void PrintValue(double value)
{
    std::printf(value >= 10000 || value <= -10000 ? " %9.0f" : " %9.3f", value);
}

// One figure: Program's and Baseline's runs, the i-th of each from the same
// round.
inline void Print(const char *figure, const std::vector<double> &program, const std::vector<double> &baseline)
{
    const TSpread p = SpreadOf(program);
    const TSpread b = SpreadOf(baseline);
    std::printf("%-44s", figure);
    for (const double value : {p.Min, p.Median, p.Max})
        PrintValue(value);
    std::printf(" ");
    for (const double value : {b.Min, b.Median, b.Max})
        PrintValue(value);
    if (b.Median > 0)
        std::printf("  %6.2fx", p.Median / b.Median);
    else
        std::printf("  %7s", "-");
    // The rounds' ratios, when every round of the baseline has a figure.
    if (program.size() == baseline.size() && b.Min > 0) {
        std::vector<double> ratios;
        for (std::size_t i = 0; i < program.size(); ++i)
            ratios.push_back(program[i] / baseline[i]);
        const TSpread r = SpreadOf(ratios);
        std::printf("  (%.2f / %.2f / %.2f)", r.Min, r.Median, r.Max);
    }
    std::printf("\n");
}

} // namespace BenchFigures
