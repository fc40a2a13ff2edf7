/*
 * Turns the program's arguments into one CommandLine value, or into no value and a one-line
 * reason. The arguments are read once from left to right, so a repeated single-valued option keeps
 * its last value, while -o and --plugins collect theirs. Copies and collation may also arrive
 * through -o and end in the same fields as their own switches. Contradictions between options are
 * judged after the loop, when their order no longer matters. The help text and the choice of a job
 * folder share no state with the parsing.
 */
#include "host/CommandLine.h"

#include <cups/cups.h>

#include <strings.h>

#include <charconv>
#include <cstdlib>
#include <ctime>

namespace vorn {

namespace {

// Takes the whole text or nothing: from_chars stops at the first character that does not belong to
// the number, and ptr != end then refuses the rest. "12" gives 12, while "", "12x", " 12" and
// "+12" fail. "-3" is read as a number but falls below 1, and a number too large for int is
// reported through ec.
std::optional<int> parseCopies(const std::string& text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < 1 || value > CommandLine::kMaxCopies)
        return std::nullopt;
    return value;
}

// Options as lp takes them: "a=b c=d", quotes and backslashes included.
bool parseJobOptions(const std::string& text, CommandLine& line, std::string* error)
{
    // The parsed array belongs to libcups, so names and values are copied into line.options before
    // it is freed. "a=b c=d" gives a count of 2 and adds two pairs behind those of earlier -o
    // arguments.
    cups_option_t* parsed = nullptr;
    const int count = cupsParseOptions(text.c_str(), 0, &parsed);
    for (int i = 0; i < count; ++i)
        line.options.emplace_back(parsed[i].name, parsed[i].value);
    cupsFreeOptions(count, parsed);
    // Blank text parses to no options at all; it is refused here so that an empty -o does not pass
    // unnoticed.
    if (count == 0) {
        *error = "-o needs NAME=VALUE, got \"" + text + "\"";
        return false;
    }
    return true;
}

// lp's spellings of copies and collation mean the same as -n and --collate;
// taken as each -o comes, so that the last of -n and -o copies wins.
bool takeStandardOptions(CommandLine& line, std::string* error)
{
    // Pairs left by earlier -o arguments have been through this loop already, so only the newly
    // added ones can match. erase returns the position after the removed pair, which is why the
    // iterator is advanced by hand only when a pair stays.
    for (auto it = line.options.begin(); it != line.options.end();) {
        // Names are compared without regard to case, so Copies=3 sets copies to 3 as well. The
        // pair then leaves the list, and the number lives in one place only.
        if (strcasecmp(it->first.c_str(), "copies") == 0) {
            line.copies = parseCopies(it->second);
            if (!line.copies) {
                *error = "copies must be a whole number from 1 to " + std::to_string(CommandLine::kMaxCopies)
                    + ", got \"" + it->second + "\"";
                return false;
            }
            it = line.options.erase(it);
        } else if (strcasecmp(it->first.c_str(), "collate") == 0) {
            // Every value other than true, yes, on and 1 turns collation off without an error.
            line.collate = strcasecmp(it->second.c_str(), "true") == 0 || it->second == "1"
                || strcasecmp(it->second.c_str(), "yes") == 0 || strcasecmp(it->second.c_str(), "on") == 0;
            it = line.options.erase(it);
        } else {
            ++it;
        }
    }
    return true;
}

} // namespace

