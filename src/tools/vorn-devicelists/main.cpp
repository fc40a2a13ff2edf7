// vorn-devicelists: fetches device lists from the press's print server and
// prints them, or writes them into a PPD the way `vorn-ppd embed` does.

#include "platform/PlistValue.h"
#include "printservice/VornWebServiceClient.h"

#include "ppd/DeviceListText.h"
#include "ppd/EmbeddedData.h"
#include "ppd/PpdFileWriter.h"
#include "ppd/VornPpdFile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vorn::DeviceList;
using vorn::PlistArray;
using vorn::PlistDict;
using vorn::PlistValue;
using vorn::VornWebServiceClient;

// Fetches the named lists one after another through a single client, then prints them or writes
// them into a PPD. The arguments are checked in full before the first call, so a misspelt list
// name costs no network traffic. Results gather as name and list pairs in the order asked, and
// they are used only when every call succeeded; otherwise the run ends with an error status and no
// lists on standard output. Both outputs go through the same conversion to a property list, which
// embedding also uses to compare what reads back.
enum Exit { Ok = 0, Usage = 1, NoHost = 2, CallFailed = 3, PpdFailed = 4 };

constexpr const char* kHelp = R"(Usage: vorn-devicelists --host HOST [options] LIST...
       vorn-devicelists --host HOST [options] --all

Fetches device lists from the print server of a press (SOAP over HTTP, port
8888) and prints them, or writes them into a PPD.

LIST is a list name as the print panel asks for it: StackerInfoList,
FeederInfoList, DeviceList, PrePostDevice, JobFolder, CmsSpotGetAll,
ColorSubst, CalibFile, DensityAdjustProfile, UserTrcProfile, Font,
RGBInputProfileFile, DeviceLinkFile, OutputProfileFile-MEASUREMENT,
OutputProfileFile-ICC, CMYKInputProfileFile-MEASUREMENT,
CMYKInputProfileFile-ICC, or JobResource-KIND with KIND one of IMPOSITION,
NORMALIZER, TRAPPING, WATERMARK, FORM, PAGENATION, CUSTOM_NOTE, NOTE,
COLOR_PATCH, SPECIAL_TONER.

Options:
  --host HOST              the print server: host name, IPv4 or IPv6 address
  --port N                 the service port (8888)
  --format tsv|plist       output: per list a line "# LIST", then one row per
                           line, strings joined by a tab (tsv, the default;
                           a backslash, tab, CR or LF inside a string is
                           written \\, \t, \r, \n); or one XML property list,
                           a dictionary from list name to rows (plist)
  --all                    every list the print panel reads, and
                           JobResource-SPECIAL_TONER
  --embed-into PPD         write the lists into PPD instead of printing them;
                           the file is replaced only when every list was
                           fetched and the new file reads back
  --timeout SECONDS        time allowed for each call (30); when the server
                           cannot be reached (not found, refused, timed out)
                           the other lists are not asked for
  --host-application NAME  the application the lists are fetched for; an
                           application that may not use the network (Adobe
                           Reader, Acrobat) gets nothing
  --help                   this text

Exit status: 0 every list fetched (an empty list included), 1 usage error,
2 no host or an application that may not communicate, 3 a call failed,
4 the PPD could not be read or written.
)";

// A missing host is not a parse error: main() tests for it later and ends with its own status.
struct Arguments {
    std::optional<std::string> host;
    int port = VornWebServiceClient::kDefaultPort;
    std::string format = "tsv";
    bool all = false;
    std::optional<std::string> embedInto;
    double timeout = 30.0;
    std::optional<std::string> hostApplication;
    std::vector<std::string> lists;
};

// Answers the status as well as printing, so a caller can store or return it in the same
// statement.
int usage(const std::string& message)
{
    std::cerr << "vorn-devicelists: " << message << "\n(see vorn-devicelists --help)\n";
    return Usage;
}

// The whole text must be a number: "80x" stops at the x and is refused. Empty text needs its own
// test because strtol leaves the end at the terminator there too. A number too large for long is
// clamped by strtol and then fails the range test.
std::optional<int> parsePort(const std::string& text)
{
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || value < 1 || value > 65535)
        return std::nullopt;
    return static_cast<int>(value);
}

