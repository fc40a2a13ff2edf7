// The settings of the last job printed on each printer, kept under
// $XDG_CONFIG_HOME/vorn-print/ (~/.config when unset) so that the dialog
// starts from them when it opens for that printer again.
#pragma once

#include "host/vorn_host_export.h"
#include "host/SavedSettings.h"

#include <filesystem>
#include <optional>
#include <string>

namespace vorn {

class VORN_HOST_EXPORT LastSettings {
public:
    static std::filesystem::path folder();
    // The file of a printer key (see PrinterChoice::settingsKey); characters
    // that a file name cannot carry are written as %XX.
    static std::filesystem::path fileFor(const std::string& printerKey);

    // The kept settings; nullopt with an empty error when none were kept,
    // nullopt with a one-line reason when the file is damaged. A damaged
    // file is left where it is.
    static std::optional<SavedSettings> load(const std::string& printerKey, std::string* error);
    // Replaces the printer's file atomically; false with the reason.
    static bool store(const std::string& printerKey, const SavedSettings& settings, std::string* error);
};

} // namespace vorn
