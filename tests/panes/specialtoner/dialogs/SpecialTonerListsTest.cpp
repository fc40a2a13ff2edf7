/*
 * Checks the list functions behind the special-toner dialogs without opening a window. Rows are
 * made by hand or read from the sample press's lists, passed through the parsing, filtering and
 * colour functions, and compared with exact results. Tables of cases cover the text formats, where
 * a refused input gives nullopt rather than an empty value. Where entries are dropped or
 * unreadable, a LogCatcher created before the call shows that a log line was written.
 */
#include "DialogTestSupport.h"

#include "panes/specialtoner/dialogs/SpecialTonerLists.h"
#include "support/LogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lists = vorn::SpecialTonerLists;
using vorn::CmykColor;
using vorn::ListRow;
using vorn::ListRows;
using vorn::PlistArray;
using vorn::PlistValue;
using vorn::test::listOf;
using vorn::test::LogCatcher;
using vorn::test::sampleList;

namespace {

// Makes a full ten-field row: category at index 1, name at 2, three fixed measurements at 3 to 5
// and the ink percentages at 6 to 9. Tests for short rows have to write their fields out instead.
ListRow spotRow(const std::string& category, const std::string& name, const std::string& cyan = "0",
    const std::string& magenta = "0", const std::string& yellow = "0", const std::string& black = "0")
{
    return { "1", category, name, "50.0", "1.5", "-2.5", cyan, magenta, yellow, black };
}

std::vector<std::string> names(const ListRows& rows)
{
    std::vector<std::string> result;
    for (const ListRow& row : rows)
        result.push_back(lists::field(row, lists::Name));
    return result;
}

} // namespace

TEST(SpecialTonerLists, CategoriesFollowTheRowsWithAllFirstAndUserLast)
{
    using Categories = std::vector<std::string>;
    // USER stands second in the rows yet comes last in the result, while DIC and TOYO keep their
    // row order.
    EXPECT_EQ(lists::categoriesOfRows({ spotRow("DIC", "a"), spotRow("USER", "b"), spotRow("TOYO", "c") }),
        (Categories { "All", "DIC", "TOYO", "USER" }));
    // A category seen again moves to its latest place, never twice.
    EXPECT_EQ(lists::categoriesOfRows({ spotRow("TOYO", "a"), spotRow("DIC", "b"), spotRow("TOYO", "c") }),
        (Categories { "All", "DIC", "TOYO", "USER" }));
    // The two fixed entries are there even when no row names a category.
    EXPECT_EQ(lists::categoriesOfRows({}), (Categories { "All", "USER" }));

    // The sample press: every library its rows name, in the order of its last row.
    const ListRows sample = lists::spotRows(sampleList("CmsSpotGetAll"));
    ASSERT_EQ(sample.size(), 24u);
    const Categories categories = lists::categoriesOfRows(sample);
    EXPECT_EQ(categories.front(), "All");
    EXPECT_EQ(categories.back(), "USER");
    // Eight libraries from the rows plus the fixed All and USER make ten; USER rows in the sample
    // do not add a second USER.
    EXPECT_EQ(categories.size(), 10u);
}

TEST(SpecialTonerLists, CategoryFilterMatchesTheKeyExactly)
{
    // "User" and "USER " are near misses in case and in a trailing blank, so a filter that folded
    // case or trimmed would return extra names.
    const ListRows rows = { spotRow("USER", "Mine"), spotRow("User", "Not mine"), spotRow("DIC", "Dic one"),
        spotRow("USER ", "Spaced"), spotRow("USER", "Mine too") };
    EXPECT_EQ(names(lists::rowsOfCategory(rows, "USER")), (std::vector<std::string> { "Mine", "Mine too" }));
    EXPECT_EQ(names(lists::rowsOfCategory(rows, "DIC")), (std::vector<std::string> { "Dic one" }));
    EXPECT_EQ(lists::rowsOfCategory(rows, "All"), rows);
    EXPECT_TRUE(lists::rowsOfCategory(rows, "TOYO").empty());
}

