/*
 * Converts text between UTF-8 and named encodings through ICU, with UTF-16 as the step in between,
 * and counts the bytes a text would take. Decoding and encoding are strict: anything that cannot
 * be represented gives nullopt, not a substitute character. Counting is lenient and always yields
 * a number. Pure ASCII skips ICU altogether. The shared state is a converter cache for each thread
 * and a mutex-guarded override of the default encoding, which otherwise follows the locale.
 */
#include "favorites/VornTextEncoding.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace vorn {

namespace {

// Lets unique_ptr close ICU converters, so a thread's cache releases them when the thread ends.
struct ConverterClose {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterClose>;

// Opening a converter is costly next to converting one short token, so each
// thread keeps the converters it has used.
UConverter* converter(const char* name)
{
    thread_local std::unordered_map<std::string, ConverterPtr> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        UErrorCode status = U_ZERO_ERROR;
        ConverterPtr c(ucnv_open(name, &status));
        // A failed open is not cached; the same unknown name is tried again on the next call.
        if (U_FAILURE(status))
            return nullptr;
        it = cache.emplace(name, std::move(c)).first;
    }
    // Clears state left by an earlier conversion. Error callbacks survive a reset, so callers set
    // their own before converting. Calls in one thread with the same name share this converter, so
    // a nested call disturbs the outer one's state.
    ucnv_reset(it->second.get());
    return it->second.get();
}

bool isAscii(std::string_view bytes)
{
    return std::all_of(
        bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::optional<std::u16string> utf8ToUtf16(std::string_view utf8)
{
    // One unit per byte is enough: sequences of one to three bytes become one UTF-16 unit, and
    // four bytes become two.
    std::u16string out(utf8.size(), u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &length,
        utf8.data(), static_cast<int32_t>(utf8.size()), &status);
    // Malformed UTF-8 ends here, which is what isValidUtf8 relies on.
    if (U_FAILURE(status))
        return std::nullopt;
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::optional<std::string> utf16ToUtf8(std::u16string_view text)
{
    // A UTF-16 unit needs at most three UTF-8 bytes; a surrogate pair needs four where six are
    // reserved.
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

std::mutex defaultMutex;
// Empty means that the locale decides. Hold defaultMutex to read or write it.
std::string defaultOverride;

std::string localeCharset()
{
    // A separate locale object reads the user's environment without changing the process-wide
    // locale, which other threads may be using.
    locale_t loc = newlocale(LC_CTYPE_MASK, "", nullptr);
    if (!loc)
        return encoding::kUtf8;
    // Copied into a string before freelocale, since the returned pointer may belong to the locale
    // object.
    std::string codeset = nl_langinfo_l(CODESET, loc);
    freelocale(loc);
    // A plain C locale reports ASCII, under either of these names; it is treated as UTF-8 so that
    // non-ASCII text can still be measured.
    if (codeset.empty() || codeset == "ANSI_X3.4-1968" || codeset == "ASCII")
        return encoding::kUtf8;
    return codeset;
}

} // namespace

bool VornTextEncoding::isValidUtf8(std::string_view bytes)
{
    if (isAscii(bytes))
        return true;
    return utf8ToUtf16(bytes).has_value();
}

std::optional<std::string> VornTextEncoding::decode(std::string_view bytes, const char* encodingName)
{
    if (isAscii(bytes))
        return std::string(bytes); // every encoding used here keeps ASCII as it is
    if (isUtf8Name(encodingName))
        return isValidUtf8(bytes) ? std::optional<std::string>(bytes) : std::nullopt;
    if (std::string_view(encodingName) == encoding::kAscii)
        return std::nullopt;
    UConverter* c = converter(encodingName);
    if (!c)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(c, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    // A result too long for the buffer would be reported as an overflow error, so text is refused
    // and never cut short.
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
    if (isAscii(utf8))
        return std::string(utf8);
    // Done before the UTF-8 shortcut so that malformed input is refused even when the target is
    // UTF-8 itself.
    auto text = utf8ToUtf16(utf8);
    if (!text)
        return std::nullopt;
    if (isUtf8Name(encodingName))
        return std::string(utf8);
    if (std::string_view(encodingName) == encoding::kAscii)
        return std::nullopt;
    UConverter* c = converter(encodingName);
    if (!c)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(c, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    std::string out(text->size() * 4 + 4, '\0');
    int32_t length = ucnv_fromUChars(c, out.data(), static_cast<int32_t>(out.size()),
        reinterpret_cast<const UChar*>(text->data()), static_cast<int32_t>(text->size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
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
    if (isAscii(utf8) || isUtf8Name(encodingName))
        return utf8.size();
    // Count character by character so that an unmappable one counts as one byte.
    auto text = utf8ToUtf16(utf8);
    if (!text)
        return utf8.size();
    UConverter* c = converter(encodingName);
    // Without a converter the estimate is one byte per UTF-16 unit: "é" counts 1, a character
    // outside the BMP counts 2.
    if (!c)
        return text->size();
    std::size_t total = 0;
    std::size_t i = 0;
    char buffer[16];
    while (i < text->size()) {
        // A surrogate pair is converted as one character; its halves would fail separately and
        // count twice. For "aé😀" in ISO-8859-1 the total is 1 + 1 + 1 = 3, against 7 bytes in
        // UTF-8.
        std::size_t units
            = (U16_IS_LEAD((*text)[i]) && i + 1 < text->size() && U16_IS_TRAIL((*text)[i + 1])) ? 2 : 1;
        UErrorCode status = U_ZERO_ERROR;
        ucnv_reset(c);
        ucnv_setFromUCallBack(c, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        int32_t length = ucnv_fromUChars(c, buffer, sizeof buffer,
            reinterpret_cast<const UChar*>(text->data() + i), static_cast<int32_t>(units), &status);
        // A length of zero means ICU dropped the character silently; it counts as one byte, like
        // an unmappable one.
        total += (U_FAILURE(status) || length <= 0) ? 1 : static_cast<std::size_t>(length);
        i += units;
    }
    return total;
}

std::string VornTextEncoding::defaultCStringEncoding()
{
    {
        // The lock covers only the copy of the override; the locale lookup runs after it is
        // released.
        std::lock_guard lock(defaultMutex);
        if (!defaultOverride.empty())
            return defaultOverride;
    }
    return localeCharset();
}

void VornTextEncoding::setDefaultCStringEncoding(std::string encodingName)
{
    // The name is not checked here. An empty one brings back the locale's encoding.
    std::lock_guard lock(defaultMutex);
    defaultOverride = std::move(encodingName);
}

std::size_t VornTextEncoding::defaultCStringByteCount(std::string_view utf8)
{
    const std::string name = defaultCStringEncoding();
    return lossyByteCount(utf8, name.c_str());
}

} // namespace vorn
