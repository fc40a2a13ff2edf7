/*
 * Computes control layouts from small descriptions and compares the frame of each named part with
 * a formula in the control's width W and height H. Coordinates grow upwards, so H - 24 is the
 * bottom edge of the topmost 24-high row and lower rows subtract more. A description passes
 * through ControlDescription::read and then ControlLayout::compute, with a context that fakes
 * image lookup and text measuring. The last test calls layoutChildren directly, which places child
 * controls relative to each other.
 */
#include "controls/core/ControlLayout.h"
#include "support/PlistDictionary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using vorn::ControlDescription;
using vorn::ControlLayout;
using vorn::LayoutContext;
using vorn::LayoutRect;
using vorn::PlistArray;
using vorn::PlistDict;
using vorn::PlistValue;

namespace {

using vorn::test::dict;

// Each choice has its own text, unlike a plain filler list, so tick labels are distinct.
PlistArray choices(int n)
{
    PlistArray list;
    for (int i = 0; i < n; ++i)
        list.push_back(dict({ { "choice", "c" + std::to_string(i) }, { "text", "t" + std::to_string(i) } }));
    return list;
}

LayoutContext context(std::set<std::string> images = {})
{
    LayoutContext c;
    // The set is captured by copy because the lambda is called after this function has returned
    // and its parameter is gone.
    c.imageExists = [images](const std::string& name) { return images.count(name) > 0; };
    // Ten points per byte makes label widths predictable without a font: "Low" is 30 wide and
    // "High" 40.
    c.labelWidth = [](const std::string& text) { return 10.0 * double(text.size()); };
    return c;
}

ControlLayout layout(const PlistDict& d, double W, double H, std::set<std::string> images = {})
{
    // Images not listed count as missing, so by default a layout has no icons even if the
    // description enables them.
    return ControlLayout::compute(ControlDescription::read(d), W, H, context(std::move(images)));
}

void expectFrame(const ControlLayout& l, const char* name, LayoutRect expected)
{
    const vorn::LayoutPart* part = l.find(name);
    // A missing part ends only this helper, before the pointer is used; the calling test carries
    // on with its other frames.
    ASSERT_TRUE(part) << name;
    EXPECT_DOUBLE_EQ(part->frame.x, expected.x) << name;
    EXPECT_DOUBLE_EQ(part->frame.y, expected.y) << name;
    EXPECT_DOUBLE_EQ(part->frame.width, expected.width) << name;
    EXPECT_DOUBLE_EQ(part->frame.height, expected.height) << name;
}

struct Size {
    double W, H;
};
// Two sizes show that frames really follow W and H; a formula with a wrong constant could fit one
// size by chance.
const Size kSizes[] = { { 300, 100 }, { 452, 240 } };

} // namespace

TEST(ControlLayout, PopupWithGroupHeadAndParagraph)
{
    for (auto [W, H] : kSizes) {
        auto l = layout(dict({ { "control_type", "PopupButton" }, { "text", "T" }, { "head_text", "H" },
                            { "head_text_width", "50" }, { "head_title_text", "HT" }, { "groupTitle", "G" },
                            { "isGroupMain", true }, { "isParagraph", true } }),
            W, H, { "group_icon" });
        // p is the paragraph indent, h the head width, r a row and t what is left below the group
        // row. For 300 x 100, t is 76, so the titles sit at y = 52 and the pop-up at y = 28,
        // starting at x = 50 + 24 + 18 = 92 with width 208.
        const double p = 18, h = 50, r = 24, t = H - 24;
        expectFrame(l, "icon_imageview_group", { 0, H - 24, 24, 24 });
        expectFrame(l, "groupTitleText", { 24, H - 24, W - 24, 20 });
        expectFrame(l, "headTitleText", { p + 24, t - 24, h, 20 });
        expectFrame(l, "titleText", { h + 24 + p, t - 24, W - h - 24 - p, 20 });
        expectFrame(l, "headText", { p + 24, t - 24 - r, h, 20 });
        expectFrame(l, "popupButton", { h + 24 + p, t - 24 - r, W - h - 24 - p, 24 });
    }
    // Without the image file there is no group icon.
    EXPECT_FALSE(layout(dict({ { "control_type", "PopupButton" }, { "isGroupMain", true } }), 300, 100)
                     .find("icon_imageview_group"));
}

