/*
 * Checks which texts a field accepts, both while typing and as a finished entry, depending on a
 * unit code, a range and a maximum length. Two helpers build the rules: one for numbers, where the
 * length follows from the maximum, and one for text, where it is given directly. The tests then
 * cover number and text keystrokes, the page and text rules, clamping, and the mapping from type
 * names to codes. Plain and secure fields are asked separately because their answers differ.
 */
#include "controls/core/TextFieldRules.h"

#include <gtest/gtest.h>

#include <limits>

using vorn::TextFieldRules;

namespace {

TextFieldRules numberRules(int unit, double min, double max)
{
    // The unit has to be set before setMax(), which works out the permitted length from the
    // maximum written in that unit's format.
    TextFieldRules rules;
    rules.m_isNum = true;
    rules.m_unit = unit;
    rules.m_minValue = min;
    rules.setMax(max);
    return rules;
}

TextFieldRules textRules(int unit, int digits)
{
    TextFieldRules rules;
    rules.m_unit = unit;
    // Sets the length directly, without setMax(), since a text has no maximum value to derive it
    // from.
    rules.m_maxDigit = digits;
    return rules;
}

} // namespace

TEST(TextFieldRules, NumberKeystrokesFollowUnitRangeAndLength)
{
    struct Case {
        int unit;
        double min, max;
        const char* candidate;
        bool plain;
        bool secure;
    };
    // With unit 3 the maximum 99.9 allows four characters. "100" has three, so the secure field
    // takes it, while the plain field also compares the value and refuses. With unit 0 the maximum
    // 100 allows three characters, so "1000" is too long for both.
    const Case cases[] = {
        { 3, 0, 99.9, "12.3", true, true },
        { 3, 0, 99.9, "12.34", false, false }, // one decimal only
        { 3, 0, 99.9, "-1", false, false }, // no sign with a minimum of 0
        { 3, 0, 99.9, "100", false, true }, // above the maximum: only the plain field checks it
        { 3, 0, 99.9, "99.9", true, true },
        { 3, 0, 99.9, "", true, true },
        { 0, -10, 100, "-10", true, true }, // the sign counts one extra character
        { 0, -10, 100, "-", true, true },
        { 0, -10, 100, "1.5", false, false }, // whole numbers
        { 0, -10, 100, "1000", false, false }, // longer than "100"
        { 4, 0, 100, "99.99", true, true },
        { 4, 0, 100, "9.999", false, false },
        { 5, 0, 10, "1.234", true, true },
        { 7, 0, 10, "1.5", false, false }, // any other code behaves like 0
        { 1, 0, 10, "1a", false, false },
    };
    for (const Case& c : cases) {
        TextFieldRules rules = numberRules(c.unit, c.min, c.max);
        EXPECT_EQ(rules.acceptsPlain(c.candidate), c.plain) << c.unit << " " << c.candidate;
        EXPECT_EQ(rules.acceptsSecure(c.candidate), c.secure) << c.unit << " " << c.candidate;
    }
}

TEST(TextFieldRules, MaximumSetsLengthFromMessageFormat)
{
    TextFieldRules rules;
    rules.m_unit = 3;
    // Written with one decimal, 999.9 is "999.9", which makes five characters.
    rules.setMax(999.9);
    EXPECT_EQ(rules.m_maxDigit, 5);
    // A new unit changes the length only through another call to setMax(), so the two steps come
    // in this order.
    rules.m_unit = 4;
    rules.setMax(100);
    EXPECT_EQ(rules.m_maxDigit, 6); // "100.00"
    EXPECT_STREQ(rules.unitFormat(), "%.02f");
    EXPECT_STREQ(rules.unitCFormat(), "%.2f");
}

