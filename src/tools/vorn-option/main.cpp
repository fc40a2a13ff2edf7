// vorn-option: follows a print option from the panel to the print server.
//   vorn-option convert --to internal|canonical|inputmgr|ppd [--bundle DIR | --table FILE] FILE.plist
// reads a print option (or an InputMgr map for --to ppd) as a property-list
// dictionary and prints the converted dictionary as XML on standard output.
#include "platform/Bundle.h"
#include "platform/LocalizedStrings.h"
#include "platform/PlistValue.h"
#include "ppd/conversion/VornPrintOptionConverter.h"
#include "util/EncryptionBridge.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using vorn::PlistDict;
using vorn::PlistValue;
using vorn::VornPrintOptionConverter;

namespace {

enum ExitCode { kOk = 0, kFailed = 1, kUsage = 2 };

const char* kUsageText
    = "usage: vorn-option convert --to internal|canonical|inputmgr|ppd [--bundle DIR | --table FILE] "
      "FILE.plist\n"
      "\n"
      "Reads a print option as a property-list dictionary (FILE.plist, or - for standard input)\n"
      "and prints it converted, as an XML property list, on standard output:\n"
      "  internal   canonical print option (PPD form) -> the form the dialog's controls hold\n"
      "  canonical  internal print option -> PPD and print settings form (passwords encoded)\n"
      "  inputmgr   canonical print option -> the print server's job attributes (InputMgr)\n"
      "  ppd        InputMgr job attributes -> canonical print option\n"
      "\n"
      "--bundle DIR  the extension bundle whose convert table and encryption library are used\n"
      "              (default: VornPDE.plugin of this installation)\n"
      "--table FILE  a convert table to use instead of the bundle's\n"
      "\n"
      "Exit status: 0 converted, 1 input, table or password could not be converted, 2 usage.\n";

int usage(const std::string& message = {})
{
    if (!message.empty())
        std::cerr << "vorn-option: " << message << "\n";
    std::cerr << kUsageText;
    return kUsage;
}

fs::path defaultBundle()
{
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    return self.parent_path().parent_path() / "lib" / "vorn" / "VornPDE.plugin";
}

std::optional<PlistDict> readDictionary(const std::string& file, std::string& error)
{
    std::optional<PlistValue> value;
    if (file == "-") {
        const std::string bytes((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
        value = PlistValue::fromMemory(bytes, &error);
    } else {
        value = PlistValue::fromFile(file, &error);
    }
    if (!value)
        return std::nullopt;
    if (!value->isDictionary()) {
        error = "not a dictionary";
        return std::nullopt;
    }
    return std::move(*value->asDictionary());
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::cout << kUsageText;
        return args.empty() ? kUsage : kOk;
    }
    if (args[0] != "convert")
        return usage("unknown command \"" + args[0] + "\"");

    std::string target;
    std::string bundlePath;
    std::string tablePath;
    std::string file;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto next = [&](std::string& into) {
            if (i + 1 >= args.size())
                return false;
            into = args[++i];
            return true;
        };
        if (arg == "--to") {
            if (!next(target))
                return usage("--to needs a form");
        } else if (arg == "--bundle") {
            if (!next(bundlePath))
                return usage("--bundle needs a folder");
        } else if (arg == "--table") {
            if (!next(tablePath))
                return usage("--table needs a file");
        } else if (arg == "--help" || arg == "-h") {
            std::cout << kUsageText;
            return kOk;
        } else if (!file.empty()) {
            return usage("more than one input file");
        } else {
            file = arg;
        }
    }
    if (target != "internal" && target != "canonical" && target != "inputmgr" && target != "ppd")
        return usage(target.empty() ? "--to is missing" : "unknown form \"" + target + "\"");
    if (file.empty())
        return usage("no input file");

    std::string error;
    auto input = readDictionary(file, error);
    if (!input) {
        std::cerr << "vorn-option: cannot read " << file << ": " << error << "\n";
        return kFailed;
    }

    std::shared_ptr<vorn::Bundle> bundle;
    const fs::path chosenBundle = bundlePath.empty() ? defaultBundle() : fs::path(bundlePath);
    if (!chosenBundle.empty() && (!bundlePath.empty() || fs::is_directory(chosenBundle))) {
        bundle = vorn::Bundle::open(chosenBundle, &error);
        if (!bundle && !bundlePath.empty()) {
            std::cerr << "vorn-option: cannot open the bundle " << bundlePath << ": " << error << "\n";
            return kFailed;
        }
    }
    if (bundle)
        vorn::setPrincipalBundle(bundle);

    int status = kOk;
    PlistDict output;
    if (target == "internal" || target == "canonical") {
        // Passwords travel encoded; the bridge's own lines would mix into the output.
        if (bundle) {
            std::fflush(stdout);
            const int saved = ::dup(STDOUT_FILENO);
            ::dup2(STDERR_FILENO, STDOUT_FILENO);
            vorn::loadEncDec(bundle->resourcePath().c_str());
            output = *input;
            if (target == "internal") {
                VornPrintOptionConverter::convertToInternalPpdKeyword(output);
            } else {
                for (const auto& keyword :
                    VornPrintOptionConverter::convertToCanonicalPpdKeyword(output, true)) {
                    std::cerr << "vorn-option: the password of " << keyword << " could not be encoded\n";
                    status = kFailed;
                }
            }
            std::fflush(stdout);
            ::dup2(saved, STDOUT_FILENO);
            ::close(saved);
        } else {
            output = *input;
            if (target == "internal")
                VornPrintOptionConverter::convertToInternalPpdKeyword(output);
            else if (!VornPrintOptionConverter::convertToCanonicalPpdKeyword(output, true).empty()) {
                std::cerr << "vorn-option: passwords could not be encoded (no extension bundle found)\n";
                status = kFailed;
            }
        }
    } else {
        std::optional<PlistDict> table;
        if (!tablePath.empty())
            table = VornPrintOptionConverter::convertTableFromFile(tablePath);
        else if (bundle)
            table = VornPrintOptionConverter::convertTable(bundle);
        if (!table) {
            std::cerr << "vorn-option: no convert table"
                      << (tablePath.empty() ? std::string(" (give --bundle or --table)") : " in " + tablePath)
                      << "\n";
            return kFailed;
        }
        output = target == "inputmgr" ? VornPrintOptionConverter::toInputMgrFormat(*input, *table)
                                      : VornPrintOptionConverter::toPpdKeywordFormat(*input, *table);
    }
    std::cout << PlistValue(std::move(output)).serialize(PlistValue::Format::Xml);
    return status;
}
