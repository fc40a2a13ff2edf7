/*
 * Checks how date expressions turn into whole seconds as text, against a fixed "now" so that
 * results do not depend on the clock.
 */
#include "controls/core/DateExpression.h"

#include <gtest/gtest.h>

using vorn::DateExpression;

TEST(DateExpression, NowShiftsAndNumbers)
{
    const double now = 1700000000;
    struct Case {
        const char* expression;
        const char* seconds;
    };
    // Fractions round down, not towards zero: 86400.9 gives 86400 but -1.5 gives -2. Text after a
    // readable start is ignored, and text with no number at all gives 0.
    const Case cases[] = {
        { "now", "1700000000" },
        { "now-86400", "1699913600" },
        { "now+3600", "1700003600" },
        { "0", "0" },
        { "86400.9", "86400" },
        { "-1.5", "-2" },
        { "garbage", "0" },
        { "", "0" },
        { "now junk", "1700000000" },
        { "1e2", "100" },
        // Beyond what a date picker shows, held at its first and last second.
        { "1e300", "253402300799" },
        { "-1e300", "-59011459200" },
        { "now+1e19", "253402300799" },
        { "253402300800", "253402300799" },
        { "-59011459201", "-59011459200" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateExpression::toStringValue(c.expression, now), c.seconds) << c.expression;
}
