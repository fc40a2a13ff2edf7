/*
 * Converts property lists between libplist nodes, serialized bytes or files, and an in-memory
 * PlistValue tree, and implements the ordered dictionary that tree uses. Reading goes from
 * fromFile to fromMemory, which hands binary input to BinaryPlistReader and lets libplist parse
 * the rest before convertNode copies its tree recursively. Writing runs the other way: toPlist
 * builds nodes, serialize turns them into bytes, and writeToFile replaces the target atomically.
 * PlistDict keeps its entries in a vector in insertion order and, once there are enough of them,
 * adds a hash index of positions into that vector. Each change to the entries must keep that index
 * in step.
 */
#include "PlistValue.h"

#include "BinaryPlistReader.h"
#include "FileIO.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>

#include <unistd.h>

namespace vorn {

namespace {

// failure is set to the reason when the tree cannot be converted.
PlistValue convertNode(plist_t node, int depth, const char** failure)
{
    // Once failure is set, the remaining siblings return at once, so the first reason survives.
    // The tree built so far is then partial, and the callers discard it.
    if (!node || *failure)
        return {};
    // Deeper lists are refused rather than walked recursively, as binary ones are.
    if (depth > BinaryPlistReader::kMaxDepth) {
        *failure = "property list nested too deeply";
        return {};
    }
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return PlistValue(b != 0);
    }
    case PLIST_UINT: {
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        // The 64 bits are kept as they are: UINT64_MAX becomes -1 here, and the opposite cast in
        // toPlist restores it.
        return PlistValue(static_cast<std::int64_t>(v));
    }
    case PLIST_REAL: {
        double v = 0;
        plist_get_real_val(node, &v);
        return PlistValue(v);
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        // The pointer belongs to the node, so the text is copied, by length rather than up to a
        // terminator.
        const char* p = plist_get_string_ptr(node, &length);
        return PlistValue(std::string(p ? p : "", p ? length : 0));
    }
    case PLIST_KEY: {
        char* key = nullptr;
        plist_get_key_val(node, &key);
        std::string s = key ? key : "";
        // Unlike the string pointer above, the key text is an allocated copy that has to be freed
        // here.
        std::free(key);
        return PlistValue(std::move(s));
    }
    case PLIST_UID: {
        uint64_t v = 0;
        plist_get_uid_val(node, &v);
        // A UID becomes a plain integer, so toPlist writes it back as an integer node.
        return PlistValue(static_cast<std::int64_t>(v));
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        return PlistValue(PlistDate { PlistDate::kPropertyListEpoch + sec + usec / 1e6 });
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* p = plist_get_data_ptr(node, &length);
        PlistData data;
        if (p && length)
            data.assign(reinterpret_cast<const uint8_t*>(p), reinterpret_cast<const uint8_t*>(p) + length);
        return PlistValue(std::move(data));
    }
    case PLIST_ARRAY: {
        PlistArray array;
        const uint32_t n = plist_array_get_size(node);
        array.reserve(n);
        for (uint32_t i = 0; i < n; ++i)
            array.push_back(convertNode(plist_array_get_item(node, i), depth + 1, failure));
        return PlistValue(std::move(array));
    }
    case PLIST_DICT: {
        PlistDict dict;
        dict.reserve(plist_dict_get_size(node));
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            // The key is read from its node only once it is known to be a key:
            // libplist 2.2 aborts when asked for the text of anything else.
            plist_t value = nullptr;
            plist_dict_next_item(node, it, nullptr, &value);
            if (!value)
                break;
            plist_t keyNode = plist_dict_item_get_key(value);
            if (!keyNode || plist_get_node_type(keyNode) != PLIST_KEY) {
                *failure = "a dictionary key is not a string";
                // Leaving the loop rather than returning lets the iterator be freed below.
                break;
            }
            char* key = nullptr;
            plist_get_key_val(keyNode, &key);
            // When a key occurs twice, the later value replaces the earlier one but keeps the
            // earlier place in the order.
            dict.set(key ? key : "", convertNode(value, depth + 1, failure));
            std::free(key);
        }
        std::free(it);
        return PlistValue(std::move(dict));
    }
    // Any other node type becomes an empty value. It still takes its place in an array or
    // dictionary here, but toPlist leaves it out.
    default:
        return {};
    }
}

} // namespace

