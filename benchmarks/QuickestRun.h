// What the ratio benchmarks share: ten runs of each benchmark in random turns
// unless the command line says otherwise, so that other work on the machine
// meets both sides alike, and a reporter that keeps the quickest run of
// each, the one least disturbed.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::bench {

// args with the repetition and interleaving flags added where not given,
// ending in a null pointer as benchmark::Initialize expects; the count
// excludes that null pointer.
inline std::vector<char*> withRepeatedInterleavedRuns(std::vector<char*> args, int* count)
{
    static std::string repetitions = "--benchmark_repetitions=10";
    static std::string interleaving = "--benchmark_enable_random_interleaving=true";
    auto given = [&args](std::string_view flag) {
        return std::any_of(args.begin(), args.end(),
            [flag](const char* arg) { return std::string_view(arg).starts_with(flag); });
    };
    if (!given("--benchmark_repetitions"))
        args.push_back(repetitions.data());
    if (!given("--benchmark_enable_random_interleaving"))
        args.push_back(interleaving.data());
    *count = static_cast<int>(args.size());
    args.push_back(nullptr);
    return args;
}

class QuickestRunReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal: a reporter of our own does not follow --benchmark_color.
    QuickestRunReporter()
        : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular)
    {
    }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            keepQuickest(realTimes, run.run_name.function_name, run.GetAdjustedRealTime());
            keepQuickest(cpuTimes, run.run_name.function_name, run.GetAdjustedCPUTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Time per iteration by benchmark function name.
    std::map<std::string, double> realTimes;
    std::map<std::string, double> cpuTimes;

private:
    static void keepQuickest(std::map<std::string, double>& clock, const std::string& name, double time)
    {
        const auto [it, added] = clock.emplace(name, time);
        if (!added)
            it->second = std::min(it->second, time);
    }
};

} // namespace vorn::bench
