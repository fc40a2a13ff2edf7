/*
 * Scrambles a text into hexadecimal digits and back with a repeating key phrase. A seed byte
 * starts a chain in which each output byte depends on the one before it, and the seed is written
 * first so that the reverse can start from it. The string functions and the C-style ones share the
 * same two routines, so their results are interchangeable given the same key phrase. Both
 * directions must use the same phrase; scramblerKeyPhrase picks the configured one, but the
 * callers pass it in.
 */
#include "util/PasswordScrambler.h"

#include "platform/Bundle.h"
#include "platform/LocalizedStrings.h"
#include "platform/Log.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>

namespace vorn {

namespace {

// The key phrase all installations share unless configured otherwise.
constexpr std::string_view kDefaultKeyPhrase = "keyphrase=mqzlw_cnfg";
constexpr char kHexDigits[] = "0123456789abcdef";

bool isAscii(std::string_view text)
{
    for (char c : text) {
        // char may be signed; without the cast, bytes from 0x80 up would be negative and pass as
        // ASCII.
        if (static_cast<unsigned char>(c) > 0x7F)
            return false;
    }
    return true;
}

// ASCII bytes of a text; a text with any other character counts as empty.
std::string_view asciiBytes(std::string_view text)
{
    return isAscii(text) ? text : std::string_view();
}

// The key bytes are used in turn, starting again after the last; an empty
// key leaves the bytes as they are.
class KeyCursor {
public:
    // Holds only a view, so the key's characters must outlive the cursor.
    explicit KeyCursor(std::string_view key)
        : m_key(key)
    {
    }
    unsigned next()
    {
        // Signed on purpose: with an empty key m - 1 is -1, where an unsigned size would wrap to a
        // huge number.
        const long m = static_cast<long>(m_key.size());
        m_index = m_index < m - 1 ? m_index + 1 : 0;
        return m == 0 ? 0u : static_cast<unsigned char>(m_key[static_cast<std::size_t>(m_index)]);
    }

private:
    std::string_view m_key;
    // Starts before the first byte because next() advances first. A key of three bytes gives the
    // indexes 0, 1, 2, 0 and so on.
    long m_index = -1;
};

// Writes the low eight bits as two digits, the high half first: 0x2d gives "2d".
void appendHex(std::string& out, unsigned value)
{
    out += kHexDigits[(value >> 4) & 0xF];
    out += kHexDigits[value & 0xF];
}

// Accepts capitals too, although appendHex writes lowercase; -1 marks any other character.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Value of the leading hexadecimal digits of a pair (0 when there are none).
unsigned pairValue(std::string_view pair)
{
    // "1g" gives 1 and "g1" gives 0; a single digit left at the end of an odd-length text stands
    // for itself.
    unsigned value = 0;
    for (char c : pair) {
        const int digit = hexValue(c);
        if (digit < 0)
            break;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return value;
}

std::uint8_t timeSeed()
{
    // Reseeded from the time in seconds at every scrambling; a generator of
    // its own leaves the process's rand() sequence alone.
    std::minstd_rand generator(static_cast<std::minstd_rand::result_type>(std::time(nullptr)));
    // The range is 0 to 254, matching the modulus used in scramble. Two calls within the same
    // second get the same seed.
    return static_cast<std::uint8_t>(generator() % 255);
}

std::string scramble(std::string_view key, std::string_view clear, std::uint8_t seed)
{
    key = asciiBytes(key);
    clear = asciiBytes(clear);
    std::string out;
    out.reserve(2 * clear.size() + 2);
    appendHex(out, seed);
    KeyCursor cursor(key);
    unsigned prev = seed;
    for (char ch : clear) {
        const unsigned c = static_cast<unsigned char>(ch);
        // Adds the previous output byte modulo 255, then applies the key. With seed 5, key "k"
        // (0x6b) and "A" (65): v is 70 (0x46), o is 0x6b ^ 0x46 = 0x2d, and the result is "052d".
        const unsigned v = (prev + c) % 255;
        const unsigned o = (cursor.next() ^ v) & 0xFF;
        appendHex(out, o);
        // The chain runs over the output byte, which the reverse can read from the text, and not
        // over the clear one.
        prev = o;
    }
    return out;
}

std::string unscramble(std::string_view key, std::string_view scrambled)
{
    key = asciiBytes(key);
    scrambled = asciiBytes(scrambled);
    std::string out;
    unsigned prev = pairValue(scrambled.substr(0, 2));
    KeyCursor cursor(key);
    for (std::size_t i = 2; i < scrambled.size(); i += 2) {
        const unsigned cur = pairValue(scrambled.substr(i, 2));
        const unsigned v = (cursor.next() ^ cur) & 0xFF;
        // Undoes the addition modulo 255. "052d" with key "k" gives v = 70 and 70 - 5 = 65. If the
        // sum had wrapped, as 200 + 65 to 10, then 10 - 200 + 255 gives 65 again.
        const int clear = prev < v ? static_cast<int>(v) - static_cast<int>(prev)
                                   : static_cast<int>(v) - static_cast<int>(prev) + 255;
        out += static_cast<char>(static_cast<unsigned char>(clear));
        prev = cur;
    }
    // Read as a C text: it ends at the first zero byte.
    if (auto zero = out.find('\0'); zero != std::string::npos)
        out.resize(zero);
    return out;
}

} // namespace

std::string scramblerKeyPhrase()
{
    // An unset, empty or non-ASCII variable falls through to the bundle, and an unusable bundle
    // value to the default.
    if (const char* value = std::getenv(kScramblerKeyPhraseVariable); value && *value) {
        if (isAscii(value))
            return value;
        Log::writef("###Ignoring %s: the key phrase must be ASCII", kScramblerKeyPhraseVariable);
    }
    if (auto bundle = BSPrincipalBundle()) {
        const PlistValue* value = bundle->objectForInfoDictionaryKey(kScramblerKeyPhraseInfoKey);
        if (value && value->isString() && !value->asString()->empty()) {
            if (isAscii(*value->asString()))
                return *value->asString();
            Log::writef(
                "###Ignoring Info.plist key %s: the key phrase must be ASCII", kScramblerKeyPhraseInfoKey);
        }
    }
    return std::string(kDefaultKeyPhrase);
}

std::string encryptString(std::string_view keyPhrase, std::string_view text)
{
    return scramble(keyPhrase, text, timeSeed());
}

std::string encryptString(std::string_view keyPhrase, std::string_view text, std::uint8_t seed)
{
    // Brings the seed into the range timeSeed uses: 255 becomes 0.
    return scramble(keyPhrase, text, static_cast<std::uint8_t>(seed % 255));
}

std::string decryptString(std::string_view keyPhrase, std::string_view scrambled)
{
    return unscramble(keyPhrase, scrambled);
}

void Encryption(const char* key, const char* clear, char* out)
{
    if (!out)
        return;
    const std::string text = scramble(key ? key : "", clear ? clear : "", timeSeed());
    // The size plus one includes the terminator. Nothing here checks the room in out; the caller
    // must provide encryptionBufLen bytes.
    std::memcpy(out, text.c_str(), text.size() + 1);
}

void Decryption(const char* key, const char* scrambled, char* out)
{
    if (!out)
        return;
    // A null key or text counts as empty, and an empty scrambled text gives an empty result.
    const std::string text = unscramble(key ? key : "", scrambled ? scrambled : "");
    std::memcpy(out, text.c_str(), text.size() + 1);
}

std::size_t encryptionBufLen(std::string_view text)
{
    // Two seed digits, two digits per byte and the terminator: "abc" needs 2 * 3 + 3 = 9 bytes.
    return 2 * text.size() + 3;
}

char* cStringByData(const std::vector<std::uint8_t>* data)
{
    const std::size_t size = data ? data->size() : 0;
    // The extra byte holds the terminator, so null or empty data still gives a valid empty text.
    // Null is returned only when the allocation fails.
    auto* copy = static_cast<char*>(std::malloc(size + 1));
    if (!copy)
        return nullptr;
    // An empty vector's data() may be null, which memcpy() must not be given.
    if (size)
        std::memcpy(copy, data->data(), size);
    copy[size] = '\0';
    return copy;
}

std::string stringByCString(const char* text)
{
    if (!text || !isAscii(text))
        return {};
    return text;
}

} // namespace vorn