void PlistFree::operator()(void* node) const
{
    if (node)
        plist_free(node);
}

// ---- PlistDict ------------------------------------------------------------

PlistDict::PlistDict() = default;
// The special members are defined here, where PlistValue is complete. The slots hold positions,
// not pointers, so a memberwise copy of the index fits the copied entries.
PlistDict::PlistDict(const PlistDict& other) = default;
PlistDict::PlistDict(PlistDict&& other) noexcept = default;
PlistDict& PlistDict::operator=(const PlistDict& other) = default;
PlistDict& PlistDict::operator=(PlistDict&& other) noexcept = default;
PlistDict::~PlistDict() = default;

namespace {

// Up to this many entries a linear search beats hashing, and no index is kept.
constexpr std::size_t kLinearLimit = 8;
constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

// Eight bytes at a time with a multiply, then a final mix: quicker than
// std::hash on the short keys of settings, and spread well enough for a table.
// Local to this file, so the compiler inlines it where the index needs it.
std::uint32_t hashOf(std::string_view key)
{
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;
    // Seeding with the length separates short keys that differ only in trailing zero bytes, which
    // the padding below would otherwise make equal.
    std::uint64_t hash = key.size() * kMultiplier;
    auto mix = [&hash](std::uint64_t word) {
        hash = (hash ^ word) * kMultiplier;
        // A multiply carries changes only towards the higher bits, so the shift brings them back
        // down to where the next multiply can spread them again.
        hash ^= hash >> 29;
    };
    std::size_t i = 0;
    for (; i + 8 <= key.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, key.data() + i, 8);
        mix(word);
    }
    // With 11 bytes, the loop took bytes 0 to 7 and this word takes bytes 3 to 10. Reading
    // backwards from the end stays inside the key because it has at least eight bytes.
    if (i < key.size() && key.size() >= 8) {
        // The last eight bytes, overlapping the word before: no loop over the rest.
        std::uint64_t word;
        std::memcpy(&word, key.data() + key.size() - 8, 8);
        mix(word);
    } else if (i < key.size()) {
        // Keys under eight bytes are gathered byte by byte, as an eight-byte read would run past
        // their end.
        std::uint64_t word = 0;
        for (std::size_t shift = 0; i < key.size(); ++i, shift += 8)
            word |= std::uint64_t(static_cast<unsigned char>(key[i])) << shift;
        mix(word);
    }
    hash *= 0xBF58476D1CE4E5B9ULL;
    // The table masks the low bits, so the upper half is folded into the 32 bits that are
    // returned.
    hash ^= hash >> 32;
    return static_cast<std::uint32_t>(hash);
}

} // namespace

// Without an index the hash is ignored, which is why callers pass 0 then. With one, it must be
// hashOf(key), and the probe ends because a table at most half full always has an empty slot.
std::size_t PlistDict::positionOf(std::string_view key, std::uint32_t hash) const
{
    if (m_slots.empty()) {
        for (std::size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].first == key)
                return i;
        return kNotFound;
    }
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        // An empty slot proves the key absent, since insertion would have used it. This is why
        // eraseSlot must not leave a gap within a probe run.
        if (slot.position == kEmptySlot)
            return kNotFound;
        // Comparing hashes first spares most string comparisons, but different keys can share a
        // hash, so the text decides.
        if (slot.hash == hash && m_entries[slot.position].first == key)
            return slot.position;
    }
}

// Finds the slot by position instead of comparing keys again. The position must be in the index
// under this hash, or the loop would not end.
std::size_t PlistDict::slotOf(std::size_t position, std::uint32_t hash) const
{
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = hash & mask;
    while (m_slots[i].position != position)
        i = (i + 1) & mask;
    return i;
}

