// vorn-describe: builds one control of a UI description file offscreen and
// draws it, prints the frames of its parts or shows a value on it; checks a
// whole file and simulates its rules (Verbs.h).
#include "Verbs.h"
#include "controls/VornKRMQUI.h"
#include "platform/NumberText.h"
#include "controls/core/UIDescriptionFile.h"
#include "platform/Bundle.h"
#include "platform/Log.h"

#include <QApplication>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using vorn::VornKRMQUI;

namespace {

namespace fs = std::filesystem;

// Dispatches on the verb: check and simulate go to their own functions, while render, frames and
// value share one path that loads the file, builds the control of one key and then draws it, lists
// its parts or prints its state. Without --height the control is built twice, first as a tall
// probe that is measured and then at the height found. Frames count upward from the bottom left,
// so the measuring works down from the top. The key must be known to hold a dictionary, and a
// QApplication must exist, before a control is built.
constexpr int kExitUsage = 1;
constexpr int kExitMissing = 2;
constexpr int kExitOutput = 3;
constexpr double kDefaultWidth = 400;
// Height of the measuring build only; extentBelowTop() counts the distance down from it.
constexpr double kMeasureHeight = 4000;

const char* const kUsage
    = "usage: vorn-describe render FILE.plist KEY [--pane NAME] [--width W] [--height H] [--bundle DIR] "
      "--png OUT.png\n"
      "       vorn-describe frames FILE.plist KEY [--pane NAME] [--width W] [--height H] [--bundle DIR]\n"
      "       vorn-describe value FILE.plist KEY [--set VALUE] [--pane NAME] [--bundle DIR]\n"
      "       vorn-describe check FILE.plist\n"
      "       vorn-describe simulate FILE.plist [--network] [--answers LIST] [--set KEY=VALUE]...\n"
      "\n"
      "Builds the control KEY of the UI description FILE offscreen, with its children.\n"
      "  render  draws it into a PNG file\n"
      "  frames  prints one line per built part: NAME x y width height, in the\n"
      "          control's coordinates with the origin at the bottom left\n"
      "  value   shows VALUE (when given) and prints the value, the unsupported\n"
      "          value and the enabled and hidden state\n"
      "Texts and images come from the bundle around FILE (or --bundle DIR).\n"
      "  check     lists the problems of FILE, one \"KEY: problem\" per line\n"
      "  simulate  runs the rules of FILE (vorn-describe simulate --help)\n"
      "Exit status: 0 success, 1 usage error (check: also problems found), 2 missing or\n"
      "unreadable file or key, 3 the PNG file cannot be written.\n";

// An empty pane, png or bundle means that the option was not given. The value to set is an
// optional instead, so `--set ""` shows an empty value while a missing --set leaves the control
// alone.
struct Options {
    std::string verb;
    fs::path file;
    std::string key;
    std::string pane;
    std::optional<double> width;
    std::optional<double> height;
    std::optional<std::string> setValue;
    fs::path png;
    fs::path bundle;
};

int usageError(const std::string& message)
{
    std::cerr << "vorn-describe: " << message << " (see vorn-describe --help)\n";
    return kExitUsage;
}

// Accepts numbers above 0 and up to 100000, written with digits and dots only: "612.5" passes,
// while "0", "-5" and "1e3" give nullopt.
std::optional<double> positiveNumber(const std::string& text)
{
    double value = vorn::textDoubleValue(text);
    if (value <= 0 || value > 100000 || text.find_first_not_of("0123456789.") != std::string::npos)
        return std::nullopt;
    return value;
}

// Parses the command line; answers an exit status when it cannot.
std::optional<int> parse(int argc, char** argv, Options& options)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    // Help is recognised only as the first argument; further on, --help is an unknown option or
    // the value of the option before it.
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the following argument whatever it looks like, so `--set --x` sets the text "--x".
        // Advancing the index keeps the loop from reading it a second time.
        auto next = [&](std::string& out) {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        std::string value;
        if (arg == "--pane" || arg == "--width" || arg == "--height" || arg == "--set" || arg == "--png"
            || arg == "--bundle") {
            if (!next(value))
                return usageError(arg + " needs a value");
            if (arg == "--pane") {
                options.pane = value;
            } else if (arg == "--set") {
                options.setValue = value;
            } else if (arg == "--png") {
                options.png = value;
            } else if (arg == "--bundle") {
                options.bundle = value;
            } else {
                auto number = positiveNumber(value);
                if (!number)
                    return usageError(arg + " needs a positive number, not \"" + value + "\"");
                (arg == "--width" ? options.width : options.height) = number;
            }
        } else if (arg.starts_with("--")) {
            return usageError("unknown option " + arg);
        } else {
            positional.push_back(arg);
        }
    }
    // Options and positional arguments may be mixed freely, so the count can be judged only after
    // the loop.
    if (positional.size() != 3)
        return usageError("expected a verb, a file and a control key");
    options.verb = positional[0];
    options.file = positional[1];
    options.key = positional[2];
    // As first argument, check and simulate do not reach this test, because main() dispatches them
    // before parsing.
    if (options.verb != "render" && options.verb != "frames" && options.verb != "value")
        return usageError("unknown verb " + options.verb);
    if (options.verb == "render" && options.png.empty())
        return usageError("render needs --png OUT.png");
    return std::nullopt;
}

