#include "platform/PlistValue.h"

#include <gtest/gtest.h>

#include <string>

using vorn::PlistValue;

namespace {

// { key: "a" } with the key object given by keyObject (2 bytes).
std::string oneEntryDictionary(std::string keyObject)
{
    std::string bytes = "bplist00";
    bytes += std::string("\xD1\x01\x02", 3); // dict of one entry: key ref 1, value ref 2
    bytes += keyObject; // object 1 at offset 11
    bytes += std::string("\x51"
                         "a",
        2); // object 2 at offset 13: "a"
    bytes += std::string("\x08\x0B\x0D", 3); // offset table at 15
    std::string trailer(32, '\0');
    trailer[6] = 1; // offset size
    trailer[7] = 1; // reference size
    trailer[15] = 3; // objects
    trailer[31] = 15; // offset table offset
    return bytes + trailer;
}

} // namespace

// libplist 2.2 accepts these and aborts when the key's text is asked for.
TEST(PlistBinaryKeys, DictionaryKeysMustBeStrings)
{
    const std::string good = oneEntryDictionary(std::string("\x51"
                                                            "k",
        2));
    auto parsed = PlistValue::fromMemory(good);
    ASSERT_TRUE(parsed && parsed->asDictionary());
    EXPECT_EQ(parsed->get("k")->stringOr(), "a");

    for (const std::string& key : { std::string("\x10\x05", 2), std::string("\x51\0", 2) }) {
        const std::string bytes = oneEntryDictionary(key);
        std::string error;
        EXPECT_FALSE(PlistValue::fromMemory(bytes, &error));
        EXPECT_EQ(error, "a dictionary key is not a string or holds a NUL character");
        EXPECT_FALSE(PlistValue::fromMemory(bytes.substr(0, 20))) << "truncated: libplist refuses it";
    }
}

TEST(PlistBinaryKeys, FuzzFindingIsRefused)
{
    // A mutated description: a NUL inside a dictionary key.
    auto value = PlistValue::fromFile(VORN_TEST_DATA_DIR "/platform/dict-key-not-string.bplist");
    EXPECT_FALSE(value);
}
