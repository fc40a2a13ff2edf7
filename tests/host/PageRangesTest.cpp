/*
 * Runs normalizePageRanges over two tables, one of lists it must accept with the spelling expected
 * back, the other of lists it must refuse with part of the reason.
 */
#include "host/PageRanges.h"

#include <gtest/gtest.h>

using vorn::normalizePageRanges;

// What cupsd takes (ascending, no overlaps, pages from 1) in its own
// spelling, and a reason for the rest.
TEST(PageRanges, AcceptsWhatCupsTakesAndRefusesTheRest)
{
    // Spaces are dropped and a range of one page shrinks to that page. Neighbouring ranges such as
    // 1-2,3-4 are not merged, and an open range may come last.
    const std::vector<std::pair<std::string, std::string>> accepted = {
        { "1-3,5", "1-3,5" },
        { " 2 , 4 - 6 ", "2,4-6" },
        { "7", "7" },
        { "3-3", "3" },
        { "1-2,3-4", "1-2,3-4" },
        { "5-", "5-" },
        { "1,9-", "1,9-" },
    };
    for (const auto& [text, normalized] : accepted) {
        std::string error;
        EXPECT_EQ(normalizePageRanges(text, &error), normalized) << text << ": " << error;
    }
    // A shared end page counts as an overlap, so 1-3,3 is refused. 99999999999 has only digits but
    // does not fit in 32 bits.
    const std::vector<std::pair<std::string, std::string>> refused = {
        { "", "no pages given" },
        { "  ", "no pages given" },
        { "0", "\"0\" is not a page number" },
        { "3-1", "ends before it starts" },
        { "1-3,2", "overlaps or comes before" },
        { "5,4", "overlaps or comes before" },
        { "1-3,3", "overlaps or comes before" },
        { "1,,2", "empty item" },
        { "1,", "empty item" },
        { "a", "is not a page number" },
        { "1-2-3", "is not a page number" },
        { "-4", "is not a page number" },
        { "99999999999", "is not a page number" },
        { "5-,7", "nothing can follow it" },
    };
    for (const auto& [text, reason] : refused) {
        std::string error;
        EXPECT_FALSE(normalizePageRanges(text, &error)) << text;
        EXPECT_NE(error.find(reason), std::string::npos) << text << ": " << error;
    }
}
