// Numbers read and written as the controls' texts do, independent of the
// process locale (Qt sets LC_ALL from the environment).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vorn {

// The leading decimal number of text (leading blanks and a sign allowed);
// 0 when the text does not begin with one.
double leadingDouble(std::string_view text);
// The leading whole number of text; 0 when there is none.
std::int64_t leadingInteger(std::string_view text);
// value with exactly `decimals` digits after the point ("%.Nf").
std::string formatFixed(double value, int decimals);
// Shortest text that reads back as value; whole numbers without a point.
std::string formatShortest(double value);
// Fills each "%@" (and "%1$@", "%2$@") of format with the arguments in turn.
std::string formatObjects(std::string_view format, std::initializer_list<std::string_view> arguments);
// Number of characters (code points) of a UTF-8 text.
std::size_t characterCount(std::string_view utf8);
// The platform's boolean reading of a text: after blanks, an optional sign and
// leading zeros, "Y", "y", "T", "t" or a digit 1-9 is true.
bool textBoolValue(std::string_view text);

} // namespace vorn
