/*
 * Converts between numbers and the text of controls, and also fills format strings, counts
 * characters and reads texts as booleans. The reading functions skip leading blanks, take an
 * optional sign and ignore what follows the part they understand, so they return a value for every
 * text and report no failure. The number formatters use to_chars, which keeps the output
 * independent of the locale.
 */
#include "NumberText.h"

#include <cctype>
#include <charconv>
#include <limits>
#include <cmath>
#include <vector>

namespace vorn {

namespace {

std::string_view skipBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '\r'))
        text.remove_prefix(1);
    return text;
}

} // namespace

double leadingDouble(std::string_view text)
{
    // Blanks and sign are removed by hand because from_chars accepts neither leading blanks nor a
    // plus sign.
    text = skipBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars would also read "inf" and "nan"; a control's number never is one.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.'))
        return 0;
    double value = 0;
    // The fixed format leaves exponents unread: "1e3" gives 1, and "12.5mm" gives 12.5.
    auto result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large for a double: read as the largest finite value of that sign.
        value = std::numeric_limits<double>::max();
    } else if (result.ec != std::errc()) {
        return 0;
    }
    return negative ? -value : value;
}

std::int64_t leadingInteger(std::string_view text)
{
    text = skipBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::int64_t value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // "-9223372036854775808" also comes through here: its digits alone exceed the largest value by
    // one, and the minimum returned is exactly the number written.
    if (result.ec == std::errc::result_out_of_range)
        return negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    if (result.ec != std::errc())
        return 0;
    return negative ? -value : value;
}

// NaN and infinities are written as zero with the requested decimals. The buffer holds the 309
// integer digits of the largest double plus a moderate number of decimals; a result that does not
// fit becomes "0".
std::string formatFixed(double value, int decimals)
{
    if (!std::isfinite(value))
        value = 0;
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return "0";
    std::string text(buffer, result.ptr);
    // Rounding can leave a sign on a zero: -0.004 with 2 decimals is first "-0.00" and then
    // "0.00". With -0.01 the search finds the '1' and the sign stays.
    if (text.starts_with('-') && text.find_first_not_of("0.", 1) == std::string::npos)
        text.erase(0, 1); // no "-0.00"
    return text;
}

std::string formatShortest(double value)
{
    if (!std::isfinite(value))
        value = 0;
    // Catches negative zero as well, which to_chars would write as "-0".
    if (value == 0)
        return "0";
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string formatObjects(std::string_view format, std::initializer_list<std::string_view> arguments)
{
    std::vector<std::string_view> args(arguments);
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        if (format[i + 1] == '@') {
            if (next < args.size())
                out += args[next];
            // Counts placeholders rather than inserted arguments, so a missing argument leaves a
            // gap and the index is checked before each use.
            ++next;
            ++i;
            continue;
        }
        if (format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // Positional "%N$@".
        std::size_t j = i + 1;
        std::size_t position = 0;
        while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j])))
            position = position * 10 + std::size_t(format[j++] - '0');
        if (j + 1 < format.size() && j > i + 1 && format[j] == '$' && format[j + 1] == '@') {
            if (position >= 1 && position <= args.size())
                out += args[position - 1];
            i = j + 1;
            continue;
        }
        out += format[i];
    }
    return out;
}

std::size_t characterCount(std::string_view utf8)
{
    std::size_t count = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

bool textBoolValue(std::string_view text)
{
    text = skipBlanks(text);
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
        text.remove_prefix(1);
    // Leading zeros are dropped so that the first other character decides: "007" is true through
    // '7', "-0" runs empty and is false, and "0.5" stops at the point and is false.
    while (!text.empty() && text.front() == '0')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    char c = text.front();
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

} // namespace vorn
