// Device lists as tab-separated text, the form the tools print: one row per
// line, a row's strings joined by tabs.
#pragma once

#include "ppd/vorn_ppd_export.h"
#include "platform/PlistValue.h"

#include <optional>
#include <string>
#include <string_view>

namespace vorn {

// A backslash, tab, line feed or carriage return written as \\, \t, \n or \r,
// so that every text stays one cell of one line.
VORN_PPD_EXPORT std::string tabSeparatedEscaped(std::string_view text);

// The text of one cell: a string as it is, a boolean as true/false, a number
// in decimal; anything else (a date, data, a nested collection) is empty.
VORN_PPD_EXPORT std::string deviceListCellText(const PlistValue& value);

// The rows of a list, each line ending in a line feed; a row that is no
// array is one cell. nullopt when the list is no array.
VORN_PPD_EXPORT std::optional<std::string> deviceListTabSeparated(const PlistValue& list);

} // namespace vorn
