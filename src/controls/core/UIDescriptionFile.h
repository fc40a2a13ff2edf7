// The UI description file: a property list whose root dictionary maps control
// keys to control descriptions.
#pragma once

#include "controls/core/vorn_controls_core_export.h"
#include "platform/Bundle.h"
#include "platform/PlistValue.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

class VORN_CONTROLS_CORE_EXPORT UIDescriptionFile {
public:
    // The extension's file for a bundle at bundlePath (getUIFilePath): a pane
    // inside "Contents/PlugIns" means the extension around it; its Info.plist
    // "QVPOD" names Contents/Resources/<name>.plist. Empty when any part is missing.
    static std::filesystem::path getUIFilePath(const std::filesystem::path& bundlePath);
    // The file for controls of bundle: getUIFilePath, else the bundle's "UI"
    // resource of type "plist". Empty when neither exists.
    static std::filesystem::path descriptionPathForBundle(const Bundle& bundle);

    // The root dictionary of the file; shared and kept while the file is
    // unchanged, so the many controls of a pane read it once. nullptr with a
    // reason when the file cannot be read or its root is no dictionary.
    static std::shared_ptr<const PlistDict> load(
        const std::filesystem::path& path, std::string* error = nullptr);

    // "checkbox" when the description under key has "defchoice" "True" or
    // "False" and exactly two choices, else "unknown".
    static std::string getMainKeywordType(const PlistDict& uiDescription, std::string_view key);
};

} // namespace vorn