TEST(TextFieldRules, PageRule)
{
    TextFieldRules rules = textRules(TextFieldRules::UnitPageNumbers, 8);
    struct Case {
        const char* text;
        bool accepted;
    };
    // Text still being typed must pass: "1-3," may go on with another page, while the doubled
    // separators in "1--" and "1,," are refused. Eight characters are the limit here, so the ninth
    // digit fails.
    const Case cases[]
        = { { "1-3,5", true }, { "0-3", false }, { "1--", false }, { "1,,", false }, { "-3", true },
              { "12345678", true }, { "123456789", false }, { "1a", false }, { "", true }, { "1-3,", true } };
    for (const Case& c : cases)
        EXPECT_EQ(rules.isTextFormatForPageNum(c.text), c.accepted) << c.text;
    // Other codes accept everything in the page rule.
    EXPECT_TRUE(textRules(TextFieldRules::UnitFreeText, 8).isTextFormatForPageNum("0--,,x"));
}

TEST(TextFieldRules, TextRule)
{
    EXPECT_TRUE(textRules(7, 64).isTextFormat("op.erator@press.example"));
    EXPECT_FALSE(textRules(7, 64).isTextFormat("operator"));
    EXPECT_FALSE(textRules(7, 10).isTextFormat("op.erator@press.example")); // too long
    EXPECT_TRUE(textRules(8, 64).isTextFormat("abc-1.2_%+"));
    EXPECT_FALSE(textRules(8, 64).isTextFormat("a b"));
    EXPECT_TRUE(textRules(9, 64).isTextFormat(",-0123456789"));
    EXPECT_FALSE(textRules(9, 64).isTextFormat("1-3"));
    EXPECT_TRUE(textRules(10, 64).isTextFormat(""));
}

TEST(TextFieldRules, TextKeystrokes)
{
    // Plain field: any text within the maximum length (code 10).
    EXPECT_TRUE(textRules(10, 5).acceptsPlain("a b!é"));
    EXPECT_FALSE(textRules(10, 5).acceptsPlain("abcdef"));
    // In UTF-8 these four characters take twelve bytes, so counting bytes against the limit of 5
    // would refuse them.
    EXPECT_TRUE(textRules(10, 5).acceptsPlain("ああああ")); // characters, not bytes
    EXPECT_FALSE(textRules(9, 8).acceptsPlain("0"));
    // Secure field: length for all, page rule for 9, printable ASCII for 8.
    EXPECT_TRUE(textRules(10, 8).acceptsSecure("pä ss!"));
    EXPECT_FALSE(textRules(10, 4).acceptsSecure("12345"));
    // The space passes here, although isTextFormat() refuses "a b" for the same code 8: the
    // keystroke check is wider than the text rule.
    EXPECT_TRUE(textRules(8, 8).acceptsSecure("p@ss w!"));
    EXPECT_FALSE(textRules(8, 8).acceptsSecure("pässe"));
    EXPECT_FALSE(textRules(9, 8).acceptsSecure("1,,"));
}

TEST(TextFieldRules, ClampingAndInterfaceDefaults)
{
    TextFieldRules rules = numberRules(4, 0, 100);
    EXPECT_EQ(rules.doubleValueInRange(150), 100);
    EXPECT_EQ(rules.doubleValueInRange(-3), 0);
    EXPECT_EQ(rules.formatDisplay(rules.doubleValueInRange(150)), "100.00");
    TextFieldRules fromFile = TextFieldRules::interfaceDefaults();
    EXPECT_TRUE(fromFile.m_isNum);
    EXPECT_EQ(fromFile.m_unit, 2);
    EXPECT_EQ(fromFile.m_maxDigit, 4);
    // lowest() is the most negative double; min() would be the smallest positive normal value.
    EXPECT_EQ(fromFile.m_minValue, std::numeric_limits<double>::lowest());
    EXPECT_EQ(fromFile.m_maxValue, std::numeric_limits<double>::max());
}

TEST(TextFieldRules, UnitCodes)
{
    EXPECT_EQ(TextFieldRules::unitForTextType("EMAIL"), 7);
    EXPECT_EQ(TextFieldRules::unitForTextType("ASCII"), 8);
    EXPECT_EQ(TextFieldRules::unitForTextType("NUMOFPAGE"), 9);
    // Names are matched with their case, and whatever is not recognised, the empty name included,
    // gets code 10.
    EXPECT_EQ(TextFieldRules::unitForTextType("email"), 10);
    EXPECT_EQ(TextFieldRules::unitForTextType(""), 10);
}
