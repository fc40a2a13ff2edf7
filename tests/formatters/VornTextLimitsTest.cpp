/*
 * Checks text limits that count either bytes in the default C-string encoding or length, then the
 * filling of message templates. The limits are tested at three points: the maximum while typing,
 * the characters allowed, and the minimum once editing ends. Byte counts depend on the shared
 * default encoding, so tests that rely on it fix it through a scoped object.
 */
#include "formatters/VornTextLimits.h"

#include "platform/VornTextEncoding.h"
#include "formatters/VornFormatString.h"

#include <gtest/gtest.h>

using namespace vorn;

namespace {

// Fixes the default C-string encoding for one test.
class ScopedCStringEncoding {
public:
    explicit ScopedCStringEncoding(const char* name) { VornTextEncoding::setDefaultCStringEncoding(name); }
    ~ScopedCStringEncoding() { VornTextEncoding::setDefaultCStringEncoding({}); }
};

} // namespace

TEST(VornTextLimits, MeasuresByFamily)
{
    struct Case {
        const char* encoding;
        const char* text;
        std::size_t bytes;
        std::size_t length;
    };
    // In EUC-JP the two kanji take two bytes each and the letter one, giving 5. The emoji has
    // length 2 because length counts UTF-16 units, not characters.
    const Case cases[] = {
        { "UTF-8", "abc", 3, 3 },
        { "UTF-8", "日本", 6, 2 },
        { "Shift_JIS", "日本", 4, 2 },
        { "EUC-JP", "日本a", 5, 3 },
        { "windows-1252", "é日", 2, 2 }, // a character the encoding lacks counts as one byte
        { "UTF-8", "😀", 4, 2 },
    };
    for (const auto& c : cases) {
        // Lives for one pass of the loop, so each case starts from a reset encoding.
        ScopedCStringEncoding encoding(c.encoding);
        EXPECT_EQ(VornTextLimits(VornTextLimits::Measure::Bytes, 0, 10).measure(c.text), c.bytes)
            << c.text << " " << c.encoding;
        EXPECT_EQ(VornTextLimits(VornTextLimits::Measure::Length, 0, 10).measure(c.text), c.length) << c.text;
    }
}

TEST(VornTextLimits, RefusesOneByteOverTheMaximum)
{
    ScopedCStringEncoding encoding("Shift_JIS");
    // The two kanji fill the maximum exactly at 4 bytes, and one more letter makes 5.
    VornTextLimits bytes(VornTextLimits::Measure::Bytes, 0, 4);
    EXPECT_TRUE(bytes.acceptsWhileTyping("日本"));
    EXPECT_FALSE(bytes.acceptsWhileTyping("日本a"));
    VornTextLimits length(VornTextLimits::Measure::Length, 0, 2);
    EXPECT_TRUE(length.acceptsWhileTyping("日本"));
    EXPECT_FALSE(length.acceptsWhileTyping("日本a"));
}

TEST(VornTextLimits, ControlCharactersAndCharacterSets)
{
    VornTextLimits plain(VornTextLimits::Measure::Length, 0, 100);
    // The last literal is split because the following b would otherwise be read as part of the hex
    // escape.
    for (const char* text : { "a\tb", "a\nb", "\x7f",
             "a\xE2\x80\x8B"
             "b" /* zero width space, Cf */ })
        EXPECT_TRUE(plain.containNotAllowedCharactor(text)) << text;
    EXPECT_FALSE(plain.containNotAllowedCharactor("Job 1 日本"));
    plain.setControlCharactersEnabled(true);
    EXPECT_FALSE(plain.containNotAllowedCharactor("a\tb"));

    auto digits = VornCharacterSet::withRange(U'0', U'9');
    digits.addCharactersInString("-,");
    VornTextLimits limited(VornTextLimits::Measure::Bytes, 0, 100, digits);
    EXPECT_FALSE(limited.containNotAllowedCharactor("1-3,5"));
    EXPECT_TRUE(limited.containNotAllowedCharactor("1 3"));
    // Enabling control characters does not widen an explicit set: the tab is still refused because
    // the set lacks it.
    limited.setControlCharactersEnabled(true);
    EXPECT_TRUE(limited.containNotAllowedCharactor("1\t3"));
}

TEST(VornTextLimits, MinimumWhenEditingEnds)
{
    VornTextLimits limits(VornTextLimits::Measure::Length, 3, 10);
    // Empty text passes even with a minimum of 3, so a field may be left blank.
    EXPECT_TRUE(limits.acceptsWhenEditingEnds(""));
    EXPECT_FALSE(limits.acceptsWhenEditingEnds("ab"));
    EXPECT_TRUE(limits.acceptsWhenEditingEnds("abc"));
    EXPECT_TRUE(VornTextLimits(VornTextLimits::Measure::Length, 0, 10).acceptsWhenEditingEnds("a"));
}

TEST(VornFormatString, FillsSequentialAndPositionalArguments)
{
    EXPECT_EQ(formatMessage(
                  "Please specify at least %d characters for %@.", { std::int64_t(3), std::string("Name") }),
        "Please specify at least 3 characters for Name.");
    // Numbered placeholders let a translation reorder the arguments: the name, second in the list,
    // is printed first.
    EXPECT_EQ(
        formatMessage("%2$@には%1$d文字以上", { std::int64_t(3), std::string("名前") }), "名前には3文字以上");
    EXPECT_EQ(formatMessage("Max %ld chars (100%%)", { std::int64_t(27) }), "Max 27 chars (100%)");
    EXPECT_EQ(formatMessage("%@ and %@", { std::string("a") }), "a and %@");
    // Positions count from 1, so 0 and 9 match no argument and stay as written, as does the lone
    // percent sign at the end.
    EXPECT_EQ(formatMessage("%0$@ %9$d %", { std::string("a") }), "%0$@ %9$d %");
}
