/*
 * Walks the object table of a binary property list and looks at the keys of its dictionaries,
 * without building any objects. The trailer gives the table's position and the integer widths;
 * each object's marker byte then tells whether it is a dictionary, and its key references lead
 * back through the same table to the key objects. Reads go through Reader, which answers nullopt
 * outside the buffer, so damaged structure is passed over rather than reported. One budget, shared
 * by references and key bytes, bounds the work.
 */
#include "BinaryPlistCheck.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace vorn {

namespace {

constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kTrailerSize = 32;
constexpr unsigned kTypeInt = 0x1;
constexpr unsigned kTypeAsciiString = 0x5;
constexpr unsigned kTypeUnicodeString = 0x6;
constexpr unsigned kTypeDict = 0xD;
// Bytes looked at, at most: a hostile offset table could point many objects
// at the same long dictionary.
constexpr std::uint64_t kBudget = std::uint64_t(1) << 26;

class Reader {
public:
    explicit Reader(std::string_view bytes)
        : m_bytes(bytes)
    {
    }

    std::uint64_t size() const { return m_bytes.size(); }

    // Big-endian unsigned of width bytes at offset; nullopt out of range.
    std::optional<std::uint64_t> number(std::uint64_t offset, std::uint64_t width) const
    {
        // Subtracting from the size, rather than adding width to offset, keeps a huge offset from
        // wrapping round; the test before it keeps the subtraction from going below zero.
        if (width == 0 || width > 8 || offset > m_bytes.size() || width > m_bytes.size() - offset)
            return std::nullopt;
        std::uint64_t value = 0;
        for (std::uint64_t i = 0; i < width; ++i)
            value = (value << 8) | static_cast<unsigned char>(m_bytes[offset + i]);
        return value;
    }

private:
    std::string_view m_bytes;
};

// Once readTrailer has filled it, both widths are 1 to 8 and objectCount is at most the file size.
// offsetTable is unchecked; number() tests the range when an entry is read.
struct Trailer {
    std::uint64_t offsetSize;
    std::uint64_t refSize;
    std::uint64_t objectCount;
    std::uint64_t offsetTable;
};

std::optional<Trailer> readTrailer(const Reader& reader)
{
    // Needs at least kTrailerSize bytes, or the subtraction wraps; binaryPlistKeysAreSafe tests
    // the length first.
    const std::uint64_t at = reader.size() - kTrailerSize;
    auto offsetSize = reader.number(at + 6, 1);
    auto refSize = reader.number(at + 7, 1);
    auto count = reader.number(at + 8, 8);
    auto table = reader.number(at + 24, 8);
    if (!offsetSize || !refSize || !count || !table || *offsetSize == 0 || *offsetSize > 8 || *refSize == 0
        || *refSize > 8 || *count > reader.size())
        return std::nullopt;
    return Trailer { *offsetSize, *refSize, *count, *table };
}

std::optional<std::uint64_t> objectOffset(const Reader& reader, const Trailer& trailer, std::uint64_t index)
{
    if (index >= trailer.objectCount)
        return std::nullopt;
    // With the table at 100 and 2-byte entries, index 3 reads the two bytes at 106.
    return reader.number(trailer.offsetTable + index * trailer.offsetSize, trailer.offsetSize);
}

// Element count of the object at offset and where its contents start.
std::optional<std::pair<std::uint64_t, std::uint64_t>> countAndStart(
    const Reader& reader, std::uint64_t offset)
{
    const auto marker = reader.number(offset, 1);
    if (!marker)
        return std::nullopt;
    // The low four bits hold the count, unless they are 0xF: then an integer object with the real
    // count follows. 0xD2 means 2 entries starting at offset + 1; 0xDF 0x10 0x14 means 20 entries
    // starting at offset + 3.
    const unsigned low = unsigned(*marker) & 0xF;
    if (low != 0xF)
        return std::make_pair(std::uint64_t(low), offset + 1);
    const auto intMarker = reader.number(offset + 1, 1);
    if (!intMarker || (*intMarker >> 4) != kTypeInt)
        return std::nullopt;
    // The integer's low bits are a power of two: 0 gives 1 byte, 3 gives 8. Larger widths are
    // refused by number().
    const std::uint64_t width = std::uint64_t(1) << (*intMarker & 0xF);
    const auto count = reader.number(offset + 2, width);
    if (!count)
        return std::nullopt;
    return std::make_pair(*count, offset + 2 + width);
}

// Only Unsafe makes the whole check answer false; Unknown, for a key that is unreadable or over
// budget, lets the walk go on.
enum class Key { Safe, Unsafe, Unknown };

// A key object: a string without NUL characters is safe.
Key checkKey(const Reader& reader, std::uint64_t offset, std::uint64_t& budget)
{
    const auto marker = reader.number(offset, 1);
    const auto layout = countAndStart(reader, offset);
    if (!marker || !layout)
        return Key::Unknown;
    const unsigned type = unsigned(*marker) >> 4;
    if (type != kTypeAsciiString && type != kTypeUnicodeString)
        return Key::Unsafe;
    const std::uint64_t unit = type == kTypeAsciiString ? 1 : 2;
    const auto [count, start] = *layout;
    // The division comes before the product, so count * unit cannot overflow when it is compared
    // with the budget.
    if (start > reader.size() || count > (reader.size() - start) / unit || count * unit > budget)
        return Key::Unknown;
    budget -= count * unit;
    for (std::uint64_t i = 0; i < count; ++i) {
        // Compares whole units: in a two-byte string 0x0041 passes although its first byte is
        // zero, and only 0x0000 counts as NUL.
        if (reader.number(start + i * unit, unit) == 0u)
            return Key::Unsafe;
    }
    return Key::Safe;
}

} // namespace

bool binaryPlistKeysAreSafe(std::string_view bytes)
{
    if (bytes.size() < kHeaderSize + kTrailerSize)
        return true;
    const Reader reader(bytes);
    const auto trailer = readTrailer(reader);
    if (!trailer)
        return true;
    std::uint64_t budget = kBudget;
    for (std::uint64_t index = 0; index < trailer->objectCount; ++index) {
        const auto offset = objectOffset(reader, *trailer, index);
        const auto marker = offset ? reader.number(*offset, 1) : std::nullopt;
        if (!marker || (*marker >> 4) != kTypeDict)
            continue;
        const auto layout = countAndStart(reader, *offset);
        // A dictionary whose references run past the end is libplist's to refuse.
        if (!layout || layout->second > reader.size()
            || layout->first > (reader.size() - layout->second) / trailer->refSize)
            continue;
        if (layout->first > budget)
            return true;
        // Each key reference costs one unit here, and checkKey takes the key's bytes from the same
        // budget, so a long key shared by many dictionaries is paid for each time.
        budget -= layout->first;
        for (std::uint64_t k = 0; k < layout->first; ++k) {
            // A dictionary stores all its key references first and the value references after
            // them, so the first count entries are exactly the keys.
            const auto ref = reader.number(layout->second + k * trailer->refSize, trailer->refSize);
            const auto keyOffset = ref ? objectOffset(reader, *trailer, *ref) : std::nullopt;
            if (keyOffset && checkKey(reader, *keyOffset, budget) == Key::Unsafe)
                return false;
        }
    }
    return true;
}

} // namespace vorn
