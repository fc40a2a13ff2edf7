// Numbers in text, read and written the same way by every part of the panel
// (descriptions, controls, the option converter), whatever the process locale:
// Qt sets LC_ALL from the environment, and a decimal comma must never reach a
// PPD keyword or a description.
#pragma once

#include "platform/vorn_platform_export.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vorn {

// The leading decimal number of a text: blanks, an optional sign, digits with
// an optional fraction and exponent ("  -1.5e2px" reads -150). 0 when the text
// begins with no number; beyond the range of a double, the largest finite
// value of that sign; too small to hold, 0.
VORN_PLATFORM_EXPORT double textDoubleValue(std::string_view text);
// The same, held at the largest finite float.
VORN_PLATFORM_EXPORT float textFloatValue(std::string_view text);
// The leading number truncated towards zero and held at the limits of the
// type ("1e2" reads 100, "12.9" reads 12).
VORN_PLATFORM_EXPORT std::int64_t textIntegerValue(std::string_view text);
VORN_PLATFORM_EXPORT std::int32_t textIntValue(std::string_view text);
// The platform's boolean reading of a text: after blanks, an optional sign and
// leading zeros, "Y", "y", "T", "t" or a digit 1-9 is true.
VORN_PLATFORM_EXPORT bool textBoolValue(std::string_view text);

// value with exactly `decimals` digits after the point; never "-0" (a zero has
// no sign), an infinity or NaN as 0.
VORN_PLATFORM_EXPORT std::string formatFixed(double value, int decimals);
// The shortest text that reads back as value, in plain notation (never an
// exponent, so a large whole number is written with all its digits and no
// point); never "-0", an infinity or NaN as "0".
VORN_PLATFORM_EXPORT std::string formatShortest(double value);

} // namespace vorn
