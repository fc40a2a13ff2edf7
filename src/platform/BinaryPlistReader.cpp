/*
 * Decodes a binary property list in one recursive pass over the caller's bytes, without copying
 * them first. The trailer at the end is checked first, because it sets the widths, the offset
 * table and the bounds on which later reads rely. Decoding then starts at the top object: an index
 * is looked up in the offset table, the marker byte found there picks a decoder, and arrays and
 * dictionaries come back to the same step for their elements. Failures travel up as false, with
 * the first reason kept in the parser, and a half-built result is dropped.
 */
#include "BinaryPlistReader.h"

#include "VornTextEncoding.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vorn {

namespace {

constexpr std::string_view kMagic = "bplist00";
constexpr std::uint64_t kTrailerSize = 32;

// High four bits of an object's first byte. The low four bits carry a size or a count: 0x53 starts
// an ASCII string of three characters, 0xD2 a dictionary of two pairs.
enum Marker : unsigned {
    kSimple = 0x0,
    kInteger = 0x1,
    kReal = 0x2,
    kDate = 0x3,
    kData = 0x4,
    kAsciiString = 0x5,
    kUtf16String = 0x6,
    kUid = 0x8,
    kArray = 0xA,
    kDictionary = 0xD,
};

// Expects a code point up to 0x10FFFF that is no surrogate; string() replaces lone surrogates
// before calling. 0xE9 becomes C3 A9, and 0x1F600 becomes F0 9F 98 80.
void appendUtf8(std::string& out, std::uint32_t code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// Keeps a pointer into the caller's bytes, so these must outlive the parser. readTrailer() has to
// succeed before value() is called: until then the object count is zero and every index is
// refused.
class Parser {
public:
    explicit Parser(std::string_view bytes)
        : m_data(reinterpret_cast<const unsigned char*>(bytes.data()))
        , m_size(bytes.size())
    {
    }

    // The trailer's fields, checked against the file; false with the reason set.
    bool readTrailer()
    {
        // Magic, trailer and at least one byte between them, 41 bytes in all. This also keeps the
        // subtraction below from wrapping.
        if (m_size < kMagic.size() + kTrailerSize + 1)
            return fail("binary property list too short");
        const std::uint64_t at = m_size - kTrailerSize;
        m_offsetSize = m_data[at + 6];
        m_refSize = m_data[at + 7];
        m_objectCount = number(at + 8, 8);
        m_topObject = number(at + 16, 8);
        m_offsetTable = number(at + 24, 8);
        m_objectsEnd = at;
        // Widths above 8 would not fit the 64-bit result of number(), and a zero offset width
        // would divide by zero in the table check below.
        if (m_offsetSize == 0 || m_offsetSize > 8 || m_refSize == 0 || m_refSize > 8)
            return fail("binary property list with a bad trailer");
        if (m_objectCount == 0 || m_objectCount > m_size || m_topObject >= m_objectCount)
            return fail("binary property list with a bad object count");
        // The start is compared with the trailer before the subtraction, which would otherwise
        // wrap. Dividing rather than multiplying avoids overflow: 10 entries of 2 bytes need 20
        // bytes between the table's start and the trailer.
        if (m_offsetTable < kMagic.size() || m_offsetTable > at
            || m_objectCount > (at - m_offsetTable) / m_offsetSize)
            return fail("binary property list with its offset table out of range");
        // Objects must lie between the magic and the offset table, so from here on fits() measures
        // against the table's start and not the trailer's.
        m_objectsEnd = m_offsetTable;
        // Shared objects may be expanded, but not beyond what a file of this
        // size could describe by honest means.
        m_budget = 8 * m_size + 4096;
        m_open.assign(m_objectCount, false);
        return true;
    }

    // Decodes the object with this index into out. The top object has depth 0 and each container
    // adds one. On false, out may hold a partly filled container and must not be used.
    bool value(std::uint64_t index, int depth, PlistValue& out)
    {
        if (depth > BinaryPlistReader::kMaxDepth)
            return fail("property list nested too deeply");
        if (index >= m_objectCount)
            return fail("binary property list refers to an object it does not hold");
        if (m_budget == 0)
            return fail("binary property list expands beyond any sensible size");
        // Charged per visit, not per object, so an object shared by many containers is paid for
        // each time it is expanded. A 1000-byte file starts with 8 * 1000 + 4096 = 12096 units.
        --m_budget;
        // The index check above and the table check in readTrailer() together keep this read
        // inside the file.
        const std::uint64_t offset = number(m_offsetTable + index * m_offsetSize, m_offsetSize);
        if (offset < kMagic.size() || offset >= m_objectsEnd)
            return fail("binary property list with an object offset out of range");
        // Only arrays and dictionaries set this flag, and just while their elements are read.
        // Meeting it here means the object is its own ancestor; a sibling that is merely shared
        // passes.
        if (m_open[index])
            return fail("binary property list with an object that contains itself");
        const unsigned marker = m_data[offset];
        const unsigned type = marker >> 4;
        const unsigned low = marker & 0xF;
        switch (type) {
        case kSimple:
            // Only the booleans: a null or fill object has no value here.
            if (low != 0x8 && low != 0x9)
                return fail("binary property list with an object of unknown type");
            out = PlistValue(low == 0x9);
            return true;
        case kInteger:
            return integer(offset, low, out);
        case kReal:
            return real(offset, low, out);
        case kDate:
            return date(offset, low, out);
        case kData:
            return data(offset, out);
        case kAsciiString:
        case kUtf16String: {
            std::string text;
            if (!string(offset, &text))
                return false;
            out.setString(text);
            return true;
        }
        case kUid:
            return uid(offset, low, out);
        case kArray:
            return array(index, offset, depth, out);
        case kDictionary:
            return dictionary(index, offset, depth, out);
        default:
            return fail("binary property list with an object of unknown type");
        }
    }

    std::uint64_t topObject() const { return m_topObject; }
    const char* failure() const { return m_failure; }

private:
    bool fail(const char* reason)
    {
        // The innermost failure is reported first, so callers may add a general reason without
        // hiding the precise one. The pointer is kept as it is, so reasons have to be string
        // literals.
        if (!m_failure)
            m_failure = reason;
        return false;
    }

    // Big-endian unsigned of width bytes at offset; the caller checked the range.
    std::uint64_t number(std::uint64_t offset, unsigned width) const
    {
        std::uint64_t value = 0;
        for (unsigned i = 0; i < width; ++i)
            value = (value << 8) | m_data[offset + i];
        return value;
    }

    // Whether count items of unit bytes fit between start and the end of the objects; unit must
    // not be zero. The division keeps a huge count from overflowing: with 10 bytes left and a unit
    // of 2, a count of 5 passes and 6 fails.
    bool fits(std::uint64_t start, std::uint64_t count, std::uint64_t unit) const
    {
        return start <= m_objectsEnd && count <= (m_objectsEnd - start) / unit;
    }

    // The element count of the object at offset and where its contents start.
    bool countAndStart(std::uint64_t offset, std::uint64_t* count, std::uint64_t* start)
    {
        const unsigned low = m_data[offset] & 0xF;
        // Counts up to 14 sit in the marker itself. 15 means that an integer object follows with
        // the real count: 5F 10 20 is an ASCII string of 32 characters that starts three bytes
        // after the marker.
        if (low != 0xF) {
            *count = low;
            *start = offset + 1;
            return true;
        }
        if (!fits(offset + 1, 1, 1) || (m_data[offset + 1] >> 4) != kInteger
            || (m_data[offset + 1] & 0xF) > 3)
            return fail("binary property list with a bad length");
        const unsigned width = 1u << (m_data[offset + 1] & 0xF);
        if (!fits(offset + 2, width, 1))
            return fail("binary property list truncated");
        *count = number(offset + 2, width);
        *start = offset + 2 + width;
        return true;
    }

    bool integer(std::uint64_t offset, unsigned low, PlistValue& out)
    {
        if (low > 4 || !fits(offset + 1, 1u << low, 1))
            return fail("binary property list with a bad integer");
        // A 16-byte integer holds a 64-bit one in its low half.
        const unsigned width = 1u << low;
        // Widths below 8 bytes are read as unsigned and only an 8-byte value can turn out
        // negative: the single byte FF gives 255, eight bytes of FF give -1.
        const std::uint64_t value = width == 16 ? number(offset + 9, 8) : number(offset + 1, width);
        out = PlistValue(static_cast<std::int64_t>(value));
        return true;
    }

    // Sets no reason on failure; real() and date() each supply their own.
    bool readDouble(std::uint64_t offset, unsigned low, double* result)
    {
        if ((low != 2 && low != 3) || !fits(offset + 1, 1u << low, 1))
            return false;
        if (low == 2) {
            const auto bits = static_cast<std::uint32_t>(number(offset + 1, 4));
            float value;
            // Copies the bit pattern, since a cast would convert the integer's value instead.
            std::memcpy(&value, &bits, sizeof value);
            *result = value;
        } else {
            const std::uint64_t bits = number(offset + 1, 8);
            std::memcpy(result, &bits, sizeof *result);
        }
        return true;
    }

    bool real(std::uint64_t offset, unsigned low, PlistValue& out)
    {
        double value = 0;
        if (!readDouble(offset, low, &value))
            return fail("binary property list with a bad real number");
        out = PlistValue(value);
        return true;
    }

    // Whole seconds and microseconds, as the writer (libplist) keeps them,
    // so that a date read, written and read again stays the same.
    bool date(std::uint64_t offset, unsigned low, PlistValue& out)
    {
        double value = 0;
        // Written as a negated range so that NaN, which fails both comparisons, is refused too.
        // The range also keeps the cast to 32 bits below defined.
        if (low != 3 || !readDouble(offset, low, &value) || !(value > -2147483648.0 && value < 2147483648.0))
            return fail("binary property list with a bad date");
        // The cast truncates towards zero, so the fraction keeps the sign of the value: -1.25
        // gives -1 second and -250000 microseconds, which add up to the same moment.
        const auto seconds = static_cast<std::int32_t>(value);
        const double microseconds = std::round((value - seconds) * 1000000);
        out = PlistValue(PlistDate { PlistDate::kPropertyListEpoch + seconds + microseconds / 1e6 });
        return true;
    }

    bool data(std::uint64_t offset, PlistValue& out)
    {
        std::uint64_t count = 0, start = 0;
        if (!countAndStart(offset, &count, &start))
            return false;
        // The range is checked before the bytes are charged or copied, so a false count cannot
        // cause a large allocation. A spent budget gives the same reason as truncation.
        if (!fits(start, count, 1) || !spend(count))
            return fail("binary property list truncated");
        out = PlistValue(PlistData(m_data + start, m_data + start + count));
        return true;
    }

    bool uid(std::uint64_t offset, unsigned low, PlistValue& out)
    {
        // The low bits hold the width less one, so 1 to 16 bytes. Of a longer identifier only the
        // last 8 bytes are kept: with 12 bytes, the first 4 are skipped. The result is a plain
        // integer value.
        const unsigned width = low + 1;
        if (!fits(offset + 1, width, 1))
            return fail("binary property list with a bad identifier");
        const unsigned skipped = width > 8 ? width - 8 : 0;
        out = PlistValue(static_cast<std::int64_t>(number(offset + 1 + skipped, width - skipped)));
        return true;
    }

    // Text of an ASCII or UTF-16 string object, as UTF-8; false for any
    // other object.
    bool string(std::uint64_t offset, std::string* text)
    {
        const unsigned type = m_data[offset] >> 4;
        // Leaves the reason unset, so that dictionaryKey() can name the problem as a bad key.
        if (type != kAsciiString && type != kUtf16String)
            return false;
        std::uint64_t count = 0, start = 0;
        if (!countAndStart(offset, &count, &start))
            return false;
        const std::uint64_t unit = type == kAsciiString ? 1 : 2;
        if (!fits(start, count, unit) || !spend(count * unit))
            return fail("binary property list truncated");
        if (type == kAsciiString) {
            text->assign(reinterpret_cast<const char*>(m_data + start), count);
            // Some writers put UTF-8 in ASCII strings, which is kept; other
            // bytes above ASCII are taken as Latin-1, so that every text
            // read is UTF-8.
            if (!VornTextEncoding::isValidUtf8(*text)) {
                std::string latin1;
                // A Latin-1 byte takes at most two bytes in UTF-8.
                latin1.reserve(text->size() * 2);
                for (const char c : *text)
                    appendUtf8(latin1, static_cast<unsigned char>(c));
                *text = std::move(latin1);
            }
            return true;
        }
        text->clear();
        text->reserve(count);
        for (std::uint64_t i = 0; i < count; ++i) {
            std::uint32_t code = static_cast<std::uint32_t>(number(start + 2 * i, 2));
            // A high surrogate is joined with the low one after it, and the extra step of i
            // consumes both units: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. If no low
            // surrogate follows, only the first unit is replaced and the next is read on its own.
            if (code >= 0xD800 && code < 0xDC00 && i + 1 < count) {
                const auto next = static_cast<std::uint32_t>(number(start + 2 * (i + 1), 2));
                if (next >= 0xDC00 && next < 0xE000) {
                    code = 0x10000 + ((code - 0xD800) << 10) + (next - 0xDC00);
                    ++i;
                }
            }
            if (code >= 0xD800 && code < 0xE000)
                code = 0xFFFD; // a lone surrogate
            appendUtf8(*text, code);
        }
        return true;
    }

    // Long texts count against the expansion budget by their length.
    bool spend(std::uint64_t bytes)
    {
        // Fewer than 64 bytes cost nothing here, and 6400 bytes cost 100 units. This comes on top
        // of the one unit that value() takes for the object.
        const std::uint64_t cost = bytes / 64;
        if (cost > m_budget)
            return false;
        m_budget -= cost;
        return true;
    }

    std::uint64_t reference(std::uint64_t start, std::uint64_t i) const
    {
        return number(start + i * m_refSize, m_refSize);
    }

    bool array(std::uint64_t index, std::uint64_t offset, int depth, PlistValue& out)
    {
        std::uint64_t count = 0, start = 0;
        if (!countAndStart(offset, &count, &start))
            return false;
        if (!fits(start, count, m_refSize))
            return fail("binary property list truncated");
        // Allocated only after the range check, so the number of elements is bounded by the
        // references the file really holds.
        PlistArray items(count);
        m_open[index] = true;
        for (std::uint64_t i = 0; i < count; ++i) {
            if (!value(reference(start, i), depth + 1, items[i]))
                return false;
        }
        // Cleared so that the same array may appear again elsewhere. The early return above leaves
        // it set, which does no harm because the whole read fails then.
        m_open[index] = false;
        out = PlistValue(std::move(items));
        return true;
    }

    bool dictionary(std::uint64_t index, std::uint64_t offset, int depth, PlistValue& out)
    {
        std::uint64_t count = 0, start = 0;
        if (!countAndStart(offset, &count, &start))
            return false;
        // All key references come first, then all value references, hence two per pair. With 3
        // pairs, the key at 0 belongs to the value at 3.
        if (!fits(start, count, 2 * std::uint64_t(m_refSize)))
            return fail("binary property list truncated");
        // Starts from an empty dictionary even if out held a value, so a repeated key replaces its
        // earlier dictionary and does not merge with it. The pairs are then filled in place
        // through dict, so out must not be reassigned before the loop ends.
        out = PlistValue(PlistDict());
        PlistDict& dict = *out.asDictionary();
        dict.reserve(count);
        m_open[index] = true;
        std::string key;
        for (std::uint64_t i = 0; i < count; ++i) {
            if (!dictionaryKey(reference(start, i), &key))
                return false;
            // A key given twice keeps its first place and its last value.
            if (!value(reference(start, count + i), depth + 1, dict.valueFor(key)))
                return false;
        }
        m_open[index] = false;
        return true;
    }

    // Repeats the index and offset checks of value(), which keys bypass. Depth and cycle checks
    // are not needed, because a string refers to no other object.
    bool dictionaryKey(std::uint64_t index, std::string* key)
    {
        if (index >= m_objectCount)
            return fail("binary property list refers to an object it does not hold");
        const std::uint64_t offset = number(m_offsetTable + index * m_offsetSize, m_offsetSize);
        if (offset < kMagic.size() || offset >= m_objectsEnd)
            return fail("binary property list with an object offset out of range");
        // If string() has already recorded a reason, such as truncation, that one is reported and
        // this one is ignored.
        if (!string(offset, key) || key->find('\0') != std::string::npos)
            return fail("a dictionary key is not a string or holds a NUL character");
        return true;
    }

    const unsigned char* m_data;
    std::uint64_t m_size;
    unsigned m_offsetSize = 0;
    unsigned m_refSize = 0;
    std::uint64_t m_objectCount = 0;
    std::uint64_t m_topObject = 0;
    std::uint64_t m_offsetTable = 0;
    std::uint64_t m_objectsEnd = 0;
    std::uint64_t m_budget = 0;
    std::vector<bool> m_open; // objects being read, to refuse cycles
    const char* m_failure = nullptr;
};

} // namespace

bool BinaryPlistReader::isBinary(std::string_view bytes)
{
    // Looks at the first eight bytes only; a file cut short after them still counts as binary.
    return bytes.starts_with(kMagic);
}

std::optional<PlistValue> BinaryPlistReader::read(std::string_view bytes, std::string* error)
{
    Parser parser(bytes);
    PlistValue top;
    // The order matters: the magic is tested before the trailer is read, and value() relies on the
    // fields the trailer check has set. Without the magic the parser has no reason of its own, so
    // the general text below is used. On success error is left untouched.
    if (!isBinary(bytes) || !parser.readTrailer() || !parser.value(parser.topObject(), 0, top)) {
        if (error)
            *error = parser.failure() ? parser.failure() : "not a binary property list";
        return std::nullopt;
    }
    return top;
}

} // namespace vorn
