// Small accessors shared by the converter's parts.
#pragma once

#include "ppd/conversion/VornPrintOptionConverter.h"

#include <cstdint>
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

// A print option value as text: strings as they are, booleans "True"/"False",
// numbers in decimal. nullopt for other types.
std::optional<std::string> valueText(const PlistValue& value);
// A value's integer: strings by their leading number, numbers truncated,
// booleans 1/0.
std::int64_t valueInteger(const PlistValue& value);
// A value's truth: booleans as they are, numbers non-zero, strings "True" or
// "Yes" ignoring case or a non-zero number.
bool valueBool(const PlistValue& value);

// a + b and a - b, held at the limits instead of overflowing.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b);
std::int64_t saturatingSub(std::int64_t a, std::int64_t b);

} // namespace vorn::conversion
