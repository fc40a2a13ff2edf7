// One control description of a UI description file, read once into typed
// fields as the table of description keys types them (DescriptionKeys.h).
// Values of the wrong type are treated as absent and reported in problems.
#pragma once

#include "controls/core/vorn_controls_core_export.h"
#include "controls/core/ControlType.h"
#include "platform/Bundle.h"
#include "platform/PlistValue.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

struct VORN_CONTROLS_CORE_EXPORT ControlChoice {
    std::string choice; // option keyword
    std::string text; // label as written (localised where shown)
    bool separator = false; // pop-up: empty label with a "separator" key
};

class VORN_CONTROLS_CORE_EXPORT ControlDescription {
public:
    // Texts marked as localised are looked up in the bundle's "UI" table; the
    // key itself without a bundle or entry. paneName selects "text_" + name.
    static ControlDescription read(
        const PlistDict& description, std::string_view paneName = {}, const Bundle* bundle = nullptr);
    // The same, keeping the shared description itself rather than a copy.
    static ControlDescription read(std::shared_ptr<const PlistDict> description,
        std::string_view paneName = {}, const Bundle* bundle = nullptr);
    // The empty description, shared.
    static const std::shared_ptr<const PlistDict>& emptyDictionary();
    // Reads only what the layout of a parent needs (no localisation).
    static std::string localized(const Bundle* bundle, std::string_view key);
    // Number of lines of a text ("\r" separates them).
    static int getLineCount(std::string_view text);

    // Raw description; never null. Shared and never changed, so copies of
    // this reading are cheap and the rule dictionaries below stay valid.
    std::shared_ptr<const PlistDict> dictionary = emptyDictionary();

    std::optional<std::string> mainKeyword;
    ControlType controlType = ControlType::None;
    std::string controlTypeText; // as written, for messages
    std::string rawTitle; // "text_" + pane or "text", before localisation
    std::string title; // localised
    std::string keywordText; // display name for messages
    std::string headText; // localised
    double headWidth = 0; // h: 0 without a head text
    std::string headTitleText;
    std::string descText;
    std::string buttonText;
    std::optional<std::string> groupTitle; // localised
    std::string groupIcon = "group_icon";
    std::optional<bool> isGroupMain;
    bool isEnabledIcon = false;
    bool isEnabledButton = false;
    bool isEnableSpread = false;
    bool isHidden = false;
    bool isTargetOnlyHidden = false;
    bool isParagraph = false;
    bool isInvert = false;
    bool holizontally = false;
    int blankLineCount = 0;
    int indentCount = 0;
    std::vector<std::string> otherControls;
    std::optional<std::string> otherControlsEnableChoice;
    std::optional<std::string> defchoice;
    std::optional<std::string> defaultValue;
    bool hasChoices = false;
    std::vector<ControlChoice> choices;
    std::optional<std::string> min;
    std::optional<std::string> max;
    int maxDigit = 256;
    std::string textType;
    std::string icon, minIcon, maxIcon;
    std::string minIconText, maxIconText; // localised
    std::vector<std::string> disableForPDE;
    // Pop-up: the device list whose rows follow the fixed choices.
    std::optional<std::string> deviceList;
    // Rule dictionaries inside dictionary; null when absent or of another type.
    const PlistDict *conflict = nullptr, *unrestorableConflict = nullptr, *condition = nullptr,
                    *logicalSumCondition = nullptr, *cooperation = nullptr, *hide = nullptr;
    int lineCount = 1;

    // Problems found while reading (wrong types, min above max, ...).
    std::vector<std::string> problems;

    // Default used while building: "defchoice", else "default".
    std::optional<std::string> buildDefault() const;
    // "default" unless empty.
    std::optional<std::string> resetDefault() const;

    // Height of the control for the layout of its parent (getControlHeight).
    double controlHeight() const;
};

// The numeric field's precision from "min" and "max".
struct NumberPrecision {
    int decimals = 0;
    double increment = 1;
};
VORN_CONTROLS_CORE_EXPORT NumberPrecision numberPrecision(std::string_view min, std::string_view max);

} // namespace vorn
