/*
 * Checks how lists reported by a device become menu rows, a capability dictionary and keyword
 * groups. The helpers build lists of value-key pairs; the slot and tray functions append rows to a
 * caller's list, from which keywordsOf() takes the keywords for comparison. Capabilities take
 * another path: convertArrayToDict() turns the pairs into a dictionary, and isEnableWithDict()
 * asks it about a group of names. The last test sends malformed lists through both paths and reads
 * the log.
 */
#include "device/core/IOTDeviceTables.h"

#include "support/LogCatcher.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using vorn::IOTDeviceTables;
using vorn::PlistArray;
using vorn::PlistDict;
using vorn::PlistValue;

namespace {

// A device list of value-key pairs.
PlistValue pairs(const std::vector<std::pair<std::string, std::string>>& rows)
{
    // The value comes before its key, as in { "2", "Number" }. Swapping them would make the number
    // the key in convertArrayToDict().
    PlistArray list;
    for (const auto& [value, key] : rows)
        list.push_back(PlistArray { PlistValue(value), PlistValue(key) });
    return list;
}

PlistValue feeders(const std::vector<std::string>& numbers)
{
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& number : numbers)
        rows.push_back({ number, "Number" });
    return pairs(rows);
}

PlistValue stackers(const std::vector<std::string>& types)
{
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& type : types)
        rows.push_back({ type, "Type" });
    return pairs(rows);
}

// A row is a title followed by its keyword. at() throws on a shorter row, so a malformed one fails
// the test and is not read past its end.
std::vector<std::string> keywordsOf(const IOTDeviceTables::Rows& rows)
{
    std::vector<std::string> keywords;
    for (const auto& row : rows)
        keywords.push_back(row.at(1));
    return keywords;
}

// The last two arguments ask for the input slot's own keywords and for no interposer. A null list
// stands for a device that reported none.
std::vector<std::string> mainPanelSlots(const PlistValue* feederList)
{
    IOTDeviceTables::Rows rows;
    IOTDeviceTables::getInputSlotArray(rows, feederList, { "0" }, { "25" }, true, false);
    return keywordsOf(rows);
}

} // namespace

TEST(IOTDeviceTables, InputSlotListFollowsTheDevice)
{
    struct Case {
        const char* name;
        std::optional<std::vector<std::string>> feeders;
        std::vector<std::string> expected;
    };
    // Numbers are looked up, not copied into the keyword: 7 gives Tray6 and 5 gives Manual. Tray1
    // is added in front only if the device does not list 1; otherwise the device's order stays, so
    // 3, 1 gives Tray3, Tray1.
    const Case cases[] = {
        { "no tray 1: it comes first", std::vector<std::string> { "2", "3", "7" },
            { "AutoSelect", "Tray1", "Tray2", "Tray3", "Tray6", "TrayStock" } },
        { "tray 1 keeps the device's place", std::vector<std::string> { "3", "1" },
            { "AutoSelect", "Tray3", "Tray1", "TrayStock" } },
        { "absent list", std::nullopt, { "AutoSelect", "Tray1", "TrayStock" } },
        { "numbers without a row are skipped", std::vector<std::string> { "1", "6", "10", "13", "99", "5" },
            { "AutoSelect", "Tray1", "Manual", "TrayStock" } },
        { "the interposer is not asked for", std::vector<std::string> { "1", "9" },
            { "AutoSelect", "Tray1", "TrayStock" } },
    };
    for (const Case& c : cases) {
        // The optional keeps an absent list apart from an empty one: without feeders it stays
        // unset and a null pointer is passed. It lives outside the if so that the pointer remains
        // valid during the call.
        std::optional<PlistValue> list;
        if (c.feeders)
            list = feeders(*c.feeders);
        EXPECT_EQ(mainPanelSlots(list ? &*list : nullptr), c.expected) << c.name;
    }
}

TEST(IOTDeviceTables, InputSlotRowsForOtherCallers)
{
    // Not for the input slot: the automatic and bypass rows take the press's
    // own keywords; the interposer only when asked for. The list is appended to.
    IOTDeviceTables::Rows rows { { "kept", "Kept" } };
    // Number 5, which gives Manual for the input slot, gives TrayMSI here, and 9 gives the
    // interposer. Tray1 is added although the device does not list it.
    const PlistValue list = feeders({ "5", "9" });
    IOTDeviceTables::getInputSlotArray(rows, &list, { "0" }, {}, false, true);
    EXPECT_EQ(keywordsOf(rows),
        (std::vector<std::string> { "Kept", "TrayAuto", "Tray1", "TrayMSI", "TrayInterposer" }));
    // Index 2 because the kept row and the automatic row come before it.
    EXPECT_EQ(rows[2], (IOTDeviceTables::Row { "トレイ1", "Tray1" }));
}

TEST(IOTDeviceTables, OutputTrayListFollowsTheStackers)
{
    struct Case {
        std::vector<std::string> types;
        std::vector<std::string> expected;
    };
    // Auto comes first even for an empty list, and the rest follow the device's order. Type 9
    // gives Stackertray and 10 gives Stackertray2; Autochange is added after 10 only if 9 came
    // earlier, so 9, 10 has it and 10, 9 does not.
    const Case cases[] = {
        { { "9", "10" }, { "Auto", "Stackertray", "Stackertray2", "Autochange" } },
        { { "10", "9" }, { "Auto", "Stackertray2", "Stackertray" } },
        { { "9", "6", "10", "3" },
            { "Auto", "Stackertray", "D3finishertray", "Stackertray2", "Autochange", "D3finishertoptray" } },
        { { "16", "4", "5", "7", "" }, { "Auto", "Documentfinishing", "Stackertoptray", "Stackertoptray2" } },
        { {}, { "Auto" } },
    };
    for (const Case& c : cases) {
        IOTDeviceTables::Rows rows;
        const PlistValue list = stackers(c.types);
        IOTDeviceTables::getOutputTrayArray(rows, &list);
        EXPECT_EQ(keywordsOf(rows), c.expected) << testing::PrintToString(c.types);
    }
}