// Keeps the table at most half full, so probe runs stay short.
void PlistDict::reserveSlots(std::size_t count)
{
    if (count * 2 <= m_slots.size())
        return;
    // Capacities are powers of two so that hash & mask can replace a modulo. For 9 entries, 18
    // slots are needed and 16 doubles to 32.
    std::size_t capacity = 16;
    while (capacity < count * 2)
        capacity *= 2;
    if (capacity <= m_slots.size())
        return;
    // The new table is allocated before the swap, so if that throws, the old index is untouched.
    // Reinsertion uses the stored hashes and never reads the keys.
    std::vector<Slot> old(capacity, Slot { 0, kEmptySlot });
    old.swap(m_slots);
    for (const Slot& slot : old)
        if (slot.position != kEmptySlot)
            insertSlot(slot.hash, slot.position);
}

// Makes no check for duplicates: the position must not be indexed yet, and a free slot must exist.
void PlistDict::insertSlot(std::uint32_t hash, std::size_t position)
{
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = hash & mask;
    while (m_slots[i].position != kEmptySlot)
        i = (i + 1) & mask;
    m_slots[i] = Slot { hash, static_cast<std::uint32_t>(position) };
}

// Backward-shift deletion: later slots of the same probe run move up, so no
// tombstones are needed.
void PlistDict::eraseSlot(std::size_t slot)
{
    const std::size_t mask = m_slots.size() - 1;
    std::size_t hole = slot;
    for (std::size_t i = (slot + 1) & mask; m_slots[i].position != kEmptySlot; i = (i + 1) & mask) {
        // With 16 slots, hole 15 and i 1, an entry with home 15 moves into the hole. One with home
        // 0 stays, because a probe starting at 0 would never look at slot 15.
        const std::size_t home = m_slots[i].hash & mask;
        // The entry may fill the hole unless its home lies cyclically in (hole, i].
        const bool homeBetween = hole <= i ? (hole < home && home <= i) : (hole < home || home <= i);
        if (!homeBetween) {
            m_slots[hole] = m_slots[i];
            hole = i;
        }
    }
    m_slots[hole] = Slot { 0, kEmptySlot };
}

// Must start from an empty table, or positions would be entered twice. The extra one leaves room
// for the key about to be appended: 8 entries ask for 9, which gives 32 slots.
void PlistDict::buildIndex()
{
    reserveSlots(m_entries.size() + 1);
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        insertSlot(hashOf(m_entries[i].first), i);
}

bool PlistDict::contains(std::string_view key) const
{
    return find(key) != nullptr;
}

// The result points into m_entries, so adding or removing entries can invalidate it. The key is
// hashed only when there is an index to use the hash.
const PlistValue* PlistDict::find(std::string_view key) const
{
    const std::size_t position = positionOf(key, m_slots.empty() ? 0 : hashOf(key));
    return position == kNotFound ? nullptr : &m_entries[position].second;
}

PlistValue* PlistDict::find(std::string_view key)
{
    const std::size_t position = positionOf(key, m_slots.empty() ? 0 : hashOf(key));
    return position == kNotFound ? nullptr : &m_entries[position].second;
}

void PlistDict::set(PlistString key, PlistValue value)
{
    insertOrFind(std::move(key)) = std::move(value);
}

// An existing key returns its current value unchanged, so a reader has to overwrite it. The
// reference lasts only until the entries next move.
PlistValue& PlistDict::valueFor(std::string_view key)
{
    return insertOrFind(key);
}

// The key is made into a string only when it is new, in its place at the end.
template <class Key> PlistValue& PlistDict::insertOrFind(Key&& key)
{
    // This may move the caller's key into the entry, so the view taken below must not be used
    // after the call.
    auto append = [&]() -> PlistValue& {
        return m_entries
            .emplace_back(std::piecewise_construct, std::forward_as_tuple(std::forward<Key>(key)),
                std::forward_as_tuple())
            .second;
    };
    const std::string_view view(key);
    if (m_slots.empty()) {
        // Eight keys fit without an index. The next call, even for a key already present, builds
        // one and goes on to the hashed path.
        if (m_entries.size() < kLinearLimit) {
            if (const std::size_t position = positionOf(view, 0); position != kNotFound)
                return m_entries[position].second;
            return append();
        }
        buildIndex();
    }
    // Slots store positions in 32 bits and kEmptySlot marks a free one, so positions must stay
    // below that value.
    if (m_entries.size() >= kEmptySlot - 1)
        throw std::length_error("PlistDict: too many entries");
    // Room first, so a failed allocation leaves entries and index in step.
    if ((m_entries.size() + 1) * 2 > m_slots.size())
        reserveSlots(m_entries.size() + 1);
    // One probe finds the key or the free slot a new key takes.
    const std::uint32_t hash = hashOf(view);
    // The mask is taken after any growth, since a larger table changes where each hash starts its
    // probe.
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = hash & mask;
    for (; m_slots[i].position != kEmptySlot; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (slot.hash == hash && m_entries[slot.position].first == view)
            return m_entries[slot.position].second;
    }
    // The entry is appended before its slot is written, so if the append throws, no slot refers to
    // a missing entry.
    PlistValue& value = append();
    m_slots[i] = Slot { hash, static_cast<std::uint32_t>(m_entries.size() - 1) };
    return value;
}

