/*
 * Checks a reversible text scrambler with fixed seeds, clock seeds, malformed input and raw
 * buffers, then checks where its key phrase comes from. Scrambled text is a seed byte in hex
 * followed by one hex pair per character, and each result byte feeds into the next. The key phrase
 * test changes the environment and the principal bundle, which outlive a single call, so it puts
 * both back before it ends.
 */
#include "util/PasswordScrambler.h"

#include "platform/Bundle.h"
#include "platform/LocalizedStrings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

namespace {

// Twenty characters long, which the wrap-around case relies on. It must also equal the phrase
// returned when neither the variable nor a bundle supplies one.
constexpr const char* kKey = "keyphrase=mqzlw_cnfg";

// Sets or, given null, unsets an environment variable for one scope, then restores the earlier
// state. Nested instances unwind in reverse order.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value)
        : m_name(name)
    {
        // Copied into a string because a later setenv may invalidate the pointer from getenv.
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    // Not copied, so the name must outlive this object.
    const char* m_name;
    // Empty when the variable was unset, which differs from being set to an empty string.
    std::optional<std::string> m_old;
};

} // namespace

TEST(PasswordScrambler, MatchesHandComputedTexts)
{
    // Worked by hand: seed 0x10; 'a' (97): (16 + 97) mod 255 = 0x71, xor 'k' (0x6b) = 0x1a;
    // 'b' (98): (0x1a + 98) mod 255 = 0x7c, xor 'e' (0x65) = 0x19.
    struct Case {
        const char* key;
        const char* clear;
        std::uint8_t seed;
        const char* scrambled;
    } cases[] = {
        { kKey, "ab", 16, "101a19" },
        { kKey, "", 254, "fe" },
        // 'P': (16 + 80) mod 255 = 0x60, xor 'k' = 0x0b: written with its leading zero.
        { kKey, "Pw", 16, "100be7" },
        // 21 bytes with a 20-byte key phrase: the last byte uses the first key byte again.
        { kKey, "AAAAAAAAAAAAAAAAAAAAA", 0, "002a0e3607201335052359f748f359ed70d27add78d2" },
        { "k", "xyz", 200, "c82ac828" },
        // A non-ASCII character makes the text count as empty.
        { kKey, "p\xC3\xA4ss", 16, "10" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vorn::encryptString(c.key, c.clear, c.seed), c.scrambled) << c.clear;
        // Two digits are just the seed, so the rejected non-ASCII text comes back empty instead of
        // as its original.
        const std::string expectedClear = std::string(c.scrambled).size() == 2 ? "" : c.clear;
        EXPECT_EQ(vorn::decryptString(c.key, c.scrambled), expectedClear) << c.scrambled;
    }
}

TEST(PasswordScrambler, SeedsFromTheClockAndAlwaysUnscrambles)
{
    const std::string first = vorn::encryptString(kKey, "Secret 123");
    // Two digits for the seed and two for each of the ten characters, 22 in all.
    EXPECT_EQ(first.size(), 2u + 2u * 10u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_LE(std::stoi(first.substr(0, 2), nullptr, 16), 254);
    EXPECT_EQ(vorn::decryptString(kKey, first), "Secret 123");
    // Within one second the seed repeats; the texts compare equal only after unscrambling anyway.
    const std::time_t start = std::time(nullptr);
    std::string later;
    // Keeps scrambling until the clock's second changes, so this can take about a second.
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        later = vorn::encryptString(kKey, "Secret 123");
    } while (std::time(nullptr) == start);
    EXPECT_EQ(vorn::decryptString(kKey, later), "Secret 123");

    EXPECT_EQ(vorn::encryptString(kKey, "\xE2\x82\xAC").size(), 2u);
    EXPECT_EQ(vorn::decryptString(kKey, ""), "");
    EXPECT_EQ(vorn::decryptString(kKey, "1"), "");
}

TEST(PasswordScrambler, ToleratesTextsThatAreNotScrambled)
{
    // Meaningless but harmless: no crash, no read past the text.
    for (const char* text : { "zz", "10zz", "10a", "10ffffffff", "G0G0G0", "10\xC3\xA4" })
        (void)vorn::decryptString(kKey, text);
    EXPECT_EQ(vorn::decryptString("", vorn::encryptString("", "plain", 5)), "plain");
    EXPECT_EQ(vorn::encryptString("", "a", 0), "0061"); // an empty key leaves the bytes unmixed
}

TEST(PasswordScrambler, OffersTheByteLevelRoutines)
{
    // Two digits per character, two for the seed and one terminator: 2 * 3 + 2 + 1 = 9.
    EXPECT_EQ(vorn::encryptionBufLen("abc"), 9u);
    EXPECT_EQ(vorn::encryptionBufLen(""), 3u);
    const char* clear = "Tr0ub4dor&3";
    // Filled with non-zero bytes so that the strlen check fails unless Encryption writes the
    // terminator itself.
    std::string buffer(vorn::encryptionBufLen(clear), '\xff');
    vorn::Encryption(kKey, clear, buffer.data());
    EXPECT_EQ(std::strlen(buffer.c_str()), buffer.size() - 1);
    std::string back(buffer.size() + 1, '\xff');
    vorn::Decryption(kKey, buffer.c_str(), back.data());
    EXPECT_STREQ(back.c_str(), clear);

    const std::vector<std::uint8_t> bytes = { 'h', 'i' };
    // The vector holds no terminator, so the copy must add one. The caller releases the result
    // with free, even the empty string returned for null.
    char* copy = vorn::cStringByData(&bytes);
    EXPECT_STREQ(copy, "hi");
    std::free(copy);
    char* none = vorn::cStringByData(nullptr);
    EXPECT_STREQ(none, "");
    std::free(none);
    EXPECT_EQ(vorn::stringByCString("plain"), "plain");
    EXPECT_EQ(vorn::stringByCString("caf\xC3\xA9"), "");
    EXPECT_EQ(vorn::stringByCString(nullptr), "");
}

TEST(PasswordScrambler, TakesTheKeyPhraseFromOnePlace)
{
    // The variable outranks the bundle, so a value inherited from the caller's environment would
    // spoil the next checks.
    ScopedVariable unset(vorn::kScramblerKeyPhraseVariable, nullptr);
    vorn::setPrincipalBundle(nullptr);
    EXPECT_EQ(vorn::scramblerKeyPhrase(), kKey);

    auto bundle = vorn::Bundle::open(VORN_TEST_DATA_DIR "/util/KeyPhraseBundle.plugin");
    ASSERT_TRUE(bundle);
    vorn::setPrincipalBundle(bundle);
    EXPECT_EQ(vorn::scramblerKeyPhrase(), "site_phrase=from_info");
    {
        ScopedVariable set(vorn::kScramblerKeyPhraseVariable, "env_phrase");
        EXPECT_EQ(vorn::scramblerKeyPhrase(), "env_phrase");
    }
    {
        // A non-ASCII value is passed over and the bundle's phrase is used.
        ScopedVariable set(vorn::kScramblerKeyPhraseVariable, "n\xC3\xB6-ascii");
        EXPECT_EQ(vorn::scramblerKeyPhrase(), "site_phrase=from_info");
    }
    vorn::setPrincipalBundle(nullptr);
}
