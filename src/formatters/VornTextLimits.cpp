/*
 * Decides whether a field's text is acceptable, in two stages: the maximum and the allowed
 * characters count during typing, the minimum when editing ends. Both stages share measure, so the
 * two limits are in the same unit.
 */
#include "formatters/VornTextLimits.h"

#include "platform/VornTextEncoding.h"

namespace vorn {

VornTextLimits::VornTextLimits(Measure measure, std::uint32_t minimum, std::uint32_t maximum,
    std::optional<VornCharacterSet> characterSet)
    : m_measure(measure)
    , m_minimum(minimum)
    , m_maximum(maximum)
    , m_characterSet(std::move(characterSet))
{
}

std::size_t VornTextLimits::utf16Length(std::string_view utf8)
{
    std::size_t units = 0;
    // Code points above U+FFFF take a surrogate pair: "a" followed by U+1F600 measures 3.
    for (char32_t c : codePointsOf(utf8))
        units += c > 0xFFFF ? 2 : 1;
    return units;
}

std::size_t VornTextLimits::measure(std::string_view utf8) const
{
    return m_measure == Measure::Bytes ? VornTextEncoding::defaultCStringByteCount(utf8) : utf16Length(utf8);
}

bool VornTextLimits::containNotAllowedCharactor(std::string_view utf8) const
{
    for (char32_t c : codePointsOf(utf8)) {
        // This test comes before the character set, so a control character listed in the set is
        // still refused while the flag is off.
        if (!m_controlCharactersEnabled && VornCharacterSet::isControlCharacter(c))
            return true;
        if (m_characterSet && !m_characterSet->contains(c))
            return true;
    }
    return false;
}

bool VornTextLimits::acceptsWhileTyping(std::string_view utf8) const
{
    // The minimum is not tested here, or the first character of a longer text could be refused.
    return !containNotAllowedCharactor(utf8) && measure(utf8) <= m_maximum;
}

bool VornTextLimits::acceptsWhenEditingEnds(std::string_view utf8) const
{
    return m_minimum == 0 || utf8.empty() || measure(utf8) >= m_minimum;
}

} // namespace vorn
