/*
 * Encodes and decodes ticket values through one shared converter filled from a rule table, and
 * finds escapes that table does not know. Encoding, decoding and checking read the same table, so
 * a rule added there reaches all three.
 */
#include "formatters/VornTicketEscaping.h"

#include "formatters/VornStringEscapeConverter.h"

#include <array>
#include <string_view>

namespace vorn {

namespace {

// Text that looks like an escape survives the round trip: "%x2C" is stored as "%x25x2C" and
// decodes to "%x2C" again.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kTicketRules { {
    { "%", "%x25" },
    { "'", "%x27" },
    { ",", "%x2C" },
} };

// Built on the first call and then shared as a constant.
const VornStringEscapeConverter& ticketConverter()
{
    static const VornStringEscapeConverter converter = [] {
        VornStringEscapeConverter c = VornStringEscapeConverter::emptyConverter();
        for (const auto& [original, escaped] : kTicketRules)
            c.replace(std::string(original), std::string(escaped));
        return c;
    }();
    return converter;
}

} // namespace

std::string escapeTicketValue(const std::string& value)
{
    return ticketConverter().escape(value);
}

std::string unEscapeTicketValue(const std::string& stored)
{
    return ticketConverter().unEscape(stored);
}

std::optional<std::size_t> findBrokenTicketEscape(const std::string& stored)
{
    const std::string_view text(stored);
    for (std::size_t at = text.find('%'); at != std::string_view::npos; at = text.find('%', at + 1)) {
        bool known = false;
        // The comparison is exact, so "%x2c" in lower case is unknown. For "a%x2C%y" the result is
        // 5, the offset of the second "%".
        for (const auto& rule : kTicketRules)
            known = known || text.substr(at).starts_with(rule.second);
        if (!known)
            return at;
    }
    return std::nullopt;
}

} // namespace vorn
