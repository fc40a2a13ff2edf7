// Showing the detailed settings window for the first time, every pane built
// (laid out to the biggest pane, shown modally, until drawn), against
// showing for the first time a plain QDialog holding the same number and
// kinds of widgets, each page of the window a page of the plain dialog's tab
// widget. Both sides are built before their clock runs: building the panes is
// the print process benchmark's concern. Prints the ratio (target: at most
// 1.5).
#include "PlainWidgetKinds.h"
#include "QuickestRun.h"
#include "dialogs/VornDetailedSettingsWinController.h"
#include "host/CupsPrintHost.h"
#include "host/HostPpd.h"
#include "host/VirtualPrinter.h"
#include "pde/VornDtpuPDEByCocoa.h"
#include "platform/AlertSeam.h"
#include "platform/Bundle.h"
#include "platform/Log.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kBundle = VORN_BINARY_DIR "/lib/vorn/VornPDE.plugin";

std::shared_ptr<vorn::Bundle> bundle;
std::filesystem::path configFolder;

using KindCounts = std::map<std::string, int>;

// The window's widgets by kind: those outside the tab view's pages, and those
// of each page.
struct WindowWidgets {
    KindCounts around;
    std::vector<KindCounts> pages;
    int total = 0;
};
WindowWidgets counted;

std::unique_ptr<vorn::CupsPrintHost> samplePress()
{
    std::string error;
    auto ppd = vorn::HostPpd::open(bundle->pathForResource("TavricPress", "ppd"), &error);
    if (!ppd)
        return nullptr;
    return std::make_unique<vorn::CupsPrintHost>(
        std::make_unique<vorn::VirtualPrinter>("TavricPress", std::nullopt, "/nonexistent"), std::move(ppd));
}

void count(const QWidget* root, KindCounts& counts, int& total)
{
    for (const QWidget* widget : root->findChildren<QWidget*>())
        if (const char* kind = vorn::bench::plainWidgetKindOf(widget)) {
            ++counts[kind];
            ++total;
        }
}

WindowWidgets countWidgets(vorn::VornDetailedSettingsWinController& controller)
{
    WindowWidgets widgets;
    QTabWidget* tabs = controller.tabView();
    KindCounts all;
    count(controller.window(), all, widgets.total);
    KindCounts inPages;
    int ignored = 0;
    for (int i = 0; tabs && i < tabs->count(); ++i) {
        KindCounts page;
        // The page itself is a widget of the window too.
        if (const char* kind = vorn::bench::plainWidgetKindOf(tabs->widget(i)))
            ++page[kind];
        count(tabs->widget(i), page, ignored);
        for (const auto& [kind, n] : page)
            inPages[kind] += n;
        widgets.pages.push_back(page);
    }
    for (const auto& [kind, n] : all)
        if (n - inPages[kind] > 0)
            widgets.around[kind] = n - inPages[kind];
    return widgets;
}

void removeSavedFrames()
{
    std::error_code ignored;
    std::filesystem::remove_all(configFolder / "VornPDE", ignored);
}

