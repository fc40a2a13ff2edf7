// Gathering the print option and restoring it through the pane manager, over
// every control of the shipped description, against the rule engine taking
// the same values alone (setSettings). Prints the ratio (target: at most 1.5).
#include "QuickestRun.h"
#include "controls/VornControlBoard.h"
#include "controls/VornKRMQMgr.h"
#include "controls/core/UIDescriptionFile.h"
#include "panes/VornPanePlugInMgr.h"
#include "platform/AlertSeam.h"
#include "platform/Bundle.h"
#include "platform/LocalizedStrings.h"
#include "platform/Log.h"
#include "platform/PlistValue.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Times a gather of the print option and its restore through the pane manager, then the rule
// engine taking the same values alone, and prints how the two compare. main builds a temporary
// extension folder, loads the pane, registers the controls and fills the two variables below,
// which carry the manager and its values to the benchmark functions. Those functions may therefore
// run only after that setup is complete.
std::shared_ptr<vorn::VornPanePlugInMgr> manager;
vorn::PlistDict values;

// An extension folder with the benchmark pane in its plug-ins folder.
bool makeExtension(const fs::path& root)
{
    const fs::path contents = root / "Bench.plugin" / "Contents";
    fs::create_directories(contents / "Resources");
    fs::create_directories(contents / "PlugIns");
    vorn::PlistDict info;
    info.set("CFBundleName", "Bench");
    info.set("CFBundleIdentifier", "org.vorn.benchmark.extension");
    if (!vorn::PlistValue(info).writeToFile(contents / "Info.plist"))
        return false;
    // A link leaves the built pane where it is, and remove_all at the end of main deletes the link
    // without following it.
    fs::create_directory_symlink(VORN_BENCHMARK_PANE_BUNDLE, contents / "PlugIns" / "BenchmarkPane.bundle");
    auto bundle = vorn::Bundle::open(root / "Bench.plugin");
    if (!bundle)
        return false;
    vorn::setPrincipalBundle(bundle);
    vorn::setLocalizationBundle(bundle);
    return true;
}

void BM_GatherAndRestore(benchmark::State& state)
{
    for (auto _ : state) {
        auto gathered = manager->gatherPrintOptionValues(nullptr, 0, false, false, 0);
        manager->restorePrintOptionValues(gathered);
        benchmark::DoNotOptimize(gathered);
    }
}
BENCHMARK(BM_GatherAndRestore)->Unit(benchmark::kMicrosecond);

void BM_SetSettingsAlone(benchmark::State& state)
{
    for (auto _ : state)
        manager->krmqMgr()->setSettings(values);
}
BENCHMARK(BM_SetSettingsAlone)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plug-in while QApplication is constructed, so this comes first;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int count = 0;
    // QApplication has already taken its own options out of argv. The vector must outlive the
    // calls that read args.data().
    std::vector<char*> args = vorn::bench::withRepeatedInterleavedRuns({ argv, argv + argc }, &count);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    vorn::AlertSeam::install(std::make_shared<vorn::ScriptedAlertSeam>(0));
    vorn::Log::setSink([](std::string_view) {});

    char pattern[] = "/tmp/vorn-bench-XXXXXX";
    // mkdtemp fills in the X's in place and returns pattern itself, so made stays valid until the
    // folder is removed.
    const char* made = mkdtemp(pattern);
    if (!made || !makeExtension(made)) {
        std::fprintf(stderr, "cannot make the benchmark's extension folder\n");
        return 2;
    }
    const auto description = vorn::UIDescriptionFile::load(VORN_SOURCE_DIR "/resources/ui/QVPOD_UI.plist");
    if (!description) {
        std::fprintf(stderr, "cannot read the shipped UI description file\n");
        return 2;
    }
    manager = vorn::VornPanePlugInMgr::sharedInstance();
    if (!manager->loadPlugIns()) {
        std::fprintf(stderr, "the benchmark pane did not load\n");
        return 2;
    }
    int status = 0;
    {
        // The inner scope ends the board's life before the manager is released and before
        // QApplication goes.
        vorn::VornControlBoard board(description, nullptr);
        board.buildAndRegister(*manager->krmqMgr());
        // Gathered only after registration, since the values come from the registered controls; no
        // result leaves an empty dictionary.
        values = manager->gatherPrintOptionValues(nullptr, 0, false, false, 0).value_or(vorn::PlistDict());
        std::printf("controls: %zu main keywords\n", values.size());

        vorn::bench::QuickestRunReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        for (const auto* clock : { &reporter.realTimes, &reporter.cpuTimes }) {
            const double ours = clock->count("BM_GatherAndRestore") ? clock->at("BM_GatherAndRestore") : 0;
            const double alone = clock->count("BM_SetSettingsAlone") ? clock->at("BM_SetSettingsAlone") : 0;
            // Without a positive baseline, for example when a filter left that benchmark out,
            // there is no ratio and main returns 1.
            if (alone <= 0) {
                status = 1;
                continue;
            }
            // For example, 30 against 20 gives 1.50, which still meets the target.
            const double ratio = ours / alone;
            std::printf("gather + restore / setSettings alone, %s time: ratio = %.2f (target <= 1.5) %s\n",
                clock == &reporter.realTimes ? "real" : "processor", ratio,
                ratio <= 1.5 ? "ok" : "OVER TARGET");
        }
    }
    // Released while the application still exists, and before the bundles are cleared and their
    // folder is deleted.
    manager.reset();
    vorn::setPrincipalBundle(nullptr);
    vorn::setLocalizationBundle(nullptr);
    std::error_code ec;
    fs::remove_all(made, ec);
    benchmark::Shutdown();
    return status;
}
