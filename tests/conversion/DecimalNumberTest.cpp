/*
 * Checks decimal numbers mainly through text: values are read from strings, calculated with and
 * compared as written, so binary rounding cannot hide in the expected results. Input that holds no
 * number and division by zero give an empty optional, which the tests check before they use a
 * value or rule out by their choice of input.
 */
#include "ppd/conversion/DecimalNumber.h"

#include <gtest/gtest.h>

using vorn::DecimalNumber;

namespace {

// For literals known to hold a number; the optional is dereferenced unchecked, so failing input
// has to go through fromString itself.
DecimalNumber dec(const char* text)
{
    return *DecimalNumber::fromString(text);
}

} // namespace

TEST(DecimalNumber, ReadsTheLeadingNumberOfAText)
{
    struct Case {
        const char* text;
        const char* expected; // nullptr: no number
    } cases[] = {
        { "12.5", "12.5" },
        { "  -0.25", "-0.25" },
        { "+7", "7" },
        { "1.25e2", "125" },
        { "3E-2", "0.03" },
        { "12abc", "12" },
        { ".5", "0.5" },
        { "5.", "5" },
        { "1e", "1" },
        { "abc", nullptr },
        { "", nullptr },
        { "-", nullptr },
        { "1e999999999", nullptr },
    };
    // Reading stops where the number ends: "12abc" gives 12, and "1e" gives 1 because an exponent
    // without digits is not taken. An exponent far out of range refuses the whole text.
    for (const auto& c : cases) {
        auto value = DecimalNumber::fromString(c.text);
        if (!c.expected) {
            EXPECT_FALSE(value) << c.text;
            continue;
        }
        ASSERT_TRUE(value) << c.text;
        EXPECT_EQ(value->toString(), c.expected) << c.text;
    }
}

TEST(DecimalNumber, RoundsHalvesAwayFromZero)
{
    struct Case {
        const char* text;
        int digits;
        const char* expected;
    } cases[] = {
        { "2.345", 2, "2.35" },
        { "-2.345", 2, "-2.35" },
        { "2.344999", 2, "2.34" },
        { "0.5", 0, "1" },
        { "-0.5", 0, "-1" },
        { "1.5", 0, "2" },
        { "2.5", 0, "3" },
        { "-0.004", 2, "0.00" },
        { "7", 2, "7.00" },
        { "99.95", 1, "100.0" },
    };
    // The digits are a fixed count, so 7 to 2 becomes "7.00". A carry may lengthen the number, as
    // 99.95 to 1 becomes "100.0", and a result of zero loses its minus sign.
    for (const auto& c : cases)
        EXPECT_EQ(dec(c.text).toString(c.digits), c.expected) << c.text << " to " << c.digits;
}

TEST(DecimalNumber, MultipliesAndDividesExactly)
{
    // 0.1 * 3 is exactly 0.3, unlike in binary floating point.
    EXPECT_EQ((dec("0.1") * dec("3")).toString(), "0.3");
    EXPECT_EQ((dec("12.5") * dec("10")).toString(), "125");
    // The double 0.1 is taken as the decimal 0.1, not as the long binary fraction it is stored as;
    // otherwise the product would not be exactly 0.3.
    EXPECT_EQ((*DecimalNumber::fromDouble(0.1) * dec("3")).toString(), "0.3");
    EXPECT_EQ(dec("125").dividedBy(dec("10"))->toString(), "12.5");
    EXPECT_EQ(dec("-2.5").dividedBy(dec("0.1"))->toString(), "-25");
    // Kept to 38 significant digits, the last one rounded.
    EXPECT_EQ(dec("2").dividedBy(dec("3"))->toString(), "0.66666666666666666666666666666666666667");
    EXPECT_FALSE(dec("1").dividedBy(dec("0")));
    EXPECT_EQ(dec("0").dividedBy(dec("7"))->toString(), "0");
}

TEST(DecimalNumber, WritesNumberPatternsLikeThePlatformFormatter)
{
    struct Case {
        const char* value;
        const char* pattern;
        const char* expected;
    } cases[] = {
        { "12.5", "0.0", "12.5" },
        { "12", "0.0", "12.0" },
        { "1234.5", "#,##0.00", "1,234.50" },
        { "-0.001", "0.00", "0.00" }, // a zero is written without a sign
        { "-0.4", "0", "0" },
        { "0.25", "0", "0" }, // halves go to the even neighbour, as the platform formatter does
        { "0.35", "0.0", "0.4" },
        { "-3.14159", "0.000", "-3.142" },
        { "100", "0", "100" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(dec(c.value).format(c.pattern).value_or("<none>"), c.expected)
            << c.value << " " << c.pattern;
}

TEST(DecimalNumber, TruncatesAndConvertsToIntegers)
{
    // The fraction is cut off towards zero, where rounding down would give -3.
    EXPECT_EQ(dec("-2.9").truncated().toString(), "-2");
    EXPECT_EQ(dec("0.4").truncated().toString(), "0");
    // A value with a fraction is refused rather than cut to 1, while 150e-1 is the whole number
    // 15.
    EXPECT_EQ(dec("1.50").toInt64(), std::nullopt);
    EXPECT_EQ(dec("150e-1").toInt64(), 15);
    // Equality goes by value; trailing zeros do not count.
    EXPECT_EQ(dec("1.50"), dec("1.5"));
}
