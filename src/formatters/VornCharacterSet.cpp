/*
 * Decodes UTF-8 into code points and tests them against a set made of single characters and
 * inclusive ranges. Texts added and texts checked go through the same decoder, codePointsOf, so
 * both sides compare code points, not bytes. Members accumulate: the static builders start from an
 * empty set and call the adding methods.
 */
#include "formatters/VornCharacterSet.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace vorn {

std::vector<char32_t> codePointsOf(std::string_view utf8)
{
    std::vector<char32_t> points;
    points.reserve(utf8.size());
    int32_t i = 0;
    const auto length = static_cast<int32_t>(utf8.size());
    while (i < length) {
        UChar32 c;
        U8_NEXT(utf8.data(), i, length, c);
        // U8_NEXT has already moved i past what it read; a negative value marks an ill-formed
        // sequence.
        points.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
    }
    return points;
}

std::string utf8Of(char32_t c)
{
    char buffer[4];
    int32_t length = 0;
    UBool error = false;
    U8_APPEND(buffer, length, 4, static_cast<UChar32>(c), error);
    // A surrogate such as U+D800 or a value above U+10FFFF has no UTF-8 form, so the bytes of
    // U+FFFD come back instead.
    return error ? std::string("\xEF\xBF\xBD") : std::string(buffer, static_cast<std::size_t>(length));
}

VornCharacterSet VornCharacterSet::withCharactersInString(std::string_view utf8)
{
    VornCharacterSet set;
    set.addCharactersInString(utf8);
    return set;
}

VornCharacterSet VornCharacterSet::withRange(char32_t first, char32_t last)
{
    VornCharacterSet set;
    set.addRange(first, last);
    return set;
}

bool VornCharacterSet::isControlCharacter(char32_t c)
{
    const auto type = u_charType(static_cast<UChar32>(c));
    return type == U_CONTROL_CHAR || type == U_FORMAT_CHAR;
}

void VornCharacterSet::addCharactersInString(std::string_view utf8)
{
    for (char32_t c : codePointsOf(utf8))
        m_characters.insert(c);
}

void VornCharacterSet::addRange(char32_t first, char32_t last)
{
    // A reversed range, such as '9' to '0', adds nothing.
    if (first <= last)
        m_ranges.emplace_back(first, last);
}

bool VornCharacterSet::contains(char32_t c) const
{
    if (m_characters.count(c))
        return true;
    return std::any_of(m_ranges.begin(), m_ranges.end(),
        [c](const auto& range) { return c >= range.first && c <= range.second; });
}

// An empty text gives true, as no character fails the test.
bool VornCharacterSet::containsAll(std::string_view utf8) const
{
    for (char32_t c : codePointsOf(utf8))
        if (!contains(c))
            return false;
    return true;
}

} // namespace vorn
