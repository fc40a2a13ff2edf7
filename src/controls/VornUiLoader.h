// Loads Qt Designer interface files whose option controls are VornKRMQUI
// custom widgets (and entry fields VornKRMQTextField). A control's key is
// its tool tip, so panes are laid out as data. Bundles ship their interface
// files compiled (UiForm.h); a file in Designer's XML loads as well.
#pragma once

#include "controls/vorn_controls_export.h"
#include "controls/UiForm.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace vorn {

class VornKRMQUI;

class VORN_CONTROLS_EXPORT VornUiLoader {
public:
    VornUiLoader() = delete;

    // Interface files larger than this are refused unread.
    static constexpr std::size_t kMaxFileBytes = std::size_t(4) << 20;

    // The interface file at path, read with a bound on its size; nullptr
    // with the reason (path included) in *error when it is missing, cannot
    // be read or does not load.
    static QWidget* loadFile(const std::filesystem::path& path, std::string* error);

    // The widgets of an interface file's contents; nullptr with the reason.
    static QWidget* load(std::string_view bytes, std::string* error);

    // The tree of an interface file's contents, told apart by their start:
    // a compiled form (a binary property list) or Designer's XML.
    static std::optional<UiForm> readForm(std::string_view bytes, std::string* error);

    // Every option control under root that carries a control key, in the
    // order of the interface file.
    static std::vector<VornKRMQUI*> keyedControls(QWidget* root);
};

} // namespace vorn
