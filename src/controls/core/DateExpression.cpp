/*
 * Turns a date text, either a number of seconds or "now" with an optional shift, into seconds
 * since the epoch, and then into whole-second text within fixed limits. The overloads without a
 * time read the clock once and pass it on.
 */
#include "DateExpression.h"

#include "platform/NumberText.h"

#include <chrono>
#include <cmath>

namespace vorn {

double DateExpression::toSeconds(std::string_view expression, double now)
{
    // With now = 10000, "now-3600" gives 6400.
    if (expression.starts_with("now")) {
        std::string_view shift = expression.substr(3);
        return shift.empty() ? now : now + textDoubleValue(shift);
    }
    return textDoubleValue(expression);
}

double DateExpression::toSeconds(std::string_view expression)
{
    return toSeconds(expression, currentTime());
}

std::int64_t DateExpression::wholeSeconds(double seconds)
{
    // NaN fails both comparisons below and would otherwise reach the conversion.
    if (std::isnan(seconds))
        return 0;
    // Compared as doubles before the conversion, which is undefined beyond int64.
    if (seconds <= double(kEarliestSeconds))
        return kEarliestSeconds;
    if (seconds >= double(kLatestSeconds))
        return kLatestSeconds;
    // Rounds down also before the epoch: -1.5 becomes -2.
    return std::int64_t(std::floor(seconds));
}

std::string DateExpression::toStringValue(std::string_view expression, double now)
{
    return std::to_string(wholeSeconds(toSeconds(expression, now)));
}

std::string DateExpression::toStringValue(std::string_view expression)
{
    return toStringValue(expression, currentTime());
}

double DateExpression::currentTime()
{
    using namespace std::chrono;
    return double(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

} // namespace vorn
