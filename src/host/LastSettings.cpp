/*
 * Maps a printer key to one file in the user's configuration folder and reads or replaces that
 * file. Loading tells a printer without kept settings from one whose file cannot be read by
 * leaving the error empty or filling it.
 */
#include "host/LastSettings.h"

#include "platform/FileIO.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace vorn {

fs::path LastSettings::folder()
{
    fs::path base;
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the base directory rules say.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        base = config;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = fs::path(home) / ".config";
    else
        base = fs::temp_directory_path();
    return base / "vorn-print";
}

fs::path LastSettings::fileFor(const std::string& printerKey)
{
    std::string name;
    for (const char c : printerKey) {
        // A leading dot is escaped, so the key ".x" gives "%2Ex.options" and no hidden file. "%"
        // is escaped as well, which keeps different keys from sharing a name.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '-' || c == '_' || (c == '.' && !name.empty());
        if (plain) {
            name += c;
        } else {
            char escaped[4];
            // Without the cast a byte above 0x7F could be negative and print as more than two
            // digits, which the buffer cannot hold.
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            name += escaped;
        }
    }
    return folder() / (name + ".options");
}

std::optional<SavedSettings> LastSettings::load(const std::string& printerKey, std::string* error)
{
    error->clear();
    const fs::path file = fileFor(printerKey);
    std::error_code ec;
    // Looks at the link itself, so a dangling symbolic link goes on to the read instead of passing
    // for no settings.
    if (!fs::exists(fs::symlink_status(file, ec)))
        return std::nullopt;
    return SavedSettings::read(file, error);
}

bool LastSettings::store(const std::string& printerKey, const SavedSettings& settings, std::string* error)
{
    const fs::path file = fileFor(printerKey);
    std::error_code ec;
    // A folder that exists already is no error here.
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
        *error = file.parent_path().string() + ": " + ec.message();
        return false;
    }
    // Print settings may hold what the user would not show others.
    ReplaceOptions options;
    options.newFileMode = 0600;
    return replaceFileAtomically(file, settings.toText(), options, error);
}

} // namespace vorn
