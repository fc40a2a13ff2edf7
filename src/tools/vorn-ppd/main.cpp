// vorn-ppd: shows a PPD's options as the print panel reads them and manages the
// device lists embedded in it.
#include "ppd/DeviceListText.h"
#include "ppd/EmbeddedData.h"
#include "ppd/PpdFileWriter.h"
#include "ppd/VornPpdFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace vorn;

namespace {

// The run functions return these values and main passes them on as the process's exit status, so
// they must agree with the last line of kHelp.
enum Exit { Ok = 0, Usage = 1, Failure = 2 };

const char* const kHelp = R"(Usage:
  vorn-ppd options PPD
      Marks the PPD's defaults as a print dialog does, then prints one line per
      option: main keyword, UI type (0 boolean, 1 pick one, 2 pick many), text
      and marked choice, separated by tabs; then one line per choice: a tab, the
      choice keyword, a tab and its text.
  vorn-ppd lists PPD
      Names the device lists embedded in the PPD, one per line.
  vorn-ppd dump PPD --name LIST [--format plist|tsv]
      Prints an embedded list as an XML property list (default) or as tab-
      separated rows, one row per line.
  vorn-ppd embed PPD --name LIST --from FILE.plist [-o OUT]
      Embeds the property list as LIST, replacing an earlier list of that name.
      Writes OUT, or replaces PPD in place; the file is replaced only once the
      new one is complete and reads back the same list.
  vorn-ppd --help

Texts are written as UTF-8; in tab-separated output a backslash, tab, line
feed or carriage return inside a text is written as \\, \t, \n or \r.
Exit status: 0 done, 1 usage error, 2 the PPD or the list cannot be read or written.
)";

// For mistakes in the command line itself; the caller returns the result directly, which ends the
// run with status 1.
int usage(const std::string& reason)
{
    std::cerr << "vorn-ppd: " << reason << "\nTry 'vorn-ppd --help'.\n";
    return Usage;
}

// For a well-formed command that could not be carried out, with status 2.
int failure(const std::string& reason)
{
    std::cerr << "vorn-ppd: " << reason << '\n';
    return Failure;
}

// One parsed command line. The options are keyed by their spelling with dashes, such as "--name",
// and hold the value as text.
struct Arguments {
    std::string verb;
    std::string ppd;
    std::map<std::string, std::string> options;
};

// Parses "VERB PPD [--opt value]..."; nullopt with a reason for anything else.
std::optional<Arguments> parse(
    int argc, char** argv, const std::vector<std::string>& allowed, std::string* error)
{
    // argv[1] must exist; main has checked argc before it calls this.
    Arguments args;
    args.verb = argv[1];
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        // A lone "-" is not an option and is taken as the PPD path.
        if (arg.size() > 1 && arg[0] == '-') {
            std::string value;
            const auto equals = arg.find('=');
            // Only the double-dash form may carry its value after '=', split at the first one:
            // "--name=a=b" gives the name "--name" and the value "a=b". Otherwise the next
            // argument is the value, even when it starts with a dash.
            if (arg.rfind("--", 0) == 0 && equals != std::string::npos) {
                value = arg.substr(equals + 1);
                arg.resize(equals);
            } else if (i + 1 < argc) {
                value = argv[++i];
            } else {
                *error = "option " + arg + " needs a value";
                return std::nullopt;
            }
            // Checked after the split, so that the bare option name is compared with the verb's
            // list.
            if (std::find(allowed.begin(), allowed.end(), arg) == allowed.end()) {
                *error = "unknown option " + arg + " for " + args.verb;
                return std::nullopt;
            }
            // A repeated option overwrites the earlier value, so the last one counts.
            args.options[arg] = value;
        } else if (args.ppd.empty()) {
            args.ppd = arg;
        } else {
            *error = "unexpected argument " + arg;
            return std::nullopt;
        }
    }
    if (args.ppd.empty()) {
        *error = args.verb + " needs a PPD file";
        return std::nullopt;
    }
    return args;
}

// Returns null with *error set on failure; error must not be null. The two file checks come first
// so that a missing path or a directory gets a plainer message than the PPD reader's own.
std::unique_ptr<VornPpdFile> openPpd(const std::string& path, std::string* error)
{
    // With an error code, the file system queries report failure as false instead of throwing.
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        *error = "no PPD file " + path;
        return nullptr;
    }
    if (!fs::is_regular_file(path, ec)) {
        *error = path + " is not a file";
        return nullptr;
    }
    auto ppd = VornPpdFile::initWithContentsOfFile(path);
    if (!ppd)
        *error = "cannot read PPD " + path + ": " + VornPpdFile::lastOpenError();
    return ppd;
}

