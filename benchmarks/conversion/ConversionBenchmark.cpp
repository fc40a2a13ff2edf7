// A full print option (every keyword of the shipped convert table, with the
// values the controls produce) converted canonical -> internal -> canonical
// and through the convert table, each as a ratio to copying the same
// dictionary; the ratios are printed after the runs.
#include "platform/PlistValue.h"
#include "ppd/conversion/VornPrintOptionConverter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

using vorn::PlistDict;
using vorn::PlistValue;
using vorn::PrintOption;
using vorn::VornPrintOptionConverter;

namespace {

const char* kTablePath = VORN_SOURCE_DIR "/resources/convert/ConvertTable.plist";

// The file is read on the first call and kept for the whole process, so conversions using this
// table do not pay for reading it again, unlike the benchmark that loads it each time.
const PlistDict& table()
{
    static const PlistDict t = *VornPrintOptionConverter::convertTableFromFile(kTablePath);
    return t;
}

// A canonical print option with every keyword of the table: the first choice
// of enumerations, "True" for switches, numbers where numbers go, and the
// real values of the lengths, creases and imposition the converters rewrite.
const PrintOption& fullOption()
{
    static const PrintOption option = [] {
        PrintOption o;
        for (const auto& [keyword, entry] : table()) {
            const PlistValue* items = entry.get("items");
            // The order of these tests matters: an entry with a non-empty list of items takes its
            // first choice even if it also has a tagValueType or a format.
            if (items && items->isArray() && !items->asArray()->empty()) {
                std::string first = items->asArray()->front().get("optionKeyword")->stringOr();
                // An option keyword can be a pattern with a number in it; the first "%d" becomes
                // 1, so a pattern like "Item%d" would give "Item1", a concrete value instead of
                // the pattern.
                if (auto at = first.find("%d"); at != std::string::npos)
                    first.replace(at, 2, "1");
                o.set(keyword, PlistValue(first));
            } else if (entry.get("tagValueType")) {
                o.set(keyword, PlistValue("True"));
            } else if (entry.get("format") || entry.get("magnification")) {
                o.set(keyword, PlistValue("1000"));
            } else {
                o.set(keyword, PlistValue("Name of " + keyword));
            }
        }
        // Applied after the loop, so these values replace the generic ones. They have to fit
        // together: CreaseNum 3, for instance, comes with three crease positions. Numbers are
        // given as strings, like the other values of the option.
        const std::pair<const char*, const char*> real[] = {
            { "ChgPrintPaperSizeType", "Custom" },
            { "ChgPrintPaperSizeLength", "238111" },
            { "ChgPrintPaperSizeWidth", "168378" },
            { "CreaseNum", "3" },
            { "CreasePosition1", "59528" },
            { "CreasePosition2", "119056" },
            { "CreasePosition3", "178583" },
            { "Punch", "Left" },
            { "PunchHoles", "Holes2" },
            { "ImpositionMode", "Job" },
            { "ImpositionCustomMode", "Nup" },
            { "LayoutRepeatX", "2" },
            { "LayoutRepeatY", "2" },
            { "SheetDirection", "Portrait" },
            { "Magnification", "995" },
            { "HairLineWarningPoint", "250" },
            { "MinimumLineWidthValue", "100" },
            { "SpTonerOverlayObjectFront", "51" },
            { "SpTonerOverlayObjectBack", "12" },
            { "PrintPositionFrontWidthMag", "-25" },
            { "SecurityPrintPassword", "" },
            { "RscPassword", "" },
            { "AuthJobPassword", "" },
            { "MediaTypeWeightValue", "" },
            { "SpTonerColorReplaceCyanFront", "5000" },
        };
        for (const auto& [key, value] : real)
            o.set(key, PlistValue(value));
        // Comes last, so that the keyword is absent from the finished option, whatever the loop or
        // the list above put there.
        o.remove("MediaTypeWeightValue");
        return o;
    }();
    return option;
}

// The unit of measure for the others: main divides each of their times by this one.
void BM_CopyOption(benchmark::State& state)
{
    for (auto _ : state) {
        PrintOption copy = fullOption();
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_CopyOption);

void BM_CanonicalInternalCanonical(benchmark::State& state)
{
    for (auto _ : state) {
        // Both converters change the option in place, so each iteration needs a fresh copy. That
        // copy is part of the time: if copying takes 2 µs and this loop 10 µs, the ratio is 5.0,
        // of which 1.0 is the copy itself.
        PrintOption option = fullOption();
        VornPrintOptionConverter::convertToInternalPpdKeyword(option);
        VornPrintOptionConverter::convertToCanonicalPpdKeyword(option, true);
        benchmark::DoNotOptimize(option);
    }
}
BENCHMARK(BM_CanonicalInternalCanonical);

// Each direction returns a new dictionary, so the shared option is not copied first as in the
// benchmark above. The way back starts from the tags just made and uses the same table.
void BM_ThroughConvertTable(benchmark::State& state)
{
    for (auto _ : state) {
        PlistDict tags = VornPrintOptionConverter::toInputMgrFormat(fullOption(), table());
        PrintOption back = VornPrintOptionConverter::toPpdKeywordFormat(tags, table());
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_ThroughConvertTable);

// What a caller pays: the table is read anew for every conversion.
void BM_ThroughConvertTableReadEachTime(benchmark::State& state)
{
    for (auto _ : state) {
        auto t = VornPrintOptionConverter::convertTableFromFile(kTablePath);
        PlistDict tags = VornPrintOptionConverter::toInputMgrFormat(fullOption(), *t);
        // Read a second time for the way back, so one iteration holds two reads of the file and
        // two conversions.
        auto t2 = VornPrintOptionConverter::convertTableFromFile(kTablePath);
        PrintOption back = VornPrintOptionConverter::toPpdKeywordFormat(tags, *t2);
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_ThroughConvertTableReadEachTime);

// Keeps the last reported time under each name. Aggregates have their kind appended to the name,
// so they do not overwrite the entry of the plain run. The values are in the run's time unit; no
// benchmark here sets its own, so they can be divided by each other.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs)
            m_seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    // Gives 0 for a benchmark that did not run, for example one left out by a filter; main takes 0
    // as "no figure".
    double time(const std::string& name) const
    {
        auto it = m_seconds.find(name);
        return it == m_seconds.end() ? 0 : it->second;
    }

private:
    std::map<std::string, double> m_seconds;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double copy = reporter.time("BM_CopyOption");
    std::printf("\nprint option: %zu keywords\n", fullOption().size());
    // Without the copy's time there is nothing to divide by, so no ratio is printed; the keyword
    // count above appears in either case.
    if (copy > 0) {
        for (const char* name : { "BM_CanonicalInternalCanonical", "BM_ThroughConvertTable",
                 "BM_ThroughConvertTableReadEachTime" }) {
            // Benchmarks that were filtered out are skipped instead of appearing as 0.0. The
            // longest name has 34 characters, so the column of 36 keeps the figures aligned.
            if (reporter.time(name) > 0)
                std::printf("%-36s %8.1f x copying the option\n", name, reporter.time(name) / copy);
        }
    }
    benchmark::Shutdown();
    return 0;
}
