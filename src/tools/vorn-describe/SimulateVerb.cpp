// vorn-describe simulate: builds every control of a description offscreen,
// registers them with a rule engine and makes changes as a user would,
// printing each alert and the resulting values.
#include "Verbs.h"

#include "controls/VornControlBoard.h"
#include "controls/VornKRMQMgr.h"
#include "controls/VornKRMQUI.h"
#include "controls/core/UIDescriptionFile.h"
#include "platform/AlertSeam.h"
#include "platform/NotificationCenter.h"

#include <QApplication>

#include <deque>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

using vorn::VornControlBoard;
using vorn::VornKRMQMgr;
using vorn::VornKRMQMgrOwner;
using vorn::VornKRMQUI;

namespace vorn_describe {

namespace {

namespace fs = std::filesystem;

// Runs the rules of a description without a visible window: the board builds the controls and
// registers them with the engine, each --set is posted as a notification, and the resulting state
// is printed. Alerts raised on the way reach the installed seam, which answers them from a queue.
// The order matters: the platform variable comes before QApplication, QApplication before the
// controls, and the seam, owner and resource path before the registration. Both returns after the
// seam's installation put the previous one back.
constexpr int kExitUsage = 1;
constexpr int kExitMissing = 2;

const char* const kSimulateUsage
    = "usage: vorn-describe simulate FILE.plist [--network] [--answers LIST] [--set KEY=VALUE]... [--bundle "
      "DIR]\n"
      "  Builds every control of FILE, registers them with a rule engine (each\n"
      "  validated once), then makes each --set as a user change. Alerts are\n"
      "  answered from LIST (comma-separated yes, no, ok; no when it runs out).\n"
      "  --network  the print server's device data count as requested\n"
      "Prints each alert, then KEY=VALUE per main keyword, then the disabled and\n"
      "hidden main keywords.\n"
      "Exit status: 0 done, 1 usage error, 2 the file cannot be read or no control has\n"
      "a main keyword given to --set.\n";

// Answers and changes keep their command-line order, and a repeated option adds to them:
// `--answers yes --answers no` queues two answers. An empty bundle path means that none was named.
struct SimulateOptions {
    fs::path file;
    fs::path bundle;
    bool network = false;
    std::deque<std::string> answers;
    std::vector<std::pair<std::string, std::string>> changes;
};

// Plays the engine's owner with an answer fixed at construction. The engine is handed its address,
// so it is declared before the engine and destroyed after it.
class NetworkFlag : public VornKRMQMgrOwner {
public:
    explicit NetworkFlag(bool set)
        : m_set(set)
    {
    }
    bool isInitializedNetworkData() const override { return m_set; }

private:
    bool m_set;
};

// Answers alerts from the list and prints each one.
class PrintingAlertSeam : public vorn::AlertSeam {
public:
    explicit PrintingAlertSeam(std::deque<std::string> answers)
        : m_answers(std::move(answers))
    {
    }

    // Each alert uses up one answer from the front of the list. With `yes` as the whole list, the
    // first alert gets yes and the second no.
    int runModal(const vorn::AlertRequest& request) override
    {
        std::string answer = "no";
        if (!m_answers.empty()) {
            answer = m_answers.front();
            m_answers.pop_front();
        }
        std::string buttons;
        for (const std::string& button : request.buttons)
            buttons += (buttons.empty() ? "" : ",") + visible(button);
        std::cout << "alert: " << visible(request.title) << " | " << visible(request.message) << " | "
                  << buttons << " -> " << answer << '\n';
        // The first button stands for yes and ok, the second for no: "yes" returns
        // kAlertFirstButtonReturn + 0, "no" returns it + 1.
        return vorn::kAlertFirstButtonReturn + (answer == "no" ? 1 : 0);
    }

private:
    // Writes line breaks as two-character escapes so that an alert stays on one output line. Other
    // characters, a backslash included, pass unchanged.
    static std::string visible(const std::string& text)
    {
        std::string out;
        for (char c : text) {
            if (c == '\r')
                out += "\\r";
            else if (c == '\n')
                out += "\\n";
            else
                out += c;
        }
        return out;
    }

