// Date expressions of date picker descriptions: "now", "now" followed by a
// signed number of seconds, or seconds since 1970-01-01 00:00 UTC.
#pragma once

#include "controls/core/vorn_controls_core_export.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vorn {

class VORN_CONTROLS_CORE_EXPORT DateExpression {
public:
    // Seconds since 1970 for expression, with now the current time in seconds.
    static double toSeconds(std::string_view expression, double now);
    static double toSeconds(std::string_view expression);
    // The earliest and latest second a date picker shows: 0100-01-01 00:00:00
    // and 9999-12-31 23:59:59 UTC (the range of the date fields).
    static constexpr std::int64_t kEarliestSeconds = -59011459200;
    static constexpr std::int64_t kLatestSeconds = 253402300799;
    // Whole seconds (rounded down) held within those bounds; NaN as 0.
    static std::int64_t wholeSeconds(double seconds);
    // wholeSeconds of an expression as decimal text.
    static std::string toStringValue(std::string_view expression);
    static std::string toStringValue(std::string_view expression, double now);
    static double currentTime();
};

} // namespace vorn