std::shared_ptr<vorn::Bundle> bundleFor(const Options& options)
{
    return vorn_describe::bundleAround(options.file, options.bundle);
}

// Dereferences the entry of the key without a test, so main() must have checked that it exists and
// is a dictionary. The size is set before the control is updated, and int() cuts off fractions: a
// width of 400.7 becomes 400.
std::unique_ptr<VornKRMQUI> build(const Options& options, const std::shared_ptr<const vorn::PlistDict>& file,
    const std::shared_ptr<vorn::Bundle>& bundle, double width, double height)
{
    auto control = std::make_unique<VornKRMQUI>();
    // Lets show() run later as for a real window, with nothing appearing on the screen.
    control->setAttribute(Qt::WA_DontShowOnScreen);
    control->resize(int(width), int(height));
    control->setUIDescription(file);
    control->setControlDictionary(*file->find(options.key)->asDictionary(), bundle);
    control->updateControl(options.pane);
    return control;
}

// Lowest bottom edge of every part, children included, relative to the top.
double extentBelowTop(const VornKRMQUI& control, double top)
{
    // Starting at the top makes a control without parts measure 0.
    double lowest = top;
    for (const auto& part : control.builtParts()) {
        // A nested control is measured from its own top and the result is taken off its top edge
        // here. With top 4000, a part at y 3900 and height 50 whose child reaches down 80 gives
        // 3900 + 50 - 80 = 3870, so the extent is 130 rather than 100.
        lowest = std::min(lowest, part.frame.y);
        if (auto* child = qobject_cast<VornKRMQUI*>(part.widget))
            lowest = std::min(
                lowest, part.frame.y + part.frame.height - extentBelowTop(*child, part.frame.height));
    }
    return top - lowest;
}

// Rounds to three decimals before formatting, which hides floating-point noise in the layout:
// 12.34567 is printed as 12.346.
std::string number(double value)
{
    return vorn::formatShortest(std::round(value * 1000) / 1000);
}

// Prints a part before the parts inside it, whose names are joined to its own by a dot, as in
// "outer.inner". A nested part's frame is printed as its own control holds it, without the outer
// part's offset.
void printFrames(const VornKRMQUI& control, const std::string& prefix)
{
    for (const auto& part : control.builtParts()) {
        const vorn::LayoutRect& f = part.frame;
        std::cout << prefix << part.name << ' ' << number(f.x) << ' ' << number(f.y) << ' ' << number(f.width)
                  << ' ' << number(f.height) << '\n';
        if (auto* child = qobject_cast<VornKRMQUI*>(part.widget))
            printFrames(*child, prefix + part.name + ".");
    }
}

// The quotes tell an empty value, printed as "", from an absent one, printed as (none).
std::string orNone(const std::optional<std::string>& value)
{
    return value ? "\"" + *value + "\"" : std::string("(none)");
}

} // namespace

