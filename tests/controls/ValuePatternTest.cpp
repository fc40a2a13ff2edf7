/*
 * Runs a table of pattern and value pairs through two static ValuePattern functions and checks
 * that the match kind and the threshold text agree for each pair.
 */
#include "controls/core/ValuePattern.h"

#include <gtest/gtest.h>

using vorn::MatchKind;
using vorn::ValuePattern;

TEST(ValuePattern, MatchKindsAndThresholds)
{
    struct Case {
        const char* pattern;
        const char* value;
        MatchKind kind;
        // The text after the colon as written: "1e2" comes back as "1e2", not "100". Empty for
        // Exact and None.
        const char* threshold;
    };
    // Both comparisons are strict, so 10 matches neither "__LESS__:10" nor "__GREATER__:10". The
    // text match is case-sensitive.
    const Case cases[] = {
        { "__LESS__:10", "9.5", MatchKind::Less, "10" },
        { "__LESS__:10", "9.99", MatchKind::Less, "10" },
        { "__LESS__:10", "10", MatchKind::None, "" },
        { "__GREATER__:10", "10.01", MatchKind::Greater, "10" },
        { "__GREATER__:10", "10", MatchKind::None, "" },
        { "__GREATER__:1e2", "50", MatchKind::None, "" }, // the threshold is 100, not 1
        { "__GREATER__:1e2", "100.5", MatchKind::Greater, "1e2" },
        { "__LESS__:10", "abc", MatchKind::Less, "10" }, // no number reads as 0
        { "__LESS__:10", "__ALL__", MatchKind::None, "" },
        { "__GREATER__:-1", "__ALL__", MatchKind::None, "" },
        { "__ALL__", "__ALL__", MatchKind::Exact, "" },
        { "Saddle", "Saddle", MatchKind::Exact, "" },
        { "Saddle", "saddle", MatchKind::None, "" },
        { "", "", MatchKind::Exact, "" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ValuePattern::conflictedType(c.pattern, c.value), c.kind) << c.pattern << " " << c.value;
        EXPECT_EQ(ValuePattern::conflictedValue(c.pattern, c.value), c.threshold)
            << c.pattern << " " << c.value;
    }
}
