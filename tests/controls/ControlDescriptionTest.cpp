/*
 * Feeds small property-list dictionaries to ControlDescription::read and checks the fields it
 * fills in, the problems it reports and the heights computed from them. The tests pin down the
 * lenient side of reading: odd but usable values are converted silently, while a value of the
 * wrong type counts as absent and adds one problem. numberPrecision is tested on its own, from the
 * bounds as text.
 */
#include "controls/core/ControlDescription.h"
#include "support/PlistDictionary.h"

#include <gtest/gtest.h>

using vorn::ControlDescription;
using vorn::PlistArray;
using vorn::PlistDict;
using vorn::PlistValue;

namespace {

using vorn::test::dict;

// The texts are all alike because only the number of choices matters to the heights tested here.
PlistArray choices(int n)
{
    PlistArray list;
    for (int i = 0; i < n; ++i)
        list.push_back(dict({ { "choice", "c" + std::to_string(i) }, { "text", "t" } }));
    return list;
}

} // namespace

TEST(ControlDescription, BooleansFromBooleansNumbersAndStrings)
{
    struct Case {
        PlistValue value;
        bool expected;
    };
    // Strings are read leniently: case does not matter for "yes", and "  +007" is true because
    // blanks, a sign and leading zeros may precede the non-zero digit. Unknown text such as "x" is
    // simply false and, like the empty string, reports no problem.
    const Case cases[] = { { true, true }, { false, false }, { 1, true }, { 0, false }, { 0.5, true },
        { "YES", true }, { "yes", true }, { "true", true }, { "1", true }, { "NO", false }, { "0", false },
        { "", false }, { "  +007", true }, { "x", false } };
    for (const Case& c : cases) {
        auto d = ControlDescription::read(dict({ { "isInvert", c.value } }));
        EXPECT_EQ(d.isInvert, c.expected);
        EXPECT_TRUE(d.problems.empty());
    }
}

TEST(ControlDescription, WrongTypesAreAbsentAndReported)
{
    // Six keys with six wrong types give exactly six problems, one per key. Each field then has
    // the value it would have without the key, such as 256 for max_digit.
    auto d = ControlDescription::read(
        dict({ { "mainKeyword", 5 }, { "control_type", true }, { "isHidden", PlistArray {} },
            { "choices", "A,B" }, { "conflict", "x" }, { "max_digit", PlistDict() } }));
    EXPECT_FALSE(d.mainKeyword);
    EXPECT_EQ(d.controlType, vorn::ControlType::None);
    EXPECT_FALSE(d.isHidden);
    EXPECT_FALSE(d.hasChoices);
    EXPECT_FALSE(d.conflict);
    EXPECT_EQ(d.maxDigit, 256);
    EXPECT_EQ(d.problems.size(), 6u);
}

TEST(ControlDescription, DefaultsOfOptionalKeys)
{
    // A max_digit of "0" has the right type but still yields the default of 256. The head width
    // defaults to 36 only when there is a head text; without one it is 0, even if a width is
    // given.
    auto d = ControlDescription::read(dict({ { "head_text", "Head" }, { "max_digit", "0" } }));
    EXPECT_EQ(d.headWidth, 36);
    EXPECT_EQ(d.maxDigit, 256);
    EXPECT_EQ(d.groupIcon, "group_icon");
    EXPECT_EQ(
        ControlDescription::read(dict({ { "head_text", "Head" }, { "head_text_width", "" } })).headWidth, 36);
    EXPECT_EQ(
        ControlDescription::read(dict({ { "head_text", "Head" }, { "head_text_width", "50" } })).headWidth,
        50);
    EXPECT_EQ(ControlDescription::read(dict({ { "head_text_width", "50" } })).headWidth, 0); // no head text
    EXPECT_EQ(ControlDescription::read(dict({ { "max_digit", 12 } })).maxDigit, 12);
}

