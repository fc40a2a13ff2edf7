/*
 * Turns a property list of mixed rows into tab-separated text under a German locale, and checks
 * the escapes, the number format and the input that is refused.
 */
#include "ppd/DeviceListText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

using vorn::PlistArray;
using vorn::PlistValue;

TEST(DeviceListText, OneRowPerLineWhateverTheLocale)
{
    // vorn-print runs under Qt, which takes the locale from the environment.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string it returned.
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no German locale installed (scripts/install-deps.sh makes it)";
    const PlistValue list(PlistArray {
        PlistArray { "9", "Type" },
        PlistArray { "tab\there", "line\nbreak\r", "back\\slash" },
        PlistArray { true, std::int64_t(-3), 1.5, PlistValue(PlistArray { "nested" }) },
        PlistArray {},
        "lone",
    });
    // German writes 1,5, yet the text must hold 1.5. A nested array leaves an empty cell, an empty
    // row an empty line, and a bare string becomes a row of one cell.
    const auto text = vorn::deviceListTabSeparated(list);
    // Restored before the assertion, which would return and leave the German locale to later
    // tests.
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_TRUE(text);
    EXPECT_EQ(*text,
        "9\tType\n"
        "tab\\there\tline\\nbreak\\r\tback\\\\slash\n"
        "true\t-3\t1.5\t\n"
        "\n"
        "lone\n");
    // A value that is no array gives none, while an array without rows gives empty text.
    EXPECT_FALSE(vorn::deviceListTabSeparated(PlistValue("no rows")));
    EXPECT_EQ(vorn::deviceListTabSeparated(PlistValue(PlistArray {})), "");
}