// A boolean choice is printed as the PPD keyword True or False; other values go through
// stringOr().
std::string markedText(const PlistValue& marked)
{
    if (const bool* flag = marked.asBoolean())
        return *flag ? "True" : "False";
    return marked.stringOr();
}

// Builds the whole listing in memory and writes it once at the end, so a PPD that cannot be opened
// produces no output at all.
int runOptions(const Arguments& args)
{
    std::string error;
    auto ppd = openPpd(args.ppd, &error);
    if (!ppd)
        return failure(error);
    // Must come before the loop, which asks for the marked choice of each option.
    ppd->markDefaults();
    std::string out;
    for (const std::string& keyword : ppd->mainKeywords()) {
        // A missing text becomes an empty column, so the line keeps its four fields. An option
        // might read "Duplex", 1, "Two-Sided", "None", with tabs between them.
        out += tabSeparatedEscaped(keyword) + '\t' + std::to_string(ppd->uiType(keyword)) + '\t'
            + tabSeparatedEscaped(ppd->mainAlias(keyword).value_or("")) + '\t'
            + tabSeparatedEscaped(markedText(ppd->findMarkedChoice(keyword))) + '\n';
        // Keywords and texts are two parallel lists paired by index. The loop stops at the shorter
        // one, and an option without either list prints no choice lines.
        const auto keywords = ppd->optionKeywords(keyword).value_or(std::vector<std::string>());
        const auto aliases = ppd->optionAliases(keyword).value_or(std::vector<std::string>());
        for (std::size_t i = 0; i < keywords.size() && i < aliases.size(); ++i)
            out += '\t' + tabSeparatedEscaped(keywords[i]) + '\t' + tabSeparatedEscaped(aliases[i]) + '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return Ok;
}

int runLists(const Arguments& args)
{
    std::string error;
    auto ppd = openPpd(args.ppd, &error);
    if (!ppd)
        return failure(error);
    for (const std::string& name : embeddedListNames(ppd->ppdFile()))
        std::cout << name << '\n';
    return Ok;
}

// The list as the panel would get it, or a reason why it gets none.
std::optional<PlistValue> readList(
    const VornPpdFile& ppd, const std::string& path, const std::string& name, std::string* error)
{
    // The checks run from the outside in: is there data under this name, did it inflate
    // completely, does it parse as a property list. Each stage has its own message, and runDump
    // and the read-back check in runEmbed share them.
    EmbeddedReadReport report;
    const auto data = readEmbeddedData(ppd.ppdFile(), name, &report);
    if (!data) {
        *error = report.overLimit ? "list " + name + " in " + path + " is larger than 16 MiB"
                                  : "no list " + name + " in " + path;
        return std::nullopt;
    }
    // Data that inflated only in part is refused before parsing. With 2 errors in 5 pieces the
    // message ends in "(2 of 5 pieces failed)"; with no failed piece but an unfinished stream it
    // says that the data ends early.
    if (report.inflateErrors > 0 || !report.streamComplete) {
        *error = "list " + name + " in " + path + " does not inflate"
            + (report.inflateErrors ? " (" + std::to_string(report.inflateErrors) + " of "
                        + std::to_string(report.pieces) + " pieces failed)"
                                    : " (the data ends early)");
        return std::nullopt;
    }
    std::string reason;
    auto list = PlistValue::fromMemory(*data, &reason);
    if (!list)
        *error = "list " + name + " in " + path + " is not a property list"
            + (reason.empty() ? "" : ": " + reason);
    return list;
}

// The options are checked before the PPD is opened, so a wrong command line gives status 1 even
// when the PPD is missing too.
int runDump(const Arguments& args)
{
    const auto name = args.options.find("--name");
    if (name == args.options.end())
        return usage("dump needs --name LIST");
    const auto formatOption = args.options.find("--format");
    const std::string format = formatOption == args.options.end() ? "plist" : formatOption->second;
    if (format != "plist" && format != "tsv")
        return usage("--format must be plist or tsv");

    std::string error;
    auto ppd = openPpd(args.ppd, &error);
    if (!ppd)
        return failure(error);
    const auto list = readList(*ppd, args.ppd, name->second, &error);
    if (!list)
        return failure(error);

    std::string out;
    if (format == "plist") {
        out = list->serialize(PlistValue::Format::Xml);
    } else {
        // Only a list made of rows can be shown as a table; for other property lists this is a
        // failure that points to the plist format.
        const auto rows = deviceListTabSeparated(*list);
        if (!rows)
            return failure("list " + name->second + " is not a list of rows; use --format plist");
        out = *rows;
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return Ok;
}

// Checks the arguments, reads the PPD and the new list, builds the new text in memory and hands it
// to the writer last. A failure before that point leaves the target untouched.
int runEmbed(const Arguments& args)
{
    const auto name = args.options.find("--name");
    const auto from = args.options.find("--from");
    if (name == args.options.end() || from == args.options.end())
        return usage("embed needs --name LIST and --from FILE.plist");
    if (!isValidEmbeddedName(name->second))
        return usage(
            "list name '" + name->second + "' must be 1 to 36 printable ASCII characters without ':' or '/'");
    // Looking for "-o" is enough, because main copies the value of "--output" there.
    const auto outOption = args.options.find("-o");
    // A link at the target stays a link: the file it points to is replaced.
    const fs::path target
        = outOption == args.options.end() ? fs::path(args.ppd) : fs::path(outOption->second);

    std::string error;
    // Only a PPD that libcups reads is rewritten.
    if (!openPpd(args.ppd, &error))
        return failure(error);
    const auto bytes = PpdFileWriter::readBytes(args.ppd, &error);
    if (!bytes)
        return failure(args.ppd + ": " + error);
    std::error_code fileError;
    // The second query only chooses between the two messages: a directory is "not a file", a
    // missing path "no such file".
    if (!fs::is_regular_file(from->second, fileError))
        return failure(
            from->second + (fs::exists(from->second, fileError) ? ": not a file" : ": no such file"));
    std::string reason;
    const auto list = PlistValue::fromFile(from->second, &reason);
    if (!list) // the reason names the file
        return failure(reason.empty() ? from->second + ": not a property list" : reason);

    std::string text;
    // Embedding reports its problems by exception; they are turned into status 2 here instead of
    // leaving main.
    try {
        text = embedPropertyList(bytes->text, name->second, *list);
    } catch (const std::exception& e) {
        return failure(std::string("cannot embed ") + name->second + ": " + e.what());
    }

    PpdFileWriter writer(target);
    // In place, the file keeps the form it had. With an output path the extension decides:
    // "out.ppd.gz" is compressed and "out.ppd" is plain, whatever the source was.
    writer.setGzipped(outOption == args.options.end() ? bytes->gzipped : target.extension() == ".gz");
    // A new output file takes the mode of the PPD it was made from.
    struct stat source { };
    if (::stat(args.ppd.c_str(), &source) == 0)
        writer.setNewFileMode(source.st_mode & 07777);
    // The new bytes must read back the list before they replace anything.
    const auto readsBack = [&](const VornPpdFile& written, std::string* why) {
        std::string readBack;
        const auto back = readList(written, target.string(), name->second, &readBack);
        if (back && *back == *list)
            return true;
        *why = "the rewritten PPD does not read back list " + name->second + "; nothing written"
            + (readBack.empty() ? "" : ": " + readBack);
        return false;
    };
    if (!writer.write(text, readsBack, &error))
        return failure(error);
    return Ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage("no command given");
    const std::string verb = argv[1];
    // Handled before the table lookup and parse, so help needs no PPD argument.
    if (verb == "--help" || verb == "-h" || verb == "help") {
        std::cout << kHelp;
        return Ok;
    }
    struct Verb {
        std::vector<std::string> options;
        int (*run)(const Arguments&);
    };
    // Each row holds the options that parse accepts for the verb and the function that runs it. A
    // new verb needs a row here, and kHelp must describe it.
    static const std::map<std::string, Verb> verbs = {
        { "options", { {}, runOptions } },
        { "lists", { {}, runLists } },
        { "dump", { { "--name", "--format" }, runDump } },
        { "embed", { { "--name", "--from", "-o", "--output" }, runEmbed } },
    };
    const auto found = verbs.find(verb);
    if (found == verbs.end())
        return usage("unknown command " + verb);
    std::string error;
    auto args = parse(argc, argv, found->second.options, &error);
    if (!args)
        return usage(error);
    // Folds the long spelling into the short one, so the run functions look for one key. If both
    // are given, "--output" wins whatever their order.
    if (args->options.count("--output"))
        args->options["-o"] = args->options["--output"];
    return found->second.run(*args);
}
