// The whole print process, vorn-print --batch --dry-run on the sample press
// (the panel and every pane built), against a plain Qt program built beside
// it that makes the same numbers of plain widgets of the same kinds and
// quits. Prints the ratio (target: at most 1.5).
#include "PlainWidgetKinds.h"
#include "QuickestRun.h"
#include "host/CupsPrintHost.h"
#include "host/ExtensionLoader.h"
#include "host/HostPpd.h"
#include "host/VirtualPrinter.h"
#include "platform/AlertSeam.h"
#include "platform/Log.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

const std::string kVornPrint = VORN_BINARY_DIR "/bin/vorn-print";
const std::string kPlainWidgets = VORN_BINARY_DIR "/benchmarks/vorn-plain-widgets";

std::vector<std::string> plainArgs;

// Runs a program with its output thrown away; its exit status, or -1.
int run(const std::vector<std::string>& args)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

void BM_PrintProcess(benchmark::State& state)
{
    for (auto _ : state)
        if (run({ kVornPrint, "--batch", "--dry-run" }) != 0)
            state.SkipWithError("vorn-print --batch --dry-run failed");
}
BENCHMARK(BM_PrintProcess)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PlainWidgets(benchmark::State& state)
{
    for (auto _ : state)
        if (run(plainArgs) != 0)
            state.SkipWithError("vorn-plain-widgets failed");
}
BENCHMARK(BM_PlainWidgets)->Unit(benchmark::kMillisecond)->Iterations(5);

// The widgets a batch run makes, by plain kind: the extensions loaded from
// the build tree, their panels made for the sample press, restored, the
// first shown and all saved, as vorn-print --batch does.
std::map<std::string, int> widgetsOfABatchRun(const fs::path& jobFolder)
{
    vorn::ExtensionLoader extensions;
    extensions.loadFolder(VORN_BINARY_DIR "/lib/vorn");
    const auto bundle = extensions.bundleWithIdentifier("com.tavric.print.VornPDE");
    const fs::path ppdPath = bundle ? bundle->pathForResource("TavricPress", "ppd") : fs::path();
    std::string error;
    auto ppd = vorn::HostPpd::open(ppdPath, &error);
    if (!ppd)
        return {};
    vorn::CupsPrintHost host(
        std::make_unique<vorn::VirtualPrinter>("TavricPress", std::nullopt, jobFolder), std::move(ppd));
    auto panels = extensions.panelsForType(vorn::kPrinterModuleDialogType, &host);
    for (const auto& panel : panels)
        panel->restoreValues(nullptr);
    if (!panels.empty()) {
        panels.front()->panelView();
        panels.front()->willShow();
    }
    for (const auto& panel : panels)
        panel->saveValues(nullptr);
    std::map<std::string, int> counts;
    for (QWidget* widget : QApplication::allWidgets())
        if (const char* kind = vorn::bench::plainWidgetKindOf(widget))
            ++counts[kind];
    return counts;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char pattern[] = "/tmp/vorn-print-bench-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 2;
    }
    // The runs keep their settings and jobs to themselves.
    setenv("XDG_CONFIG_HOME", made, 1);
    setenv("XDG_DATA_HOME", made, 1);
    int status = 0;
    {
        QApplication app(argc, argv);
        int count = 0;
        std::vector<char*> args = vorn::bench::withRepeatedInterleavedRuns({ argv, argv + argc }, &count);
        benchmark::Initialize(&count, args.data());
        if (benchmark::ReportUnrecognizedArguments(count, args.data()))
            return 1;
        vorn::AlertSeam::install(std::make_shared<vorn::ScriptedAlertSeam>(0));
        vorn::Log::setSink([](std::string_view) {});

        const std::map<std::string, int> counts = widgetsOfABatchRun(fs::path(made) / "job");
        if (counts.empty()) {
            std::fprintf(stderr, "the sample press's panels made no widgets\n");
            return 2;
        }
        plainArgs = { kPlainWidgets };
        int total = 0;
        for (const auto& [kind, n] : counts) {
            plainArgs.push_back(kind);
            plainArgs.push_back(std::to_string(n));
            std::printf("%s %d\n", kind.c_str(), n);
            total += n;
        }
        std::printf("widgets: %d\n", total);

        vorn::bench::QuickestRunReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        // The work is in the child processes: only the wall clock sees it.
        const auto process = reporter.realTimes.find("BM_PrintProcess");
        const auto plain = reporter.realTimes.find("BM_PlainWidgets");
        if (process == reporter.realTimes.end() || plain == reporter.realTimes.end() || plain->second <= 0) {
            status = 1;
        } else {
            const double ratio = process->second / plain->second;
            std::printf(
                "vorn-print --batch --dry-run / plain widgets, real time: ratio = %.2f (target <= 1.5) %s\n",
                ratio, ratio <= 1.5 ? "ok" : "OVER TARGET");
        }
    }
    std::error_code ec;
    fs::remove_all(made, ec);
    benchmark::Shutdown();
    return status;
}
