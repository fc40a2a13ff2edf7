/*
 * Decodes bytes to UTF-8 in one of three ways: ASCII and UTF-8 are only checked and copied, Mac
 * Roman goes through iconv whole, and the two double-byte encodings are cut into runs for iconv
 * around the single bytes that Apple added. A byte sequence that does not fit fails the whole
 * text; nothing is replaced or dropped. The converter opened by the constructor serves all
 * conversions of a decoder and is reset before each, so one decoder must not decode in two threads
 * at once.
 */
#include "ppd/PpdTextDecoder.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>

namespace vorn {

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// glibc converter names. glibc has no Mac Japanese or Mac Simplified Chinese
// table: both are their national double-byte standards plus a few Apple
// single bytes, which decodeMacDoubleByte() adds. For Mac Japanese the base is
// Shift_JIS X 0213, the same table libcups uses for JIS83-RKSJ PPDs (0x5C is
// the yen sign, row 13 holds the circled numbers), so a text reads the same
// whether libcups or this decoder converted it.
const char* iconvName(PpdStringEncoding encoding)
{
    switch (encoding) {
    case PpdStringEncoding::MacRoman:
        return "MACINTOSH";
    case PpdStringEncoding::MacJapanese:
        return "SHIFT_JISX0213";
    case PpdStringEncoding::MacSimplifiedChinese:
        return "EUC-CN";
    default:
        return nullptr;
    }
}

// Apple's single-byte additions outside the double-byte ranges.
const char* appleSingleByte(PpdStringEncoding encoding, unsigned char byte)
{
    switch (byte) {
    case 0x80:
        // The base table turns 0x5C into the yen sign, so Mac Japanese needs this byte for a
        // backslash.
        return encoding == PpdStringEncoding::MacJapanese ? "\\" : "\xC3\xBC"; // ü
    case 0xA0:
        return "\xC2\xA0";
    case 0xFD:
        return "\xC2\xA9"; // ©
    case 0xFE:
        return "\xE2\x84\xA2"; // ™
    case 0xFF:
        return "\xE2\x80\xA6"; // …
    default:
        return nullptr;
    }
}

// The byte after a lead byte belongs to it and must not be looked up as an Apple single byte: in
// Mac Japanese 0x83 0x80 is one character, though 0x80 alone is a backslash. Both ranges stop at
// 0xFC because 0xFD to 0xFF stand alone.
bool isLeadByte(PpdStringEncoding encoding, unsigned char byte)
{
    if (encoding == PpdStringEncoding::MacJapanese)
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    return byte >= 0xA1 && byte <= 0xFC;
}

} // namespace

PpdTextDecoder::PpdTextDecoder(PpdStringEncoding encoding)
    : m_encoding(encoding)
{
    if (const char* name = iconvName(encoding)) {
        iconv_t cd = iconv_open("UTF-8", name);
        // A failed open leaves m_converter null: the object can still be used, but convertRun then
        // refuses any text that is not empty.
        if (cd != kNoConverter)
            m_converter = cd;
    }
}

PpdTextDecoder::~PpdTextDecoder()
{
    if (m_converter)
        iconv_close(static_cast<iconv_t>(m_converter));
}

PpdStringEncoding PpdTextDecoder::encodingFor(
    std::string_view languageEncoding, std::string_view languageVersion)
{
    // Names are matched exactly, case included; anything unlisted ends as ASCII, where a byte from
    // 0x80 up makes decode fail rather than guess.
    if (languageEncoding == "UTF-8")
        return PpdStringEncoding::Utf8;
    if (languageEncoding == "ISOLatin1")
        return PpdStringEncoding::MacRoman;
    if (languageEncoding == "JIS83-RKSJ")
        return PpdStringEncoding::MacJapanese;
    // Manufacturers write the simplified variant out in full as well.
    if (languageEncoding == "None"
        && (languageVersion == "Chinese" || languageVersion == "Simplified Chinese"))
        return PpdStringEncoding::MacSimplifiedChinese;
    return PpdStringEncoding::Ascii;
}