TEST(ControlDescription, PaneTitleAndDisplayName)
{
    // The pane name selects the key "text_" plus that name. "Back" has no such key, so the title
    // falls back to "text".
    auto front = ControlDescription::read(dict({ { "text", "Plain" }, { "text_Front", "Front" } }), "Front");
    EXPECT_EQ(front.title, "Front");
    EXPECT_EQ(front.keywordText, "Front");
    auto other = ControlDescription::read(dict({ { "text", "Plain" }, { "text_Front", "Front" } }), "Back");
    EXPECT_EQ(other.title, "Plain");
    auto named = ControlDescription::read(dict({ { "text", "Plain" }, { "text_for_message", "Message" } }));
    EXPECT_EQ(named.keywordText, "Message");
    EXPECT_EQ(ControlDescription::read(dict({ { "text", "a\rb\rc" } })).lineCount, 3);
}

TEST(ControlDescription, MinAboveMaxIsSwappedAndReported)
{
    // The bounds are compared as numbers. Compared as text, "10" sorts before "2" and nothing
    // would be swapped.
    auto d = ControlDescription::read(
        dict({ { "control_type", "TextField_number" }, { "min", "10" }, { "max", "2" } }));
    EXPECT_EQ(*d.min, "2");
    EXPECT_EQ(*d.max, "10");
    ASSERT_EQ(d.problems.size(), 1u);
    EXPECT_NE(d.problems[0].find("\"min\""), std::string::npos);
}

TEST(ControlDescription, NumberPrecisionFromRange)
{
    struct Case {
        const char* min;
        const char* max;
        int decimals;
        double increment;
    };
    // The result is not just the longest fraction: 0.5 to 9.5 gives 1 decimal but 0 to 10.5 gives
    // 3, and the four digits of 1.2345 also give 3. In each row the increment is one unit of the
    // last decimal, so 2 decimals give 0.01.
    const Case cases[] = { { "0.5", "10.25", 2, 0.01 }, { "0", "10.5", 3, 0.001 }, { "0", "100", 0, 1 },
        { "0.5", "9.5", 1, 0.1 }, { "0.1", "1.2345", 3, 0.001 }, { "", "", 0, 1 } };
    for (const Case& c : cases) {
        auto p = vorn::numberPrecision(c.min, c.max);
        EXPECT_EQ(p.decimals, c.decimals) << c.min << " " << c.max;
        EXPECT_DOUBLE_EQ(p.increment, c.increment);
    }
}

TEST(ControlDescription, ControlHeights)
{
    struct Case {
        PlistDict description;
        double height;
    };
    // Rows are 24 high. A number field with a title and two blank lines takes 24 + 24 + 2 * 24 =
    // 96, and a date picker 24 + 155 = 179, or 203 with a title. A group title adds a row only
    // when the control is not the group's main one.
    const Case cases[] = {
        { dict({ { "control_type", "CheckBox" }, { "text", "a\rb" } }), 48 },
        { dict({ { "control_type", "CheckBox" }, { "text", "a" }, { "groupTitle", "G" },
              { "isGroupMain", false } }),
            48 },
        { dict({ { "control_type", "CheckBox" }, { "text", "a" }, { "groupTitle", "G" },
              { "isGroupMain", true } }),
            24 },
        { dict({ { "control_type", "TextField_text" }, { "text", "a" } }), 48 },
        { dict({ { "control_type", "SecureTextField_text" } }), 24 },
        { dict({ { "control_type", "TextField_number" }, { "text", "a" }, { "blank_line_count", "2" } }),
            96 },
        { dict({ { "control_type", "PopupButton" }, { "text", "a" } }), 48 },
        { dict({ { "control_type", "Slider" } }), 24 },
        { dict({ { "control_type", "RadioButton" }, { "text", "a" }, { "choices", choices(3) } }), 84 },
        { dict({ { "control_type", "HRadioButton" }, { "text", "a" }, { "choices", choices(3) } }), 0 },
        { dict({ { "control_type", "DatePicker" } }), 179 },
        { dict({ { "control_type", "DatePicker" }, { "text", "a" } }), 203 },
        { dict({ { "control_type", "Other" }, { "blank_line_count", 3 } }), 0 },
    };
    // The failure message dereferences "control_type", so each row of the table needs that key.
    for (const Case& c : cases)
        EXPECT_EQ(ControlDescription::read(c.description).controlHeight(), c.height)
            << c.description.find("control_type")->stringOr();
}