std::shared_ptr<vorn::Bundle> vorn_describe::bundleAround(const fs::path& file, const fs::path& bundleRoot)
{
    fs::path root = bundleRoot;
    if (root.empty()) {
        // A bare file name has an empty parent path, so without fs::absolute a file in the current
        // directory would not find its bundle.
        const fs::path resources = fs::absolute(file).parent_path();
        if (resources.filename() == "Resources" && resources.parent_path().filename() == "Contents")
            root = resources.parent_path().parent_path();
    }
    // Lying outside a bundle is no error and gives no message, unlike a bundle that fails to open
    // below.
    if (root.empty())
        return nullptr;
    std::string error;
    auto bundle = vorn::Bundle::open(root, &error);
    if (!bundle)
        std::cerr << "vorn-describe: " << error << "; texts show their keys\n"; // the reason names the bundle
    return bundle;
}

int main(int argc, char** argv)
{
    // The check verb gets only what follows it, while simulate gets the whole command line,
    // because it creates its own QApplication from it.
    if (argc > 1 && std::string_view(argv[1]) == "check")
        return vorn_describe::runCheck(argc - 2, argv + 2);
    if (argc > 1 && std::string_view(argv[1]) == "simulate")
        return vorn_describe::runSimulate(argc, argv);
    Options options;
    if (auto status = parse(argc, argv, options))
        return *status;

    std::error_code ec;
    if (!fs::is_regular_file(options.file, ec)) {
        std::cerr << "vorn-describe: no file " << options.file.string() << "\n";
        return kExitMissing;
    }
    std::string error;
    auto file = vorn::UIDescriptionFile::load(options.file, &error);
    if (!file) {
        std::cerr << "vorn-describe: " << error << "\n";
        return kExitMissing;
    }
    // build() relies on this test, as it uses the entry as a dictionary without asking again.
    const vorn::PlistValue* entry = file->find(options.key);
    if (!entry || !entry->isDictionary()) {
        std::cerr << "vorn-describe: no control " << options.key << " in " << options.file.string() << "\n";
        return kExitMissing;
    }

    // Must come before the QApplication, which reads the variable in its constructor; a value from
    // the environment stays in force.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    auto bundle = bundleFor(options);

    const double width = options.width.value_or(kDefaultWidth);
    // 0 stands for no height given. It cannot clash with a real one, since positiveNumber()
    // refuses 0.
    double height = options.height.value_or(0);
    if (height <= 0) {
        // Natural height: everything the control and its children build.
        // Its problems are reported by the real build below, once.
        auto previousSink = vorn::Log::setSink([](std::string_view) {});
        auto probe = build(options, file, bundle, width, kMeasureHeight);
        // Restored right after the probe, so that messages of the second build are heard.
        vorn::Log::setSink(previousSink);
        // Rounded up because build() cuts off fractions: an extent of 130.2 gives 131, where 130
        // would clip the lowest part. A control with little or nothing in it still gets 24.
        height = std::max(24.0, std::ceil(extentBelowTop(*probe, kMeasureHeight)));
    }
    auto control = build(options, file, bundle, width, height);

    if (options.verb == "frames") {
        printFrames(*control, "");
        return 0;
    }
    if (options.verb == "value") {
        // The value is set before anything is read back, so the lines below show what the control
        // made of it and not the argument itself.
        if (options.setValue)
            control->setStringValue(*options.setValue);
        std::cout << "value: " << orNone(control->getStringValue()) << '\n'
                  << "unsupported: " << orNone(control->getUnsportValue()) << '\n'
                  << "enabled: " << (control->isControlEnabled() ? "yes" : "no") << '\n'
                  << "hidden: " << (control->isControlHidden() ? "yes" : "no") << '\n';
        return 0;
    }
    // Showing the control first lets Qt finish its styling and layout before the picture is taken.
    control->show();
    QPixmap image = control->grab();
    if (!image.save(QString::fromStdString(options.png.string()), "PNG")) {
        std::cerr << "vorn-describe: cannot write " << options.png.string() << "\n";
        return kExitOutput;
    }
    return 0;
}
