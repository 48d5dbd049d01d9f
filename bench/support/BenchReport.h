#pragma once

// What every benchmark prints: our time per iteration (the benchmark's own figure), the bare time
// of the same work done directly with SQLite or Qt ("bare_ms"), their ratio and the goal for it,
// each averaged over the iterations.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The averages of every finished benchmark, by name and argument, for the table of growth.
struct Measure {
    double ours_ms = 0;
    double bare_ms = 0;
    double goal = 0;
};
inline std::map<std::string, std::map<long, Measure>>& Measures() {
    static std::map<std::string, std::map<long, Measure>> measures;
    return measures;
}

// Times `ours` and `bare` once each per iteration (each returns its seconds, setup left out); the
// iteration's time is ours. The work is kept for the table under its name and state.range(0).
template <class Ours, class Bare>
void Compare(benchmark::State& state, const char* work, double goal, Ours&& ours, Bare&& bare) {
    double oursSum = 0;
    double bareSum = 0;
    for (auto _ : state) {
        const double o = ours();
        const double b = bare();
        state.SetIterationTime(o);
        oursSum += o;
        bareSum += b;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["bare_ms"] = bareSum / n * 1000;
    state.counters["ratio"] = oursSum / bareSum;
    state.counters["goal"] = goal;
    Measures()[work][static_cast<long>(state.range(0))] = {oursSum / n * 1000, bareSum / n * 1000, goal};
}

// Prints, for each benchmark run with several sizes, ours / bare at each size and how ours grew
// from the smallest size to the largest.
inline void PrintGrowth() {
    if (Measures().empty())
        return;
    std::printf("\n%-34s %s\n", "work", "size: ours ms / bare ms (ratio) ... growth of ours, goal ratio");
    for (const auto& [name, bySize] : Measures()) {
        std::printf("%-34s", name.c_str());
        for (const auto& [size, m] : bySize) {
            std::printf(" %ld: %.3g / %.3g (%.2g)", size, m.ours_ms, m.bare_ms, m.ours_ms / m.bare_ms);
        }
        const Measure& first = bySize.begin()->second;
        const Measure& last = bySize.rbegin()->second;
        std::printf("  growth x%.2g, goal %.2g\n", last.ours_ms / first.ours_ms, first.goal);
    }
}

// Runs the benchmarks named on the command line, then prints the table of growth; 1 on an unknown
// argument.
inline int RunBenchmarks(int& argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintGrowth();
    return 0;
}

} // namespace bench

// A main that runs the benchmarks, then prints the table of growth.
#define LEDGORA_BENCHMARK_MAIN()                                                                             \
    int main(int argc, char** argv) {                                                                        \
        return bench::RunBenchmarks(argc, argv);                                                             \
    }
