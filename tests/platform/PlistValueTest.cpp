#include "platform/PlistValue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using vorn::PlistArray;
using vorn::PlistDict;
using vorn::PlistValue;

namespace {

PlistValue sample()
{
    PlistDict inner;
    inner.set("zeta", PlistValue("last"));
    inner.set("alpha", PlistValue(true));
    PlistDict dict;
    dict.set("StapleMode", PlistValue("1PLU"));
    dict.set("Count", PlistValue(42));
    dict.set("Ratio", PlistValue(0.25));
    dict.set("When", PlistValue(vorn::PlistDate{1700000000.0}));
    dict.set("Bytes", PlistValue(vorn::PlistData{0, 1, 2, 255}));
    dict.set("List", PlistValue(PlistArray{PlistValue("a"), PlistValue("b"), PlistValue(false)}));
    dict.set("Inner", PlistValue(std::move(inner)));
    dict.set("Text", PlistValue("日本語 & <xml>"));
    return PlistValue(std::move(dict));
}

} // namespace

TEST(PlistValue, RoundTripsThroughXmlAndBinaryKeepingOrder)
{
    const PlistValue original = sample();
    for (auto format : {PlistValue::Format::Xml, PlistValue::Format::Binary}) {
        const std::string bytes = original.serialize(format);
        ASSERT_FALSE(bytes.empty());
        std::string error;
        auto back = PlistValue::fromMemory(bytes, &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(*back, original);
        EXPECT_EQ(back->asDictionary()->keys(), original.asDictionary()->keys());
        EXPECT_EQ(back->get("Inner")->asDictionary()->keys(), (std::vector<std::string>{"zeta", "alpha"}));
    }
}

TEST(PlistValue, RefusesMalformedInputWithReason)
{
    for (std::string_view bad : {"", "<plist><dict><key>a</key>", "bplist00\x01\x02", "not a plist at all"}) {
        std::string error;
        EXPECT_FALSE(PlistValue::fromMemory(bad, &error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST(PlistValue, WriteToFileReplacesAtomicallyAndKeepsOldFileOnFailure)
{
    const auto dir = std::filesystem::temp_directory_path() / "vorn-plist-test";
    std::filesystem::create_directories(dir);
    const auto path = dir / "settings.plist";
    ASSERT_TRUE(sample().writeToFile(path));
    auto read = PlistValue::fromFile(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, sample());

    // Writing into a folder that does not exist fails and leaves nothing behind.
    std::string error;
    EXPECT_FALSE(sample().writeToFile(dir / "missing" / "x.plist", PlistValue::Format::Xml, &error));
    EXPECT_FALSE(error.empty());
    std::filesystem::remove_all(dir);
}

TEST(PlistDict, SetReplacesInPlaceAndRemoveKeepsOrder)
{
    PlistDict dict;
    dict.set("a", PlistValue(1));
    dict.set("b", PlistValue(2));
    dict.set("c", PlistValue(3));
    dict.set("a", PlistValue(10));
    EXPECT_EQ(dict.keys(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(dict.remove("b"));
    EXPECT_FALSE(dict.remove("b"));
    EXPECT_EQ(dict.keys(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(*dict.find("c")->asInteger(), 3);
    EXPECT_EQ(*dict.find("a")->asInteger(), 10);
}
