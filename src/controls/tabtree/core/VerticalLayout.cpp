/*
 * Selects frames by vertical position and computes the ranges and moves between them. The searches
 * pass over hidden frames, while closeViewsDy counts them too.
 */
#include "controls/tabtree/core/VerticalLayout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vorn {

int compareViewsBottom(const ViewFrame& a, const ViewFrame& b)
{
    // Only whole parts count: 10.2 and 10.9 compare equal, and the stable sort in
    // visibleNearNorthIndex then keeps their order in the vector.
    const double ya = std::trunc(a.y);
    const double yb = std::trunc(b.y);
    return ya < yb ? -1 : (ya > yb ? 1 : 0);
}

std::optional<std::size_t> visibleNearNorthIndex(
    const std::vector<ViewFrame>& frames, const ViewFrame& target)
{
    std::vector<std::size_t> order(frames.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(),
        [&](std::size_t a, std::size_t b) { return compareViewsBottom(frames[a], frames[b]) < 0; });
    // The order uses whole parts but this test uses the full y: for a target top of 10.5, a frame
    // at 10.2 is passed over and one at 10.9 is taken.
    for (std::size_t index : order)
        if (!frames[index].hidden && frames[index].y > target.top())
            return index;
    return std::nullopt;
}

std::vector<std::size_t> visibleOverlappingIndexes(
    const std::vector<ViewFrame>& frames, const FloatRange& range)
{
    std::vector<std::size_t> found;
    for (std::size_t index = 0; index < frames.size(); ++index)
        if (!frames[index].hidden && IntersectionRange(frames[index].verticalExtent(), range).length > 0)
            found.push_back(index);
    return found;
}

FloatRange rangeBetween(const ViewFrame& top, const ViewFrame& bottom)
{
    return MakeRange(float(bottom.y), float(top.top() - bottom.y));
}

FloatRange rangeBelowTop(const ViewFrame& target)
{
    return MakeRange(0, float(target.top()));
}

double closeViewsDy(const std::vector<ViewFrame>& frames, const ViewFrame& target, double gap)
{
    if (frames.empty())
        return 0;
    double highestTop = frames.front().top();
    for (const ViewFrame& frame : frames)
        highestTop = std::max(highestTop, frame.top());
    // With y 100, highest top 80 and gap 5 the move is 15, which brings that top to 95.
    return target.y - highestTop - gap;
}

} // namespace vorn
