/*
 * Compares the table-driven single-byte encodings with ICU's own converter, over all 256 byte
 * values and the code points a single-byte encoding could hold. Converter gives the reference
 * answer, with an empty optional wherever a conversion is not exact. An anchor byte goes in front
 * of each sample so that plain ASCII samples also reach the tables. The remaining tests cover
 * malformed UTF-8 input and the ASCII check without the converter.
 */
#include "platform/VornTextEncoding.h"

#include <gtest/gtest.h>

#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <optional>
#include <string>

using namespace vorn;

namespace {

// What the ICU converter itself answers, with the rules decode() and
// encode() promise: a byte that does not decode, or a character that does
// not come back unchanged, gives none.
class Converter {
public:
    explicit Converter(const char* name)
    {
        UErrorCode status = U_ZERO_ERROR;
        m_converter = ucnv_open(name, &status);
        EXPECT_TRUE(U_SUCCESS(status)) << name;
        // ICU's default callbacks put a substitute character in place of what cannot be converted.
        // Stopping instead turns such input into an error status, which decode() and encode()
        // answer with none.
        ucnv_setToUCallBack(m_converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        ucnv_setFromUCallBack(m_converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    }
    ~Converter() { ucnv_close(m_converter); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    std::optional<std::string> decode(const std::string& bytes)
    {
        UErrorCode status = U_ZERO_ERROR;
        ucnv_reset(m_converter);
        // Room for 64 units is ample, as the samples are two characters long. A longer result
        // would give an overflow status and so none, not a cut text.
        UChar text[64];
        const int32_t length
            = ucnv_toUChars(m_converter, text, 64, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
        if (U_FAILURE(status))
            return std::nullopt;
        // One UTF-16 unit needs at most three UTF-8 bytes, and a surrogate pair needs four for its
        // two units. One unit of text thus reserves three bytes, and the resize below cuts the
        // string to what was written.
        std::string utf8(static_cast<std::size_t>(length) * 3, '\0');
        int32_t utf8Length = 0;
        u_strToUTF8(utf8.data(), static_cast<int32_t>(utf8.size()), &utf8Length, text, length, &status);
        if (U_FAILURE(status))
            return std::nullopt;
        utf8.resize(static_cast<std::size_t>(utf8Length));
        return utf8;
    }

    std::optional<std::string> encode(const std::string& utf8)
    {
        UErrorCode status = U_ZERO_ERROR;
        UChar text[64];
        int32_t length = 0;
        u_strFromUTF8(text, 64, &length, utf8.data(), static_cast<int32_t>(utf8.size()), &status);
        if (U_FAILURE(status))
            return std::nullopt;
        ucnv_reset(m_converter);
        char bytes[64];
        const int32_t byteCount = ucnv_fromUChars(m_converter, bytes, 64, text, length, &status);
        if (U_FAILURE(status))
            return std::nullopt;
        std::string result(bytes, static_cast<std::size_t>(byteCount));
        // A converter may map a character to a byte that stands for a similar one. Decoding the
        // result again exposes that, because the text then differs from the input.
        if (decode(result) != utf8)
            return std::nullopt;
        return result;
    }

private:
    UConverter* m_converter = nullptr;
};

std::string utf8Of(UChar32 codePoint)
{
    char buffer[U8_MAX_LENGTH];
    int32_t length = 0;
    // This macro checks nothing, so the caller must pass a valid code point and no surrogate.
    U8_APPEND_UNSAFE(buffer, length, codePoint);
    return std::string(buffer, static_cast<std::size_t>(length));
}

struct SingleByteCase {
    const char* name;
    std::string anchorByte; // a non-ASCII byte, so that no text takes the ASCII path
};

const SingleByteCase kSingleByteEncodings[] = {
    { encoding::kWindowsLatin1, "\xE9" },
    { encoding::kDosLatin1, "\x82" },
};

} // namespace

// The single-byte encodings answer from tables; every byte and every
// character must come out as the converter gives it.
TEST(VornTextEncoding, SingleByteEncodingsAgreeWithTheConverter)
{
    for (const auto& [name, anchorByte] : kSingleByteEncodings) {
        Converter converter(name);
        // The anchor as UTF-8, for the encoding half below; the decoding half uses the raw byte.
        const auto anchor = converter.decode(anchorByte);
        ASSERT_TRUE(anchor) << name;
        for (int byte = 0; byte < 256; ++byte) {
            const std::string bytes = anchorByte + std::string(1, static_cast<char>(byte));
            // Both sides may answer none: a byte without a character has to be refused by the
            // tables too.
            EXPECT_EQ(VornTextEncoding::decode(bytes, name), converter.decode(bytes))
                << name << " byte " << byte;
        }
        for (UChar32 codePoint = 0; codePoint <= 0x10FFFF; ++codePoint) {
            // Surrogates also have no valid UTF-8 form, so utf8Of() would build malformed text
            // from them.
            if (U_IS_SURROGATE(codePoint) || (codePoint > 0x3000 && codePoint < 0xF000)
                || (codePoint > 0x10000 && codePoint < 0x10FF00))
                continue; // no single-byte encoding holds these; the ends of each range are kept
            const std::string text = *anchor + utf8Of(codePoint);
            // An ASSERT stops at the first difference; a wrong table could otherwise print a
            // failure for thousands of code points.
            ASSERT_EQ(VornTextEncoding::encode(text, name), converter.encode(text))
                << name << " U+" << std::hex << codePoint;
        }
    }
}

TEST(VornTextEncoding, MalformedTextIsRefused)
{
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        { "a lone continuation byte", "caf\x80" },
        { "a truncated sequence", "caf\xC3" },
        { "an overlong form", "\xC0\xAF" },
        { "an encoded surrogate", "\xED\xA0\x80" },
        { "past U+10FFFF", "\xF4\x90\x80\x80" },
    };
    // The fault lies in the UTF-8 input, so the answer must be none whatever the target encoding.
    for (const auto& [what, bytes] : cases)
        for (const auto& [name, anchorByte] : kSingleByteEncodings)
            EXPECT_EQ(VornTextEncoding::encode(bytes, name), std::nullopt) << what << " in " << name;
}

TEST(VornTextEncoding, IsAsciiLooksAtEveryByte)
{
    const struct {
        // The lengths place the non-ASCII byte first, last in 8 or 16 bytes, or just past the
        // eighth, where a check working in blocks could miss it. The text with a NUL gives its
        // length, as it would otherwise end after one character.
        std::string bytes;
        bool ascii;
    } cases[] = {
        { "", true },
        { "abc", true },
        { std::string("a\0b", 3), true },
        { "JobAttribute1234", true },
        { "JobAttribute1234\x7F", true },
        { "\x80", false },
        { "abcdefg\xFF", false },
        { "abcdefgh\xC3\xA9", false },
        { "\xC3\xA9"
          "abcdefghijklmnop",
            false },
        { "abcdefghijklmno\xE9", false },
    };
    for (const auto& [bytes, ascii] : cases)
        EXPECT_EQ(VornTextEncoding::isAscii(bytes), ascii) << bytes;
}
