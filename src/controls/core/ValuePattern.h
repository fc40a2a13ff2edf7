// Value patterns of the conflict rules: "__LESS__:n", "__GREATER__:n",
// "__ALL__" and exact texts.
#pragma once

#include "controls/core/vorn_controls_core_export.h"

#include <string>
#include <string_view>

namespace vorn {

enum class MatchKind { None = 0, Less = 1, Greater = 2, Exact = 3 };

class VORN_CONTROLS_CORE_EXPORT ValuePattern {
public:
    static constexpr std::string_view kLess = "__LESS__:";
    static constexpr std::string_view kGreater = "__GREATER__:";
    static constexpr std::string_view kAll = "__ALL__";

    // Match kind of value against pattern (conflictedType).
    static MatchKind conflictedType(std::string_view pattern, std::string_view value);
    // Threshold text of pattern for the kinds Less and Greater, else empty (conflictedValue).
    static std::string conflictedValue(std::string_view pattern, std::string_view value);
};

} // namespace vorn