TEST(SpecialTonerLists, SpotRowsLeaveOutRowsShortOfFieldsWithALogLine)
{
    // The array is copied out of the PlistValue so that entries listOf cannot make, a bare text
    // and a row holding a boolean, can be appended.
    PlistArray list
        = *listOf({ spotRow("DIC", "Good"), { "1", "DIC", "Short", "50", "0", "0", "10", "20", "30" } })
               .asArray();
    list.push_back(PlistValue("not a row"));
    list.push_back(PlistValue(PlistArray { PlistValue("1"), PlistValue(true) }));
    LogCatcher log;
    const ListRows rows = lists::spotRows(PlistValue(list));
    EXPECT_EQ(names(rows), (std::vector<std::string> { "Good" }));
    EXPECT_TRUE(log.contains("CmsSpotGetAll row 1 has 9 of 10 fields")) << log.all();
    // One line for each of the three dropped entries: the nine-field row, the text and the row
    // with the boolean. The good row logs nothing.
    EXPECT_EQ(log.lines.size(), 3u) << log.all();

    EXPECT_TRUE(lists::spotRows(PlistValue(PlistArray())).empty());
    EXPECT_TRUE(lists::spotRows(std::nullopt).empty());
    EXPECT_TRUE(lists::spotRows(PlistValue("a text, not a list")).empty());
}

TEST(SpecialTonerLists, PatternRowsKeepShortRowsAndReadMissingFieldsEmpty)
{
    LogCatcher log;
    const ListRows rows
        = lists::patternRows(listOf({ { "Only a name" }, {}, { "Full", "comment", "1793527200" } }));
    // The empty middle row is dropped, while the one-field row stays. The row numbers in the log
    // count positions in the source list, so the dropped one is row 1.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(lists::field(rows[0], lists::PatternName), "Only a name");
    EXPECT_EQ(lists::field(rows[0], lists::PatternTime), "");
    EXPECT_TRUE(log.contains("row 0 has 1 of 3 fields")) << log.all();
    EXPECT_TRUE(log.contains("row 1 is not a pattern file")) << log.all();
    EXPECT_EQ(lists::patternRows(sampleList("JobResource-SPECIAL_TONER")).size(), 6u);
}

TEST(SpecialTonerLists, SpotDataTextAndItsColour)
{
    const ListRow row = { "2", "TOYO", "Deep Teal", "40.2", "-30.1", "-10.5", "85", "10", "40", "15" };
    // Fields 3 to 9 come first, followed by 0, the row's first field and two more zeros; the "2"
    // that opens this row therefore ends up in ninth place.
    EXPECT_EQ(lists::spotDataText(row), "40.2,-30.1,-10.5,85,10,40,15,0,2,0,0");
    const auto data = lists::spotDataDictionaryOfRows({ row, spotRow("DIC", "Other") });
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data.at("Deep Teal"), "40.2,-30.1,-10.5,85,10,40,15,0,2,0,0");

    struct Case {
        const char* text;
        std::optional<CmykColor> color;
    };
    // The ink percentages sit at comma positions 3 to 6 and are divided by 100, so 12.5 becomes
    // 0.125. Seven fields are enough; the trailing ones may be absent.
    const Case cases[] = {
        { "40.2,-30.1,-10.5,85,10,40,15,0,2,0,0", CmykColor { 0.85, 0.10, 0.40, 0.15 } },
        { "0,0,0,12.5,0,0,100", CmykColor { 0.125, 0.0, 0.0, 1.0 } },
        // Out of range percentages are held at the ends.
        { "0,0,0,150,-5,0,0", CmykColor { 1.0, 0.0, 0.0, 0.0 } },
        { "one field only", std::nullopt },
        { "", std::nullopt },
        // Channels that are missing or not numbers give no colour.
        { "0,0,0,10,20", std::nullopt },
        { "0,0,0,ten,20,30,40", std::nullopt },
        { "0,0,0,10%,20,30,40", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<CmykColor> color = lists::colorOfSpotData(c.text);
        ASSERT_EQ(color.has_value(), c.color.has_value());
        // The loop is skipped for cases without a colour, where dereferencing either optional
        // would be undefined.
        for (std::size_t i = 0; color && i < 4; ++i)
            EXPECT_NEAR((*color)[i], (*c.color)[i], 1e-9);
    }
}

