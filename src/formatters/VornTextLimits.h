// The rules a limited text field applies while the user types: a measure in
// bytes of the default C-string encoding or in UTF-16 units, a minimum and a
// maximum, control characters and an optional allowed character set.
#pragma once

#include "formatters/vorn_formatters_export.h"
#include "formatters/VornCharacterSet.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace vorn {

class VORN_FORMATTERS_EXPORT VornTextLimits {
public:
    enum class Measure { Bytes, Length };

    VornTextLimits(Measure measure, std::uint32_t minimum, std::uint32_t maximum,
        std::optional<VornCharacterSet> characterSet = std::nullopt);

    Measure measureKind() const { return m_measure; }
    std::uint32_t minimum() const { return m_minimum; }
    std::uint32_t maximum() const { return m_maximum; }
    bool controlCharactersEnabled() const { return m_controlCharactersEnabled; }
    void setControlCharactersEnabled(bool enabled) { m_controlCharactersEnabled = enabled; }
    const std::optional<VornCharacterSet>& characterSet() const { return m_characterSet; }

    // Bytes in the default C-string encoding, or UTF-16 units.
    std::size_t measure(std::string_view utf8) const;
    static std::size_t utf16Length(std::string_view utf8);
    bool containNotAllowedCharactor(std::string_view utf8) const;
    // A change the field keeps: no disallowed character, and within the maximum.
    bool acceptsWhileTyping(std::string_view utf8) const;
    // Leaving the field: no minimum, an empty text or one reaching the minimum.
    bool acceptsWhenEditingEnds(std::string_view utf8) const;

private:
    Measure m_measure;
    std::uint32_t m_minimum;
    std::uint32_t m_maximum;
    bool m_controlCharactersEnabled = false;
    std::optional<VornCharacterSet> m_characterSet;
};

} // namespace vorn
