// The command line of vorn-print.
#pragma once

#include "host/vorn_host_export.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorn {

struct VORN_HOST_EXPORT CommandLine {
    std::optional<std::string> queue; // -d/-P
    std::optional<std::filesystem::path> ppd; // --ppd
    std::optional<std::filesystem::path> output; // --output
    std::optional<std::string> deviceURI; // --device-uri
    std::optional<int> copies; // -n
    std::optional<bool> collate; // --collate/--no-collate
    std::vector<std::pair<std::string, std::string>> options; // -o, in the order given
    std::vector<std::filesystem::path> pluginFolders; // --plugins
    bool batch = false;
    bool dryRun = false;
    bool info = false;
    bool summary = false; // --summary
    std::optional<std::string> list; // --list
    bool help = false;
    bool answerYes = true; // --answer
    bool defaults = false; // --defaults: not the printer's last settings
    std::optional<std::filesystem::path> settings; // --settings: an earlier job's job.options
    std::optional<std::string> favorite; // --favorite: a favourite's name or file
    std::optional<std::filesystem::path> file;

    static constexpr int kMaxCopies = 9999;

    // nullopt with a one-line reason for a usage error. args excludes the program name.
    static std::optional<CommandLine> parse(const std::vector<std::string>& args, std::string* error);
    // --info, --summary or --list: the panels are asked and no job goes out.
    bool inspects() const { return info || summary || list; }
    static std::string usage();
};

// $XDG_DATA_HOME/vorn-print/jobs/<local time>, ~/.local/share when unset; a
// suffix keeps two jobs of the same second apart.
VORN_HOST_EXPORT std::filesystem::path defaultJobFolder();

} // namespace vorn
