#include "DateExpression.h"

#include "platform/NumberText.h"

#include <chrono>
#include <cmath>

namespace vorn {

double DateExpression::toSeconds(std::string_view expression, double now)
{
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

std::string DateExpression::toStringValue(std::string_view expression, double now)
{
    return formatFixed(std::floor(toSeconds(expression, now)), 0);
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