// nullopt with the exit status already reported, or the arguments.
std::optional<Arguments> parse(int argc, char** argv, int& exitStatus)
{
    Arguments args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument as the option's value and moves the index past it. On a missing
        // value it has already reported and set the status, so callers just return nullopt.
        auto value = [&](const char* name) -> std::optional<std::string> {
            if (i + 1 >= argc) {
                exitStatus = usage(std::string(name) + " needs a value");
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        if (arg == "--help" || arg == "-h") {
            std::cout << kHelp;
            exitStatus = Ok;
            return std::nullopt;
        } else if (arg == "--host") {
            // The condition asks whether a value was there, not whether it has text: `--host ""`
            // passes here and is refused in main() as no host.
            if (!(args.host = value("--host")))
                return std::nullopt;
        } else if (arg == "--port") {
            auto text = value("--port");
            if (!text)
                return std::nullopt;
            auto port = parsePort(*text);
            if (!port) {
                exitStatus = usage("--port needs a number from 1 to 65535");
                return std::nullopt;
            }
            args.port = *port;
        } else if (arg == "--format") {
            auto text = value("--format");
            if (!text)
                return std::nullopt;
            if (*text != "tsv" && *text != "plist") {
                exitStatus = usage("--format is tsv or plist");
                return std::nullopt;
            }
            args.format = *text;
        } else if (arg == "--all") {
            args.all = true;
        } else if (arg == "--embed-into") {
            if (!(args.embedInto = value("--embed-into")))
                return std::nullopt;
        } else if (arg == "--timeout") {
            auto text = value("--timeout");
            if (!text)
                return std::nullopt;
            char* end = nullptr;
            args.timeout = std::strtod(text->c_str(), &end);
            // The negated comparison also refuses "nan", which a plain `<= 0` test would let
            // through. "30s" fails on the leftover s, and empty text fails because it converts to
            // 0.
            if (*end || !(args.timeout > 0) || args.timeout > 3600) {
                exitStatus = usage("--timeout needs a number of seconds");
                return std::nullopt;
            }
        } else if (arg == "--host-application") {
            if (!(args.hostApplication = value("--host-application")))
                return std::nullopt;
        } else if (!arg.empty() && arg[0] == '-') {
            exitStatus = usage("unknown option " + arg);
            return std::nullopt;
        } else if (!VornWebServiceClient::isKnownListName(arg)) {
            // Refusing unknown names here matters later: listNamed() answers nullopt for them too,
            // and main() takes nullopt to mean a bad host name.
            exitStatus = usage("unknown list " + arg);
            return std::nullopt;
        } else {
            args.lists.push_back(arg);
        }
    }
    // The lists of --all follow those named one by one. Duplicates are not removed, so a list that
    // is in both is asked for twice.
    if (args.all) {
        for (const std::string& name : VornWebServiceClient::allListNames())
            args.lists.push_back(name);
        args.lists.emplace_back("JobResource-SPECIAL_TONER");
    }
    if (args.lists.empty()) {
        exitStatus = usage("no list named (or --all)");
        return std::nullopt;
    }
    return args;
}

// Makes an array of rows, each an array of strings, in the order received. An empty list becomes
// an empty array, so it can still be printed or embedded under its name.
PlistValue toPlist(const DeviceList& list)
{
    PlistArray rows;
    for (const auto& row : list) {
        PlistArray cells;
        for (const auto& cell : row)
            cells.emplace_back(cell);
        rows.emplace_back(std::move(cells));
    }
    return PlistValue(std::move(rows));
}

// The plist form is one document for all lists, so it is built whole before it is written; the tsv
// form is written list by list.
void print(const std::vector<std::pair<std::string, DeviceList>>& lists, const std::string& format)
{
    if (format == "plist") {
        PlistDict dict;
        for (const auto& [name, list] : lists)
            dict.set(name, toPlist(list));
        std::cout << PlistValue(std::move(dict)).serialize(PlistValue::Format::Xml);
        return;
    }
    // When the conversion gives no text, the heading still appears, which shows that the list was
    // fetched.
    for (const auto& [name, list] : lists)
        std::cout << "# " << name << '\n' << deviceListTabSeparated(toPlist(list)).value_or("");
}

// Works on the text in memory and leaves the file alone until the final write, so a failure while
// reading or embedding changes nothing on disk. Each failure prints its reason and ends with the
// PPD status.
int embed(const std::string& path, const std::vector<std::pair<std::string, DeviceList>>& lists)
{
    auto fail = [&](const std::string& message) {
        std::cerr << "vorn-devicelists: " << message << '\n';
        return PpdFailed;
    };
    std::string error;
    const auto bytes = vorn::PpdFileWriter::readBytes(path, &error);
    if (!bytes)
        return fail("cannot read PPD " + path + ": " + error);
    // Only a PPD that libcups reads is rewritten.
    if (!vorn::VornPpdFile::initWithContentsOfFile(path))
        return fail("cannot read PPD " + path + ": " + vorn::VornPpdFile::lastOpenError());
    // Each pass embeds into the result of the one before, so the last text holds all the lists.
    std::string text = bytes->text;
    for (const auto& [name, list] : lists) {
        // Embedding reports failure by throwing; it is caught here so that the message can name
        // the list concerned.
        try {
            text = vorn::embedPropertyList(text, name, toPlist(list));
        } catch (const std::exception& e) {
            return fail("cannot embed " + name + ": " + e.what());
        }
    }
    vorn::PpdFileWriter writer(path);
    // A PPD that was compressed is written compressed again.
    writer.setGzipped(bytes->gzipped);
    // The new bytes must read back every list before they replace the old file.
    const auto readsBack = [&](const vorn::VornPpdFile& written, std::string* reason) {
        for (const auto& [name, list] : lists) {
            // Reads through the parsed PPD, the way a later reader would, and not from the text
            // just built.
            const auto back = vorn::readEmbeddedPropertyList(written.ppdFile(), name);
            // A list that is missing counts as a failure just like one that differs. Both sides
            // have the same form, because the fetched list goes through toPlist() again.
            if (!back || !(*back == toPlist(list))) {
                *reason = "the rewritten PPD does not read back the lists; " + path + " left as it was";
                return false;
            }
        }
        return true;
    };
    // The check runs inside this call, while the lists and the path it refers to are still alive.
    if (!writer.write(text, readsBack, &error))
        return fail(error);
    return Ok;
}

} // namespace

