// Numbers read from the texts of a print option the way the platform reads a
// text's numeric value: leading white space, an optional sign, the digits
// that follow; a text that starts with no number reads as 0. Independent of
// the process locale.
#pragma once

#include "ppd/conversion/vorn_conversion_export.h"
#include "platform/PlistValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

VORN_CONVERSION_EXPORT double textDoubleValue(std::string_view text);
VORN_CONVERSION_EXPORT float textFloatValue(std::string_view text);
// Saturates at the limits of its type instead of wrapping.
VORN_CONVERSION_EXPORT std::int32_t textIntValue(std::string_view text);
VORN_CONVERSION_EXPORT std::int64_t textIntegerValue(std::string_view text);

// a + b and a - b, held at the limits instead of overflowing.
VORN_CONVERSION_EXPORT std::int64_t saturatingAdd(std::int64_t a, std::int64_t b);
VORN_CONVERSION_EXPORT std::int64_t saturatingSub(std::int64_t a, std::int64_t b);

// A print option value as text: strings as they are, booleans "True"/"False",
// numbers in decimal. nullopt for other types.
VORN_CONVERSION_EXPORT std::optional<std::string> valueText(const PlistValue& value);
// A value's integer: strings by textIntegerValue, numbers truncated, booleans 1/0.
VORN_CONVERSION_EXPORT std::int64_t valueInteger(const PlistValue& value);
// A value's truth: booleans as they are, numbers non-zero, strings "True"
// ignoring case or a non-zero number.
VORN_CONVERSION_EXPORT bool valueBool(const PlistValue& value);

} // namespace vorn
