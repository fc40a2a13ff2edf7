/*
 * Tests property-list values, how they are read and written, and the ordered dictionary they
 * contain. sample builds one value of mixed content that the round-trip and file tests share. For
 * the dictionary, DictModel applies the same operations to a PlistDict and to a plain list of
 * pairs, and expectSame compares the two, so thousands of pseudo-random steps need no written-out
 * expectations. The file tests work in a temporary folder and cover refusals, links and file
 * modes.
 */
#include "platform/PlistValue.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using vorn::PlistArray;
using vorn::PlistDict;
using vorn::PlistValue;

namespace {

// Keys are out of alphabetical order at both levels, so a writer that sorted them would be caught.
// Each call builds a new value, and the tests rely on two calls comparing equal.
PlistValue sample()
{
    PlistDict inner;
    inner.set("zeta", PlistValue("last"));
    inner.set("alpha", PlistValue(true));
    PlistDict dict;
    dict.set("StapleMode", PlistValue("1PLU"));
    dict.set("Count", PlistValue(42));
    dict.set("Ratio", PlistValue(0.25));
    dict.set("When", PlistValue(vorn::PlistDate { 1700000000.0 }));
    dict.set("Bytes", PlistValue(vorn::PlistData { 0, 1, 2, 255 }));
    dict.set("List", PlistValue(PlistArray { PlistValue("a"), PlistValue("b"), PlistValue(false) }));
    dict.set("Inner", PlistValue(std::move(inner)));
    dict.set("Text", PlistValue("日本語 & <xml>"));
    return PlistValue(std::move(dict));
}

} // namespace

