/*
 * Builds float ranges from a start and a length, and intersects or joins two of them.
 */
#include "controls/tabtree/core/FloatRange.h"

#include <algorithm>

namespace vorn {

FloatRange MakeRange(float location, float length)
{
    return { location, length };
}

FloatRange IntersectionRange(const FloatRange& a, const FloatRange& b)
{
    const float lo = std::max(a.location, b.location);
    const float hi = std::min(a.end(), b.end());
    // Ranges that do not meet give {0, 0}; ranges that just touch give length 0 at the touching
    // point.
    if (hi < lo)
        return { 0, 0 };
    return { lo, hi - lo };
}

FloatRange UnionRange(const FloatRange& a, const FloatRange& b)
{
    // A gap between the ranges is covered too: {0, 2} and {5, 1} give {0, 6}.
    const float lo = std::min(a.location, b.location);
    return { lo, std::max(a.end(), b.end()) - lo };
}

} // namespace vorn
