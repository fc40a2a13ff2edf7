// Costs of the PPD wrapper and the embedded-list reader against bare libcups
// and zlib doing the same work; prints the ratios after the runs.
#include "ppd/EmbeddedData.h"
#include "ppd/VornPpdFile.h"

#include <benchmark/benchmark.h>
#include <cups/cups.h>
#include <cups/ppd.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

using namespace vorn;

namespace {

// Runs two pairs of benchmarks, each setting a wrapper call against the bare library calls for the
// same job. The first pair opens the sample PPD and asks the same questions about each of its main
// keywords; the second unpacks one large embedded list held in a PPD that is generated on first
// use. The reporter keeps the times by function name, and main divides them pair by pair once the
// runs are over. main also checks that the sample opens before it starts a run, because the
// benchmark loops use the opened file unchecked.
const std::string kSamplePpd = std::string(VORN_BINARY_DIR) + "/resources/ppd/TavricPress.ppd";

// Reads the keywords once and hands the same list to both sides, so they ask equally many
// questions. An empty list means that the sample did not open or has no keywords, and main stops
// on it.
const std::vector<std::string>& sampleKeywords()
{
    static const std::vector<std::string> keywords = [] {
        auto ppd = VornPpdFile::initWithContentsOfFile(kSamplePpd);
        return ppd ? ppd->mainKeywords() : std::vector<std::string>();
    }();
    return keywords;
}

void BM_VornPpdFileOpenAndQuery(benchmark::State& state)
{
    const auto& keywords = sampleKeywords();
    for (auto _ : state) {
        auto ppd = VornPpdFile::initWithContentsOfFile(kSamplePpd);
        // The defaults are marked first because findMarkedChoice below asks for the marked choice.
        ppd->markDefaults();
        for (const std::string& keyword : keywords) {
            benchmark::DoNotOptimize(ppd->isExists(keyword));
            benchmark::DoNotOptimize(ppd->uiType(keyword));
            benchmark::DoNotOptimize(ppd->mainAlias(keyword));
            benchmark::DoNotOptimize(ppd->optionKeywords(keyword));
            benchmark::DoNotOptimize(ppd->optionAliases(keyword));
            benchmark::DoNotOptimize(ppd->findMarkedChoice(keyword));
        }
    }
}
BENCHMARK(BM_VornPpdFileOpenAndQuery);

// The same questions asked of libcups directly, texts copied out as strings.
void BM_LibcupsOpenAndQuery(benchmark::State& state)
{
    const auto& keywords = sampleKeywords();
    for (auto _ : state) {
        ppd_file_t* ppd = ppdOpenFile(kSamplePpd.c_str());
        ppdMarkDefaults(ppd);
        for (const std::string& keyword : keywords) {
            // Each question looks the option up again, because the wrapper's methods are given a
            // keyword each time and not an option.
            benchmark::DoNotOptimize(ppdFindOption(ppd, keyword.c_str()) != nullptr);
            benchmark::DoNotOptimize(ppdFindOption(ppd, keyword.c_str())->ui);
            benchmark::DoNotOptimize(std::string(ppdFindOption(ppd, keyword.c_str())->text));
            const ppd_option_t* option = ppdFindOption(ppd, keyword.c_str());
            std::vector<std::string> choices, texts;
            for (int i = 0; i < option->num_choices; ++i)
                choices.emplace_back(option->choices[i].choice);
            // This second lookup belongs to the texts, which the wrapper answers in a separate
            // call, optionAliases.
            option = ppdFindOption(ppd, keyword.c_str());
            for (int i = 0; i < option->num_choices; ++i)
                texts.emplace_back(option->choices[i].text);
            benchmark::DoNotOptimize(choices);
            benchmark::DoNotOptimize(texts);
            const ppd_choice_t* marked
                = ppdFindMarkedChoice(ppd, ppdFindOption(ppd, keyword.c_str())->keyword);
            // libcups returns null when no choice is marked; that becomes an empty string.
            benchmark::DoNotOptimize(marked ? std::string(marked->choice) : std::string());
        }
        ppdClose(ppd);
    }
}
BENCHMARK(BM_LibcupsOpenAndQuery);

// A PPD carrying a 4 MiB list, built once.
struct LargeList {
    std::filesystem::path path;
    // Stays open for the whole process, so the read benchmark does not pay for parsing the file.
    std::unique_ptr<VornPpdFile> ppd;
    // The encoded text of the numbered attributes, in order, so the plain benchmark needs no PPD
    // lookups.
    std::vector<std::string> pieces;
    // Size of the list as read back. Both benchmarks report throughput from it, which keeps their
    // figures comparable.
    std::size_t size = 0;