TEST(ControlLayout, TextFieldsWithButton)
{
    for (auto [W, H] : kSizes) {
        auto l = layout(dict({ { "control_type", "SecureTextField_text" }, { "text", "T" },
                            { "isEnabledButton", true } }),
            W, H);
        // The button reserves 104: its own 100 and a gap of 4, with a right margin of 15. At W =
        // 300 the field spans 24 to 181 and the button 185 to 285.
        expectFrame(l, "text", { 24, H - 48, W - 24 - 15 - 104, 24 });
        expectFrame(l, "button", { W - 115, H - 48, 100, 24 });
        auto plain = layout(dict({ { "control_type", "TextField_text" } }), W, H);
        // Without title and button the field moves up one row and takes back the 104, so it is 261
        // wide at W = 300.
        expectFrame(plain, "text", { 24, H - 24, W - 24 - 15, 24 });
        EXPECT_FALSE(plain.find("button"));
        EXPECT_FALSE(plain.find("titleText"));
    }
}

TEST(ControlLayout, NumberFieldWithIcon)
{
    for (auto [W, H] : kSizes) {
        auto l = layout(
            dict({ { "mainKeyword", "Gap" }, { "control_type", "TextField_number" }, { "text", "T" },
                { "min", "0.5" }, { "max", "10.25" }, { "isEnabledIcon", true }, { "head_text", "H" } }),
            W, H, { "Gap" });
        // The field width is 7 per character plus 14; the longer bound "10.25" has five
        // characters, giving 49. At 300 x 100 the field starts at x = 36 + 48 + 24 = 108, the
        // stepper at 157 and the description at 181, with 119 left for it. The head width is the
        // default 36, as none is given.
        const double fw = 7 * 5 + 14, i = 48, h = 36, x0 = h + i + 24, y0 = H - 48;
        expectFrame(l, "icon_imageview_value", { 24, H - 48, 48, 48 });
        EXPECT_FALSE(l.find("icon_imageview_group"));
        expectFrame(l, "titleText", { h + 24 + i, H - 24, W - 24 - h, 20 });
        expectFrame(l, "headText", { i + 24, H - 48, h, 20 });
        expectFrame(l, "text", { x0, y0, fw, 24 });
        expectFrame(l, "stepper", { x0 + fw, y0, 24, 24 });
        expectFrame(l, "descText", { x0 + fw + 24, y0, W - x0 - fw - 24, 24 });
        // Without both bounds the field is 100 wide.
        expectFrame(layout(dict({ { "control_type", "TextField_number" }, { "min", "0" } }), W, H), "text",
            { 24, H - 24, 100, 24 });
        // Only check boxes and radio buttons give the group icon's place to their value icons.
        auto grouped = layout(dict({ { "mainKeyword", "Gap" }, { "control_type", "TextField_number" },
                                  { "isEnabledIcon", true }, { "isGroupMain", true } }),
            W, H, { "Gap", "group_icon" });
        // The two icons stand side by side: the group icon covers x from 0 to 24 and the value
        // icon starts at 24.
        expectFrame(grouped, "icon_imageview_group", { 0, H - 24, 24, 24 });
        expectFrame(grouped, "icon_imageview_value", { 24, H - 48, 48, 48 });
    }
}

TEST(ControlLayout, SliderWithTicksAndEndLabels)
{
    for (auto [W, H] : kSizes) {
        auto l = layout(dict({ { "control_type", "Slider" }, { "choices", choices(3) },
                            { "isEnabledIcon", true }, { "min_icon", "lo" }, { "max_icon", "hi" },
                            { "min_icon_text", "Low" }, { "max_icon_text", "High" } }),
            W, H, { "lo", "hi" });
        // Three labels leave two gaps, and the spacing is rounded down: at W = 300, 195 / 2 = 97.5
        // becomes 97, so the labels start at 48, 145 and 242. Both test widths give a half here,
        // so either one would show a missing rounding.
        const double s = std::floor((W - 92 - 13) / 2);
        expectFrame(l, "icon_imageview_slider_min", { 24, H - 42, 24, 24 });
        expectFrame(l, "icon_imageview_slider_max", { W - 44, H - 42, 24, 24 });
        expectFrame(l, "slider", { 48, H - 50, W - 92, 30 });
        // Part names are looked up exactly as the layout spells them, index included.
        for (int k = 0; k < 3; ++k)
            expectFrame(l, ("sliderLavelTextArray[" + std::to_string(k) + "]").c_str(),
                { 48 + k * s, H - 96 * 0.7, 40, 20 });
        expectFrame(l, "sliderStartLavelText", { 12, H - 24 - 48 * 0.7, 30, 20 });
        expectFrame(l, "sliderEndLavelText", { W - 40, H - 24 - 48 * 0.7, 40, 20 });
        EXPECT_DOUBLE_EQ(l.top, H - 24);
    }
    // A single "icon" replaces both end images.
    auto single = layout(dict({ { "control_type", "Slider" }, { "isEnabledIcon", true }, { "icon", "one" } }),
        300, 100, { "one" });
    // The single image is marked by a flag and fills only the place at the minimum end, so no part
    // exists for the maximum.
    EXPECT_TRUE(single.sliderSingleIcon);
    EXPECT_FALSE(single.find("icon_imageview_slider_max"));
    // One choice: no spacing to divide, the label sits at the start.
    expectFrame(layout(dict({ { "control_type", "Slider" }, { "choices", choices(1) } }), 300, 100),
        "sliderLavelTextArray[0]", { 48, 100 - 96 * 0.7, 40, 20 });
}

