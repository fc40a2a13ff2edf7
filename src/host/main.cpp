// vorn-print: the print dialog host. Opens the print dialog (or, with --batch,
// runs the same steps without a window) for a CUPS queue or a PPD file and
// submits the document with the job options the panels left.
#include "host/CommandLine.h"
#include "host/ConstraintCheck.h"
#include "host/CupsPrintHost.h"
#include "host/CupsQueuePrinter.h"
#include "host/ExtensionLoader.h"
#include "host/FavoritePresets.h"
#include "host/HostPpd.h"
#include "host/HostStrings.h"
#include "host/LastSettings.h"
#include "host/PanelInspection.h"
#include "host/PanelOptions.h"
#include "host/PrintDialog.h"
#include "host/PrinterList.h"
#include "host/PrinterSession.h"
#include "host/SavedSettings.h"
#include "host/VirtualPrinter.h"
#include "platform/AlertSeam.h"
#include "platform/qt/ApplicationActivationRelay.h"
#include "platform/qt/QtAlertSeam.h"

// The sanitizer build checks for leaks; GCC and clang say so differently.
#if defined(__SANITIZE_ADDRESS__)
#define VORN_LEAK_CHECK
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORN_LEAK_CHECK
#endif
#endif
#ifdef VORN_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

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

// The printer the command line names: a queue, a PPD file or the sample press.
std::optional<PrinterChoice> firstPrinter(
    const CommandLine& line, const ExtensionLoader& extensions, std::string* error)
{
    if (line.queue) {
        PrinterChoice queue;
        queue.name = *line.queue;
        queue.text = *line.queue;
        return queue;
    }
    const fs::path ppdPath = line.ppd ? *line.ppd : samplePressPPD(extensions);
    if (ppdPath.empty()) {
        *error = "the sample press PPD was not found beside the extension; give -d QUEUE or --ppd PPD";
        return std::nullopt;
    }
    return ppdPrinter(ppdPath);
}

std::unique_ptr<CupsPrintHost> openPrinter(
    const PrinterChoice& choice, const CommandLine& line, std::string* error)
{
    std::unique_ptr<HostPpd> ppd;
    if (choice.kind == PrinterChoice::Kind::Queue) {
        auto printer = CupsQueuePrinter::open(choice.name, &ppd, error);
        if (!printer)
            return nullptr;
        return std::make_unique<CupsPrintHost>(std::move(printer), std::move(ppd));
    }
    ppd = HostPpd::open(choice.ppd, error);
    if (!ppd)
        return nullptr;
    const fs::path output = line.output ? *line.output : defaultJobFolder();
    auto printer = std::make_unique<VirtualPrinter>(choice.name, line.deviceURI, output);
    return std::make_unique<CupsPrintHost>(std::move(printer), std::move(ppd));
}

// The host's settings before the panels restore: an earlier job's options
// (--settings), the printer's last settings unless --defaults, then the
// command line's copies and collation.
void startSettings(CupsPrintHost& host, const PrinterChoice& printer, const CommandLine& line,
    const std::optional<SavedSettings>& fromFile)
{
    std::vector<std::string> notes;
    if (fromFile) {
        fromFile->applyTo(host, &notes);
    } else if (!line.defaults) {
        std::string error;
        if (const std::optional<SavedSettings> last = LastSettings::load(printer.settingsKey(), &error))
            last->applyTo(host, &notes);
        else if (!error.empty())
            std::cerr << "vorn-print: last settings ignored, " << error << "\n";
    }
    for (const std::string& note : notes)
        std::cerr << "vorn-print: " << note << "\n";
    if (line.copies)
        host.setCopies(*line.copies);
    if (line.collate)
        host.printSettings()->setCollate(*line.collate);
}

// What belongs to the document rather than the printer goes along when the
// dialog changes printers.
void carryOver(const CupsPrintHost& from, CupsPrintHost& to)
{
    std::string unused;
    to.setCopies(from.copies());
    to.printSettings()->setCollate(from.settings().collate());
    to.setPageRanges(from.pageRanges(), &unused);
    to.setOrientation(from.orientation());
}

// Every panel the extensions make for the host, in loading order.
std::vector<std::unique_ptr<PDEPanel>> makePanels(ExtensionLoader& extensions, CupsPrintHost& host)
{
    return extensions.panelsForType(kPrinterModuleDialogType, &host);
}

