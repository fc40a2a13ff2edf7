/*
 * Maps "control_type" texts to kinds and back through one table, and sorts kinds into groups that
 * other code can ask about.
 */
#include "ControlType.h"

#include <array>
#include <utility>

namespace vorn {

namespace {

// None and Other have no row, so their name is empty. Keep the size equal to the rows: a spare
// element would pair None with an empty name and match empty text.
constexpr std::array<std::pair<ControlType, std::string_view>, 9> kNames = { {
    { ControlType::TextFieldText, "TextField_text" },
    { ControlType::SecureTextFieldText, "SecureTextField_text" },
    { ControlType::TextFieldNumber, "TextField_number" },
    { ControlType::CheckBox, "CheckBox" },
    { ControlType::PopupButton, "PopupButton" },
    { ControlType::RadioButton, "RadioButton" },
    { ControlType::HRadioButton, "HRadioButton" },
    { ControlType::Slider, "Slider" },
    { ControlType::DatePicker, "DatePicker" },
} };

} // namespace

// Empty text gives Other, never None; None is left to descriptions without the key, which do not
// call this.
ControlType parseControlType(std::string_view text)
{
    for (const auto& [type, name] : kNames) {
        if (name == text)
            return type;
    }
    return ControlType::Other;
}

std::string_view controlTypeName(ControlType type)
{
    for (const auto& [known, name] : kNames) {
        if (known == type)
            return name;
    }
    return {};
}

// Date pickers, text fields, None and Other are not choice controls.
bool isChoiceControl(ControlType type)
{
    return type == ControlType::PopupButton || type == ControlType::CheckBox || isRadioControl(type)
        || type == ControlType::Slider;
}

bool isTextFieldControl(ControlType type)
{
    return type == ControlType::TextFieldText || type == ControlType::SecureTextFieldText
        || type == ControlType::TextFieldNumber;
}

bool isRadioControl(ControlType type)
{
    return type == ControlType::RadioButton || type == ControlType::HRadioButton;
}

} // namespace vorn
