// Reads binary property lists ("bplist00") straight into PlistValue. The
// panes read the shipped UI description and strings tables in this form many
// times per dialog; going through libplist's own tree first cost about ten
// times as much. Writing, and reading XML, stay with libplist.
#pragma once

#include "platform/PlistValue.h"

#include <optional>
#include <string>
#include <string_view>

namespace vorn {

class BinaryPlistReader {
public:
    // The top object of the binary property list, or nullopt with a one-line
    // reason: truncation, offsets or references out of range, an object that
    // contains itself, a dictionary key that is not a string or holds a NUL
    // character, nesting deeper than maxDepth, or more values than a file of
    // this size can honestly describe (shared objects expanded without end).
    static std::optional<PlistValue> read(std::string_view bytes, std::string* error);

    static bool isBinary(std::string_view bytes);

    static constexpr int kMaxDepth = 512;
};

} // namespace vorn