const char* PpdTextDecoder::name(PpdStringEncoding encoding)
{
    switch (encoding) {
    case PpdStringEncoding::Ascii:
        return "ASCII";
    case PpdStringEncoding::Utf8:
        return "UTF-8";
    case PpdStringEncoding::MacRoman:
        return "Mac Roman";
    case PpdStringEncoding::MacJapanese:
        return "Mac Japanese";
    case PpdStringEncoding::MacSimplifiedChinese:
        return "Mac Simplified Chinese";
    }
    return "ASCII";
}

bool PpdTextDecoder::isValidUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        std::uint32_t cp;
        // 0xC0 and 0xC1 are left out since they could only start overlong forms of values below
        // 0x80.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (n - i < len)
            return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto t = static_cast<unsigned char>(bytes[i + k]);
            if ((t & 0xC0) != 0x80)
                return false;
            // Each following byte adds six bits: 0xE2 0x82 0xAC starts with 0x02, becomes 0x82 and
            // ends as 0x20AC, the euro sign.
            cp = (cp << 6) | (t & 0x3F);
        }
        // Overlong forms, surrogates and values above U+10FFFF.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))
            || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

std::optional<std::string> PpdTextDecoder::decode(std::string_view bytes) const
{
    switch (m_encoding) {
    case PpdStringEncoding::Ascii:
        for (char c : bytes)
            if (static_cast<unsigned char>(c) >= 0x80)
                return std::nullopt;
        return std::string(bytes);
    case PpdStringEncoding::Utf8:
        if (!isValidUtf8(bytes))
            return std::nullopt;
        return std::string(bytes);
    case PpdStringEncoding::MacRoman:
        return convertRun(bytes);
    case PpdStringEncoding::MacJapanese:
    case PpdStringEncoding::MacSimplifiedChinese:
        return decodeMacDoubleByte(bytes);
    }
    return std::nullopt;
}

std::optional<std::string> PpdTextDecoder::decodeMacDoubleByte(std::string_view bytes) const
{
    std::string out;
    std::size_t runStart = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (const char* single = appleSingleByte(m_encoding, c)) {
            auto run = convertRun(bytes.substr(runStart, i - runStart));
            if (!run)
                return std::nullopt;
            out += *run;
            out += single;
            runStart = ++i;
            continue;
        }
        // A lead byte at the very end moves i past the text; the last run then ends in half a
        // character and iconv refuses it.
        i += isLeadByte(m_encoding, c) ? 2 : 1;
    }
    if (runStart < bytes.size()) {
        auto run = convertRun(bytes.substr(runStart));
        if (!run)
            return std::nullopt;
        out += *run;
    }
    return out;
}

std::optional<std::string> PpdTextDecoder::convertRun(std::string_view bytes) const
{
    if (bytes.empty())
        return std::string();
    if (!m_converter)
        return std::nullopt;
    auto cd = static_cast<iconv_t>(m_converter);
    // Returns the converter to its initial state, as an earlier text may have failed halfway.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);

    std::string out(bytes.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* dst = out.data();
    std::size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) == static_cast<std::size_t>(-1)) {
            if (errno != E2BIG)
                return std::nullopt;
            // Growing may move the buffer, so the count written is taken first and dst is rebuilt
            // from it; in and inLeft already stand at the first unconverted byte, where the next
            // pass resumes.
            const std::size_t used = out.size() - outLeft;
            out.resize(out.size() * 2);
            dst = out.data() + used;
            outLeft = out.size() - used;
        }
    }
    // Flush a pending combining sequence (Shift_JIS X 0213 keeps state).
    if (iconv(cd, nullptr, nullptr, &dst, &outLeft) == static_cast<std::size_t>(-1))
        return std::nullopt;
    // out was created at its full size, filled with NULs, so the unused tail is cut off.
    out.resize(out.size() - outLeft);
    return out;
}

} // namespace vorn
