/*
 * Checks number parsing and formatting against two tables. One pairs texts with the double and the
 * integer expected from them, the other pairs doubles with their fixed and shortest text.
 * expectTables runs both, under the current locale and again under a German one, so a decimal
 * comma in the locale must not change a result. Further tests cover the limits of narrower types
 * and the reading of booleans.
 */
#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>
#include <string>

namespace {

// The integer is listed apart from the double because it is cut towards zero and can hold more
// digits: -12.50 gives -12.5 and -12.
struct ReadCase {
    const char* text;
    double number;
    std::int64_t integer;
};

// Texts as descriptions, controls and print options hold them.
const ReadCase kReadCases[] = {
    { "", 0, 0 }, { "abc", 0, 0 }, { "12", 12, 12 }, { "  -12.50xyz", -12.5, -12 }, { "+7", 7, 7 },
    { "1e2", 100, 100 }, { "1E2", 100, 100 }, { "2.5e-1", 0.25, 0 }, { "-1.5e2px", -150, -150 },
    { "1e", 1, 1 }, { "1e+", 1, 1 }, { ".5", 0.5, 0 }, { "5.", 5, 5 }, { "-", 0, 0 }, { ".", 0, 0 },
    { "1,5", 1, 1 }, // a decimal comma is no decimal point
    { "0x10", 0, 0 }, { "inf", 0, 0 }, { "nan", 0, 0 },
    { "1e999", std::numeric_limits<double>::max(), std::numeric_limits<std::int64_t>::max() },
    { "-1e999", -std::numeric_limits<double>::max(), std::numeric_limits<std::int64_t>::min() },
    { "1e-999", 0, 0 }, { "0.0000e999", 0, 0 },
    { "99999999999999999999", 1e20, std::numeric_limits<std::int64_t>::max() },
    { "-99999999999999999999", -1e20, std::numeric_limits<std::int64_t>::min() },
    { "9007199254740993", 9007199254740992.0, 9007199254740993 }, // whole digits stay exact
};

// decimals applies to fixed alone; shortest is expected to do without it.
struct WriteCase {
    double value;
    int decimals;
    const char* fixed;
    const char* shortest;
};

// Fixed text loses its sign when rounding leaves zero: -0.001 with 2 decimals gives 0.00, while
// the shortest text keeps -0.001. The value 0.125 lies exactly halfway and goes to the even digit,
// 0.12. Infinity and NaN are written as zero.
const WriteCase kWriteCases[] = {
    { 0, 2, "0.00", "0" },
    { -0.0, 2, "0.00", "0" },
    { -0.001, 2, "0.00", "-0.001" },
    { -0.004, 0, "0", "-0.004" },
    { 2.5, 2, "2.50", "2.5" },
    { -2.5, 1, "-2.5", "-2.5" },
    { 0.125, 2, "0.12", "0.125" },
    { 100, 0, "100", "100" },
    { 1e20, 0, "100000000000000000000", "100000000000000000000" },
    { 1.5e15, 1, "1500000000000000.0", "1500000000000000" },
    { 1e-7, 3, "0.000", "0.0000001" },
    { std::numeric_limits<double>::infinity(), 2, "0.00", "0" },
    { std::numeric_limits<double>::quiet_NaN(), 0, "0", "0" },
};

void expectTables()
{
    for (const auto& c : kReadCases) {
        EXPECT_EQ(vorn::textDoubleValue(c.text), c.number) << '"' << c.text << '"';
        EXPECT_EQ(vorn::textIntegerValue(c.text), c.integer) << '"' << c.text << '"';
    }
    for (const auto& c : kWriteCases) {
        EXPECT_EQ(vorn::formatFixed(c.value, c.decimals), c.fixed) << c.value;
        EXPECT_EQ(vorn::formatShortest(c.value), c.shortest) << c.value;
        // What is written reads back as the same number.
        if (c.value == c.value && c.value != std::numeric_limits<double>::infinity()) {
            // Infinity and NaN are kept out because both are written as 0 and could not read back.
            // The self-comparison in the condition is false for NaN.
            EXPECT_EQ(vorn::textDoubleValue(vorn::formatShortest(c.value)), c.value == 0 ? 0 : c.value);
        }
    }
}

} // namespace

TEST(NumberText, ReadsAndWritesTheTable)
{
    expectTables();
}

TEST(NumberText, ReadsAndWritesTheSameUnderALocaleWithADecimalComma)
{
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied into a string because a later setlocale call may overwrite the buffer behind the
    // returned pointer.
    const std::string saved = previous ? previous : "C";
    // A failed call leaves the locale as it was, so the skip has nothing to restore.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no German locale installed (scripts/install-deps.sh makes it)";
    expectTables();
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(NumberText, HoldsSmallerTypesAtTheirLimits)
{
    // The int32 maximum is 2147483647, so 3000000000 is held there instead of wrapping to a
    // negative number.
    EXPECT_EQ(vorn::textIntValue("3000000000"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(vorn::textIntValue("-3e9"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(vorn::textIntValue("1e2"), 100);
    EXPECT_EQ(vorn::textFloatValue("1e300"), std::numeric_limits<float>::max());
    EXPECT_EQ(vorn::textFloatValue("-2.5"), -2.5f);
}

TEST(NumberText, ReadsBooleansAsThePlatformDoes)
{
    // Leading spaces, a sign and zeros do not decide the answer: -007 is true through its 7, while
    // 000 and a lone + are false.
    const std::pair<const char*, bool> cases[] = {
        { "Yes", true },
        { "true", true },
        { " T", true },
        { "-007", true },
        { "1e2", true },
        { "No", false },
        { "False", false },
        { "0", false },
        { "000", false },
        { "", false },
        { "+", false },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(vorn::textBoolValue(text), expected) << text;
}
