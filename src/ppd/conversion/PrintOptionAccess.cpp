/*
 * Gives the converter one way to read and write print option entries. text looks an entry up and
 * hands it to valueText, and nonEmptyText and textIs build on it, so all three see booleans and
 * numbers as strings. What setText writes is a string, whatever type was read before. The
 * saturating functions hold sums and differences at the 64-bit limits.
 */
#include "PrintOptionAccess_p.h"

#include "platform/NumberText.h"

#include <cmath>
#include <limits>

#include <strings.h>

namespace vorn::conversion {

// An absent entry and one of a type that has no text give the same nullopt; has is what tells them
// apart.
std::optional<std::string> text(const PrintOption& option, std::string_view key)
{
    const PlistValue* value = option.find(key);
    return value ? valueText(*value) : std::nullopt;
}

std::optional<std::string> nonEmptyText(const PrintOption& option, std::string_view key)
{
    auto value = text(option, key);
    // Callers can treat an empty entry as an absent one.
    if (value && value->empty())
        return std::nullopt;
    return value;
}

bool has(const PrintOption& option, std::string_view key)
{
    return option.contains(key);
}

bool textIs(const PrintOption& option, std::string_view key, std::string_view expected)
{
    auto value = text(option, key);
    // An absent entry equals nothing, not even an empty expected text.
    return value && *value == expected;
}

void setText(PrintOption& option, std::string_view key, std::string value)
{
    option.set(std::string(key), PlistValue(std::move(value)));
}

void removeKeys(PrintOption& option, std::initializer_list<std::string_view> keys)
{
    for (auto key : keys)
        option.remove(key);
}

std::optional<std::string> valueText(const PlistValue& value)
{
    if (auto s = value.asString())
        return *s;
    if (auto b = value.asBoolean())
        return std::string(*b ? "True" : "False");
    if (auto i = value.asInteger())
        return std::to_string(*i);
    if (auto r = value.asReal())
        return formatShortest(*r);
    return std::nullopt;
}

std::int64_t valueInteger(const PlistValue& value)
{
    if (auto s = value.asString())
        return textIntegerValue(*s);
    if (auto b = value.asBoolean())
        return *b ? 1 : 0;
    if (auto i = value.asInteger())
        return *i;
    if (auto r = value.asReal()) {
        if (!std::isfinite(*r))
            return 0;
        // Tested before the cast, which is undefined for a double outside the 64-bit range; NaN
        // and infinities have already become 0.
        if (*r >= 9.2e18)
            return std::numeric_limits<std::int64_t>::max();
        if (*r <= -9.2e18)
            return std::numeric_limits<std::int64_t>::min();
        return static_cast<std::int64_t>(*r);
    }
    return 0;
}

bool valueBool(const PlistValue& value)
{
    if (auto b = value.asBoolean())
        return *b;
    if (auto i = value.asInteger())
        return *i != 0;
    if (auto r = value.asReal())
        return *r != 0.0;
    if (auto s = value.asString())
        return strcasecmp(s->c_str(), "true") == 0 || strcasecmp(s->c_str(), "yes") == 0
            || textIntegerValue(*s) != 0;
    return false;
}

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t result = 0;
    if (__builtin_add_overflow(a, b, &result))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return result;
}

std::int64_t saturatingSub(std::int64_t a, std::int64_t b)
{
    std::int64_t result = 0;
    // Subtracting -1 from the upper limit overflows upwards, so here a negative b selects the
    // upper limit.
    if (__builtin_sub_overflow(a, b, &result))
        return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return result;
}

} // namespace vorn::conversion