std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& args, std::string* error)
{
    // The caller's string may still hold an older message. It has to start empty because the loop
    // tests it after each option.
    error->clear();
    CommandLine line;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Value of an option given as "-x VALUE", "-xVALUE" or "--name=VALUE".
        auto takeValue = [&](const std::string& name, std::string* value) {
            // For "--list=trays" skip moves from 6 past the equals sign to 7, and the value is
            // "trays". For "-n5" it stays at 2, and the value is "5". "--list=" gives an empty
            // value, which is left for the option's own branch to judge.
            if (arg.size() > name.size() && arg.compare(0, name.size(), name) == 0) {
                std::size_t skip = name.size();
                if (name.rfind("--", 0) == 0) {
                    if (arg[skip] != '=')
                        return false;
                    ++skip;
                }
                *value = arg.substr(skip);
                return true;
            }
            if (arg != name)
                return false;
            // The next argument is taken whatever it looks like, so "--list --batch" asks for a
            // list named "--batch". Advancing i keeps the loop from reading that argument again as
            // an option.
            if (i + 1 >= args.size()) {
                *error = name + " needs a value";
                return false;
            }
            *value = args[++i];
            return true;
        };
        // A long name matches only whole or up to an equals sign, so --listing is not taken for
        // --list. A short name also matches as a prefix, which lets -n5 through. Plain switches
        // are compared directly instead and take no value: "--batch=1" ends as an unknown option.
        auto is = [&](const std::string& name) {
            return arg == name || arg.rfind(name + "=", 0) == 0
                || (name.size() == 2 && name[1] != '-' && arg.rfind(name, 0) == 0);
        };

        // An empty argument and a lone "-" count as the document, and so does whatever follows
        // "--", even a second "--".
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            if (line.file) {
                *error = "only one document can be printed, got \"" + line.file->string() + "\" and \"" + arg
                    + "\"";
                return std::nullopt;
            }
            line.file = arg;
            continue;
        }
        std::string value;
        if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-h" || arg == "--help") {
            // Parsing goes on after a request for help, so a faulty argument further along still
            // makes the whole line a usage error.
            line.help = true;
        } else if (arg == "--batch") {
            line.batch = true;
        } else if (arg == "--dry-run") {
            line.dryRun = true;
        } else if (arg == "--info") {
            line.info = true;
        } else if (arg == "--summary") {
            line.summary = true;
        } else if (is("--list")) {
            if (!takeValue("--list", &value))
                return std::nullopt;
            if (value.empty()) {
                *error = "the list name is empty";
                return std::nullopt;
            }
            line.list = value;
        } else if (arg == "--defaults") {
            line.defaults = true;
        } else if (is("--settings")) {
            if (!takeValue("--settings", &value))
                return std::nullopt;
            if (value.empty()) {
                *error = "the settings file name is empty";
                return std::nullopt;
            }
            line.settings = value;
        } else if (is("--favorite")) {
            if (!takeValue("--favorite", &value))
                return std::nullopt;
            if (value.empty()) {
                *error = "the favourite's name is empty";
                return std::nullopt;
            }
            line.favorite = value;
        } else if (arg == "--collate") {
            line.collate = true;
        } else if (arg == "--no-collate") {
            line.collate = false;
        } else if (is("-d") || is("-P")) {
            // The first two characters are the spelling in use, so a missing value is reported for
            // -d or for -P as typed. Both write the same field.
            if (!takeValue(arg.substr(0, 2), &value))
                return std::nullopt;
            if (value.empty()) {
                *error = "the queue name is empty";
                return std::nullopt;
            }
            line.queue = value;
        } else if (is("-n")) {
            if (!takeValue("-n", &value))
                return std::nullopt;
            line.copies = parseCopies(value);
            if (!line.copies) {
                *error = "copies must be a whole number from 1 to " + std::to_string(kMaxCopies) + ", got \""
                    + value + "\"";
                return std::nullopt;
            }
        } else if (is("-o")) {
            // The pairs have to be in line.options before copies and collate can be taken out of
            // it. With "-n 2 -o copies=5" the result is 5, with "-o copies=5 -n 2" it is 2. The
            // first step that fails ends the chain, so its reason is the one reported.
            if (!takeValue("-o", &value) || !parseJobOptions(value, line, error)
                || !takeStandardOptions(line, error))
                return std::nullopt;
        } else if (is("--ppd")) {
            if (!takeValue("--ppd", &value))
                return std::nullopt;
            line.ppd = value;
        } else if (is("--output")) {
            if (!takeValue("--output", &value))
                return std::nullopt;
            line.output = value;
        } else if (is("--device-uri")) {
            if (!takeValue("--device-uri", &value))
                return std::nullopt;
            line.deviceURI = value;
        } else if (is("--plugins")) {
            if (!takeValue("--plugins", &value))
                return std::nullopt;
            line.pluginFolders.emplace_back(value);
        } else if (is("--answer")) {
            if (!takeValue("--answer", &value))
                return std::nullopt;
            // The comparison is exact: "Yes" or "y" is refused rather than read as no.
            if (value != "yes" && value != "no") {
                *error = "--answer takes yes or no, got \"" + value + "\"";
                return std::nullopt;
            }
            line.answerYes = value == "yes";
        } else {
            *error = "unknown option " + arg;
            return std::nullopt;
        }
        if (!error->empty())
            return std::nullopt;
    }
    if (line.queue && line.ppd) {
        *error = "-d/-P and --ppd cannot be combined: a job goes to a queue or to a virtual printer";
        return std::nullopt;
    }
    if (line.defaults && line.settings) {
        *error = "--defaults and --settings cannot be combined: the job starts from one of them";
        return std::nullopt;
    }
    // Without a queue both options pass even when --ppd is absent, because the default printer is
    // a virtual one too.
    if (line.queue && (line.output || line.deviceURI)) {
        *error = "--output and --device-uri belong to a virtual printer (--ppd), not to a queue";
        return std::nullopt;
    }
    return line;
}

