/*
 * Reads numbers from the start of a text and writes doubles as text, using from_chars and to_chars
 * because they ignore the locale. The reading functions, except the boolean one, rest on
 * scanNumber, which finds where the number ends and notes what the conversions need later.
 * Integers are built digit by digit unless an exponent forces the way through a double. Results
 * out of range are held at a limit instead of wrapping.
 */
#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <algorithm>
#include <limits>
#include <optional>
#include <string>

namespace vorn {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The leading number of a text, split into what from_chars reads.
struct NumberPrefix {
    bool negative = false;
    std::string_view body; // digits, fraction and exponent, without the sign
    bool hasExponent = false;
    // Decimal magnitude of the first significant digit, to tell an overflow
    // from an underflow.
    long magnitude = 0;
};

// Returns nothing unless there is at least one digit, so "-", "." and words such as "inf" or
// "nan", which from_chars would accept, do not count as numbers.
std::optional<NumberPrefix> scanNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    NumberPrefix prefix;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        prefix.negative = text[i++] == '-';
    const std::size_t start = i;
    bool anyDigit = false;
    bool significant = false;
    // Counts whole digits from the first non-zero one, so "007" gives 1.
    long integerDigits = 0;
    long fractionZeros = 0;
    while (i < text.size() && isDigit(text[i])) {
        significant = significant || text[i] != '0';
        if (significant)
            ++integerDigits;
        anyDigit = true;
        ++i;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            // Only zeros ahead of the first significant digit count: "0.05" gives 1, "1.05" gives
            // 0.
            if (!significant && text[i] == '0')
                ++fractionZeros;
            significant = significant || text[i] != '0';
            anyDigit = true;
            ++i;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // A second index looks ahead, and i moves only once an exponent digit is found. "2em"
        // therefore reads as 2, with the "e" left outside the number.
        std::size_t j = i + 1;
        bool negativeExponent = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            negativeExponent = text[j++] == '-';
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) {
                // Stops growing at six digits, which prevents overflow, while the remaining digits
                // are still consumed.
                if (exponent < 100000)
                    exponent = exponent * 10 + (text[j] - '0');
                ++j;
            }
            if (negativeExponent)
                exponent = -exponent;
            prefix.hasExponent = true;
            i = j;
        }
    }
    prefix.body = text.substr(start, i - start);
    // "123" gives 3, "0.05" gives -1 and "1e-400" gives 1 - 400 = -399.
    prefix.magnitude = (integerDigits > 0 ? integerDigits : -fractionZeros) + exponent;
    return prefix;
}

template <class Int> Int saturated(double value)
{
    // For 64 bits the maximum rounds up to 2^63 as a double, so the comparison must include
    // equality: casting that value would be undefined.
    if (value >= static_cast<double>(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    if (value <= static_cast<double>(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    return static_cast<Int>(value);
}

template <class Int> Int integerValue(std::string_view text)
{
    const auto prefix = scanNumber(text);
    if (!prefix)
        return 0;
    // The whole digits alone would mislead here: "1.5e2" starts with 1 but means 150.
    if (prefix->hasExponent)
        return saturated<Int>(std::trunc(textDoubleValue(text)));
    // Whole digits exactly, without a detour through a double.
    Int value = 0;
    for (char c : prefix->body) {
        if (!isDigit(c))
            break;
        const int digit = c - '0';
        // Negative numbers are built downwards, because the minimum has no positive counterpart to
        // negate.
        if (prefix->negative) {
            // Tested before multiplying, as signed overflow is undefined. For 32 bits, -214748364
            // followed by 8 passes and gives exactly the minimum; followed by 9 the bound is
            // -214748363, so the minimum is returned at once.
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

// A text of zeros (and a point) only, with its leading "-" removed.
void dropNegativeZero(std::string& text)
{
    // "-0.00" becomes "0.00", while "-0.05" keeps its sign because of the 5.
    if (text.starts_with('-') && text.find_first_not_of("0.", 1) == std::string::npos)
        text.erase(0, 1);
}

} // namespace

double textDoubleValue(std::string_view text)
{
    const auto prefix = scanNumber(text);
    if (!prefix)
        return 0;
    double value = 0;
    const char* first = prefix->body.data();
    const auto result = std::from_chars(first, first + prefix->body.size(), value);
    // from_chars reports overflow and underflow alike and leaves value unchanged, so the magnitude
    // decides: "1e400" has 401 and takes the maximum, "1e-400" becomes 0.
    if (result.ec == std::errc::result_out_of_range)
        value = prefix->magnitude > 0 ? std::numeric_limits<double>::max() : 0.0;
    else if (result.ec != std::errc())
        return 0;
    return prefix->negative ? -value : value;
}

float textFloatValue(std::string_view text)
{
    const double value = textDoubleValue(text);
    // Clamped before narrowing, since converting a double beyond the float range is undefined.
    if (value > std::numeric_limits<float>::max())
        return std::numeric_limits<float>::max();
    if (value < -std::numeric_limits<float>::max())
        return -std::numeric_limits<float>::max();
    return static_cast<float>(value);
}

std::int64_t textIntegerValue(std::string_view text)
{
    return integerValue<std::int64_t>(text);
}

std::int32_t textIntValue(std::string_view text)
{
    return integerValue<std::int32_t>(text);
}

bool textBoolValue(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
        text.remove_prefix(1);
    // After the zeros a single character decides, so "007" is true but "0.5" is false, as it stops
    // at the point.
    while (!text.empty() && text.front() == '0')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    const char c = text.front();
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

std::string formatFixed(double value, int decimals)
{
    if (!std::isfinite(value))
        value = 0;
    // A negative count is treated as no decimals, which also keeps the buffer size below from
    // shrinking.
    decimals = std::max(0, decimals);
    // The largest double has 309 whole digits.
    std::string text(static_cast<std::size_t>(320 + decimals), '\0');
    const auto result
        = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return "0";
    text.resize(static_cast<std::size_t>(result.ptr - text.data()));
    // Rounding can leave a bare sign: -0.004 with two decimals comes out as "-0.00".
    dropNegativeZero(text);
    return text;
}

std::string formatShortest(double value)
{
    if (!std::isfinite(value) || value == 0)
        return "0";
    // Plain notation of the smallest subnormal takes 327 characters.
    char buffer[400];
    // Without a precision, to_chars picks the fewest digits that read back as the same double, so
    // 0.1 stays "0.1".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return "0";
    std::string text(buffer, result.ptr);
    dropNegativeZero(text);
    return text;
}

} // namespace vorn
