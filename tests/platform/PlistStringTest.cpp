/*
 * Tests a string type that keeps short texts inline and has to behave like std::string on both
 * sides of that capacity. sampleTexts supplies lengths around the limit, and the first two tests
 * take each of them through construction, copying, moving and assignment. The last test covers
 * comparison, joining, ordering, streaming and hashing.
 */
#include "platform/PlistString.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <utility>

using vorn::PlistString;

namespace {

// Texts on both sides of the inline capacity, and one with a NUL inside.
std::vector<std::string> sampleTexts()
{
    // One below, at and one above the capacity catch an off-by-one in the choice of storage. The
    // last text needs its length of 12 spelled out, since the constructor would otherwise stop at
    // the NUL.
    return { std::string(), std::string("A"), std::string(PlistString::kInlineCapacity - 1, 'x'),
        std::string(PlistString::kInlineCapacity, 'y'), std::string(PlistString::kInlineCapacity + 1, 'z'),
        std::string(600, 'w'), std::string("Caf\xC3\xA9\0cr\xC3\xA8me", 12) };
}

} // namespace

TEST(PlistString, KeepsEveryTextWhateverItsLength)
{
    for (const std::string& text : sampleTexts()) {
        SCOPED_TRACE(text.size());
        const PlistString s(text);
        EXPECT_EQ(s.size(), text.size());
        EXPECT_EQ(s.view(), text);
        // The terminator belongs at size(), which for the text with a NUL inside lies beyond the
        // first zero byte.
        EXPECT_EQ(s.c_str()[s.size()], '\0');
        EXPECT_EQ(std::string(s), text);

        PlistString copy(s);
        EXPECT_EQ(copy.view(), text);
        PlistString moved(std::move(copy));
        EXPECT_EQ(moved.view(), text);
        EXPECT_TRUE(copy.empty()); // NOLINT(bugprone-use-after-move): a moved-from text is empty

        // Pairs each text with each sample, so short texts replace long ones and the other way
        // round, by copy and by move.
        for (const std::string& other : sampleTexts()) {
            PlistString target(other);
            target = s;
            EXPECT_EQ(target.view(), text);
            PlistString source(other);
            target = std::move(source);
            EXPECT_EQ(target.view(), other);
        }
    }
}

TEST(PlistString, AssignsFromItselfAndFromItsOwnBytes)
{
    for (const std::string& text : sampleTexts()) {
        PlistString s(text);
        // The alias has the same address as s, which makes the next line a real self-assignment.
        const PlistString& same = s;
        s = same;
        EXPECT_EQ(s.view(), text);
        s = std::move(s);
        EXPECT_EQ(s.view(), text);
        s = s.view().substr(s.size() / 2); // a view into the text being replaced
        // The expected text is cut from the untouched original, as s has already been overwritten.
        EXPECT_EQ(s.view(), std::string_view(text).substr(text.size() / 2));
    }
}

TEST(PlistString, ComparesAndJoinsLikeAString)
{
    const PlistString staple("StapleLocation");
    const std::string plain = "StapleLocation";
    EXPECT_TRUE(staple == "StapleLocation");
    EXPECT_TRUE("StapleLocation" == staple);
    EXPECT_TRUE(staple == plain);
    EXPECT_TRUE(plain == staple);
    EXPECT_FALSE(staple == "Staple");
    EXPECT_TRUE(PlistString("A") < PlistString("B"));
    EXPECT_TRUE(staple < std::string_view("Z"));

    EXPECT_EQ(staple + "=1", "StapleLocation=1");
    EXPECT_EQ("*" + staple, "*StapleLocation");
    EXPECT_EQ(plain + staple, "StapleLocationStapleLocation");
    EXPECT_EQ(staple + '\t', "StapleLocation\t");
    std::string line = "key ";
    line += staple;
    EXPECT_EQ(line, "key StapleLocation");

    // Listed out of order, so that begin() shows the map sorting by text.
    std::map<PlistString, int> ordered { { "b", 2 }, { "a", 1 } };
    EXPECT_EQ(ordered.begin()->first, "a");
    std::ostringstream out;
    out << staple;
    EXPECT_EQ(out.str(), plain);
    // Equal texts must hash alike in both types, or a look-up by string_view in a hashed container
    // would miss.
    EXPECT_EQ(std::hash<PlistString>()(staple), std::hash<std::string_view>()(plain));
}
