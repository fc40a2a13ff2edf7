// Small accessors shared by the converter's parts.
#pragma once

#include "ppd/conversion/VornPrintOptionConverter.h"

#include <optional>
#include <string>
#include <string_view>

namespace vorn::conversion {

// The entry's value as text (booleans "True"/"False"), or nullopt when absent.
std::optional<std::string> text(const PrintOption& option, std::string_view key);
// The text when present and not empty.
std::optional<std::string> nonEmptyText(const PrintOption& option, std::string_view key);
bool has(const PrintOption& option, std::string_view key);
bool textIs(const PrintOption& option, std::string_view key, std::string_view expected);
void setText(PrintOption& option, std::string_view key, std::string value);
void removeKeys(PrintOption& option, std::initializer_list<std::string_view> keys);
// Fixed-point text with this many fraction digits, independent of the locale.
std::string fixed(double value, int fractionDigits);

} // namespace vorn::conversion
