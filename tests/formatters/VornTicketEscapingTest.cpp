/*
 * Checks that escaping a ticket value and reading it back are inverses, and how text with broken
 * escapes is read. Well-formed rows must also report no broken escape and survive another round
 * trip unchanged.
 */
#include "formatters/VornTicketEscaping.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace vorn;

TEST(VornTicketEscaping, StoredFormAndItsInverse)
{
    struct Case {
        const char* plain;
        const char* stored;
    };
    const Case cases[] = {
        { "A,B", "A%x2CB" },
        { "it's", "it%x27s" },
        { "50%", "50%x25" },
        // An escape already in the text is encoded once more and comes back as text.
        { "%x27", "%x25x27" },
        { "%x25", "%x25x25" },
        { "%,',", "%x25%x2C%x27%x2C" },
        { "Job 'A', 100% done", "Job %x27A%x27%x2C 100%x25 done" },
        { "日本語,ジョブ", "日本語%x2Cジョブ" },
        { "", "" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(escapeTicketValue(c.plain), c.stored) << c.plain;
        EXPECT_EQ(unEscapeTicketValue(c.stored), c.plain) << c.stored;
        EXPECT_EQ(findBrokenTicketEscape(c.stored), std::nullopt) << c.stored;
        // Storing what was read back does not encode twice.
        EXPECT_EQ(escapeTicketValue(unEscapeTicketValue(c.stored)), c.stored) << c.stored;
    }
}

TEST(VornTicketEscaping, BrokenEscapesDecodeAsTheyStand)
{
    struct Case {
        const char* stored;
        const char* read;
        // Offset in the stored text, not in the decoded one, of the first percent sign that starts
        // no complete escape. In "%x2C%" the good escape fills 0 to 3, so the answer is 4.
        std::size_t brokenAt;
    };
    // A broken escape does not stop decoding: in "%%x25" the first percent sign stays and the
    // escape after it becomes another.
    const Case cases[] = {
        { "50%", "50%", 2 },
        { "%x2", "%x2", 0 },
        { "%x2c", "%x2c", 0 }, // the escapes are upper case
        { "a%zzb%x2Cc", "a%zzb,c", 1 },
        { "%x2C%", ",%", 4 },
        { "%%x25", "%%", 0 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unEscapeTicketValue(c.stored), c.read) << c.stored;
        EXPECT_EQ(findBrokenTicketEscape(c.stored), c.brokenAt) << c.stored;
    }
}