// Ends a showing once the window has been drawn for the first time: the
// clock stops there, as the user has the window then, and the window closes
// outside it. A window that is never drawn ends the run with an error.
class CloseOnceDrawn : public QObject {
public:
    CloseOnceDrawn(QWidget* window, benchmark::State& state, std::function<void()> close)
        : m_window(window)
        , m_state(state)
        , m_close(std::move(close))
    {
        window->installEventFilter(this);
        QTimer::singleShot(5000, this, [this] {
            if (!m_drawn)
                end("the window was not drawn");
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The window's own paint event starts the drawing of all it shows;
        // the posted call runs once that drawing is done.
        if (!m_drawn && watched == m_window && event->type() == QEvent::Paint) {
            m_drawn = true;
            QTimer::singleShot(0, this, [this] { end(nullptr); });
        }
        return false;
    }

private:
    void end(const char* error)
    {
        if (m_ended)
            return;
        m_ended = true;
        m_state.PauseTiming();
        if (error)
            m_state.SkipWithError(error);
        m_close();
    }

    QWidget* m_window;
    benchmark::State& m_state;
    std::function<void()> m_close;
    bool m_drawn = false;
    bool m_ended = false;
};

// Each showing needs a window never shown before, so each iteration builds
// the panel and every pane anew outside the clock: a fixed, small number of
// them keeps the run short. The plain side runs as many, so that both sides'
// quickest runs are means of the same number of showings.
constexpr int kShowingsPerRun = 3;

void BM_FirstShowOfTheDetailedSettingsWindow(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        removeSavedFrames();
        auto host = samplePress();
        auto panel = std::make_unique<vorn::VornDtpuPDEByCocoa>(host.get(), bundle);
        auto controller = vorn::VornDetailedSettingsWinController::sharedInstance();
        if (!controller->window()) {
            state.SkipWithError("the window did not load");
            break;
        }
        vorn::PlistDict option;
        state.ResumeTiming();

        {
            const CloseOnceDrawn closing(controller->window(), state, [&] { controller->cancelButton(); });
            controller->showAsModalDialog(option);
        }

        controller.reset();
        panel.reset();
        host.reset();
        state.ResumeTiming();
    }
    state.counters["widgets"] = counted.total;
}
BENCHMARK(BM_FirstShowOfTheDetailedSettingsWindow)
    ->Iterations(kShowingsPerRun)
    ->Unit(benchmark::kMillisecond);

void fill(QWidget* on, const KindCounts& kinds, const char* skipOne = nullptr)
{
    auto* layout = new QGridLayout(on);
    for (const auto& [kind, n] : kinds)
        for (int i = (skipOne && kind == skipOne) ? 1 : 0; i < n; ++i)
            vorn::bench::makePlainWidget(kind, layout);
}

void BM_FirstShowOfAPlainDialog(benchmark::State& state)
{
    if (counted.total == 0) {
        state.SkipWithError("the window's widgets were not counted");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto dialog = std::make_unique<QDialog>();
        auto* layout = new QVBoxLayout(dialog.get());
        auto* around = new QWidget(dialog.get());
        // The dialog, the tab widget and the pages are counted already.
        KindCounts rest = counted.around;
        rest["QWidget"] -= 1;
        fill(around, rest, "QTabWidget");
        layout->addWidget(around);
        auto* tabs = new QTabWidget(dialog.get());
        for (const KindCounts& page : counted.pages) {
            auto* view = new QWidget;
            fill(view, page, "QWidget");
            tabs->addTab(view, QStringLiteral("Pane"));
        }
        layout->addWidget(tabs);
        state.ResumeTiming();

        {
            const CloseOnceDrawn closing(dialog.get(), state, [&] { dialog->reject(); });
            dialog->exec();
            dialog->hide();
        }

        dialog.reset();
        state.ResumeTiming();
    }
    state.counters["widgets"] = counted.total;
}
BENCHMARK(BM_FirstShowOfAPlainDialog)->Iterations(kShowingsPerRun)->Unit(benchmark::kMillisecond);

// The offscreen platform says at every showing that it ignores size hints.
void quietOffscreenWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("propagateSizeHints")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietOffscreenWarnings);
    char folderTemplate[] = "/tmp/vorn-window-bench-XXXXXX";
    if (!::mkdtemp(folderTemplate))
        return 2;
    configFolder = folderTemplate;
    ::setenv("XDG_CONFIG_HOME", folderTemplate, 1);
    QApplication app(argc, argv);
    int argCount = 0;
    std::vector<char*> args = vorn::bench::withRepeatedInterleavedRuns({ argv, argv + argc }, &argCount);
    benchmark::Initialize(&argCount, args.data());
    if (benchmark::ReportUnrecognizedArguments(argCount, args.data()))
        return 1;
    vorn::AlertSeam::install(std::make_shared<vorn::ScriptedAlertSeam>(0));
    vorn::Log::setSink([](std::string_view) {});
    std::string error;
    bundle = vorn::Bundle::open(kBundle, &error);
    if (!bundle) {
        std::fprintf(stderr, "%s: %s\n", kBundle.c_str(), error.c_str());
        return 2;
    }
    {
        // The plain side needs the window's widgets by kind.
        auto host = samplePress();
        vorn::VornDtpuPDEByCocoa panel(host.get(), bundle);
        auto controller = vorn::VornDetailedSettingsWinController::sharedInstance();
        if (controller->window())
            counted = countWidgets(*controller);
    }
    int status = 0;
    vorn::bench::QuickestRunReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto* clock : { &reporter.realTimes, &reporter.cpuTimes }) {
        const auto window = clock->find("BM_FirstShowOfTheDetailedSettingsWindow");
        const auto plain = clock->find("BM_FirstShowOfAPlainDialog");
        if (window == clock->end() || plain == clock->end() || plain->second <= 0) {
            status = 1;
            continue;
        }
        const double ratio = window->second / plain->second;
        std::printf(
            "first showing of the detailed settings window / a plain dialog with the same %d widgets, "
            "%s time: ratio = %.2f (target <= 1.5) %s\n",
            counted.total, clock == &reporter.realTimes ? "real" : "processor", ratio,
            ratio <= 1.5 ? "ok" : "OVER TARGET");
    }
    bundle.reset();
    std::filesystem::remove_all(configFolder);
    benchmark::Shutdown();
    return status;
}
