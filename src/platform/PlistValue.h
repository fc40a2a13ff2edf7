// In-memory property-list value: dictionaries keep their file order, which is
// the enumeration order the rest of the system relies on.
#pragma once

#include "platform/vorn_platform_export.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "platform/PlistString.h"

typedef void* plist_t;

namespace vorn {

class PlistValue;

// Dictionary that keeps insertion order and answers look-ups in constant time.
class VORN_PLATFORM_EXPORT PlistDict {
public:
    using Entry = std::pair<PlistString, PlistValue>;

    PlistDict();
    PlistDict(const PlistDict& other);
    PlistDict(PlistDict&& other) noexcept;
    PlistDict& operator=(const PlistDict& other);
    PlistDict& operator=(PlistDict&& other) noexcept;
    ~PlistDict();

    bool empty() const;
    std::size_t size() const;
    bool contains(std::string_view key) const;
    const PlistValue* find(std::string_view key) const;
    PlistValue* find(std::string_view key);
    // Replaces the value of an existing key in place; appends a new key.
    void set(PlistString key, PlistValue value);
    // The value of key; a new key is appended with no value, for a reader to
    // fill in place rather than build a value and move it in.
    PlistValue& valueFor(std::string_view key);
    bool remove(std::string_view key);
    void clear();
    // Room for this many entries without moving them again.
    void reserve(std::size_t count);

    std::vector<Entry>::const_iterator begin() const;
    std::vector<Entry>::const_iterator end() const;
    std::vector<Entry>::iterator begin();
    std::vector<Entry>::iterator end();
    std::vector<std::string> keys() const;

    bool operator==(const PlistDict& other) const;

private:
    // Open-addressing index of positions in m_entries, so keys are stored once.
    struct Slot {
        std::uint32_t hash;
        std::uint32_t position;
    };
    static constexpr std::uint32_t kEmptySlot = UINT32_MAX;

    std::size_t positionOf(std::string_view key, std::uint32_t hash) const;
    std::size_t slotOf(std::size_t position, std::uint32_t hash) const;
    void reserveSlots(std::size_t count);
    void insertSlot(std::uint32_t hash, std::size_t position);
    void eraseSlot(std::size_t slot);
    void buildIndex();
    template <class Key> PlistValue& insertOrFind(Key&& key);

    std::vector<Entry> m_entries;
    std::vector<Slot> m_slots; // empty while a linear search is quicker
};

struct VORN_PLATFORM_EXPORT PlistDate {
    // Property lists count from 2001-01-01: its seconds since 1970.
    static constexpr double kPropertyListEpoch = 978307200.0;
    // Seconds since 1970-01-01 00:00:00 UTC.
    double secondsSince1970 = 0;
    bool operator==(const PlistDate&) const = default;
};

using PlistData = std::vector<std::uint8_t>;
using PlistArray = std::vector<PlistValue>;

class VORN_PLATFORM_EXPORT PlistValue {
public:
    enum class Type { None, Boolean, Integer, Real, String, Date, Data, Array, Dictionary };
    enum class Format { Xml, Binary };

    PlistValue() = default;
    PlistValue(bool value)
        : m_value(value)
    {
    }
    PlistValue(int value)
        : m_value(std::int64_t(value))
    {
    }
    PlistValue(std::int64_t value)
        : m_value(value)
    {
    }
    PlistValue(double value)
        : m_value(value)
    {
    }
    PlistValue(const char* value)
        : m_value(PlistString(value))
    {
    }
    PlistValue(const std::string& value)
        : m_value(PlistString(value))
    {
    }
    PlistValue(std::string_view value)
        : m_value(PlistString(value))
    {
    }
    PlistValue(PlistString value)
        : m_value(std::move(value))
    {
    }
    PlistValue(PlistDate value)
        : m_value(value)
    {
    }
    PlistValue(PlistData value)
        : m_value(std::move(value))
    {
    }
    PlistValue(PlistArray value)
        : m_value(std::move(value))
    {
    }
    PlistValue(PlistDict value)
        : m_value(std::move(value))
    {
    }

