/*
 * Checks how PlistValue reads binary property lists, with libplist as the yardstick. Sound values
 * come from everyKind or from resource files, are serialized to binary, read back through
 * fromMemory and compared with what was written and, except for early dates, with readByLibplist.
 * Damaged input comes from handMade, from patched bytes or from cutting a good list short. The
 * refusal tests compare exact error texts, so rewording a message in the reader means changing it
 * here as well.
 */
#include "platform/PlistValue.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using vorn::PlistArray;
using vorn::PlistData;
using vorn::PlistDate;
using vorn::PlistDict;
using vorn::PlistValue;

namespace {

// What libplist itself makes of binary bytes: the reference the reader must match.
std::optional<PlistValue> readByLibplist(const std::string& bytes)
{
    plist_t node = nullptr;
    plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &node);
    // The return code is not looked at: node starts as null, and staying null marks a refusal.
    if (!node)
        return std::nullopt;
    PlistValue value = PlistValue::fromPlist(node);
    // The value outlives the tree, so it has to be complete before node is freed.
    plist_free(node);
    return value;
}

// Hand-made binary list: objects in order, one-byte offsets and references.
std::string handMade(const std::vector<std::string>& objects, std::uint8_t top = 0)
{
    std::string bytes = "bplist00";
    std::string offsets;
    for (const std::string& object : objects) {
        // The offset is noted before the object is appended. It has one byte, so header and
        // objects together must stay below 256 bytes: objects of 3, 2 and 2 bytes start at 8, 11
        // and 13 and put the table at 15.
        offsets += char(bytes.size());
        bytes += object;
    }
    const auto table = static_cast<std::uint8_t>(bytes.size());
    bytes += offsets;
    // Object count, top object and table offset are eight-byte big-endian numbers; only their
    // lowest bytes (15, 23 and 31) are set. Bytes 6 and 7 are the widths of an offset and of a
    // reference.
    std::string trailer(32, '\0');
    trailer[6] = 1;
    trailer[7] = 1;
    trailer[15] = char(objects.size());
    trailer[23] = char(top);
    trailer[31] = char(table);
    return bytes + trailer;
}

PlistValue everyKind()
{
    PlistDict nested;
    // A reader that sorted its keys would swap these two.
    nested.set("z-first", PlistValue("kept in file order"));
    nested.set("a-second", PlistValue(std::int64_t(-1)));
    PlistDict root;
    root.set("yes", PlistValue(true));
    root.set("no", PlistValue(false));
    root.set("small", PlistValue(7));
    root.set("wide", PlistValue(std::int64_t(1) << 40));
    root.set("largest", PlistValue(std::numeric_limits<std::int64_t>::max()));
    root.set("smallest", PlistValue(std::numeric_limits<std::int64_t>::min()));
    root.set("real", PlistValue(0.1));
    root.set("empty", PlistValue(""));
    // 300 fits neither the four-bit length in the type byte nor a one-byte length, so a two-byte
    // length has to follow.
    root.set("long ascii", PlistValue(std::string(300, 'x')));
    root.set("japanese", PlistValue("ホチキス 左上"));
    // U+1F4CE takes two UTF-16 units in the file (D83D DCCE) but four bytes of UTF-8 here.
    root.set("beyond the basic plane", PlistValue("staple \xF0\x9F\x93\x8E"));
    // A quarter of a second is exact in a double, so the shift to the file's 2001 epoch and back
    // loses nothing and == can be used.
    root.set("date", PlistValue(PlistDate { 1767225600.25 }));
    root.set("data", PlistValue(PlistData { 0, 1, 2, 255 }));
    root.set("no data", PlistValue(PlistData {}));
    // Equal strings and a dictionary used twice let the writer refer to one object several times;
    // the reader must accept that and still refuse cycles.
    root.set("shared", PlistValue(PlistArray { PlistValue("same"), PlistValue("same"), PlistValue(nested) }));
    root.set("nested", PlistValue(nested));
    root.set("キー", PlistValue(PlistArray {}));
    return PlistValue(std::move(root));
}

} // namespace

TEST(BinaryPlistReader, ReadsWhatLibplistWritesAsLibplistReadsIt)
{
    const PlistValue written = everyKind();
    const std::string bytes = written.serialize(PlistValue::Format::Binary);
    ASSERT_TRUE(bytes.starts_with("bplist00"));
    const auto read = PlistValue::fromMemory(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, written);
    EXPECT_EQ(*read, *readByLibplist(bytes));
    // Key order is checked on its own, so the test does not depend on whether == looks at order.
    EXPECT_EQ(read->asDictionary()->keys(), written.asDictionary()->keys());
    EXPECT_EQ(
        read->get("nested")->asDictionary()->keys(), (std::vector<std::string> { "z-first", "a-second" }));
}