TEST(SpecialTonerLists, SpotRowColourReadsWholePercentagesAndLogsBadChannels)
{
    // A row's percentage is cut to a whole number first, so "12.9" gives 0.12, whereas
    // colorOfSpotData above keeps fractions.
    const auto color = lists::colorOfSpotRow(spotRow("DIC", "a", "12.9", "50", "0", "100"));
    ASSERT_TRUE(color);
    EXPECT_DOUBLE_EQ((*color)[0], 0.12);
    EXPECT_DOUBLE_EQ((*color)[3], 1.0);

    LogCatcher log;
    // One unreadable channel voids the whole colour, and the log has to name both the spot and the
    // offending text.
    EXPECT_FALSE(lists::colorOfSpotRow(spotRow("DIC", "Broken Blue", "100", "n/a", "0", "0")));
    EXPECT_TRUE(log.contains("Broken Blue")) << log.all();
    EXPECT_TRUE(log.contains("n/a")) << log.all();
}

TEST(SpecialTonerLists, SpotNamesSplitJoinAndAdd)
{
    using Names = std::vector<std::string>;
    struct Case {
        const char* joined;
        Names names;
        const char* rejoined;
    };
    // Splitting drops empty names but does not trim blanks, so joining again tidies "A,,B," to
    // "A,B" and leaves " A , B" as it was.
    const Case cases[] = {
        { "", {}, "" },
        { "Harbour Blue", { "Harbour Blue" }, "Harbour Blue" },
        { "Harbour Blue,Kiln Orange", { "Harbour Blue", "Kiln Orange" }, "Harbour Blue,Kiln Orange" },
        { "A,,B,", { "A", "B" }, "A,B" },
        { ",,,", {}, "" },
        { " A , B", { " A ", " B" }, " A , B" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.joined);
        EXPECT_EQ(lists::splitSpotNames(c.joined), c.names);
        EXPECT_EQ(lists::joinSpotNames(lists::splitSpotNames(c.joined)), c.rejoined);
    }

    // Adding removes an earlier copy and appends: A moves from front to end, a new D is appended,
    // and adding D again leaves the order alone because it is already last.
    Names names = { "A", "B", "C" };
    lists::addSpotName(names, "A");
    EXPECT_EQ(names, (Names { "B", "C", "A" }));
    lists::addSpotName(names, "D");
    EXPECT_EQ(names, (Names { "B", "C", "A", "D" }));
    lists::addSpotName(names, "D");
    EXPECT_EQ(names, (Names { "B", "C", "A", "D" }));
}

TEST(SpecialTonerLists, RowTextsGiveBackTheirSpotName)
{
    EXPECT_EQ(lists::spotRowText("Spot Colour", "Kiln Orange"), "(Spot Colour) = (Kiln Orange)");
    struct Case {
        const char* text;
        std::optional<std::string> name;
    };
    // The text must match the form exactly, blanks around the equals sign and label included.
    // Parentheses inside a name are kept, but a second ") = (" makes the text ambiguous and is
    // refused. An empty name is a valid answer, distinct from nullopt.
    const Case cases[] = {
        { "(Spot Colour) = (Kiln Orange)", "Kiln Orange" },
        { "(Spot Colour) = ()", "" },
        { "(Spot Colour) = (A (B) C)", "A (B) C" },
        { "(Spot Colour)=(Kiln Orange)", std::nullopt },
        { "(Spot Color) = (Kiln Orange)", std::nullopt },
        { "Spot Colour = Kiln Orange", std::nullopt },
        { "(Spot Colour) = Kiln Orange", std::nullopt },
        { "(Spot Colour) = (A) = (B)", std::nullopt },
        { "", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(lists::spotNameOfRowText(c.text, "Spot Colour"), c.name);
    }
}
