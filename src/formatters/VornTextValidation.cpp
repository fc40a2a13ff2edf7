/*
 * Checks address lists and page range lists by decoding the UTF-8 text, cutting it at separators
 * and testing the pieces. The two differ in strictness: one non-empty address is enough for an
 * address list, while a single malformed part refuses a whole page list. Ill-formed UTF-8 is
 * refused before any decoding.
 */
#include "formatters/VornTextValidation.h"

#include "platform/VornTextEncoding.h"
#include "formatters/VornCharacterSet.h"

#include <unicode/uchar.h>

#include <string>
#include <vector>

namespace vorn {

namespace {

bool isMailSeparator(char32_t c)
{
    return c == U';' || c == U',' || u_isUWhiteSpace(static_cast<UChar32>(c));
}

// Digits from position i on, saturating far beyond any page number.
std::int64_t readNumber(const std::string& part, std::size_t& i)
{
    std::int64_t value = 0;
    while (i < part.size() && part[i] >= '0' && part[i] <= '9') {
        // Once value reaches 2^40 further digits are read but not added, so it stays far below the
        // 64-bit limit and i still ends up behind the number.
        if (value < (std::int64_t(1) << 40))
            value = value * 10 + (part[i] - '0');
        ++i;
    }
    return value;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

bool VornTextValidation::isValidMailAddressList(std::string_view utf8)
{
    if (utf8.size() > kMaxMailAddressBytes || !VornTextEncoding::isValidUtf8(utf8))
        return false;
    const auto characters = codePointsOf(utf8);
    std::size_t i = 0;
    bool found = false;
    auto skipSeparators = [&] {
        while (i < characters.size() && isMailSeparator(characters[i]))
            ++i;
    };
    // Runs of separators are skipped as one, so "a;; b" gives two addresses, and a text of
    // separators alone gives none and is refused.
    skipSeparators();
    while (i < characters.size()) {
        std::string address;
        while (i < characters.size() && !isMailSeparator(characters[i]))
            address += utf8Of(characters[i++]);
        if (_checkOneAddress(address))
            found = true;
        skipSeparators();
    }
    return found;
}

bool VornTextValidation::_isValidPageRange(std::string_view utf8, std::int64_t minimum, std::int64_t maximum)
{
    if (!VornTextEncoding::isValidUtf8(utf8))
        return false;
    std::string text;
    for (char32_t c : codePointsOf(utf8)) {
        // White space is dropped before splitting, so "1 - 3" becomes "1-3" and "1 2" becomes
        // "12". A line feed is kept because it separates parts like a comma.
        if (c == U'\n' || !u_isUWhiteSpace(static_cast<UChar32>(c)) || c == U'\r') {
            if (c > 0x7F)
                return false; // no page number is written with such a character
            text += static_cast<char>(c);
        }
    }
    if (text.empty())
        return true;

    std::vector<std::string> parts;
    std::string current;
    for (char c : text) {
        if (c == ',' || c == '\n') {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // The last part has no separator behind it and is added here.
    parts.push_back(current);

    bool inside = false;
    for (const std::string& part : parts) {
        if (part == "-")
            return false;
        std::size_t i = 0;
        // A part without a first number starts at minimum: "-4" is 1 to 4 when minimum is 1.
        // Without a second number end stays equal to start, so "5-" is page 5 alone.
        std::int64_t start = (i < part.size() && isDigit(part[i])) ? readNumber(part, i) : minimum;
        std::int64_t end = start;
        if (i < part.size() && part[i] == '-') {
            ++i;
            if (i < part.size() && isDigit(part[i]))
                end = readNumber(part, i);
        }
        // Characters left over, a reversed range such as "3-1" and a start of page 0 each refuse
        // the whole list.
        if (i < part.size() || start > end || start == 0)
            return false;
        // Overlap is enough: with a maximum of 10, "8-20" counts and "11" does not, yet "11,3"
        // passes through its second part.
        if (end >= minimum && start <= maximum)
            inside = true;
    }
    return inside;
}

} // namespace vorn