TEST(ControlLayout, RadioCheckBoxAndDatePicker)
{
    for (auto [W, H] : kSizes) {
        // Both radio types give the same frames, whichever way the buttons run. The icon is found
        // under main keyword and default choice joined by an underscore, here "R_c1", and it takes
        // the group icon's place at x = 0.
        for (const char* type : { "RadioButton", "HRadioButton" }) {
            auto radio
                = layout(dict({ { "mainKeyword", "R" }, { "control_type", type }, { "text", "T" },
                             { "choices", choices(3) }, { "isEnabledIcon", true }, { "default", "c1" } }),
                    W, H, { "R_c1" });
            expectFrame(radio, "icon_imageview_group", { 0, H - 24, 24, 24 });
            // Three choices of 24 make the matrix 72 high, below the 24 of the title.
            expectFrame(radio, "radioButtonMatrix", { 24, H - 72 - 24, W - 24, 72 });
        }
        auto box = layout(dict({ { "mainKeyword", "B" }, { "control_type", "CheckBox" }, { "text", "a\rb" },
                              { "isEnabledIcon", true }, { "isParagraph", true } }),
            W, H, { "B_True", "B_False" });
        // The icon is centred on the two-line box: H - 48 + (48 - 24) / 2 = H - 36. Both state
        // icons share this frame, and the paragraph indent moves the box to 24 + 18 = 42 but
        // leaves the icons at 0.
        expectFrame(box, "icon_imageview_true", { 0, H - 36, 24, 24 });
        expectFrame(box, "icon_imageview_false", { 0, H - 36, 24, 24 });
        expectFrame(box, "checkbox", { 42, H - 48, W - 42, 48 });
        EXPECT_FALSE(box.find("titleText")); // the box carries its own title

        auto date
            = layout(dict({ { "control_type", "DatePicker" }, { "text", "T" }, { "head_text", "H" } }), W, H);
        // b is the default head width. The lower two pickers hang from the bottom of the text row,
        // so their top edges are both at y1 although their heights differ, and the second begins
        // where the first ends, at b + 179. At H = 100 their y is negative: frames are not clipped
        // to the height.
        const double b = 36, y1 = H - 48;
        expectFrame(date, "datePickers[0]", { b + 46, y1, 110, 24 });
        expectFrame(date, "datePickers[1]", { b + 196, y1, 95, 24 });
        expectFrame(date, "datePickers[2]", { b + 24, y1 - 155, 155, 155 });
        expectFrame(date, "datePickers[3]", { b + 179, y1 - 130, 130, 130 });
    }
}

TEST(ControlLayout, ChildrenOnOneRowAndBelow)
{
    const double W = 300, t = 200;
    // Three children, the second and third on the first one's row.
    auto row = vorn::layoutChildren(
        { { false, 0, false, 24, false }, { true, 0, false, 24, false }, { true, 2, false, 24, false } }, W,
        t, 48);
    // The count is asserted first because the next lines index into the result.
    ASSERT_EQ(row.size(), 3u);
    // All three share the top edge 200 - 48 = 152. Only x changes: thirds of W, plus 8 per indent
    // level, so the third starts at 200 + 16 = 216. The width stays W rather than a third of it.
    EXPECT_EQ(row[0], (LayoutRect { 0, t - 72 - 48, W, 72 }));
    EXPECT_EQ(row[1], (LayoutRect { W / 3, t - 72 - 48, W, 72 }));
    EXPECT_EQ(row[2], (LayoutRect { 2 * W / 3 + 16, t - 72 - 48, W, 72 }));

    // Stacked children: each lower by the previous one's height, sliders 24 more;
    // a paragraph indent stays for the later children.
    auto stack = vorn::layoutChildren(
        { { false, 0, false, 48, true }, { false, 0, true, 24, false }, { false, 1, false, 24, false } }, W,
        t, 0);
    // The top edges go from 200 to 128 to 104: the first child is a slider and takes 48 + 24, the
    // second takes 24. From the second child on, 18 comes off the height at the bottom, so 72
    // becomes 54 while the top edges stay as computed.
    EXPECT_EQ(stack[0], (LayoutRect { 0, t - 72, W, 72 }));
    EXPECT_EQ(stack[1], (LayoutRect { 0, t - 72 - 72 + 18, W, 54 }));
    EXPECT_EQ(stack[2], (LayoutRect { 8, t - 72 - 72 - 24 + 18, W, 54 }));
}