bool PlistDict::remove(std::string_view key)
{
    const std::uint32_t hash = m_slots.empty() ? 0 : hashOf(key);
    const std::size_t removed = positionOf(key, hash);
    if (removed == kNotFound)
        return false;
    // The slot goes first, while its position still identifies it. Removing position 2 of 5 then
    // turns the stored positions 3 and 4 into 2 and 3, matching the erase below. The index is kept
    // even when few entries remain.
    if (!m_slots.empty()) {
        eraseSlot(slotOf(removed, hash));
        // Only the entries after the removed one move.
        for (Slot& slot : m_slots)
            if (slot.position != kEmptySlot && slot.position > removed)
                --slot.position;
    }
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(removed));
    return true;
}

void PlistDict::clear()
{
    m_entries.clear();
    // Stale slots would refer to entries that are gone. An empty table also switches back to
    // linear search.
    m_slots.clear();
}

void PlistDict::reserve(std::size_t count)
{
    m_entries.reserve(count);
    if (count > kLinearLimit) {
        // Existing entries must be indexed before the table grows: reserveSlots alone would leave
        // a non-empty table that misses them. With 3 entries and a count of 100, this makes 16
        // slots, and the next call grows them to 256.
        if (m_slots.empty())
            buildIndex();
        reserveSlots(count);
    }
}

std::vector<std::string> PlistDict::keys() const
{
    std::vector<std::string> result;
    result.reserve(m_entries.size());
    for (const auto& entry : m_entries)
        result.push_back(entry.first);
    return result;
}

// Order does not matter. Keys are unique, so equal sizes and a match for each entry on this side
// suffice.
bool PlistDict::operator==(const PlistDict& other) const
{
    if (size() != other.size())
        return false;
    for (const auto& [key, value] : m_entries) {
        const PlistValue* theirs = other.find(key);
        if (!theirs || !(*theirs == value))
            return false;
    }
    return true;
}

// ---- PlistValue -----------------------------------------------------------

std::optional<double> PlistValue::toDouble() const
{
    // Integers beyond 2^53 in magnitude may be rounded to the nearest double. A boolean does not
    // count as a number.
    if (auto i = asInteger())
        return static_cast<double>(*i);
    if (auto r = asReal())
        return *r;
    return std::nullopt;
}

std::string PlistValue::stringOr(std::string_view fallback) const
{
    if (auto s = asString())
        return *s;
    return std::string(fallback);
}

const PlistValue* PlistValue::get(std::string_view key) const
{
    auto dict = asDictionary();
    return dict ? dict->find(key) : nullptr;
}