    LargeList()
    {
        PlistArray rows;
        std::size_t bytes = 0;
        // The shift binds tighter than the comparison, so rows are added until the running
        // estimate reaches 4 * 2^20 = 4194304 bytes.
        for (unsigned i = 0; bytes < 4u << 20; ++i) {
            // The multiplier scatters the numbers in the names: row 1 gets 7919, row 12 gets 95028
            // and row 13 gets 102947 - 100003 = 2944. Since 7919 and 100003 share no factor, no
            // name repeats within the first 100003 rows.
            PlistArray row { PlistValue("JobResource-" + std::to_string(i * 7919u % 100003u) + ".json"),
                PlistValue("Comment " + std::to_string(i)),
                PlistValue(std::to_string(1700000000u + i * 37u)) };
            // Measured on a copy of the row, and before the next line moves the row away.
            bytes += PlistValue(row).serialize().size() - 160;
            rows.emplace_back(std::move(row));
        }
        const std::string text = embedPropertyList(
            "*PPD-Adobe: \"4.3\"\n*LanguageEncoding: UTF-8\n*ModelName: \"Bench\"\n*NickName: \"Bench\"\n",
            "JobResource-FORM", PlistValue(std::move(rows)));
        // The process id keeps two runs at the same time from writing the same file.
        path = std::filesystem::temp_directory_path()
            / ("vorn-ppd-bench-" + std::to_string(::getpid()) + ".ppd");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is opened for reading.
        std::ofstream(path, std::ios::binary) << text;
        ppd = VornPpdFile::initWithContentsOfFile(path);
        size = readEmbeddedData(ppd->ppdFile(), "JobResource-FORM")->size();
        // Piece names end in four upper-case hex digits counted from zero: 0 gives 0000 and 26
        // gives 001A. The first number without an attribute ends the list.
        for (unsigned i = 0;; ++i) {
            char name[48];
            std::snprintf(name, sizeof name, "JobResource-FORM%04X", i);
            const ppd_attr_t* attr = ppdFindAttr(ppd->ppdFile(), name, nullptr);
            if (!attr)
                break;
            pieces.emplace_back(attr->value);
        }
    }
    ~LargeList() { std::filesystem::remove(path); }
};

LargeList& largeList()
{
    // Built on the first call, so a run whose filter leaves out both list benchmarks never
    // generates the file.
    static LargeList list;
    return list;
}

void BM_ReadEmbeddedData4MiB(benchmark::State& state)
{
    // Fetched before the loop, which keeps the building of the list out of the measured time.
    LargeList& list = largeList();
    for (auto _ : state) {
        auto data = readEmbeddedData(list.ppd->ppdFile(), "JobResource-FORM");
        benchmark::DoNotOptimize(data);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * list.size));
    state.counters["pieces"] = static_cast<double>(list.pieces.size());
}
BENCHMARK(BM_ReadEmbeddedData4MiB)->Unit(benchmark::kMillisecond);

// Plain decoding and inflating of the same pieces, already taken out of the PPD,
// into a buffer that doubles.
void BM_PlainBase64Inflate4MiB(benchmark::State& state)
{
    LargeList& list = largeList();
    for (auto _ : state) {
        // Fourteen doublings take 256 bytes to 4 MiB.
        std::string out(256, '\0');
        std::size_t used = 0;
        // The zeroed structure makes zlib use its default allocators; inflateInit reads those
        // fields.
        z_stream zs {};
        inflateInit(&zs);
        char decoded[159];
        for (const std::string& piece : list.pieces) {
            // Goes in as the room in decoded and comes back as the number of bytes decoded, so it
            // is set again for each piece.
            int length = sizeof decoded;
            httpDecode64_2(decoded, &length, piece.c_str());
            zs.next_in = reinterpret_cast<Bytef*>(decoded);
            zs.avail_in = static_cast<uInt>(length);
            // The pieces form a single compressed stream, so zs carries its state from one to the
            // next. One piece may need several rounds when the output fills up before its input is
            // used.
            while (zs.avail_in > 0) {
                if (used == out.size())
                    out.resize(out.size() * 2);
                // Worked out anew each round, because a resize may have moved the buffer.
                zs.next_out = reinterpret_cast<Bytef*>(out.data() + used);
                zs.avail_out = static_cast<uInt>(out.size() - used);
                const int status = inflate(&zs, Z_NO_FLUSH);
                used = out.size() - zs.avail_out;
                // Leaves on the end of the stream as well as on an error.
                if (status != Z_OK)
                    break;
            }
        }
        inflateEnd(&zs);
        out.resize(used);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * list.size));
}
BENCHMARK(BM_PlainBase64Inflate4MiB)->Unit(benchmark::kMillisecond);

// Console output plus the mean CPU and real time of every benchmark, for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions, the mean is reported after the single runs and replaces their entry
        // under the same function name.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "mean")
                m_times[run.run_name.function_name]
                    = { run.GetAdjustedCPUTime() * timeUnitScale(run.time_unit),
                          run.GetAdjustedRealTime() * timeUnitScale(run.time_unit) };
    }

    // Prints nothing if either benchmark did not run or the baseline took no measurable time.
    void printRatio(const std::string& measured, const std::string& baseline, double target) const
    {
        const auto a = m_times.find(measured);
        const auto b = m_times.find(baseline);
        if (a == m_times.end() || b == m_times.end() || b->second.cpu <= 0 || b->second.real <= 0)
            return;
        // CPU time leads: on a shared machine the wall clock mostly measures the neighbours.
        const double ratio = a->second.cpu / b->second.cpu;
        std::printf("%s / %s: ratio = %.3f (CPU time; target <= %.1f) %s; wall-clock ratio = %.3f\n",
            measured.c_str(), baseline.c_str(), ratio, target, ratio <= target ? "ok" : "OVER TARGET",
            a->second.real / b->second.real);
    }

private:
    // Factor from the run's own unit to nanoseconds, so that differently registered benchmarks can
    // be compared: 2.5 ms becomes 2.5e6. The default case covers nanoseconds.
    static double timeUnitScale(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kSecond:
            return 1e9;
        case benchmark::kMillisecond:
            return 1e6;
        case benchmark::kMicrosecond:
            return 1e3;
        default:
            return 1;
        }
    }

    struct Times {
        double cpu = 0;
        double real = 0;
    };
    std::map<std::string, Times> m_times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (sampleKeywords().empty()) {
        std::fprintf(
            stderr, "ppd_benchmarks: cannot open %s; build vorn_sample_ppd first\n", kSamplePpd.c_str());
        return 2;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_VornPpdFileOpenAndQuery", "BM_LibcupsOpenAndQuery", 1.2);
    reporter.printRatio("BM_ReadEmbeddedData4MiB", "BM_PlainBase64Inflate4MiB", 1.5);
    benchmark::Shutdown();
    return 0;
}
