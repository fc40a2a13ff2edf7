// Conversions between UTF-8 and the legacy text encodings of favourite files,
// and the byte measure of the default C-string encoding used by text limits.
#pragma once

#include "platform/vorn_platform_export.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

// ICU converter names of the encodings favourite files use.
namespace encoding {
inline constexpr const char* kUtf8 = "UTF-8";
inline constexpr const char* kAscii = "US-ASCII";
inline constexpr const char* kEucJp = "euc-jp-2007";
inline constexpr const char* kShiftJis = "ibm-943_P15A-2003"; // Shift JIS with the Windows (932) extensions
inline constexpr const char* kWindowsLatin1 = "ibm-5348_P100-1997";
inline constexpr const char* kWindowsJapanese = "ibm-943_P15A-2003";
inline constexpr const char* kWindowsSimplifiedChinese = "windows-936-2000";
inline constexpr const char* kWindowsTraditionalChinese = "windows-950-2000";
inline constexpr const char* kWindowsKorean = "windows-949-2000";
inline constexpr const char* kDosLatin1 = "ibm-850_P100-1995";
} // namespace encoding

class VORN_PLATFORM_EXPORT VornTextEncoding {
public:
    // Strict conversions: nullopt when a byte sequence does not decode, or a
    // character has no representation in the target encoding (encode answers
    // only bytes that decode back to the same text).
    static std::optional<std::string> decode(std::string_view bytes, const char* encodingName);
    static std::optional<std::string> encode(std::string_view utf8, const char* encodingName);

    // Bytes of the text in the encoding, a character it cannot hold counting as one.
    static std::size_t lossyByteCount(std::string_view utf8, const char* encodingName);

    static bool isValidUtf8(std::string_view bytes);
    // True when every byte is below 0x80; such text reads the same in every
    // encoding favourite files use.
    static bool isAscii(std::string_view bytes);

    // The locale's character set (LC_ALL, LC_CTYPE, LANG); UTF-8 when the
    // locale is the plain C one, which has no character set of its own worth
    // measuring in. A test or tool may fix it with setDefaultCStringEncoding.
    static std::string defaultCStringEncoding();
    static void setDefaultCStringEncoding(std::string encodingName); // empty: back to the locale's
    static std::size_t defaultCStringByteCount(std::string_view utf8);
};

// Inline: it runs on every token of a favourite file.
inline bool VornTextEncoding::isAscii(std::string_view bytes)
{
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    const std::size_t size = bytes.size();
    std::uint64_t seen = 0;
    if (size >= 8) {
        std::uint64_t word;
        for (std::size_t i = 0; i + 8 <= size; i += 8) {
            std::memcpy(&word, bytes.data() + i, 8);
            seen |= word;
        }
        std::memcpy(&word, bytes.data() + size - 8, 8); // the last bytes, overlapping
        seen |= word;
    } else {
        for (char c : bytes)
            seen |= static_cast<unsigned char>(c);
    }
    return (seen & kHighBits) == 0;
}

} // namespace vorn
