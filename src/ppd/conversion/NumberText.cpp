/*
 * Reads numbers, texts and truth values out of option texts and property-list values. The
 * floating-point readers first cut the text to a prefix that std::from_chars accepts; the integer
 * readers walk the digits themselves and stop at the limits of their type. The value functions ask
 * a PlistValue for one type after another, and those that need a number send strings through the
 * integer reader. Nothing here keeps state between calls.
 */
#include "NumberText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <strings.h>

namespace vorn {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::size_t skipSpace(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
        ++i;
    return i;
}

// The numeric prefix of a text (sign, digits, fraction, exponent), without a leading "+".
std::string numericPrefix(std::string_view text)
{
    std::size_t i = skipSpace(text);
    std::string out;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        // Only a minus is kept, because from_chars refuses a leading plus.
        if (text[i] == '-')
            out += '-';
        ++i;
    }
    bool anyDigit = false;
    while (i < text.size() && isDigit(text[i])) {
        out += text[i++];
        anyDigit = true;
    }
    if (i < text.size() && text[i] == '.') {
        out += text[i++];
        while (i < text.size() && isDigit(text[i])) {
            out += text[i++];
            anyDigit = true;
        }
    }
    if (!anyDigit)
        return {};
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        // Held apart until a digit follows, so "3em" yields "3" and not a broken exponent.
        std::string exponent = "e";
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            exponent += text[j++];
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j]))
                exponent += text[j++];
            out += exponent;
        }
    }
    return out;
}

// Stops at the first character that is no digit: "12.9" gives 12 and "1e3" gives 1, where
// textDoubleValue reads 1000.
template <class Int> Int saturatingInteger(std::string_view text)
{
    std::size_t i = skipSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    Int value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        const int digit = text[i] - '0';
        if (negative) {
            // Negative numbers are built downwards, since the lowest value has no positive
            // counterpart. The limit is tested before the step: for 32 bits and a last digit 8 the
            // bound is -2147483640 / 10 = -214748364, so -2147483648 still passes; with a last
            // digit 9 it saturates.
            if (value < (std::numeric_limits<Int>::min() + digit) / 10)
                return std::numeric_limits<Int>::min();
            value = static_cast<Int>(value * 10 - digit);
        } else {
            if (value > (std::numeric_limits<Int>::max() - digit) / 10)
                return std::numeric_limits<Int>::max();
            value = static_cast<Int>(value * 10 + digit);
        }
    }
    return value;
}

} // namespace

double textDoubleValue(std::string_view text)
{
    const std::string prefix = numericPrefix(text);
    if (prefix.empty())
        return 0.0;
    double value = 0.0;
    auto [ptr, ec] = std::from_chars(prefix.data(), prefix.data() + prefix.size(), value);
    if (ec == std::errc::result_out_of_range)
        return prefix[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    return ec == std::errc() ? value : 0.0;
}

float textFloatValue(std::string_view text)
{
    const double value = textDoubleValue(text);
    // Out of the float range the conversion itself would be undefined.
    if (value > std::numeric_limits<float>::max())
        return std::numeric_limits<float>::infinity();
    // The lowest float is -max(); min() is the smallest positive normal value.
    if (value < -std::numeric_limits<float>::max())
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t result = 0;
    // A sum overflows only when both operands have the same sign, so the sign of b tells which
    // limit was passed.
    if (__builtin_add_overflow(a, b, &result))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return result;
}

std::int64_t saturatingSub(std::int64_t a, std::int64_t b)
{
    std::int64_t result = 0;
    // A difference overflows only when the signs differ: taking away a negative b passes the upper
    // limit, a positive one the lower.
    if (__builtin_sub_overflow(a, b, &result))
        return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return result;
}

std::int32_t textIntValue(std::string_view text)
{
    return saturatingInteger<std::int32_t>(text);
}

std::int64_t textIntegerValue(std::string_view text)
{
    return saturatingInteger<std::int64_t>(text);
}

std::optional<std::string> valueText(const PlistValue& value)
{
    if (auto s = value.asString())
        return *s;
    if (auto b = value.asBoolean())
        return std::string(*b ? "True" : "False");
    if (auto i = value.asInteger())
        return std::to_string(*i);
    if (auto r = value.asReal()) {
        std::array<char, 64> buffer {};
        auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), *r);
        if (ec == std::errc())
            return std::string(buffer.data(), end);
    }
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
        // Casting a double outside the 64-bit range is undefined. 9.2e18 lies just below the limit
        // of about 9.22e18, so the values between them are held at the limit too.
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
    // Any other string counts by its leading integer: "2" is true, "0.5" and "on" are false.
    if (auto s = value.asString())
        return strcasecmp(s->c_str(), "true") == 0 || strcasecmp(s->c_str(), "yes") == 0
            || textIntegerValue(*s) != 0;
    return false;
}

} // namespace vorn
