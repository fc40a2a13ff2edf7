// One user change on the built, shown panel (its rules, the panel's
// gathering and every notification), made on the control as a user makes it,
// against the same change through the rule engine alone on every control of
// the same description. Prints the ratio (target: at most 1.5).
#include "QuickestRun.h"
#include "controls/VornControlBoard.h"
#include "controls/VornKRMQMgr.h"
#include "controls/VornKRMQUI.h"
#include "controls/core/UIDescriptionFile.h"
#include "host/CupsPrintHost.h"
#include "host/HostPpd.h"
#include "host/VirtualPrinter.h"
#include "pde/VornDtpuPDEByCocoa.h"
#include "platform/AlertSeam.h"
#include "platform/Bundle.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kBundle = VORN_BINARY_DIR "/lib/vorn/VornPDE.plugin";
constexpr const char* kKeyword = "StapleMode";
const char* const kValues[] = { "TopLeftCorner", "None" };

std::shared_ptr<vorn::Bundle> bundle;

std::unique_ptr<vorn::CupsPrintHost> samplePress()
{
    std::string error;
    auto ppd = vorn::HostPpd::open(bundle->pathForResource("TavricPress", "ppd"), &error);
    if (!ppd)
        return nullptr;
    return std::make_unique<vorn::CupsPrintHost>(
        std::make_unique<vorn::VirtualPrinter>("TavricPress", std::nullopt, "/nonexistent"), std::move(ppd));
}

// A change as the user makes it on a control: the value shown and the
// control's notification posted with it.
void changeAsTheUser(vorn::VornKRMQUI* control, const std::string& value)
{
    control->setStringValue(value);
    vorn::PlistDict info;
    info.set("Paramater", vorn::PlistValue(value));
    vorn::NotificationCenter::defaultCenter().post(kKeyword, control, info);
}

// The panel shown as in the dialog, so that it observes its controls and
// gathers its print option after each change. It lives only while its side
// runs: the other side's notifications must not reach its rule engine.
void BM_ChangeOnThePanel(benchmark::State& state)
{
    auto host = samplePress();
    vorn::VornDtpuPDEByCocoa panel(host.get(), bundle);
    panel.restoreValues(nullptr);
    panel.panelView();
    panel.willShow();
    const auto* controls = panel.isInitializedUi()
        ? vorn::VornPanePlugInMgr::sharedInstance()->krmqMgr()->controlsFor(kKeyword)
        : nullptr;
    if (!controls || controls->empty() || !controls->front()) {
        state.SkipWithError("the panel has no staple control");
        return;
    }
    vorn::VornKRMQUI* control = controls->front();
    std::size_t turn = 0;
    for (auto _ : state) {
        const std::string value = kValues[turn++ % 2];
        changeAsTheUser(control, value);
        const vorn::PlistValue* gathered
            = panel.printOption() ? panel.printOption()->find(kKeyword) : nullptr;
        if (!gathered || gathered->stringOr() != value)
            state.SkipWithError("the panel did not gather the change");
    }
}
BENCHMARK(BM_ChangeOnThePanel)->Unit(benchmark::kMicrosecond);

void BM_ChangeThroughTheEngineAlone(benchmark::State& state)
{
    auto description = vorn::UIDescriptionFile::load(bundle->pathForResource("QVPOD_UI", "plist"));
    if (!description) {
        state.SkipWithError("no UI description file in the bundle");
        return;
    }
    vorn::VornKRMQMgr engine;
    engine.setPdeResourcePath(bundle->resourcePath());
    vorn::VornControlBoard board(description, bundle);
    board.buildAndRegister(engine);
    vorn::VornKRMQUI* control = engine.controlsFor(kKeyword)->front();
    std::size_t turn = 0;
    for (auto _ : state) {
        const std::string value = kValues[turn++ % 2];
        changeAsTheUser(control, value);
        if (engine.getStringValue(kKeyword) != value)
            state.SkipWithError("the engine did not take the change");
    }
}
BENCHMARK(BM_ChangeThroughTheEngineAlone)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int count = 0;
    std::vector<char*> args = vorn::bench::withRepeatedInterleavedRuns({ argv, argv + argc }, &count);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    vorn::AlertSeam::install(std::make_shared<vorn::ScriptedAlertSeam>(0));
    vorn::Log::setSink([](std::string_view) {});
    std::string error;
    bundle = vorn::Bundle::open(kBundle, &error);
    if (!bundle) {
        std::fprintf(stderr, "%s: %s\n", kBundle.c_str(), error.c_str());
        return 2;
    }
    int status = 0;
    vorn::bench::QuickestRunReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto* clock : { &reporter.realTimes, &reporter.cpuTimes }) {
        const auto panel = clock->find("BM_ChangeOnThePanel");
        const auto alone = clock->find("BM_ChangeThroughTheEngineAlone");
        if (panel == clock->end() || alone == clock->end() || alone->second <= 0) {
            status = 1;
            continue;
        }
        const double ratio = panel->second / alone->second;
        std::printf(
            "change on the panel / through the engine alone, %s time: ratio = %.2f (target <= 1.5) %s\n",
            clock == &reporter.realTimes ? "real" : "processor", ratio, ratio <= 1.5 ? "ok" : "OVER TARGET");
    }
    bundle.reset();
    benchmark::Shutdown();
    return status;
}
