// The rule engine's cost per validated control: a change cascading through a
// chain of 100 and of 1,000 controls (the cost per control must stay flat),
// and changes on the shipped description. Prints the figures and the ratio
// of the two chain lengths after the runs.
//
// A user's change comes after the event loop, painting and the application
// have run, so the panel's data are no longer in the processor's caches; the
// cold runs evict them before each change (outside the timing) and are the
// measure. The hot runs repeat the change in a tight loop: with 1,000
// controls their data outgrow the second-level cache while 100 controls' do
// not, so they show the cache's size as much as the engine's cost.
#include "controls/VornControlBoard.h"
#include "controls/VornKRMQMgr.h"
#include "controls/VornKRMQUI.h"
#include "controls/core/UIDescriptionFile.h"
#include "platform/AlertSeam.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using vorn::VornControlBoard;
using vorn::VornKRMQMgr;
using vorn::VornKRMQUI;

namespace {

const char* const kPerControl = "ns_per_control";

vorn::PlistDict popup(const std::string& keyword, const std::vector<std::string>& choices)
{
    vorn::PlistDict control;
    control.set("mainKeyword", keyword);
    control.set("control_type", "PopupButton");
    vorn::PlistArray list;
    for (const std::string& choice : choices) {
        vorn::PlistDict entry;
        entry.set("choice", choice);
        entry.set("text", choice);
        list.emplace_back(std::move(entry));
    }
    control.set("choices", std::move(list));
    control.set("default", choices.front());
    return control;
}

// Each control drags the next one to its own value and enables it.
std::shared_ptr<const vorn::PlistDict> chain(int count)
{
    auto description = std::make_shared<vorn::PlistDict>();
    for (int i = 0; i < count; ++i) {
        const std::string key = "Chain" + std::to_string(i);
        vorn::PlistDict control = popup(key, { "off", "on" });
        if (i + 1 < count) {
            const std::string next = "Chain" + std::to_string(i + 1);
            vorn::PlistDict cooperation;
            vorn::PlistDict condition;
            for (const char* value : { "off", "on" }) {
                vorn::PlistDict drag;
                drag.set(next, value);
                cooperation.set(value, std::move(drag));
                vorn::PlistDict enable;
                enable.set(next, true);
                condition.set(value, std::move(enable));
            }
            control.set("cooperation", std::move(cooperation));
            control.set("condition", std::move(condition));
        }
        description->set(key, std::move(control));
    }
    return description;
}

void userChange(VornKRMQMgr& engine, const std::string& keyword, const std::string& value)
{
    VornKRMQUI* control = engine.controlsFor(keyword)->front();
    control->setStringValue(value);
    vorn::PlistDict info;
    info.set("Paramater", value);
    vorn::NotificationCenter::defaultCenter().post(keyword, control, info);
}

void reportPerControl(benchmark::State& state, std::uint64_t validations)
{
    state.counters[kPerControl]
        = benchmark::Counter(double(validations), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["validations_per_iteration"] = double(validations) / double(state.iterations());
}

// Reads and writes a buffer larger than the last-level cache.
void evictCaches()
{
    static std::vector<std::uint64_t> buffer(64 * 1024 * 1024 / sizeof(std::uint64_t), 1);
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < buffer.size(); i += 8) {
        sum += buffer[i];
        buffer[i] = sum;
    }
    benchmark::DoNotOptimize(sum);
}

void runChain(benchmark::State& state, bool cold)
{
    const int count = int(state.range(0));
    VornKRMQMgr engine;
    VornControlBoard board(chain(count), nullptr);
    board.buildAndRegister(engine);
    const auto before = engine.validationCount();
    bool on = false;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            evictCaches();
            state.ResumeTiming();
        }
        on = !on;
        userChange(engine, "Chain0", on ? "on" : "off");
    }
    reportPerControl(state, engine.validationCount() - before);
}

void BM_ChainCascade(benchmark::State& state)
{
    runChain(state, true);
}
void BM_ChainCascadeHot(benchmark::State& state)
{
    runChain(state, false);
}
BENCHMARK(BM_ChainCascade)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChainCascadeHot)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Staple on and off again on the shipped description; every alert is answered Yes.
void BM_ShippedDescription(benchmark::State& state)
{
    auto description = vorn::UIDescriptionFile::load(VORN_SOURCE_DIR "/resources/ui/QVPOD_UI.plist");
    if (!description) {
        state.SkipWithError("the shipped description does not load");
        return;
    }
    VornKRMQMgr engine;
    VornControlBoard board(description, nullptr);
    board.buildAndRegister(engine);
    if (!engine.controlsFor("StapleMode")) {
        state.SkipWithError("the shipped description has no StapleMode");
        return;
    }
    const auto before = engine.validationCount();
    for (auto _ : state) {
        userChange(engine, "StapleMode", "TopLeftCorner");
        userChange(engine, "StapleMode", "None");
    }
    reportPerControl(state, engine.validationCount() - before);
}
BENCHMARK(BM_ShippedDescription)->Unit(benchmark::kMicrosecond);

// Console output plus the time per validated control of every run.
class PerControlReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            auto counter = run.counters.find(kPerControl);
            const bool usable = run.run_type == Run::RT_Iteration ? !run.report_big_o && !run.report_rms
                                                                  : run.aggregate_name == "mean";
            if (counter != run.counters.end() && !run.error_occurred && usable)
                m_perControl[run.run_name.str()] = counter->second.value * 1e9;
        }
    }

    void printSummary() const
    {
        for (const auto& [name, ns] : m_perControl)
            std::printf("%s: %.0f ns per validated control\n", name.c_str(), ns);
        printRatio("BM_ChainCascade",
            "per-control time, 1,000 / 100 controls, cold: ratio = %.3f (target <= 1.5) %s\n");
        printRatio(
            "BM_ChainCascadeHot", "per-control time, 1,000 / 100 controls, hot loop: ratio = %.3f (%s)\n");
    }

    void printRatio(const std::string& name, const char* format) const
    {
        const auto small = m_perControl.find(name + "/100");
        const auto large = m_perControl.find(name + "/1000");
        if (small == m_perControl.end() || large == m_perControl.end() || small->second <= 0)
            return;
        const double ratio = large->second / small->second;
        const bool measure = name == "BM_ChainCascade";
        std::printf(format, ratio, measure ? (ratio <= 1.5 ? "ok" : "OVER TARGET") : "for information");
    }

private:
    std::map<std::string, double> m_perControl;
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
    PerControlReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
