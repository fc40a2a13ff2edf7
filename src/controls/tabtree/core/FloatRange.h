// A (location, length) pair of single-precision numbers, as pane layouts use
// for vertical extents, with its intersection and union.
#pragma once

#include "controls/tabtree/core/vorn_tabtree_core_export.h"

namespace vorn {

struct FloatRange {
    float location = 0;
    float length = 0;

    float end() const { return location + length; }
    bool operator==(const FloatRange&) const = default;
};

VORN_TABTREE_CORE_EXPORT FloatRange MakeRange(float location, float length);
// The common part; (0, 0) when the ranges do not meet. Touching ranges meet
// in a range of length 0.
VORN_TABTREE_CORE_EXPORT FloatRange IntersectionRange(const FloatRange& a, const FloatRange& b);
// From the smaller location to the larger end, gaps included.
VORN_TABTREE_CORE_EXPORT FloatRange UnionRange(const FloatRange& a, const FloatRange& b);

} // namespace vorn
