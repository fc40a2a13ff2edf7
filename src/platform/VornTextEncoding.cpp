/*
 * Converts text between UTF-8 and a named encoding and measures its size in one, with ICU
 * supplying the character mappings. decode() and encode() let pure ASCII through first, then use a
 * lookup table for single-byte encodings and a converter that stops on errors for the rest.
 * Converters and their tables are cached per thread, because an ICU converter carries state and
 * must not be used by two threads at once. The default encoding is shared by the whole process: an
 * override guarded by a mutex or, without one, the locale's character set.
 */
#include "platform/VornTextEncoding.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace vorn {

namespace {

struct ConverterClose {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterClose>;

// Unicode ends at 0x10FFFF, so no code point can be mistaken for this mark.
constexpr std::uint32_t kUnmapped = UINT32_MAX;

// A single-byte encoding converts byte by byte, so a table taken from its
// converter gives the converter's own answers without a call per text.
struct SingleByteTable {
    std::array<std::uint32_t, 256> toUnicode {}; // kUnmapped: the byte does not decode
    std::vector<std::pair<std::uint32_t, unsigned char>>
        fromUnicode; // by code point; only bytes that decode back
    // Sixteen bits wide so that the byte values 0 to 255 and the mark -1 both fit.
    std::array<std::int16_t, 256> fromLatin1 {}; // the same for U+0000 to U+00FF; -1: none
};

// Once built, the table answers for the converter in decode() and encode(); lossyByteCount() uses
// the converter even when there is a table.
struct CachedConverter {
    std::string name;
    ConverterPtr converter;
    std::unique_ptr<SingleByteTable> table; // single-byte encodings only
};

// The code point one byte decodes to, kUnmapped when it does not decode;
// nullopt when it decodes to more than one character.
std::optional<std::uint32_t> decodeOneByte(UConverter* c, unsigned char byte)
{
    UErrorCode status = U_ZERO_ERROR;
    ucnv_reset(c);
    // ICU's default callback would write a substitute character for a bad byte; the stop callback
    // makes it a failure status instead.
    ucnv_setToUCallBack(c, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    UChar units[4];
    const char in = static_cast<char>(byte);
    const int32_t length = ucnv_toUChars(c, units, 4, &in, 1, &status);
    if (U_FAILURE(status) || length <= 0)
        return kUnmapped;
    UChar32 codePoint = 0;
    int32_t i = 0;
    U16_NEXT(units, i, length, codePoint);
    // U16_NEXT takes one code point, joining a surrogate pair if there is one. Units left over
    // mean that the byte stands for a sequence of characters.
    if (i != length || U_IS_SURROGATE(codePoint))
        return std::nullopt;
    return static_cast<std::uint32_t>(codePoint);
}

std::optional<unsigned char> encodeOneCodePoint(UConverter* c, std::uint32_t codePoint)
{
    UErrorCode status = U_ZERO_ERROR;
    ucnv_reset(c);
    ucnv_setFromUCallBack(c, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    UChar units[2];
    int32_t count = 0;
    U16_APPEND_UNSAFE(units, count, codePoint);
    char out[8];
    const int32_t length = ucnv_fromUChars(c, out, sizeof out, units, count, &status);
    // A character that ICU drops silently shows up as length 0 without a failure, so the length is
    // tested as well as the status.
    if (U_FAILURE(status) || length != 1)
        return std::nullopt;
    return static_cast<unsigned char>(out[0]);
}

// nullptr when a byte decodes to more than one character, which the table cannot hold.
std::unique_ptr<SingleByteTable> makeSingleByteTable(UConverter* c)
{
    auto table = std::make_unique<SingleByteTable>();
    for (int byte = 0; byte < 256; ++byte) {
        const auto codePoint = decodeOneByte(c, static_cast<unsigned char>(byte));
        // Without a table, decode() and encode() use the converter itself, so giving up here costs
        // only speed.
        if (!codePoint)
            return nullptr;
        table->toUnicode[static_cast<std::size_t>(byte)] = *codePoint;
    }
    // A character encodes to the byte the converter gives, and only when that
    // byte decodes back to it, as encode() demands of every text.
    for (std::uint32_t codePoint : table->toUnicode) {
        if (codePoint == kUnmapped)
            continue;
        const auto byte = encodeOneCodePoint(c, codePoint);
        if (byte && table->toUnicode[*byte] == codePoint)
            table->fromUnicode.emplace_back(codePoint, *byte);
    }
    // If two bytes decode to the same character, the converter picks one byte for both rounds and
    // the same pair is stored twice. Sorting brings such pairs together for unique() and gives
    // encodeSingleByte() the order its binary search needs.
    std::sort(table->fromUnicode.begin(), table->fromUnicode.end());
    table->fromUnicode.erase(
        std::unique(table->fromUnicode.begin(), table->fromUnicode.end()), table->fromUnicode.end());
    table->fromLatin1.fill(-1);
    for (const auto& [codePoint, byte] : table->fromUnicode)
        if (codePoint < table->fromLatin1.size())
            table->fromLatin1[codePoint] = byte;
    ucnv_reset(c);
    return table;
}

// Opening a converter is costly next to converting one short token, so each
// thread keeps the converters it has used.
CachedConverter* cachedConverter(const char* name)
{
    // Entries are held by pointer so that the addresses handed out stay valid when the vector
    // grows. Nothing is removed before the thread ends.
    thread_local std::vector<std::unique_ptr<CachedConverter>> cache;
    for (auto& entry : cache)
        if (entry->name == name)
            return entry.get();
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr c(ucnv_open(name, &status));
    // A failed open is not cached, so an unknown name is tried again at each call.
    if (U_FAILURE(status))
        return nullptr;
    auto entry = std::make_unique<CachedConverter>();
    entry->name = name;
    // The table has to be made before c is moved into the entry.
    if (ucnv_getType(c.get()) == UCNV_SBCS)
        entry->table = makeSingleByteTable(c.get());
    entry->converter = std::move(c);
    cache.push_back(std::move(entry));
    return cache.back().get();
}

// The reset clears what an earlier conversion left behind, for instance one that stopped halfway
// on an error. It leaves the callbacks alone, so callers set the one they need.
UConverter* converter(CachedConverter& cached)
{
    ucnv_reset(cached.converter.get());
    return cached.converter.get();
}

std::optional<std::string> decodeSingleByte(std::string_view bytes, const SingleByteTable& table)
{
    // U8_APPEND_UNSAFE does not check bounds, so the buffer is sized for the worst case of four
    // UTF-8 bytes per input byte and cut to length afterwards.
    std::string out(bytes.size() * U8_MAX_LENGTH, '\0');
    std::size_t length = 0;
    for (char byte : bytes) {
        const std::uint32_t codePoint = table.toUnicode[static_cast<unsigned char>(byte)];
        if (codePoint == kUnmapped)
            return std::nullopt;
        U8_APPEND_UNSAFE(out.data(), length, codePoint);
    }
    out.resize(length);
    return out;
}

std::optional<std::string> encodeSingleByte(std::string_view utf8, const SingleByteTable& table)
{
    std::string out(utf8.size(), '\0'); // never more bytes than the UTF-8 text has
    std::size_t written = 0;
    const auto* text = reinterpret_cast<const uint8_t*>(utf8.data());
    const auto length = static_cast<int32_t>(utf8.size());
    for (int32_t i = 0; i < length;) {
        UChar32 codePoint = 0;
        U8_NEXT(text, i, length, codePoint);
        // U8_NEXT gives a negative value for ill-formed UTF-8, and one such sequence refuses the
        // whole text.
        if (codePoint < 0)
            return std::nullopt;
        const auto wanted = static_cast<std::uint32_t>(codePoint);
        // U+00E9 is below 256 and is read by index; U+20AC is not and takes the binary search
        // below.
        if (wanted < table.fromLatin1.size()) {
            if (table.fromLatin1[wanted] < 0)
                return std::nullopt;
            out[written++] = static_cast<char>(table.fromLatin1[wanted]);
            continue;
        }
        const auto found = std::lower_bound(table.fromUnicode.begin(), table.fromUnicode.end(), wanted,
            [](const std::pair<std::uint32_t, unsigned char>& entry, std::uint32_t value) {
                return entry.first < value;
            });
        // lower_bound gives the first entry not below the wanted code point, which may be a
        // different character, so the match is checked.
        if (found == table.fromUnicode.end() || found->first != wanted)
            return std::nullopt;
        out[written++] = static_cast<char>(found->second);
    }
    out.resize(written);
    return out;
}

std::optional<std::u16string> utf8ToUtf16(std::string_view utf8)
{
    // UTF-16 never needs more units than UTF-8 has bytes: U+00E9 takes two bytes and one unit,
    // U+1F600 four bytes and two units. A result that fills the buffer exactly leaves no room for
    // a terminator, which ICU reports as a warning, not a failure.
    std::u16string out(utf8.size(), u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &length,
        utf8.data(), static_cast<int32_t>(utf8.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::optional<std::string> utf16ToUtf8(std::u16string_view text)
{
    // Three bytes per unit is the worst case: U+20AC is one unit and three bytes, while a
    // surrogate pair is two units and four bytes.
    std::string out(text.size() * 3, '\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &length,
        reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    out.resize(static_cast<std::size_t>(length));
    return out;
}

bool isUtf8Name(const char* name)
{
    return std::string_view(name) == encoding::kUtf8;
}

// Guards defaultOverride, where an empty string means that the locale decides.
std::mutex defaultMutex;
std::string defaultOverride;

std::string localeCharset()
{
    // Reads the locale from the environment into an object of its own, so the answer does not
    // depend on whether the program has called setlocale().
    locale_t loc = newlocale(LC_CTYPE_MASK, "", nullptr);
    if (!loc)
        return encoding::kUtf8;
    // Copied before freelocale(), after which the returned pointer may no longer be valid.
    std::string codeset = nl_langinfo_l(CODESET, loc);
    freelocale(loc);
    if (codeset.empty() || codeset == "ANSI_X3.4-1968" || codeset == "ASCII")
        return encoding::kUtf8;
    return codeset;
}

} // namespace

bool VornTextEncoding::isValidUtf8(std::string_view bytes)
{
    if (VornTextEncoding::isAscii(bytes))
        return true;
    // The conversion fails on ill-formed UTF-8, so its success is the test and its result is
    // dropped.
    return utf8ToUtf16(bytes).has_value();
}

std::optional<std::string> VornTextEncoding::decode(std::string_view bytes, const char* encodingName)
{
    if (VornTextEncoding::isAscii(bytes))
        return std::string(bytes); // every encoding used here keeps ASCII as it is
    if (isUtf8Name(encodingName))
        return isValidUtf8(bytes) ? std::optional<std::string>(bytes) : std::nullopt;
    // Pure ASCII has returned already, so this text has a byte of 0x80 or above, which US-ASCII
    // cannot hold.
    if (std::string_view(encodingName) == encoding::kAscii)
        return std::nullopt;
    CachedConverter* cached = cachedConverter(encodingName);
    if (!cached)
        return std::nullopt;
    if (cached->table)
        return decodeSingleByte(bytes, *cached->table);
    UConverter* c = converter(*cached);
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(c, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    // An output too long for the buffer is reported as a failure, so the text comes back whole or
    // not at all.
    std::u16string text(bytes.size() * 2 + 1, u'\0');
    int32_t length = ucnv_toUChars(c, reinterpret_cast<UChar*>(text.data()),
        static_cast<int32_t>(text.size()), bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    text.resize(static_cast<std::size_t>(length));
    return utf16ToUtf8(text);
}

std::optional<std::string> VornTextEncoding::encode(std::string_view utf8, const char* encodingName)
{
    if (VornTextEncoding::isAscii(utf8))
        return std::string(utf8);
    CachedConverter* cached = nullptr;
    if (!isUtf8Name(encodingName) && std::string_view(encodingName) != encoding::kAscii) {
        cached = cachedConverter(encodingName);
        if (cached && cached->table)
            return encodeSingleByte(utf8, *cached->table);
    }
    // This runs before the UTF-8 case returns, so ill-formed input gives nullopt there too and not
    // an unchanged copy.
    auto text = utf8ToUtf16(utf8);
    if (!text)
        return std::nullopt;
    if (isUtf8Name(encodingName))
        return std::string(utf8);
    if (!cached)
        return std::nullopt; // ASCII, or no such converter
    UConverter* c = converter(*cached);
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(c, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    std::string out(text->size() * 4 + 4, '\0');
    int32_t length = ucnv_fromUChars(c, out.data(), static_cast<int32_t>(out.size()),
        reinterpret_cast<const UChar*>(text->data()), static_cast<int32_t>(text->size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    // The output is complete at this point, so decode() may reset and reuse the same cached
    // converter.
    out.resize(static_cast<std::size_t>(length));
    // ICU drops an unmappable default-ignorable character (a soft hyphen, a
    // zero width joiner) without calling back; only a text that decodes to
    // itself is held by the encoding.
    if (decode(out, encodingName) != utf8)
        return std::nullopt;
    return out;
}

std::size_t VornTextEncoding::lossyByteCount(std::string_view utf8, const char* encodingName)
{
    if (VornTextEncoding::isAscii(utf8) || isUtf8Name(encodingName))
        return utf8.size();
    // Count character by character so that an unmappable one counts as one byte.
    auto text = utf8ToUtf16(utf8);
    // Text that is not valid UTF-8 is measured by its own byte count.
    if (!text)
        return utf8.size();
    CachedConverter* cached = cachedConverter(encodingName);
    // With no such converter the measure is the number of UTF-16 units.
    if (!cached)
        return text->size();
    UConverter* c = converter(*cached);
    std::size_t total = 0;
    std::size_t i = 0;
    char buffer[16];
    while (i < text->size()) {
        // A surrogate pair is passed as one character, since either half alone would fail to
        // convert.
        std::size_t units
            = (U16_IS_LEAD((*text)[i]) && i + 1 < text->size() && U16_IS_TRAIL((*text)[i + 1])) ? 2 : 1;
        UErrorCode status = U_ZERO_ERROR;
        ucnv_reset(c);
        ucnv_setFromUCallBack(c, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        int32_t length = ucnv_fromUChars(c, buffer, sizeof buffer,
            reinterpret_cast<const UChar*>(text->data() + i), static_cast<int32_t>(units), &status);
        // In Shift JIS, "a", U+3042 and U+1F600 measure 1 + 2 + 1 = 4, the last being unmappable.
        // A character that yields no bytes also counts as one.
        total += (U_FAILURE(status) || length <= 0) ? 1 : static_cast<std::size_t>(length);
        i += units;
    }
    return total;
}

std::string VornTextEncoding::defaultCStringEncoding()
{
    {
        std::lock_guard lock(defaultMutex);
        if (!defaultOverride.empty())
            return defaultOverride;
    }
    // Reached with the lock released, so a locale lookup does not hold up other threads. It is
    // repeated at each call while no override is set.
    return localeCharset();
}

void VornTextEncoding::setDefaultCStringEncoding(std::string encodingName)
{
    std::lock_guard lock(defaultMutex);
    defaultOverride = std::move(encodingName);
}

std::size_t VornTextEncoding::defaultCStringByteCount(std::string_view utf8)
{
    // The local copy keeps the c_str() pointer valid even if another thread changes the override
    // meanwhile.
    const std::string name = defaultCStringEncoding();
    return lossyByteCount(utf8, name.c_str());
}

} // namespace vorn
