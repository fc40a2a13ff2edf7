// Numbers read and written as the controls' texts do, independent of the
// process locale (Qt sets LC_ALL from the environment).
#pragma once

#include "controls/core/vorn_controls_core_export.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vorn {

// The leading decimal number of text (leading blanks and a sign allowed);
// 0 when the text does not begin with one.
VORN_CONTROLS_CORE_EXPORT double leadingDouble(std::string_view text);
// The leading whole number of text; 0 when there is none.
VORN_CONTROLS_CORE_EXPORT std::int64_t leadingInteger(std::string_view text);
// value with exactly `decimals` digits after the point ("%.Nf").
VORN_CONTROLS_CORE_EXPORT std::string formatFixed(double value, int decimals);
// Shortest text that reads back as value; whole numbers without a point.
VORN_CONTROLS_CORE_EXPORT std::string formatShortest(double value);
// Fills each "%@" (and "%1$@", "%2$@") of format with the arguments in turn.
VORN_CONTROLS_CORE_EXPORT std::string formatObjects(std::string_view format, std::initializer_list<std::string_view> arguments);
// Number of characters (code points) of a UTF-8 text.
VORN_CONTROLS_CORE_EXPORT std::size_t characterCount(std::string_view utf8);
// The platform's boolean reading of a text: after blanks, an optional sign and
// leading zeros, "Y", "y", "T", "t" or a digit 1-9 is true.
VORN_CONTROLS_CORE_EXPORT bool textBoolValue(std::string_view text);

} // namespace vorn
