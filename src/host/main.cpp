// vorn-print: the print dialog host. Opens the print dialog (or, with --batch,
// runs the same steps without a window) for a CUPS queue or a PPD file and
// submits the document with the job options the panels left.
#include "host/CommandLine.h"
#include "host/CupsPrintHost.h"
#include "host/CupsQueuePrinter.h"
#include "host/ExtensionLoader.h"
#include "host/HostPpd.h"
#include "host/PanelInspection.h"
#include "host/PanelOptions.h"
#include "host/PrintDialog.h"
#include "host/VirtualPrinter.h"
#include "platform/AlertSeam.h"
#include "platform/qt/ApplicationActivationRelay.h"
#include "platform/qt/QtAlertSeam.h"

#include <QApplication>

#include <cstdio>
#include <exception>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;
using namespace vorn;

namespace {

enum ExitStatus { kDone = 0, kUsage = 1, kNoPrinter = 2, kRefused = 3, kNotSubmitted = 4, kCancelled = 5 };

constexpr const char* kSamplePressBundle = "com.tavric.print.VornPDE";
constexpr const char* kSamplePressPPD = "TavricPress";

int fail(int status, const std::string& reason)
{
    std::cerr << "vorn-print: " << reason << "\n";
    return status;
}

fs::path programFolder(const char* argv0)
{
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        self = fs::absolute(argv0, ec);
    return self.parent_path();
}

// The sample press PPD that the extension bundle carries in its resources.
fs::path samplePressPPD(const ExtensionLoader& extensions)
{
    std::shared_ptr<Bundle> bundle = extensions.bundleWithIdentifier(kSamplePressBundle);
    return bundle ? bundle->pathForResource(kSamplePressPPD, "ppd") : fs::path();
}

std::unique_ptr<CupsPrintHost> openPrinter(
    const CommandLine& line, const ExtensionLoader& extensions, std::string* error)
{
    std::unique_ptr<HostPpd> ppd;
    if (line.queue) {
        auto printer = CupsQueuePrinter::open(*line.queue, &ppd, error);
        if (!printer)
            return nullptr;
        return std::make_unique<CupsPrintHost>(std::move(printer), std::move(ppd));
    }
    fs::path ppdPath = line.ppd ? *line.ppd : samplePressPPD(extensions);
    if (ppdPath.empty()) {
        *error = "the sample press PPD was not found beside the extension; give -d QUEUE or --ppd PPD";
        return nullptr;
    }
    ppd = HostPpd::open(ppdPath, error);
    if (!ppd)
        return nullptr;
    const fs::path output = line.output ? *line.output : defaultJobFolder();
    auto printer = std::make_unique<VirtualPrinter>(ppdPath.stem().string(), line.deviceURI, output);
    return std::make_unique<CupsPrintHost>(std::move(printer), std::move(ppd));
}

// The alerts of a batch run that were answered with another button than
// the first (No, Cancel): the answer a user gives to go back to the dialog.
struct DeclinedAlerts {
    int count = 0;
    std::string last; // "No" to "Print on both sides?"
};

void installBatchAlerts(bool answerYes, DeclinedAlerts* declined)
{
    auto seam = std::make_shared<ScriptedAlertSeam>(answerYes ? 0 : 1);
    seam->setListener([declined](const AlertRequest& request, int index) {
        std::string line = "vorn-print: alert: " + request.title;
        if (!request.message.empty())
            line += " - " + request.message;
        const std::vector<std::string> buttons
            = request.buttons.empty() ? std::vector<std::string> { "OK" } : request.buttons;
        const std::string& answer = buttons[static_cast<std::size_t>(index)];
        line += " [answered " + answer + "]";
        std::cerr << line << "\n";
        if (index > 0) {
            ++declined->count;
            declined->last = "\"" + answer + "\" to \"" + request.title + "\"";
        }
    });
    AlertSeam::install(seam);
}

// The job goes out, or its options are shown with --dry-run. A failure
// leaves its one-line reason in *reason.
int submitJob(CupsPrintHost& host, const CommandLine& line, const fs::path& document, std::string* reason)
{
    if (line.dryRun) {
        std::cout << host.jobOptions().toText() << std::flush;
        return kDone;
    }
    const Submission submission = host.submit(document, document.filename().string());
    if (!submission.ok) {
        *reason = submission.error;
        return kNotSubmitted;
    }
    std::cout << "vorn-print: " << document.filename().string() << " sent to " << host.printer().name()
              << ": " << submission.where << "\n";
    return kDone;
}

// Whether a panel accepts its settings; an extension that throws refuses.
bool panelSaves(PDEPanel& panel, std::string* reason)
{
    try {
        std::string why;
        if (panel.saveValues(&why))
            return true;
        *reason = "the settings of panel \"" + panel.panelName() + "\" were refused"
            + (why.empty() ? std::string() : ": " + why);
    } catch (const std::exception& e) {
        *reason = "panel \"" + panel.panelName() + "\" failed to save its settings: " + e.what();
    } catch (...) {
        *reason = "panel \"" + panel.panelName() + "\" failed to save its settings";
    }
    return false;
}

// A panel that does not save after an alert was declined is where a user
// would go back to the dialog: without a dialog, the job is cancelled.
int runBatch(CupsPrintHost& host, const CommandLine& line, const fs::path& document,
    const std::vector<std::unique_ptr<PDEPanel>>& panels, const DeclinedAlerts& declined)
{
    std::string reason;
    for (const auto& panel : panels) {
        const int declinedBefore = declined.count;
        if (panelSaves(*panel, &reason))
            continue;
        if (declined.count > declinedBefore)
            return fail(kCancelled, "cancelled by the answer " + declined.last + ", nothing printed");
        return fail(kRefused, reason);
    }
    const int status = submitJob(host, line, document, &reason);
    return status == kDone ? kDone : fail(status, reason);
}

int runWindow(CupsPrintHost& host, const CommandLine& line, const fs::path& document,
    const std::vector<std::unique_ptr<PDEPanel>>& panels)
{
    std::vector<PDEPanel*> views;
    for (const auto& panel : panels)
        views.push_back(panel.get());
    int status = kDone;
    std::string reason;
    auto print = [&]() {
        status = submitJob(host, line, document, &reason);
        if (status != kDone)
            AlertSeam::current().runModal(
                { "The job could not be printed.", reason, {}, AlertStyle::Critical });
        return true;
    };
    PrintDialog dialog(host, QString::fromStdString(document.string()), views, print);
    if (dialog.exec() != QDialog::Accepted)
        return fail(kCancelled, "cancelled, nothing printed");
    return status == kDone ? kDone : fail(status, reason);
}

// What a print dialog does before it shows the panels: each takes its values
// from the print settings.
void restorePanels(const std::vector<std::unique_ptr<PDEPanel>>& panels)
{
    for (const auto& panel : panels) {
        try {
            panel->restoreValues(nullptr);
        } catch (...) {
            std::cerr << "vorn-print: panel \"" << panel->panelName()
                      << "\" could not restore its settings\n";
        }
    }
}

// The command line's -o, in the order given, after the panels restored.
PanelOptions::Result applyOptions(
    const CommandLine& line, CupsPrintHost& host, const std::vector<std::unique_ptr<PDEPanel>>& panels)
{
    std::vector<PDEPanel*> targets;
    for (const auto& panel : panels)
        targets.push_back(panel.get());
    return PanelOptions(host, std::move(targets)).apply(line.options);
}

// --info shows the panels as they were made; the summary and the lists
// follow the values the panels restored and the -o given, as in a dialog.
int inspectPanels(const CommandLine& line, CupsPrintHost& host,
    const std::vector<std::unique_ptr<PDEPanel>>& panels)
{
    if (line.info)
        printPanelInfo(panels, std::cout);
    if (!line.summary && !line.list)
        return kDone;
    restorePanels(panels);
    if (const PanelOptions::Result applied = applyOptions(line, host, panels); applied.status != kDone)
        return fail(applied.status, applied.reason);
    if (line.summary)
        printPanelSummaries(panels, std::cout);
    std::string error;
    if (line.list && !printDeviceList(panels, *line.list, std::cout, &error))
        return fail(kNoPrinter, error);
    return kDone;
}

bool readableDocument(const fs::path& document, std::string* error)
{
    std::error_code ec;
    if (!fs::is_regular_file(document, ec)) {
        *error = "cannot print \"" + document.string()
            + "\": " + (fs::exists(document, ec) ? "not a file" : "no such file");
        return false;
    }
    if (!std::ifstream(document).good()) {
        *error = "cannot print \"" + document.string() + "\": cannot be read";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::string error;
    const std::optional<CommandLine> parsed = CommandLine::parse({ argv + 1, argv + argc }, &error);
    if (!parsed)
        return fail(kUsage, error + " (see vorn-print --help)");
    CommandLine line = *parsed;
    if (line.help) {
        std::cout << CommandLine::usage();
        return kDone;
    }
    const bool windowless = line.batch || line.inspects();
    if (windowless && std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!windowless && !std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY")
        && !std::getenv("WAYLAND_DISPLAY"))
        return fail(kUsage, "no display to open the print dialog on; use --batch");

    const fs::path folder = programFolder(argv[0]);
    const fs::path document = line.file ? *line.file : folder / ".." / "share" / "vorn-print" / "sample.pdf";
    if (!line.inspects() && !readableDocument(document, &error))
        return fail(kUsage, error);
    // Refused before the window and the extensions take their time.
    if (line.ppd && !HostPpd::checkFile(*line.ppd, &error))
        return fail(kNoPrinter, error);
    if (line.output && !VirtualPrinter::canWriteJobTo(*line.output, &error))
        return fail(kNoPrinter, error);

    QApplication app(argc, argv);
    ApplicationActivationRelay::install();
    DeclinedAlerts declined;
    if (windowless)
        installBatchAlerts(line.answerYes, &declined);
    else
        AlertSeam::install(std::make_shared<QtAlertSeam>());

    ExtensionLoader extensions;
    for (const fs::path& pluginFolder : ExtensionLoader::searchFolders(line.pluginFolders, folder))
        extensions.loadFolder(pluginFolder);

    std::unique_ptr<CupsPrintHost> host = openPrinter(line, extensions, &error);
    if (!host)
        return fail(kNoPrinter, error);
    if (line.copies)
        host->setCopies(*line.copies);
    if (line.collate)
        host->printSettings()->setCollate(*line.collate);

    std::vector<std::unique_ptr<PDEPanel>> panels
        = extensions.panelsForType(kPrinterModuleDialogType, host.get());
    if (line.inspects())
        return inspectPanels(line, *host, panels);
    restorePanels(panels);
    if (const PanelOptions::Result applied = applyOptions(line, *host, panels); applied.status != kDone)
        return fail(applied.status, applied.reason);
    if (windowless)
        return runBatch(*host, line, document, panels, declined);
    return runWindow(*host, line, document, panels);
}
