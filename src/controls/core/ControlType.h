// The kinds of option control a description's "control_type" names, read once
// when the description is read.
#pragma once

#include "controls/core/vorn_controls_core_export.h"

#include <optional>
#include <string_view>

namespace vorn {

enum class ControlType {
    None, // no "control_type": labels and child controls only
    TextFieldText,
    SecureTextFieldText,
    TextFieldNumber,
    CheckBox,
    PopupButton,
    RadioButton,
    HRadioButton,
    Slider,
    DatePicker,
    Other, // a "control_type" that names no kind: labels and child controls only
};

// The kind a "control_type" text names (compared exactly); Other for any
// other text.
VORN_CONTROLS_CORE_EXPORT ControlType parseControlType(std::string_view text);
// The "control_type" text of a kind; empty for None and Other.
VORN_CONTROLS_CORE_EXPORT std::string_view controlTypeName(ControlType type);

// Kinds that take their value from a list of choices.
VORN_CONTROLS_CORE_EXPORT bool isChoiceControl(ControlType type);
// "TextField_text", "SecureTextField_text" and "TextField_number".
VORN_CONTROLS_CORE_EXPORT bool isTextFieldControl(ControlType type);
// "RadioButton" and "HRadioButton", which are built alike.
VORN_CONTROLS_CORE_EXPORT bool isRadioControl(ControlType type);

} // namespace vorn