    Type type() const { return static_cast<Type>(m_value.index()); }
    bool isNone() const { return type() == Type::None; }
    bool isBoolean() const { return type() == Type::Boolean; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isReal() const { return type() == Type::Real; }
    bool isNumber() const { return isInteger() || isReal(); }
    bool isString() const { return type() == Type::String; }
    bool isDate() const { return type() == Type::Date; }
    bool isData() const { return type() == Type::Data; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }

    // Typed access; nullptr when the value is of another type.
    const bool* asBoolean() const { return std::get_if<bool>(&m_value); }
    const std::int64_t* asInteger() const { return std::get_if<std::int64_t>(&m_value); }
    const double* asReal() const { return std::get_if<double>(&m_value); }
    const PlistString* asString() const { return std::get_if<PlistString>(&m_value); }
    const PlistDate* asDate() const { return std::get_if<PlistDate>(&m_value); }
    const PlistData* asData() const { return std::get_if<PlistData>(&m_value); }
    const PlistArray* asArray() const { return std::get_if<PlistArray>(&m_value); }
    PlistArray* asArray() { return std::get_if<PlistArray>(&m_value); }
    const PlistDict* asDictionary() const { return std::get_if<PlistDict>(&m_value); }
    PlistDict* asDictionary() { return std::get_if<PlistDict>(&m_value); }

    // Number as double (integer or real); nullopt for other types.
    std::optional<double> toDouble() const;
    // String value or the fallback.
    std::string stringOr(std::string_view fallback = {}) const;
    // Dictionary member look-up; nullptr when this is no dictionary or the key is absent.
    const PlistValue* get(std::string_view key) const;

    // Makes this value the text, built in place: readers filling a dictionary
    // entry through PlistDict::valueFor spare a temporary value.
    void setString(std::string_view text) { m_value.emplace<PlistString>(text); }

    bool operator==(const PlistValue& other) const { return m_value == other.m_value; }

    // libplist bridge: the result is a new node the caller frees with plist_free.
    plist_t toPlist() const;
    static PlistValue fromPlist(plist_t node);

    // Property list files larger than this are refused unread.
    static constexpr std::size_t kMaxFileBytes = std::size_t(64) << 20;

    // Parsing (XML or binary, detected). nullopt with a reason on failure.
    static std::optional<PlistValue> fromMemory(std::string_view bytes, std::string* error = nullptr);
    static std::optional<PlistValue> fromFile(
        const std::filesystem::path& path, std::string* error = nullptr);

    std::string serialize(Format format = Format::Xml) const;
    // Writes through a temporary file, flushed to disk, and a rename, so a
    // failed write never leaves a half-written file in place of a good one.
    bool writeToFile(
        const std::filesystem::path& path, Format format = Format::Xml, std::string* error = nullptr) const;

private:
    std::variant<std::monostate, bool, std::int64_t, double, PlistString, PlistDate, PlistData, PlistArray,
        PlistDict>
        m_value;
};

inline bool PlistDict::empty() const
{
    return m_entries.empty();
}
inline std::size_t PlistDict::size() const
{
    return m_entries.size();
}
inline std::vector<PlistDict::Entry>::const_iterator PlistDict::begin() const
{
    return m_entries.begin();
}
inline std::vector<PlistDict::Entry>::const_iterator PlistDict::end() const
{
    return m_entries.end();
}
inline std::vector<PlistDict::Entry>::iterator PlistDict::begin()
{
    return m_entries.begin();
}
inline std::vector<PlistDict::Entry>::iterator PlistDict::end()
{
    return m_entries.end();
}

// RAII owner of a libplist node for code that must speak the C interface.
struct VORN_PLATFORM_EXPORT PlistFree {
    void operator()(void* node) const;
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

} // namespace vorn
