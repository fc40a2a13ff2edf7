// What the pane manager adds to the rule engine when a print option is
// gathered from every control of the shipped description and restored into
// them: gatherPrintOptionValues plus restorePrintOptionValues, against the
// engine's setSettings alone on the same values, with one pane loaded.
// Prints the ratio after the runs; the target is at most 1.5.
#include "controls/VornControlBoard.h"
#include "controls/VornKRMQMgr.h"
#include "controls/core/UIDescriptionFile.h"
#include "panes/VornPanePlugInMgr.h"
#include "platform/AlertSeam.h"
#include "platform/Bundle.h"
#include "platform/LocalizedStrings.h"
#include "platform/Log.h"
#include "platform/PlistValue.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

// An extension folder whose plug-ins folder holds the benchmark pane.
class Extension {
public:
    Extension()
    {
        char pattern[] = "/tmp/vorn-benchmark-XXXXXX";
        if (!::mkdtemp(pattern))
            return;
        m_root = pattern;
        const fs::path contents = m_root / "Benchmark.plugin" / "Contents";
        fs::create_directories(contents / "Resources");
        fs::create_directories(contents / "PlugIns");
        vorn::PlistDict info;
        info.set("CFBundleName", "Benchmark");
        info.set("CFBundleIdentifier", "org.vorn.benchmark.extension");
        vorn::PlistValue(std::move(info)).writeToFile(contents / "Info.plist");
        fs::create_directory_symlink(VORN_BENCHMARK_PANE, contents / "PlugIns" / "BenchmarkPane.bundle");
        m_bundle = vorn::Bundle::open(m_root / "Benchmark.plugin");
        vorn::setPrincipalBundle(m_bundle);
        vorn::setLocalizationBundle(m_bundle);
    }
    ~Extension()
    {
        vorn::setPrincipalBundle(nullptr);
        vorn::setLocalizationBundle(nullptr);
        m_bundle.reset();
        std::error_code ec;
        if (!m_root.empty())
            fs::remove_all(m_root, ec);
    }
    Extension(const Extension&) = delete;
    Extension& operator=(const Extension&) = delete;
    bool usable() const { return m_bundle != nullptr; }

private:
    fs::path m_root;
    std::shared_ptr<vorn::Bundle> m_bundle;
};

// The manager with every control of the shipped description registered and
// one pane loaded, and the print option the controls hold.
struct Panel {
    Extension extension;
    std::shared_ptr<vorn::VornPanePlugInMgr> manager;
    std::unique_ptr<vorn::VornControlBoard> board;
    std::optional<vorn::PlistDict> values;
    std::string error;

    Panel()
    {
        const auto description
            = vorn::UIDescriptionFile::load(VORN_SOURCE_DIR "/resources/ui/QVPOD_UI.plist");
        if (!extension.usable() || !description) {
            error = "the extension or the shipped description does not load";
            return;
        }
        manager = vorn::VornPanePlugInMgr::sharedInstance();
        if (!manager->loadPlugIns()) {
            error = "the benchmark pane does not load";
            return;
        }
        board = std::make_unique<vorn::VornControlBoard>(description, nullptr);
        board->buildAndRegister(*manager->krmqMgr());
        values = manager->gatherPrintOptionValues(nullptr, 0, false, false, 0);
        if (!values || values->empty())
            error = "nothing gathered";
    }
};

Panel& panel()
{
    static Panel instance;
    return instance;
}

void BM_SetSettings(benchmark::State& state)
{
    Panel& p = panel();
    if (!p.error.empty()) {
        state.SkipWithError(p.error.c_str());
        return;
    }
    vorn::VornKRMQMgr& engine = *p.manager->krmqMgr();
    for (auto _ : state)
        engine.setSettings(*p.values);
    state.counters["keywords"] = double(p.values->size());
}
BENCHMARK(BM_SetSettings)->Unit(benchmark::kMicrosecond);

void BM_GatherAndRestore(benchmark::State& state)
{
    Panel& p = panel();
    if (!p.error.empty()) {
        state.SkipWithError(p.error.c_str());
        return;
    }
    for (auto _ : state) {
        auto gathered = p.manager->gatherPrintOptionValues(nullptr, 0, false, false, 0);
        p.manager->restorePrintOptionValues(gathered);
        benchmark::DoNotOptimize(gathered);
    }
}
BENCHMARK(BM_GatherAndRestore)->Unit(benchmark::kMicrosecond);

// Console output plus the CPU time of each benchmark (the mean when repeated):
// the work is single-threaded, and CPU time holds still on a busy machine.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean")
                m_means[name] = run.GetAdjustedCPUTime();
            else if (run.run_type == Run::RT_Iteration)
                m_seconds[name] = run.GetAdjustedCPUTime();
        }
    }

    double time(const std::string& name) const
    {
        if (const auto mean = m_means.find(name); mean != m_means.end())
            return mean->second;
        const auto single = m_seconds.find(name);
        return single == m_seconds.end() ? 0 : single->second;
    }

    void printRatio() const
    {
        const double baseline = time("BM_SetSettings");
        const double measured = time("BM_GatherAndRestore");
        if (baseline <= 0 || measured <= 0)
            return;
        const double ratio = measured / baseline;
        std::printf("gather + restore / setSettings alone, %zu keywords: ratio = %.3f (target <= 1.5) %s\n",
            panel().values ? panel().values->size() : 0, ratio, ratio <= 1.5 ? "ok" : "OVER TARGET");
    }

private:
    std::map<std::string, double> m_seconds;
    std::map<std::string, double> m_means;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    vorn::AlertSeam::install(std::make_shared<vorn::ScriptedAlertSeam>(0));
    vorn::Log::setSink([](std::string_view) {});
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio();
    // The manager and its controls go before the application does.
    panel().board.reset();
    panel().manager.reset();
    benchmark::Shutdown();
    return 0;
}
