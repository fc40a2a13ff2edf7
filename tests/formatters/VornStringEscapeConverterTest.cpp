/*
 * Checks a converter that applies replacement rules to text, forwards in escape and backwards in
 * unEscape. The rules come from attachEscapeRule, whose flag decides what an escaped backslash
 * turns back into, or singly from replace.
 */
#include "formatters/VornStringEscapeConverter.h"

#include <gtest/gtest.h>

using namespace vorn;

namespace {

VornStringEscapeConverter standard(bool japanese)
{
    auto converter = VornStringEscapeConverter::emptyConverter();
    attachEscapeRule(converter, japanese);
    return converter;
}

} // namespace

TEST(VornStringEscapeConverter, StandardRules)
{
    struct Case {
        const char* plain;
        const char* escaped;
        const char* backWithJapanese;
        const char* backOtherwise;
    };
    // Escaping loses information: yen sign and backslash both become two backslashes, and the flag
    // picks which one comes back. Likewise U+2028 returns as a plain newline.
    const Case cases[] = {
        { "a\"b", "a\\\"b", "a\"b", "a\"b" },
        { "\xC2\xA5", "\\\\", "\xC2\xA5", "\\" },
        { "\\", "\\\\", "\xC2\xA5", "\\" },
        { "C:\\dir", "C:\\\\dir",
            "C:\xC2\xA5"
            "dir",
            "C:\\dir" },
        { "one\ntwo", "one\\ntwo", "one\ntwo", "one\ntwo" },
        { "one\xE2\x80\xA8two", "one\\ntwo", "one\ntwo", "one\ntwo" },
        { "日本語 \"引用\"", "日本語 \\\"引用\\\"", "日本語 \"引用\"", "日本語 \"引用\"" },
        { "", "", "", "" },
    };
    for (bool japanese : { true, false }) {
        const auto converter = standard(japanese);
        for (const auto& c : cases) {
            EXPECT_EQ(converter.escape(c.plain), c.escaped) << c.plain << " japanese=" << japanese;
            EXPECT_EQ(converter.unEscape(c.escaped), japanese ? c.backWithJapanese : c.backOtherwise)
                << c.escaped << " japanese=" << japanese;
        }
    }
}

TEST(VornStringEscapeConverter, FirstMatchingRuleWinsAndLoneBackslashStays)
{
    auto converter = standard(false);
    EXPECT_EQ(converter.unEscape("a\\xb\\"), "a\\xb\\");
    // The first two backslashes are consumed as a pair, so the n left over is not read as part of
    // a newline escape.
    EXPECT_EQ(converter.unEscape("\\\\n"), "\\n");
}

TEST(VornStringEscapeConverter, EmptyConverterCopiesAndEmptyRulesAreIgnored)
{
    auto converter = VornStringEscapeConverter::emptyConverter();
    EXPECT_EQ(converter.escape("a\"b"), "a\"b");
    converter.replace("", "x");
    // Escaping deletes "ab"; backwards the search text would be empty, so the rule does nothing.
    converter.replace("ab", "");
    EXPECT_EQ(converter.escape("cab"), "c");
    EXPECT_EQ(converter.unEscape("cab"), "cab");
}
