// vorn-option: follows a print option from the panel to the print server,
// and checks one the way the detailed settings are checked.
//   vorn-option convert --to internal|canonical|inputmgr|ppd [--bundle DIR | --table FILE] FILE.plist
// reads a print option (or an InputMgr map for --to ppd) as a property-list
// dictionary and prints the converted dictionary as XML on standard output.
//   vorn-option check [--bundle DIR] FILE.plist
// prints one line per violated rule, MESSAGE-KEY<TAB>text, in table order.
#include "panes/core/PrintOptionConsistency.h"
#include "platform/Bundle.h"
#include "platform/LocalizedStrings.h"
#include "platform/PlistValue.h"
#include "ppd/conversion/VornPrintOptionConverter.h"
#include "util/EncryptionBridge.h"

#include <filesystem>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using vorn::PlistDict;
using vorn::PlistValue;
using vorn::VornPrintOptionConverter;

namespace {

// kInconsistent keeps a print option that breaks a rule apart from input that could not be used,
// so scripts can tell the two.
enum ExitCode { kOk = 0, kUsage = 1, kFailed = 2, kInconsistent = 3 };

const char* kUsageText
    = "usage: vorn-option convert --to internal|canonical|inputmgr|ppd [--bundle DIR | --table FILE] "
      "FILE.plist\n"
      "       vorn-option check [--bundle DIR] FILE.plist\n"
      "\n"
      "convert reads a print option as a property-list dictionary (FILE.plist, or - for standard\n"
      "input) and prints it converted, as an XML property list, on standard output:\n"
      "  internal   canonical print option (PPD form) -> the form the dialog's controls hold\n"
      "  canonical  internal print option -> PPD and print settings form (passwords encoded)\n"
      "  inputmgr   canonical print option -> the print server's job attributes (InputMgr)\n"
      "  ppd        InputMgr job attributes -> canonical print option\n"
      "\n"
      "check reads a print option in internal form (FILE.plist, or -) and lists the settings that\n"
      "are switched on without the value they need, as the detailed settings are checked before\n"
      "they are accepted: one line per problem, MESSAGE-KEY<TAB>text, in the order of the rules.\n"
      "The texts come from the bundle's strings tables, in the language LANGUAGE or LANG names.\n"
      "\n"
      "--bundle DIR  the extension bundle whose convert table, encryption library and texts are\n"
      "              used (default: VornPDE.plugin of this installation)\n"
      "--table FILE  a convert table to use instead of the bundle's (convert only)\n"
      "\n"
      "Exit status: 0 converted, 1 usage error, 2 the input, the table or a password could not\n"
      "be converted (nothing is printed then).\n"
      "check: 0 nothing is missing, 3 something is (listed on standard output), 1 usage error,\n"
      "2 the input or the bundle could not be used.\n";

// Returns the status along with printing, so a caller can report and leave in one expression;
// parse passes the result straight to stop.
int usage(const std::string& message)
{
    std::cerr << "vorn-option: " << message << "\nTry 'vorn-option --help'.\n";
    return kUsage;
}

int failure(const std::string& reason)
{
    std::cerr << "vorn-option: " << reason << "\n";
    return kFailed;
}

// An empty path means the executable could not be found, and main tests for that. For
// /opt/x/bin/vorn-option the result is /opt/x/lib/vorn/VornPDE.plugin.
fs::path defaultBundle()
{
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    return self.parent_path().parent_path() / "lib" / "vorn" / "VornPDE.plugin";
}

// The dictionary in file, or nullopt with a one-line reason that names the file once.
std::optional<PlistDict> readDictionary(const std::string& file, std::string& error)
{
    std::optional<PlistValue> value;
    if (file == "-") {
        // Reads standard input to its end. The extra parentheses around the first iterator keep
        // the line from being parsed as a function declaration.
        const std::string bytes((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
        value = PlistValue::fromMemory(bytes, &error);
        if (!value)
            error = "standard input: " + error;
    } else {
        std::error_code ec;
        if (!fs::exists(file, ec)) {
            error = file + ": no such file";
            return std::nullopt;
        }
        if (fs::is_directory(file, ec)) {
            error = file + ": is a folder";
            return std::nullopt;
        }
        // The reader's reason names the file already.
        value = PlistValue::fromFile(file, &error);
    }
    // Both ways of reading meet here, with error already worded for the user.
    if (!value)
        return std::nullopt;
    if (!value->isDictionary()) {
        error = (file == "-" ? std::string("standard input") : file) + ": not a property-list dictionary";
        return std::nullopt;
    }
    // value is local and not used again, so its dictionary can be moved out instead of copied.
    return std::move(*value->asDictionary());
}

std::string joined(const std::vector<std::string>& words)
{
    std::string text;
    // The separator goes in front of each word once there is text: "a" and "b" give "a, b".
    for (const std::string& word : words)
        text += (text.empty() ? "" : ", ") + word;
    return text;
}

// An empty string stands for an argument that was not given, so an empty --bundle value has the
// same effect as leaving the option out. A file of "-" means standard input.
struct Arguments {
    std::string verb;
    std::string target;
    std::string bundlePath;
    std::string tablePath;
    std::string file;
};

// The arguments of a verb, or nullopt with the exit status in *status.
std::optional<Arguments> parse(const std::vector<std::string>& args, int* status)
{
    Arguments parsed;
    // Needs at least one argument; main has already made sure of that and of a known verb.
    parsed.verb = args[0];
    // Callers print first, through usage or the help text, and hand the resulting status in here;
    // the empty result tells main to end with it.
    auto stop = [status](int exitStatus) -> std::optional<Arguments> {
        *status = exitStatus;
        return std::nullopt;
    };
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Moves the loop's own index, so the value is not read again as an argument. If "--to"
        // comes last, i + 1 equals the size and it returns false. A value may begin with a dash:
        // "--bundle --table" takes "--table" as the folder.
        auto next = [&](std::string& into) {
            if (i + 1 >= args.size())
                return false;
            into = args[++i];
            return true;
        };
        if (arg == "--to") {
            if (!next(parsed.target))
                return stop(usage("--to needs a form"));
        } else if (arg == "--bundle") {
            if (!next(parsed.bundlePath))
                return stop(usage("--bundle needs a folder"));
        } else if (arg == "--table") {
            if (!next(parsed.tablePath))
                return stop(usage("--table needs a file"));
        } else if (arg == "--help" || arg == "-h") {
            // Help ends the run with success, although parse returns nothing.
            std::cout << kUsageText;
            return stop(kOk);
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" is one character long, so it never gets here and is kept as the input
            // file.
            return stop(usage("unknown option " + arg));
        } else if (!parsed.file.empty()) {
            return stop(usage("more than one input file"));
        } else {
            parsed.file = arg;
        }
    }
    // Options of the other verb can be refused only after the loop, when everything given has been
    // gathered. The target stays empty for check.
    if (parsed.verb == "check") {
        if (!parsed.target.empty())
            return stop(usage("--to is an option of convert"));
        if (!parsed.tablePath.empty())
            return stop(usage("--table is an option of convert"));
        if (parsed.file.empty())
            return stop(usage("no input file"));
        return parsed;
    }
    // After this test main can rely on the target being one of the four forms. --bundle and
    // --table may both be given; main then takes the table from --table.
    const std::string& target = parsed.target;
    if (target != "internal" && target != "canonical" && target != "inputmgr" && target != "ppd")
        return stop(usage(target.empty() ? "--to is missing" : "unknown form \"" + target + "\""));
    if (parsed.file.empty())
        return stop(usage("no input file"));
    return parsed;
}

// Canonical and internal forms; passwords need the bundle's encryption library.
int convertForm(const Arguments& args, const std::shared_ptr<vorn::Bundle>& bundle, PlistDict& option)
{
    // A missing library does not end the run at once. The problem is only noted, the conversion is
    // tried, and the note serves as the reason if passwords are reported as failed.
    std::string libraryProblem;
    if (VornPrintOptionConverter::holdsPassword(option)) {
        if (!bundle)
            libraryProblem = "no extension bundle found (give --bundle)";
        else if (vorn::loadEncDecOnDemand(*bundle) != 0)
            libraryProblem
                = "the encryption library in " + bundle->resourcePath().string() + " could not be loaded";
    }
    // Both conversions change option in place and return the passwords they could not convert. An
    // empty list is success.
    const bool toInternal = args.target == "internal";
    const std::vector<std::string> failed = toInternal
        ? VornPrintOptionConverter::convertToInternalPpdKeyword(option)
        : VornPrintOptionConverter::convertToCanonicalPpdKeyword(option, true);
    if (failed.empty())
        return kOk;
    // Two failed entries A and B on the way to the internal form read "the passwords A, B could
    // not be decoded: ", followed by the noted problem or else by a refusal from the library.
    return failure(std::string(failed.size() == 1 ? "the password " : "the passwords ") + joined(failed)
        + (toInternal ? " could not be decoded: " : " could not be encoded: ")
        + (libraryProblem.empty() ? (failed.size() == 1 ? "the encryption library refused it"
                                                        : "the encryption library refused them")
                                  : libraryProblem));
}

// One line per violated rule, with its text from the bundle's strings tables.
int check(const PlistDict& option, const std::shared_ptr<vorn::Bundle>& bundle)
{
    if (!bundle)
        return failure("no extension bundle found for the texts (give --bundle)");
    // An empty path means the table is missing. Testing before the rules run ends the command with
    // kFailed and no lines printed.
    if (bundle->pathForResource("Localizable", "strings").empty())
        return failure(bundle->bundlePath().string() + ": no strings table Localizable.strings");
    // Has to come before the loop below, which looks up the text for each key.
    vorn::setLocalizationBundle(bundle);
    const std::vector<std::string> keys = vorn::PrintOptionConsistency::violatedMessageKeys(option);
    for (const std::string& key : keys)
        std::cout << key << '\t' << BSLocalizedString(key) << '\n';
    // Two violated rules give two lines and status 3; no violated rule gives no output and status
    // 0.
    return keys.empty() ? kOk : kInconsistent;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return usage("no command given");
    if (args[0] == "--help" || args[0] == "-h") {
        std::cout << kUsageText;
        return kOk;
    }
    if (args[0] != "convert" && args[0] != "check")
        return usage("unknown command \"" + args[0] + "\"");
    // parse sets this whenever it returns nothing, for help as well as for a usage error.
    int status = kOk;
    const std::optional<Arguments> parsed = parse(args, &status);
    if (!parsed)
        return status;

    std::string error;
    // The input is read before any bundle is opened, so a bad file is reported first.
    auto input = readDictionary(parsed->file, error);
    if (!input)
        return failure(error);

    std::shared_ptr<vorn::Bundle> bundle;
    const fs::path chosenBundle = parsed->bundlePath.empty() ? defaultBundle() : fs::path(parsed->bundlePath);
    // A bundle named with --bundle is opened even if the folder does not exist, so that the
    // failure gets reported. The default one is tried only if its folder is there.
    if (!chosenBundle.empty() && (!parsed->bundlePath.empty() || fs::is_directory(chosenBundle))) {
        bundle = vorn::Bundle::open(chosenBundle, &error);
        // A default bundle that will not open is no error yet: bundle stays null, and the later
        // steps decide whether they need it. Converting to inputmgr with --table works without
        // one.
        if (!bundle && !parsed->bundlePath.empty())
            return failure(error); // names the bundle
    }
    if (bundle)
        vorn::setPrincipalBundle(bundle);
    if (parsed->verb == "check")
        return check(*input, bundle);

    // convertForm edits this copy in place, while the table conversions read the input and replace
    // the copy.
    PlistDict output = *input;
    if (parsed->target == "internal" || parsed->target == "canonical") {
        if (const int converted = convertForm(*parsed, bundle, output); converted != kOk)
            return converted;
    } else {
        std::optional<PlistDict> table;
        // A table given by path wins over the bundle's, and if it cannot be used there is no
        // falling back to the bundle.
        if (!parsed->tablePath.empty())
            table = VornPrintOptionConverter::convertTableFromFile(parsed->tablePath);
        else if (bundle)
            table = VornPrintOptionConverter::convertTable(bundle);
        // Without --table there is no file to name, so this case needs its own message.
        if (!table && parsed->tablePath.empty())
            return failure("no convert table (give --bundle or --table)");
        if (!table) {
            std::error_code ec;
            return failure(parsed->tablePath
                + (fs::exists(parsed->tablePath, ec) ? ": not a convert table" : ": no such file"));
        }
        // parse lets only four forms through and two were handled above, so anything but inputmgr
        // is ppd here.
        output = parsed->target == "inputmgr" ? VornPrintOptionConverter::toInputMgrFormat(*input, *table)
                                              : VornPrintOptionConverter::toPpdKeywordFormat(*input, *table);
    }
    // Each failed conversion has returned by now, so standard output gets either the whole
    // dictionary or nothing.
    std::cout << PlistValue(std::move(output)).serialize(PlistValue::Format::Xml);
    return kOk;
}