int main(int argc, char** argv)
{
    int exitStatus = Ok;
    const auto args = parse(argc, argv, exitStatus);
    // Covers the help text as well as errors: the status is 0 after help and the usage status
    // otherwise.
    if (!args)
        return exitStatus;

    VornWebServiceClient client;
    client.setPort(args->port);
    client.setTimeout(args->timeout);
    if (args->hostApplication)
        client.setHostApplicationName(*args->hostApplication);
    // Tested after parsing, so a command line with both an unknown option and no host ends as a
    // usage error.
    if (!args->host || args->host->empty()) {
        std::cerr << "vorn-devicelists: no host given (--host)\n";
        return NoHost;
    }
    // Asked before the loop because listNamed() also answers nullopt for such an application,
    // which the loop would report as a wrong host name.
    if (!client.isCommunicationPossible()) {
        std::cerr << "vorn-devicelists: " << client.hostApplicationName()
                  << " may not communicate with the print server\n";
        return NoHost;
    }

    std::vector<std::pair<std::string, DeviceList>> fetched;
    bool failed = false;
    // An index is used because the message below needs the number of lists still to come.
    for (std::size_t i = 0; i < args->lists.size(); ++i) {
        const std::string& name = args->lists[i];
        auto list = client.listNamed(name, *args->host);
        // Names, an empty host and the application have been ruled out by now, so nullopt leaves
        // only a host text that is not one. The next list would fail the same way, hence the
        // return.
        if (!list) {
            std::cerr << "vorn-devicelists: " << *args->host << " is not a host name or address\n";
            return NoHost;
        }
        // A failed call still gives a list, an empty one, so only the error tells it from a list
        // that is really empty, which counts as fetched.
        if (const auto& error = client.lastError()) {
            std::cerr << "vorn-devicelists: " << name << ": " << error->toString();
            // A server that does not answer would cost one timeout per list;
            // a fault for one list still lets the others be fetched.
            const std::size_t left = args->lists.size() - i - 1;
            // With five lists and no connection at the second, i is 1 and left is 3. When the last
            // list fails, left is 0 and the ordinary path below ends the message.
            if (error->isConnectionFailure() && left > 0) {
                std::cerr << "; the print server does not answer, so the other " << left
                          << (left == 1 ? " list was" : " lists were") << " not asked for\n";
                return CallFailed;
            }
            std::cerr << '\n';
            // Going on lets one run report the error of every failing list, although the lists
            // that do arrive will not be output.
            failed = true;
            continue;
        }
        fetched.emplace_back(name, std::move(*list));
    }
    // All or nothing: a partial result would otherwise look complete in the output or leave the
    // PPD with only some of the lists renewed.
    if (failed)
        return CallFailed;
    if (args->embedInto)
        return embed(*args->embedInto, fetched);
    print(fetched, args->format);
    return Ok;
}
