/*
 * Checks the validators for page ranges and mail address lists against tables of inputs and
 * expected verdicts. A failing row prints its text in quotes, so blank inputs stay visible.
 */
#include "formatters/VornTextValidation.h"

#include <gtest/gtest.h>

#include <string>

using namespace vorn;

TEST(VornTextValidation, PageRanges)
{
    // An end too large for 32 bits still passes, as in the last range but one, while a lone page
    // above 2147483647 is refused.
    const std::pair<const char*, bool> cases[] = {
        { "1-3,5", true },
        { "3-1", false },
        { "0", false },
        { "0-3", false },
        { "-", false },
        { "1,-", false },
        { "2x", false },
        { "", true },
        { "   ", true },
        { "-4", true },
        { "3-", true },
        { " 1 - 3 , 7 ", true },
        { "1\n4-6", true },
        { "1,,3", true },
        { "1-2-3", false },
        { "+3", false },
        { "2147483647", true },
        { "2147483648", false },
        { "99999999999999999999999", false },
        { "1-99999999999999999999999", true },
        { "１", false },
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(VornTextValidation::isValidPageRange(text), valid) << '"' << text << '"';
    // With bounds 5 and 10, "1-3" ends too early and fails; "1-5" passes because it reaches 5,
    // although it starts below.
    EXPECT_FALSE(VornTextValidation::_isValidPageRange("1-3", 5, 10));
    EXPECT_TRUE(VornTextValidation::_isValidPageRange("1-5", 5, 10));
    EXPECT_FALSE(VornTextValidation::isValidPageRange("1\xff"));
}

TEST(VornTextValidation, MailAddressLists)
{
    // The literal after the ideographic space is split because "\x80" directly followed by "ann"
    // would take the a as another hex digit.
    const std::pair<std::string, bool> cases[] = {
        { "; , ;", false },
        { "", false },
        { "ann", true },
        { "ann@example.com ;  bob@example.com", true },
        { ",ann,", true },
        { "\xE3\x80\x80"
          "ann",
            true },
        { std::string(128, 'a'), true },
        { std::string(129, 'a'), false },
        { "ann\xff", false },
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(VornTextValidation::isValidMailAddressList(text), valid) << '"' << text << '"';
}
