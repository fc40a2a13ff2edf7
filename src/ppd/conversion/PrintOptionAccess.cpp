#include "PrintOptionAccess_p.h"

#include "ppd/conversion/NumberText.h"

#include <array>
#include <charconv>
#include <cmath>

namespace vorn::conversion {

std::optional<std::string> text(const PrintOption& option, std::string_view key)
{
    const PlistValue* value = option.find(key);
    return value ? valueText(*value) : std::nullopt;
}

std::optional<std::string> nonEmptyText(const PrintOption& option, std::string_view key)
{
    auto value = text(option, key);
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

std::string fixed(double value, int fractionDigits)
{
    if (!std::isfinite(value))
        return "0";
    std::array<char, 400> buffer {};
    auto [end, ec] = std::to_chars(
        buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, fractionDigits);
    if (ec != std::errc())
        return "0";
    std::string out(buffer.data(), end);
    // "-0.00" reads as a value of its own in a PPD; zero has no sign here.
    if (out.front() == '-' && out.find_first_not_of("-0.") == std::string::npos)
        out.erase(0, 1);
    return out;
}

} // namespace vorn::conversion