    std::deque<std::string> m_answers;
};

// Answers the exit status, so that a caller can report an error and return in one statement.
int usageError(const std::string& message)
{
    std::cerr << "vorn-describe simulate: " << message << " (see vorn-describe simulate --help)\n";
    return kExitUsage;
}

// Answers nullopt when the list was accepted. An empty list queues nothing, and "yes," queues just
// yes, but "yes,,no" holds an empty word and is a usage error.
std::optional<int> parseAnswers(const std::string& list, std::deque<std::string>& answers)
{
    std::stringstream stream(list);
    std::string word;
    while (std::getline(stream, word, ',')) {
        if (word != "yes" && word != "no" && word != "ok")
            return usageError("an answer is yes, no or ok, not \"" + word + "\"");
        answers.push_back(word);
    }
    return std::nullopt;
}

// A value in the result is the status to end with, 0 after the help text; nullopt means that the
// options are filled in. The loop starts at 2 because argv[1] is the verb.
std::optional<int> parse(int argc, char** argv, SimulateOptions& options)
{
    std::vector<std::string> positional;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kSimulateUsage;
            return 0;
        }
        if (arg == "--network") {
            options.network = true;
            continue;
        }
        if (arg == "--answers" || arg == "--set" || arg == "--bundle") {
            if (i + 1 >= argc)
                return usageError(arg + " needs a value");
            // The value is taken whatever it looks like, and the advanced index keeps the loop
            // from reading it again as an option.
            const std::string value = argv[++i];
            if (arg == "--answers") {
                if (auto status = parseAnswers(value, options.answers))
                    return status;
            } else if (arg == "--bundle") {
                options.bundle = value;
            } else {
                // The first equals sign splits the text: "A=b=c" gives key A and value "b=c", "A="
                // gives an empty value, and "=b" is refused.
                const auto equals = value.find('=');
                if (equals == std::string::npos || equals == 0)
                    return usageError("--set needs KEY=VALUE, not \"" + value + "\"");
                options.changes.emplace_back(value.substr(0, equals), value.substr(equals + 1));
            }
            continue;
        }
        if (arg.starts_with("--"))
            return usageError("unknown option " + arg);
        positional.push_back(arg);
    }
    if (positional.size() != 1)
        return usageError("expected one description file");
    options.file = positional.front();
    return std::nullopt;
}

// A change as the user makes it: the value shown on the first control of the
// main keyword and its notification posted with the new value.
void change(VornKRMQMgr& engine, const std::string& keyword, const std::string& value)
{
    // The caller must have made sure that the keyword has at least one control, as neither the
    // pointer nor the list is tested here. The control shows the value before the post, so code
    // that reacts to the notification and reads the control finds the new value.
    VornKRMQUI* control = engine.controlsFor(keyword)->front();
    control->setStringValue(value);
    vorn::PlistDict info;
    info.set("Paramater", value);
    vorn::NotificationCenter::defaultCenter().post(keyword, control, info);
}

void printState(VornKRMQMgr& engine)
{
    for (const auto& [keyword, value] : engine.getAllValueDictionary())
        std::cout << keyword << '=' << value.stringOr() << '\n';
    std::string disabled;
    std::string hidden;
    for (const std::string& keyword : engine.mainKeywords()) {
        const auto* controls = engine.controlsFor(keyword);
        // A keyword without a usable control is left out of both lists, though its value was
        // printed above.
        if (!controls || controls->empty() || !controls->front())
            continue;
        // The first control speaks for the keyword; it is also the one that change() sets.
        const VornKRMQUI& control = *controls->front();
        if (!control.isControlEnabled())
            disabled += (disabled.empty() ? "" : ",") + keyword;
        if (control.controlType() != vorn::ControlType::None && control.isControlHidden())
            hidden += (hidden.empty() ? "" : ",") + keyword;
    }
    std::cout << "disabled: " << disabled << '\n' << "hidden: " << hidden << '\n';
}

} // namespace

int runSimulate(int argc, char** argv)
{
    SimulateOptions options;
    if (auto status = parse(argc, argv, options))
        return *status;
    std::string error;
    std::error_code ec;
    if (!fs::is_regular_file(options.file, ec)) {
        std::cerr << "vorn-describe simulate: no file " << options.file.string() << "\n";
        return kExitMissing;
    }
    auto description = vorn::UIDescriptionFile::load(options.file, &error);
    if (!description) {
        std::cerr << "vorn-describe simulate: " << error << "\n";
        return kExitMissing;
    }

    // QApplication picks its platform while it is constructed, so the variable must be set before
    // that. A platform chosen in the environment is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    auto bundle = bundleAround(options.file, options.bundle);
    // The seam gets its own copy of the answers. It is in place before the registration because
    // that already validates the controls and may raise alerts.
    auto previousSeam = vorn::AlertSeam::install(std::make_shared<PrintingAlertSeam>(options.answers));

    NetworkFlag network(options.network);
    VornKRMQMgr engine;
    engine.setOwner(&network);
    if (bundle)
        engine.setPdeResourcePath(bundle->resourcePath());
    // Locals are destroyed in reverse order: the board goes before the engine, the engine before
    // its owner, and all of them before the QApplication.
    VornControlBoard board(description, bundle);
    board.buildAndRegister(engine);

    // The changes run in order, each on the state the earlier ones left. An unknown keyword ends
    // the run at that point, without printing the state.
    for (const auto& [keyword, value] : options.changes) {
        const auto* controls = engine.controlsFor(keyword);
        if (!controls || controls->empty()) {
            std::cerr << "vorn-describe simulate: no control has the main keyword " << keyword << "\n";
            vorn::AlertSeam::install(previousSeam);
            return kExitMissing;
        }
        change(engine, keyword, value);
    }
    printState(engine);
    vorn::AlertSeam::install(previousSeam);
    return 0;
}

} // namespace vorn_describe
