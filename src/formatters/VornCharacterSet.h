// A set of Unicode characters allowed in a text field.
#pragma once

#include "formatters/vorn_formatters_export.h"

#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn {

class VORN_FORMATTERS_EXPORT VornCharacterSet {
public:
    VornCharacterSet() = default;
    // The characters of a UTF-8 text.
    static VornCharacterSet withCharactersInString(std::string_view utf8);
    // An inclusive range of code points.
    static VornCharacterSet withRange(char32_t first, char32_t last);
    // The system's control characters (general categories Cc and Cf).
    static bool isControlCharacter(char32_t c);

    void addCharactersInString(std::string_view utf8);
    void addRange(char32_t first, char32_t last);
    bool contains(char32_t c) const;
    // True when every character of the UTF-8 text is a member.
    bool containsAll(std::string_view utf8) const;

private:
    std::set<char32_t> m_characters;
    std::vector<std::pair<char32_t, char32_t>> m_ranges;
};

// Code points of a UTF-8 text; a malformed byte gives U+FFFD.
VORN_FORMATTERS_EXPORT std::vector<char32_t> codePointsOf(std::string_view utf8);
// The UTF-8 form of one code point.
VORN_FORMATTERS_EXPORT std::string utf8Of(char32_t c);

} // namespace vorn
