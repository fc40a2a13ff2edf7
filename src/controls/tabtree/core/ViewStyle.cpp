/*
 * Maps pop-up tags to styles and styles to x positions.
 */
#include "controls/tabtree/core/ViewStyle.h"

namespace vorn {

std::optional<ViewStyle> viewStyleOfTag(int tag)
{
    if (tag == int(ViewStyle::Tabs))
        return ViewStyle::Tabs;
    if (tag == int(ViewStyle::Tree))
        return ViewStyle::Tree;
    return std::nullopt;
}

int tabViewX(ViewStyle style, int x)
{
    // Tabs turns 206 into 6 and Tree turns 6 back into 206; exactly 200 stays put in both styles.
    if (style == ViewStyle::Tabs)
        return x > kTreeViewShift ? x - kTreeViewShift : x;
    return x < kTreeViewShift ? x + kTreeViewShift : x;
}

int pageContentX(ViewStyle style)
{
    return style == ViewStyle::Tabs ? kFakeTabPageX : 0;
}

} // namespace vorn