TEST(IOTDeviceTables, OnlyLowerCaseTrueIsACapability)
{
    // The spelling is compared exactly, so TRUE, True and 1 all count as absent. zFold comes
    // twice, first false and then true, and ends up enabled.
    const PlistValue list
        = pairs({ { "true", "doubleStitch" }, { "TRUE", "singleTop" }, { "1", "singleBottom" },
            { "True", "offset" }, { "false", "zFold" }, { "true", "zFold" } /* a later pair wins */ });
    const auto dict = IOTDeviceTables::convertArrayToDict(&list);
    ASSERT_TRUE(dict);
    struct Case {
        std::vector<std::string> names;
        bool expected;
    };
    // One enabled name is enough: singleTop is off, but doubleStitch beside it makes the group
    // true. An empty group is false.
    const Case cases[] = {
        { { "doubleStitch" }, true },
        { { "singleTop", "singleBottom" }, false },
        { { "offset" }, false },
        { { "zFold" }, true },
        { { "singleTop", "doubleStitch" }, true },
        { { "unknown" }, false },
        { {}, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(IOTDeviceTables::isEnableWithDict(dict, c.names), c.expected)
            << testing::PrintToString(c.names);
    // No dictionary and an empty dictionary give the same answer, so callers need not tell them
    // apart.
    EXPECT_FALSE(IOTDeviceTables::isEnableWithDict(std::nullopt, { "doubleStitch" }));
    EXPECT_FALSE(IOTDeviceTables::isEnableWithDict(IOTDeviceTables::DeviceDict {}, { "doubleStitch" }));
}

TEST(IOTDeviceTables, FamiliesPairCapabilitiesWithKeywords)
{
    // The leftover group shows that the getter clears its output: appending would give six groups,
    // not five.
    IOTDeviceTables::Groups devices { { "left over" } };
    IOTDeviceTables::Groups options;
    IOTDeviceTables::getStapleOptions(devices, options);
    ASSERT_EQ(devices.size(), 5u);
    // The two lists belong together by index: devices[i] names the capabilities that allow the
    // keywords in options[i]. Their sizes must therefore stay equal.
    ASSERT_EQ(options.size(), devices.size());
    EXPECT_EQ(devices[1], (std::vector<std::string> { "doubleStitch" }));
    EXPECT_EQ(options[1].front(), "TopEdge");
    // Refilling replaces the previous family entirely.
    IOTDeviceTables::getFoldOptions(devices, options);
    ASSERT_EQ(devices.size(), 4u);
    EXPECT_EQ(options[1].back(), ""); // the Z-fold group also takes the empty keyword
    IOTDeviceTables::getCreaseModeOptions(devices, options);
    EXPECT_EQ(options.back(), (std::vector<std::string> { "Custom" }));
}

TEST(IOTDeviceTables, MisshapenListsAreSkippedAndLogged)
{
    // The two readers need different things from a row. The slot reader only needs a string in
    // first place, while the dictionary needs a string value and a string key.
    PlistArray rows;
    rows.push_back(PlistValue("2")); // a bare string
    rows.push_back(PlistArray {}); // an empty row
    rows.push_back(PlistArray { PlistValue(3), PlistValue("Number") }); // a number first
    rows.push_back(PlistArray { PlistValue("true") }); // half a pair
    rows.push_back(PlistArray { PlistValue("true"), PlistValue(PlistDict {}) }); // no key
    rows.push_back(PlistArray { PlistValue("3"), PlistValue("Number") }); // the one good row
    const PlistValue list(rows);

    vorn::test::LogCatcher log;
    EXPECT_EQ(
        mainPanelSlots(&list), (std::vector<std::string> { "AutoSelect", "Tray1", "Tray3", "TrayStock" }));
    // Three rows are counted: the bare string, the empty row and the one that starts with a
    // number. The two rows with "true" have a readable value that merely matches no tray, so they
    // are not counted.
    EXPECT_TRUE(log.contains("FeederInfoList: 3 rows")) << log.all();

    const auto dict = IOTDeviceTables::convertArrayToDict(&list);
    ASSERT_TRUE(dict);
    EXPECT_EQ(*dict, (IOTDeviceTables::DeviceDict { { "Number", "3" } }));
    // The dictionary also rejects the half pair and the row whose key is a dictionary, which makes
    // five and leaves only Number with 3.
    EXPECT_TRUE(log.contains("DeviceList: 5 rows")) << log.all();

    // A list that is no array at all: absent, and said so.
    const PlistValue notAList(PlistDict {});
    // A dictionary in place of the list gives the same rows as a null pointer; only the log tells
    // the two apart.
    EXPECT_EQ(mainPanelSlots(&notAList), (std::vector<std::string> { "AutoSelect", "Tray1", "TrayStock" }));
    EXPECT_FALSE(IOTDeviceTables::convertArrayToDict(&notAList));
    IOTDeviceTables::Rows trays;
    IOTDeviceTables::getOutputTrayArray(trays, &notAList);
    EXPECT_EQ(keywordsOf(trays), (std::vector<std::string> { "Auto" }));
    EXPECT_TRUE(log.contains("FeederInfoList is no array")) << log.all();
    EXPECT_TRUE(log.contains("StackerInfoList is no array")) << log.all();
    EXPECT_TRUE(log.contains("device list is no array")) << log.all();
}