// libplist reads a date before 2001 with a fraction of a second one second late.
TEST(BinaryPlistReader, ReadsADateBefore2001AsWritten)
{
    // Half a second into 2 January 1970, and a quarter second before 1970. Only the written value
    // serves as reference here, because libplist reads these differently.
    const PlistValue written(
        PlistArray { PlistValue(PlistDate { 86400.5 }), PlistValue(PlistDate { -0.25 }) });
    const auto read = PlistValue::fromMemory(written.serialize(PlistValue::Format::Binary));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, written);
}

TEST(BinaryPlistReader, ReadsTheShippedDescriptionAndStringsAsLibplistDoes)
{
    for (const char* file : { "/resources/ui/QVPOD_UI.plist", "/resources/ui/ja.lproj/UI.strings" }) {
        const auto xml = PlistValue::fromFile(std::string(VORN_SOURCE_DIR) + file);
        ASSERT_TRUE(xml) << file;
        const std::string bytes = xml->serialize(PlistValue::Format::Binary);
        const auto read = PlistValue::fromMemory(bytes);
        ASSERT_TRUE(read) << file;
        EXPECT_EQ(*read, *xml) << file;
        EXPECT_EQ(*read, *readByLibplist(bytes)) << file;
    }
}

TEST(BinaryPlistReader, RefusesDamagedListsWithAReason)
{
    // The undamaged list is read first, so the later refusals come from the damage and not from
    // handMade.
    const std::string good = handMade({ std::string("\xA2\x01\x02", 3), "\x51k", "\x10\x05" });
    ASSERT_TRUE(PlistValue::fromMemory(good));

    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    std::string badTrailer = good;
    badTrailer[badTrailer.size() - 26] = 0; // offset size 0
    std::string topOutside = good;
    // Nine from the end is trailer byte 23, the top object's number. The objects are 0 to 2, so 3
    // is one past the last.
    topOutside[topOutside.size() - 9] = 3;
    const std::vector<Case> cases = {
        { "array holding itself", handMade({ std::string("\xA1\x00", 2) }),
            "binary property list with an object that contains itself" },
        { "reference past the objects", handMade({ std::string("\xA1\x07", 2) }),
            "binary property list refers to an object it does not hold" },
        { "string running past its end", handMade({ "\x5Fshort" }),
            "binary property list with a bad length" },
        { "real of three bytes", handMade({ "\x21\x00\x00\x00" }),
            "binary property list with a bad real number" },
        { "object of no known type", handMade({ "\x70" }),
            "binary property list with an object of unknown type" },
        { "key that is a number", handMade({ std::string("\xD1\x01\x01", 3), "\x10\x05" }),
            "a dictionary key is not a string or holds a NUL character" },
        { "bad trailer", badTrailer, "binary property list with a bad trailer" },
        { "top object outside", topOutside, "binary property list with a bad object count" },
        { "only the magic", "bplist00", "binary property list too short" },
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(PlistValue::fromMemory(c.bytes, &error)) << c.what;
        EXPECT_EQ(error, c.reason) << c.what;
    }
    // Every cut of a good list is refused, none read out of bounds.
    const std::string big = everyKind().serialize(PlistValue::Format::Binary);
    // Starting at 8 keeps the whole magic, so each cut is still recognised as a binary list.
    for (std::size_t size = 8; size < big.size(); ++size)
        EXPECT_FALSE(PlistValue::fromMemory(big.substr(0, size))) << "cut at " << size;
}

TEST(BinaryPlistReader, RefusesNestingAndExpansionBeyondBounds)
{
    // Each array refers twice to the next: 2^40 values from 41 small objects.
    std::vector<std::string> doubling;
    // Object i refers to i + 1, so the nesting is only about 40 deep and the size limit has to
    // stop it, not the depth limit.
    for (int i = 0; i < 40; ++i)
        doubling.push_back(std::string("\xA2", 1) + char(i + 1) + char(i + 1));
    doubling.push_back("\x09");
    std::string error;
    EXPECT_FALSE(PlistValue::fromMemory(handMade(doubling), &error));
    EXPECT_EQ(error, "binary property list expands beyond any sensible size");

    // 600 arrays each holding the next: deeper than any real list.
    PlistValue deep(PlistArray {});
    // One child per array keeps the value count small, so this time the depth limit must answer.
    for (int i = 0; i < 600; ++i)
        deep = PlistValue(PlistArray { deep });
    const std::string bytes = deep.serialize(PlistValue::Format::Binary);
    EXPECT_FALSE(PlistValue::fromMemory(bytes, &error));
    EXPECT_EQ(error, "property list nested too deeply");
}