// The range of copies stands here as plain text, so a change of kMaxCopies has to be repeated by
// hand.
std::string CommandLine::usage()
{
    return "Usage: vorn-print [options] [FILE]\n"
           "Opens the print dialog for FILE (default: the sample document) and prints it.\n"
           "\n"
           "Printer (default: the sample press as a virtual printer):\n"
           "  -d QUEUE, -P QUEUE    print to the CUPS queue QUEUE (its PPD and device URI)\n"
           "  --ppd PPD             use the PPD file as a virtual printer\n"
           "  --output DIR          folder for the virtual printer's job (document + job.options)\n"
           "  --device-uri URI      device URI of the virtual printer\n"
           "Job:\n"
           "  -n COPIES             number of copies (1-9999)\n"
           "  --collate, --no-collate\n"
           "  -o NAME=VALUE         job option, repeatable; \"-o 'a=b c=d'\" as lp takes it\n"
           "Settings (default: the printer's last settings, kept after each print under\n"
           "$XDG_CONFIG_HOME/vorn-print/, ~/.config when unset):\n"
           "  --defaults            start from the PPD's and the panels' defaults instead\n"
           "  --settings FILE       start from an earlier job's options (its job.options file)\n"
           "  --favorite NAME|PATH  apply a favourite before the -o options (which win over it): a\n"
           "                        name from the favourites folder, or a .pfj file\n"
           "Extensions:\n"
           "  --plugins DIR         also look for print dialog extensions in DIR\n"
           "Running:\n"
           "  --batch               no window; alerts are answered by --answer and shown on stderr\n"
           "  --answer yes|no       the answer of every alert in --batch mode (default yes); for\n"
           "                        conflicting PPD choices, yes takes libcups' resolution\n"
           "  --dry-run             print the job options, one name=value per line, instead of printing\n"
           "  --info                print each panel's name, kind, PPD keys and print server, and a\n"
           "                        line \"pane: KEY<TAB>NAME<TAB>CONTROLS\" per pane it loaded\n"
           "  --summary             print each panel's summary, one \"setting: choice\" line per entry\n"
           "  --list NAME           print the device list NAME the panel reads from the printer's PPD,\n"
           "                        one row per line, its strings joined by a tab\n"
           "  -h, --help            show this help\n"
           "\n"
           "Exit status: 0 done, 1 usage error, 2 printer, PPD, output folder, list, --settings\n"
           "file or favourite cannot be used, 3 the settings were refused (by a panel, or conflicting under "
           "the\n"
           "PPD's UIConstraints), 4 the job could not be submitted, 5 cancelled\n"
           "(Cancel in the dialog, or in --batch an alert answered no that stopped a panel).\n";
}

// Chooses a path and creates nothing, so a name counts as taken only once something exists under
// it.
std::filesystem::path defaultJobFolder()
{
    std::filesystem::path base;
    // A relative XDG_DATA_HOME is passed over as if it were unset. The temporary folder is the
    // last resort, when HOME is missing or empty as well.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        base = data;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".local/share";
    else
        base = std::filesystem::temp_directory_path();
    base /= "vorn-print/jobs";
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    // Eight digits, a hyphen and six digits make 15 characters, which fit with the closing zero.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path folder = base / stamp;
    std::error_code ec;
    // The plain stamp is tried first, then the same with -2, -3 and so on. With the error code
    // given, a lookup that fails does not throw; it counts as not there and ends the loop.
    for (int n = 2; std::filesystem::exists(folder, ec); ++n)
        folder = base / (std::string(stamp) + "-" + std::to_string(n));
    return folder;
}

} // namespace vorn