// Builds a node tree owned by the caller. An empty value gives nullptr, and so does not appear in
// its container.
plist_t PlistValue::toPlist() const
{
    switch (type()) {
    case Type::None:
        return nullptr;
    case Type::Boolean:
        return plist_new_bool(*asBoolean() ? 1 : 0);
    case Type::Integer:
        return plist_new_uint(static_cast<uint64_t>(*asInteger()));
    case Type::Real:
        return plist_new_real(*asReal());
    case Type::String:
        return plist_new_string(asString()->c_str());
    case Type::Date: {
        const double t = asDate()->secondsSince1970 - PlistDate::kPropertyListEpoch;
        // Rounding down keeps the microseconds from being negative before 2001: -0.25 becomes -1
        // second and 750000 microseconds, which convertNode adds back to -0.25.
        const double whole = std::floor(t);
        return plist_new_date(
            static_cast<int32_t>(whole), static_cast<int32_t>(std::lround((t - whole) * 1e6)));
    }
    case Type::Data: {
        const auto& d = *asData();
        return plist_new_data(reinterpret_cast<const char*>(d.data()), d.size());
    }
    case Type::Array: {
        plist_t node = plist_new_array();
        for (const auto& item : *asArray()) {
            // Empty items are skipped, so later ones move up: three items with an empty one in the
            // middle give two nodes. The array takes ownership of each child it is given.
            if (plist_t child = item.toPlist())
                plist_array_append_item(node, child);
        }
        return node;
    }
    case Type::Dictionary: {
        plist_t node = plist_new_dict();
        for (const auto& [key, value] : *asDictionary()) {
            if (plist_t child = value.toPlist())
                plist_dict_set_item(node, key.c_str(), child);
        }
        return node;
    }
    }
    return nullptr;
}

// The node stays the caller's to free. A failed conversion gives an empty value, just as a null
// node does; fromMemory is the one that reports a reason.
PlistValue PlistValue::fromPlist(plist_t node)
{
    const char* failure = nullptr;
    PlistValue value = convertNode(node, 0, &failure);
    return failure ? PlistValue() : value;
}

std::optional<PlistValue> PlistValue::fromMemory(std::string_view bytes, std::string* error)
{
    auto fail = [error](const char* reason) -> std::optional<PlistValue> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    if (bytes.empty())
        return fail("empty property list");
    // libplist takes the length as 32 bits, so a larger size would be cut short by the cast below.
    if (bytes.size() > std::numeric_limits<uint32_t>::max())
        return fail("property list too large");
    if (BinaryPlistReader::isBinary(bytes)) {
        std::string reason;
        std::optional<PlistValue> value = BinaryPlistReader::read(bytes, &reason);
        if (!value && error)
            *error = reason;
        return value;
    }
    plist_t node = nullptr;
    plist_from_xml(bytes.data(), static_cast<uint32_t>(bytes.size()), &node);
    if (!node)
        return fail("not a valid property list");
    // From here the node is freed on every return, including a failed conversion. The converted
    // value holds its own copies.
    PlistPtr owner(node);
    const char* failure = nullptr;
    PlistValue value = convertNode(node, 0, &failure);
    if (failure)
        return fail(failure);
    return value;
}

std::optional<PlistValue> PlistValue::fromFile(const std::filesystem::path& path, std::string* error)
{
    FileReadResult file = readFile(path, kMaxFileBytes);
    // The reason starts as the read error, and a parse failure replaces it. The caller's error is
    // written only on failure, with the path in front.
    std::string reason = std::move(file.error);
    std::optional<PlistValue> value;
    if (file.bytes)
        value = fromMemory(*file.bytes, &reason);
    if (!value && error)
        *error = path.string() + ": " + reason;
    return value;
}

// An empty value gives an empty string, which writeToFile reports as nothing to write instead of
// replacing the file.
std::string PlistValue::serialize(Format format) const
{
    PlistPtr node(toPlist());
    if (!node)
        return {};
    char* out = nullptr;
    uint32_t length = 0;
    std::string result;
    if (format == Format::Binary) {
        plist_to_bin(node.get(), &out, &length);
        if (out)
            result.assign(out, length);
        // The buffer is libplist's, so its own function releases it, after the bytes have been
        // copied into the result.
        plist_to_bin_free(out);
    } else {
        plist_to_xml(node.get(), &out, &length);
        if (out)
            result.assign(out, length);
        plist_to_xml_free(out);
    }
    return result;
}

bool PlistValue::writeToFile(const std::filesystem::path& path, Format format, std::string* error) const
{
    const std::string bytes = serialize(format);
    if (bytes.empty()) {
        if (error)
            *error = path.string() + ": nothing to write";
        return false;
    }
    // Property lists hold the user's settings: on disk before they replace the old ones.
    ReplaceOptions options;
    options.durable = true;
    std::string reason;
    if (replaceFileAtomically(path, bytes, options, &reason))
        return true;
    if (error)
        *error = path.string() + ": " + reason;
    return false;
}

} // namespace vorn
