// Float ranges, finding views by vertical position and the view-style
// offsets, on plain frames (y upwards).
#include "controls/tabtree/core/FloatRange.h"
#include "controls/tabtree/core/VerticalLayout.h"
#include "controls/tabtree/core/ViewStyle.h"

#include <gtest/gtest.h>

using namespace vorn;

TEST(FloatRange, IntersectionAndUnion)
{
    struct Case {
        FloatRange a, b, intersection, unionRange;
    };
    const Case cases[] = {
        { { 0, 10 }, { 5, 10 }, { 5, 5 }, { 0, 15 } },
        // Apart: no common part, the union spans the gap.
        { { 0, 5 }, { 6, 4 }, { 0, 0 }, { 0, 10 } },
        // Touching at 5: a common part of length 0.
        { { 0, 5 }, { 5, 5 }, { 5, 0 }, { 0, 10 } },
        // One inside the other, either order.
        { { 2, 3 }, { 0, 10 }, { 2, 3 }, { 0, 10 } },
        { { 0, 10 }, { 2, 3 }, { 2, 3 }, { 0, 10 } },
        // Negative locations and fractions.
        { { -4.5f, 3 }, { -2, 6 }, { -2, 0.5f }, { -4.5f, 8.5f } },
        { { 1, 0 }, { 0, 2 }, { 1, 0 }, { 0, 2 } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IntersectionRange(c.a, c.b), c.intersection) << c.a.location << "," << c.a.length;
        EXPECT_EQ(IntersectionRange(c.b, c.a), c.intersection) << c.a.location << "," << c.a.length;
        EXPECT_EQ(UnionRange(c.a, c.b), c.unionRange) << c.a.location << "," << c.a.length;
    }
    EXPECT_EQ(MakeRange(3, 4), (FloatRange { 3, 4 }));
}

TEST(VerticalLayout, OverlapLeavesOutViewsOutsideAndHiddenOnes)
{
    // A container 200 high: top view 120..150, bottom view 20..40.
    const ViewFrame top { 0, 120, 100, 30 };
    const ViewFrame bottom { 0, 20, 100, 20 };
    const std::vector<ViewFrame> frames {
        { 0, 160, 50, 20 }, // wholly above the top view's top edge
        { 0, 150, 50, 10 }, // touches the top edge only
        { 0, 140, 50, 20 }, // reaches into the range from above
        { 0, 60, 50, 20 }, // inside
        { 0, 70, 50, 20, true }, // inside but hidden
        { 0, 10, 50, 15 }, // reaches in from below
        { 0, 0, 50, 20 }, // touches the bottom view's y only
    };
    EXPECT_EQ(
        visibleOverlappingIndexes(frames, rangeBetween(top, bottom)), (std::vector<std::size_t> { 2, 3, 5 }));
    // South of the bottom view's top edge (0..40).
    EXPECT_EQ(visibleOverlappingIndexes(frames, rangeBelowTop(bottom)), (std::vector<std::size_t> { 5, 6 }));
    EXPECT_TRUE(visibleOverlappingIndexes({}, rangeBetween(top, bottom)).empty());
}

TEST(VerticalLayout, NearestViewAboveTheTarget)
{
    const ViewFrame target { 0, 50, 100, 20 }; // top edge at 70
    const std::vector<ViewFrame> frames {
        { 0, 120, 10, 10 }, { 0, 71.9, 10, 10, true }, // nearest, but hidden
        { 0, 90, 10, 10 }, { 0, 70, 10, 10 }, // at the top edge: not above it
        { 0, 10, 10, 10 }, // below
    };
    EXPECT_EQ(visibleNearNorthIndex(frames, target), std::optional<std::size_t>(2));
    EXPECT_EQ(visibleNearNorthIndex({ { 0, 10, 10, 10 } }, target), std::nullopt);
}

TEST(VerticalLayout, CompareAndCloseViews)
{
    struct Case {
        double a, b;
        int expected;
    };
    // The whole parts decide.
    const Case cases[] = { { 10.2, 10.9, 0 }, { 9.9, 10.1, -1 }, { 11.0, 10.5, 1 } };
    for (const Case& c : cases)
        EXPECT_EQ(compareViewsBottom({ 0, c.a, 1, 1 }, { 0, c.b, 1, 1 }), c.expected) << c.a << " " << c.b;

    // Tops at 80 and 100; the target's bottom at 40 with a gap of 8: down by 68.
    const std::vector<ViewFrame> views { { 0, 60, 10, 20 }, { 0, 90, 10, 10 } };
    EXPECT_DOUBLE_EQ(closeViewsDy(views, { 0, 40, 10, 10 }, 8), -68);
    EXPECT_DOUBLE_EQ(closeViewsDy({}, { 0, 40, 10, 10 }, 8), 0);
}

TEST(ViewStyle, TabViewMovesAtTheBoundary)
{
    struct Case {
        ViewStyle style;
        int x;
        int expected;
    };
    const Case cases[] = {
        { ViewStyle::Tree, 6, 206 },
        { ViewStyle::Tree, 199, 399 },
        { ViewStyle::Tree, 200, 200 }, // at the boundary: stays
        { ViewStyle::Tree, 206, 206 },
        { ViewStyle::Tabs, 206, 6 },
        { ViewStyle::Tabs, 201, 1 },
        { ViewStyle::Tabs, 200, 200 }, // at the boundary: stays
        { ViewStyle::Tabs, 6, 6 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(tabViewX(c.style, c.x), c.expected) << int(c.style) << " at " << c.x;
    EXPECT_EQ(pageContentX(ViewStyle::Tabs), 187);
    EXPECT_EQ(pageContentX(ViewStyle::Tree), 0);
    EXPECT_EQ(viewStyleOfTag(1), ViewStyle::Tabs);
    EXPECT_EQ(viewStyleOfTag(2), ViewStyle::Tree);
    EXPECT_EQ(viewStyleOfTag(0), std::nullopt);
    EXPECT_EQ(viewStyleOfTag(3), std::nullopt);
}