// After a job went out, its settings start the next one on this printer.
void keepLastSettings(const PrinterSession& session)
{
    std::string error;
    if (!LastSettings::store(session.printer().settingsKey(), SavedSettings::capture(session.host()), &error))
        std::cerr << "vorn-print: the settings of this job were not kept: " << error << "\n";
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

// The marked choices against the PPD's UIConstraints, answered by --answer:
// yes applies libcups' resolution and says what changed, no refuses.
bool constraintsMet(CupsPrintHost& host, std::string* reason)
{
    const ConstraintCheck::Outcome check = ConstraintCheck::run(host.ppd());
    if (check.conflicting.empty())
        return true;
    const std::string conflicts = ConstraintCheck::describeAll(host.ppd(), check.conflicting, true);
    if (check.mayPrint) {
        for (const auto& [keyword, choice] : check.applied)
            std::cerr << "vorn-print: conflicting options resolved: " << keyword << " changed to "
                      << ConstraintCheck::describeForLog(host.ppd(), { keyword, choice }) << "\n";
        return true;
    }
    *reason = (check.resolution && !check.resolution->empty()
                      ? "conflicting options, resolution declined: "
                      : "conflicting options that libcups cannot resolve: ")
        + conflicts + ", nothing printed";
    return false;
}

// A panel that does not save after an alert was declined is where a user
// would go back to the dialog: without a dialog, the job is cancelled.
int runBatch(PrinterSession& session, const CommandLine& line, const fs::path& document,
    const DeclinedAlerts& declined)
{
    const int declinedBefore = declined.count;
    if (const auto refusal = session.savePanels()) {
        if (declined.count > declinedBefore)
            return fail(kCancelled, "cancelled by the answer " + declined.last + ", nothing printed");
        return fail(kRefused, refusal->line());
    }
    // Settings switched on without the value they need are refused before
    // the PPD's constraints are weighed, as the detailed settings refuse
    // them before the dialog's Print: a resolution offered for a job that
    // cannot go out would only be noise.
    if (const std::vector<std::string> messages = session.inconsistentSettings(); !messages.empty()) {
        for (const std::string& message : messages)
            std::cerr << "vorn-print: " << message << "\n";
        return kRefused;
    }
    std::string reason;
    if (!constraintsMet(session.host(), &reason))
        return fail(kRefused, reason);
    const int status = submitJob(session.host(), line, document, &reason);
    if (status != kDone)
        return fail(status, reason);
    if (!line.dryRun)
        keepLastSettings(session);
    return kDone;
}

int runWindow(std::unique_ptr<PrinterSession> session, const CommandLine& line, const fs::path& document,
    ExtensionLoader& extensions)
{
    int status = kDone;
    std::string reason;
    auto print = [&](PrinterSession& printing) {
        status = submitJob(printing.host(), line, document, &reason);
        if (status != kDone) {
            AlertSeam::current().runModal(
                { hostText("The job could not be printed."), reason, {}, AlertStyle::Critical });
            return true;
        }
        if (!line.dryRun)
            keepLastSettings(printing);
        return true;
    };
    PrintDialog::PrinterSwitching switching;
    // The sample press is offered beside the CUPS destinations.
    std::vector<PrinterChoice> ppdPrinters;
    if (const fs::path sample = samplePressPPD(extensions); !sample.empty())
        ppdPrinters.push_back(ppdPrinter(sample));
    switching.printers = availablePrinters(ppdPrinters);
    switching.openHost
        = [&line](const PrinterChoice& choice, const CupsPrintHost& previous, std::string* error) {
              std::unique_ptr<CupsPrintHost> host = openPrinter(choice, line, error);
              if (host) {
                  startSettings(*host, choice, line, std::nullopt);
                  carryOver(previous, *host);
              }
              return host;
          };
    switching.makePanels = [&extensions](CupsPrintHost& host) {
        std::vector<std::unique_ptr<PDEPanel>> panels = makePanels(extensions, host);
        PrinterSession::restore(panels);
        return panels;
    };
    PrintDialog dialog(
        std::move(session), QString::fromStdString(document.string()), std::move(switching), print);
    dialog.setFavoriteDialogs(FavoritePresets::dialogFunctions(extensions));
    if (dialog.exec() != QDialog::Accepted)
        return fail(kCancelled, "cancelled, nothing printed");
    return status == kDone ? kDone : fail(status, reason);
}

// --favorite, after the panels restored and before -o: the favourite's
// settings are the start that -o changes.
int applyFavorite(PrinterSession& session, const CommandLine& line)
{
    if (!line.favorite)
        return kDone;
    PDEPanelFavorites* panel = FavoritePresets::favoritesPanel(session.panelPointers());
    if (!panel)
        return fail(
            kNoPrinter, "favourite \"" + *line.favorite + "\": no panel of this printer keeps favourites");
    std::string error;
    std::vector<std::string> ignored;
    if (!FavoritePresets::apply(*panel, *line.favorite, &error, &ignored))
        return fail(kNoPrinter, error + ", nothing printed");
    for (const std::string& setting : ignored)
        std::cerr << "vorn-print: favourite \"" << *line.favorite << "\": " << setting
                  << " has no effect with this printer's settings, left out\n";
    return kDone;
}

// -o options, after the panels restored, in the order given: the panels take
// their own keywords as user changes, lp's standard options map onto the
// dialog and the rest go to the host.
int applyCommandLineOptions(PrinterSession& session, const CommandLine& line)
{
    std::vector<PDEPanel*> panels;
    for (const auto& panel : session.panels())
        panels.push_back(panel.get());
    const PanelOptions::Result applied = PanelOptions(session.host(), std::move(panels)).apply(line.options);
    return applied.status == kDone ? kDone : fail(applied.status, applied.reason);
}

// The summary and the lists follow the values the panels restored, as in a dialog.
int inspectPanels(const CommandLine& line, const std::vector<std::unique_ptr<PDEPanel>>& panels)
{
    if (line.summary)
        printPanelSummaries(panels, std::cout);
    std::string error;
    if (line.list && !printDeviceList(panels, *line.list, std::cout, &error))
        return fail(kNoPrinter, error);
    return kDone;
}

// A run without a window is over once its outputs are out: the job is with
// CUPS or its options are on standard output, and every file it wrote is
// closed. Taking the panels, their controls and the application down piece by
// piece would change nothing outside, so the process ends here. Nothing this
// program keeps is saved from a destructor.
[[noreturn]] void endWindowlessRun(int status)
{
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
#ifdef VORN_LEAK_CHECK
    // What the run lost on the way is still reported, as at a normal exit;
    // what it built is still held and is no leak.
    __lsan_do_leak_check();
#endif
    std::_Exit(status);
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
    std::optional<SavedSettings> fromFile;
    if (line.settings) {
        fromFile = SavedSettings::read(*line.settings, &error);
        if (!fromFile)
            return fail(kNoPrinter, error + ", nothing printed");
    }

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

    // Open printer, its settings, panels made and restored, -o, then the
    // window or the batch run: save, constraints, submit, keep.
    const std::optional<PrinterChoice> printer = firstPrinter(line, extensions, &error);
    // From here a run without a window ends without its teardown.
    const auto finish = [windowless](int status) {
        if (windowless)
            endWindowlessRun(status);
        return status;
    };
    if (!printer)
        return finish(fail(kNoPrinter, error));
    std::unique_ptr<CupsPrintHost> host = openPrinter(*printer, line, &error);
    if (!host)
        return finish(fail(kNoPrinter, error));
    startSettings(*host, *printer, line, fromFile);
    auto session = std::make_unique<PrinterSession>(*printer, std::move(host));
    session->setPanels(makePanels(extensions, session->host()));
    if (line.info)
        printPanelInfo(session->panels(), std::cout);
    session->restorePanels();
    // Without a window the panel is still the one the dialog would show.
    if (line.batch && !line.inspects())
        session->showFirstPanel();
    if (const int status = applyFavorite(*session, line); status != kDone)
        return finish(status);
    if (const int status = applyCommandLineOptions(*session, line); status != kDone)
        return finish(status);
    if (line.inspects())
        return finish(inspectPanels(line, session->panels()));
    if (windowless)
        return finish(runBatch(*session, line, document, declined));
    return runWindow(std::move(session), line, document, extensions);
}
