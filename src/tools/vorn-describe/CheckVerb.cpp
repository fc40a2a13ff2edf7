// vorn-describe check FILE.plist: one line per finding, "KEY: text".
#include "Verbs.h"
#include "controls/core/DescriptionChecker.h"
#include "controls/core/UIDescriptionFile.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

namespace vorn_describe {

namespace {

// Loads one description file, runs the checker over it and prints each finding, so the result is
// both text and an exit status. Findings go to standard output, while usage and load errors go to
// standard error, which keeps the output easy to parse.
constexpr int kExitClean = 0;
constexpr int kExitFound = 1;
constexpr int kExitUnreadable = 2;

const char* const kCheckUsage = "usage: vorn-describe check FILE.plist\n"
                                "Prints one line \"KEY: problem\" per problem of the UI description FILE.\n"
                                "Exit status: 0 nothing found, 1 problems found (or a usage error),\n"
                                "2 the file cannot be read.\n";

} // namespace

int runCheck(int argc, char** argv)
{
    // Help counts only as the sole argument: `FILE.plist --help` has argc 2 and ends in the usage
    // error below.
    if (argc == 1 && (std::string_view(argv[0]) == "--help" || std::string_view(argv[0]) == "-h")) {
        std::cout << kCheckUsage;
        return kExitClean;
    }
    if (argc != 1 || std::string_view(argv[0]).starts_with("--")) {
        std::cerr << "vorn-describe: check expects exactly one FILE.plist\n" << kCheckUsage;
        return kExitFound;
    }
    const std::filesystem::path file = argv[0];
    std::error_code ec;
    // With the error_code overload a path that cannot be examined answers false instead of
    // throwing, so it ends with status 2, as a directory does.
    if (!std::filesystem::is_regular_file(file, ec)) {
        std::cerr << "vorn-describe: no file " << file.string() << "\n";
        return kExitUnreadable;
    }
    std::string error;
    auto description = vorn::UIDescriptionFile::load(file, &error);
    if (!description) {
        std::cerr << "vorn-describe: " << error << "\n";
        return kExitUnreadable;
    }
    const auto findings = vorn::DescriptionChecker(*description).check();
    for (const vorn::DescriptionFinding& finding : findings)
        std::cout << finding.key << ": " << finding.text << '\n';
    std::cout.flush();
    // The status follows from the findings alone, so a script can test it without reading the
    // text.
    return findings.empty() ? kExitClean : kExitFound;
}

} // namespace vorn_describe
