// Finding and moving views by their vertical position, on plain frames: the
// frames of the subviews of one container, y measured upwards from the
// container's bottom edge. The widget side converts Qt's geometry to these.
#pragma once

#include "controls/tabtree/core/vorn_tabtree_core_export.h"
#include "controls/tabtree/core/FloatRange.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace vorn {

struct ViewFrame {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool hidden = false;

    double top() const { return y + height; }
    FloatRange verticalExtent() const { return MakeRange(float(y), float(height)); }
};

// -1, 0 or 1 comparing the whole parts of the frames' y.
VORN_TABTREE_CORE_EXPORT int compareViewsBottom(const ViewFrame& a, const ViewFrame& b);

// The nearest visible frame above the target: frames ordered by the whole
// part of y, the first visible one lying above the target's top edge.
VORN_TABTREE_CORE_EXPORT std::optional<std::size_t> visibleNearNorthIndex(
    const std::vector<ViewFrame>& frames, const ViewFrame& target);

// Indexes of the visible frames whose vertical extent overlaps the range by a
// positive length, in order.
VORN_TABTREE_CORE_EXPORT std::vector<std::size_t> visibleOverlappingIndexes(
    const std::vector<ViewFrame>& frames, const FloatRange& range);

// From the bottom view's y up to the top view's top edge.
VORN_TABTREE_CORE_EXPORT FloatRange rangeBetween(const ViewFrame& top, const ViewFrame& bottom);
// From 0 up to the target's top edge.
VORN_TABTREE_CORE_EXPORT FloatRange rangeBelowTop(const ViewFrame& target);

// The vertical move that puts the highest top edge of the frames the gap
// below the target's bottom edge; 0 for no frames.
VORN_TABTREE_CORE_EXPORT double closeViewsDy(
    const std::vector<ViewFrame>& frames, const ViewFrame& target, double gap);

} // namespace vorn