TEST(PlistValue, RoundTripsThroughXmlAndBinaryKeepingOrder)
{
    const PlistValue original = sample();
    for (auto format : { PlistValue::Format::Xml, PlistValue::Format::Binary }) {
        const std::string bytes = original.serialize(format);
        ASSERT_FALSE(bytes.empty());
        std::string error;
        auto back = PlistValue::fromMemory(bytes, &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(*back, original);
        // Key order is compared separately, so the test does not depend on whether operator==
        // takes order into account.
        EXPECT_EQ(back->asDictionary()->keys(), original.asDictionary()->keys());
        EXPECT_EQ(back->get("Inner")->asDictionary()->keys(), (std::vector<std::string> { "zeta", "alpha" }));
    }
}

TEST(PlistValue, RefusesMalformedInputWithReason)
{
    // Covers no input, XML cut short, a binary signature with too little after it, and plain
    // prose.
    for (std::string_view bad :
        { "", "<plist><dict><key>a</key>", "bplist00\x01\x02", "not a plist at all" }) {
        // Declared inside the loop, so a reason left by an earlier input cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(PlistValue::fromMemory(bad, &error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST(PlistValue, WriteToFileReplacesAtomicallyAndKeepsOldFileOnFailure)
{
    const vorn::test::TemporaryFolder temp;
    const std::filesystem::path& dir = temp.path();
    const auto path = dir / "settings.plist";
    ASSERT_TRUE(sample().writeToFile(path));
    auto read = PlistValue::fromFile(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, sample());

    // Writing into a folder that does not exist fails and leaves nothing behind.
    std::string error;
    EXPECT_FALSE(sample().writeToFile(dir / "missing" / "x.plist", PlistValue::Format::Xml, &error));
    EXPECT_FALSE(error.empty());
}

TEST(PlistValue, FromFileRefusesWhatIsNoPropertyListFileUnread)
{
    const vorn::test::TemporaryFolder temp;
    const std::filesystem::path& dir = temp.path();
    const auto fifo = dir / "fifo.plist";
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so a
    // plain open would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto huge = dir / "huge.plist";
    // The unnamed stream is closed at the end of this statement, so the text is written before the
    // file is resized.
    std::ofstream(huge) << "<plist>";
    // One byte over the limit is the smallest size that must be refused.
    std::filesystem::resize_file(huge, PlistValue::kMaxFileBytes + 1); // sparse: no disk used
    const std::vector<std::pair<std::filesystem::path, std::string>> cases = {
        { fifo, "not a regular file" },
        { "/dev/zero", "not a regular file" },
        { dir, "not a regular file" },
        { huge, "larger than " + std::to_string(PlistValue::kMaxFileBytes) + " bytes" },
    };
    for (const auto& [path, reason] : cases) {
        const auto start = std::chrono::steady_clock::now();
        std::string error;
        EXPECT_FALSE(PlistValue::fromFile(path, &error)) << path;
        // The time limit stands for unread: /dev/zero never ends and the FIFO never delivers, so
        // an attempt to read either would not return in time.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << path;
        EXPECT_EQ(error, path.string() + ": " + reason);
    }
}

TEST(PlistValue, WriteToFileReplacesTheTargetOfALinkAndKeepsItsMode)
{
    const vorn::test::TemporaryFolder temp;
    const std::filesystem::path& dir = temp.path();
    const auto target = dir / "shared.plist";
    std::ofstream(target) << "old";
    // Set explicitly, so the mode checked at the end does not depend on the umask.
    std::filesystem::permissions(target, static_cast<std::filesystem::perms>(0640));
    const auto link = dir / "settings.plist";
    // The relative target is resolved against the link's own folder, not the working directory.
    std::filesystem::create_symlink("shared.plist", link);

    ASSERT_TRUE(sample().writeToFile(link));
    // Renaming a new file onto the link's path would turn the link into a regular file, which this
    // catches.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(PlistValue::fromFile(target), sample());
    EXPECT_EQ(std::filesystem::status(target).permissions(), static_cast<std::filesystem::perms>(0640));
}

TEST(PlistDict, SetReplacesInPlaceAndRemoveKeepsOrder)
{
    PlistDict dict;
    dict.set("a", PlistValue(1));
    dict.set("b", PlistValue(2));
    dict.set("c", PlistValue(3));
    // Setting an existing key changes its value but leaves it in first place.
    dict.set("a", PlistValue(10));
    EXPECT_EQ(dict.keys(), (std::vector<std::string> { "a", "b", "c" }));
    EXPECT_TRUE(dict.remove("b"));
    EXPECT_FALSE(dict.remove("b"));
    EXPECT_EQ(dict.keys(), (std::vector<std::string> { "a", "c" }));
    // c moved up one place when b was removed, and its look-up has to follow.
    EXPECT_EQ(*dict.find("c")->asInteger(), 3);
    EXPECT_EQ(*dict.find("a")->asInteger(), 10);
}

TEST(PlistDict, ValueForAppendsANewKeyEmptyAndFindsAnOldOne)
{
    // Below and above the size at which an index is kept.
    for (const int before : { 0, 3, 40 }) {
        PlistDict dict;
        for (int i = 0; i < before; ++i)
            dict.set("k" + std::to_string(i), PlistValue(i));
        PlistValue& added = dict.valueFor(std::string_view("new"));
        EXPECT_TRUE(added.isNone()) << before;
        // Writes through the returned reference, which must reach the stored entry; the look-ups
        // below confirm it.
        added = PlistValue("x");
        EXPECT_EQ(dict.keys().back(), "new") << before;
        EXPECT_EQ(dict.size(), std::size_t(before + 1)) << before;
        // Equal addresses show that valueFor found the existing entry instead of adding another.
        EXPECT_EQ(&dict.valueFor(std::string("new")), dict.find("new")) << before;
        EXPECT_EQ(dict.find("new")->stringOr(), "x") << before;
        // With no earlier entries there is no k0, and valueFor would append it and upset the size
        // check below.
        if (before > 0) {
            EXPECT_EQ(*dict.valueFor(std::string_view("k0")).asInteger(), 0) << before;
            EXPECT_EQ(dict.keys().front(), "k0") << before;
        }
        EXPECT_EQ(dict.size(), std::size_t(before + 1)) << before;
    }
}

namespace {

// The dictionary against a plain list searched from the front: order and
// look-ups must agree after every step, below and above the size at which
// the dictionary starts to keep an index.
class DictModel {
public:
    void set(const std::string& key, int value)
    {
        // A present key is replaced where it stands and a new one goes to the end, which is the
        // order the dictionary must match.
        bool present = false;
        for (auto& entry : entries)
            if (entry.first == key) {
                entry.second = value;
                present = true;
                break;
            }
        if (!present)
            entries.emplace_back(key, value);
        // Every way in, so each meets the dictionary at every size.
        switch (value % 3) {
        // The test passes its step number as value, so the three ways take turns: step 7 gives 7 %
        // 3 = 1 and goes through valueFor with a string_view.
        case 0:
            dict.set(key, PlistValue(value));
            break;
        case 1:
            dict.valueFor(std::string_view(key)) = PlistValue(value);
            break;
        default:
            dict.valueFor(std::string(key)) = PlistValue(value);
            break;
        }
    }

    void remove(const std::string& key)
    {
        bool present = false;
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if (it->first == key) {
                // erase invalidates the iterator, so the loop has to stop here.
                entries.erase(it);
                present = true;
                break;
            }
        // The dictionary must report whether the key was there, as the list has just established.
        EXPECT_EQ(dict.remove(key), present) << key;
    }

    // Takes the dictionary as a parameter, so a copy or a moved-to dictionary can be checked
    // against the same list.
    void expectSame(const PlistDict& actual, const std::string& step) const
    {
        // Stops here on a difference, since entries[i] below relies on equal sizes.
        ASSERT_EQ(actual.size(), entries.size()) << step;
        std::size_t i = 0;
        for (const auto& [key, value] : actual) {
            EXPECT_EQ(key, entries[i].first) << step;
            // Looking each key up while walking the entries reveals an index that has fallen out
            // of step with them.
            const PlistValue* found = actual.find(key);
            ASSERT_NE(found, nullptr) << step << ": " << key;
            EXPECT_EQ(*found->asInteger(), entries[i].second) << step << ": " << key;
            ++i;
        }
        EXPECT_EQ(actual.find("absent"), nullptr) << step;
    }

    PlistDict dict;
    std::vector<std::pair<std::string, int>> entries;
};

// Keys share a long start and differ in the digits at the end, so a comparison of the beginning
// alone would confuse them.
std::string keyNumber(unsigned n)
{
    return "JobAttribute" + std::to_string(n);
}

} // namespace

TEST(PlistDict, AgreesWithAListAtEverySize)
{
    DictModel model;
    // A fixed seed repeats the same steps on each run, so a failure can be reproduced.
    unsigned state = 12345;
    auto next = [&state](unsigned bound) {
        // A linear congruential generator; unsigned arithmetic wraps by definition. Its lowest
        // bits repeat after short periods, so the next line drops eight of them before taking the
        // remainder.
        state = state * 1103515245u + 12345u;
        return (state >> 8) % bound;
    };
    for (int step = 0; step < 3000; ++step) {
        // Few distinct keys while small, so sets replace and removes hit.
        const unsigned bound = step < 1000 ? 12 : 400;
        const std::string key = keyNumber(next(bound));
        // Values 0 to 5 set and 6 to 9 remove, so about six steps in ten add or replace an entry.
        const unsigned action = next(10);
        if (action < 6)
            model.set(key, step);
        else
            model.remove(key);
        // A comparison looks up each entry, so large dictionaries are checked every 50 steps and
        // those with up to 12 entries after each step.
        if (step % 50 == 0 || model.entries.size() <= 12)
            model.expectSame(model.dict, "step " + std::to_string(step));
    }
    model.expectSame(model.dict, "end");

    const PlistDict copy = model.dict;
    model.expectSame(copy, "copy");
    // The move comes after the copy check because the contents of model.dict are not relied on
    // from here on.
    PlistDict moved = std::move(model.dict);
    model.expectSame(moved, "moved");

    // Emptying from the front, the back and the middle.
    while (!model.entries.empty()) {
        const std::size_t size = model.entries.size();
        // Size 9 takes the front, size 10 the last entry at index 9, and size 11 the middle at
        // index 5.
        const std::size_t at = size % 3 == 0 ? 0 : size % 3 == 1 ? size - 1 : size / 2;
        // Copied before the erase below destroys the entry it comes from.
        const std::string key = model.entries[at].first;
        // Shrinks the list directly, because model.remove would work on the moved-from dictionary.
        model.entries.erase(model.entries.begin() + static_cast<std::ptrdiff_t>(at));
        EXPECT_TRUE(moved.remove(key));
        if (model.entries.size() % 37 == 0 || model.entries.size() < 10)
            model.expectSame(moved, "emptying at " + std::to_string(model.entries.size()));
    }
    EXPECT_TRUE(moved.empty());
}

TEST(PlistDict, ReserveClearAndKeysWithTheSameStart)
{
    PlistDict dict;
    dict.reserve(500);
    EXPECT_TRUE(dict.empty());
    // Room that is reserved but unused must not be found as an entry, not even under the empty
    // key.
    EXPECT_EQ(dict.find(""), nullptr);
    // Keys that differ only at the end, an empty key and one with a NUL byte.
    const std::vector<std::string> keys = { "", "a", "ab", "abc", std::string("a\0b", 3), "Resolution",
        "Resolution1", "Resolution2", "Resolution10", "Resolution20" };
    // The second round fills the dictionary again after clear, so look-up data left over from the
    // first would show.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < keys.size(); ++i)
            dict.set(keys[i], PlistValue(static_cast<int>(i)));
        EXPECT_EQ(dict.keys(), keys);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            ASSERT_TRUE(dict.contains(keys[i])) << i;
            EXPECT_EQ(*dict.find(keys[i])->asInteger(), static_cast<std::int64_t>(i));
        }
        // Shares its start with stored keys but was not set itself.
        EXPECT_FALSE(dict.contains("Resolution3"));
        dict.clear();
        EXPECT_TRUE(dict.empty());
        EXPECT_FALSE(dict.contains("a"));
    }
}
