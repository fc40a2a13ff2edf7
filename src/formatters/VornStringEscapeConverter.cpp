/*
 * Turns plain text into its escaped form and back with one ordered list of rules, read in opposite
 * directions by escape and unEscape. Both run the same single walk, which does not look again at
 * text it has written, so a replacement is not escaped twice. Rules have to be added before
 * converting, and their order matters: where two match at one position, the earlier wins.
 */
#include "formatters/VornStringEscapeConverter.h"

#include "platform/VornApplicationFolders.h"

#include <string_view>

namespace vorn {

namespace {

constexpr const char* kBackslash = "\\";
constexpr const char* kTwoBackslashes = "\\\\";
constexpr const char* kYenSign = "\xC2\xA5"; // U+00A5
constexpr const char* kLineSeparator = "\xE2\x80\xA8"; // U+2028

// Length in bytes of the UTF-8 character starting at text[i] (1 for a stray byte).
std::size_t characterLength(std::string_view text, std::size_t i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length: 0xE2, which starts U+2028, means 3 bytes. A continuation
    // byte (0x80 to 0xBF) in this place counts as 1.
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (i + length > text.size())
        return 1;
    // A sequence with a wrong follower counts as 1 byte, so the walk goes on at the very next byte
    // and can still match a rule there.
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
            return 1;
    return length;
}

// One walk from the start: at each position the first rule whose "from"
// matches wins; otherwise one character is copied. A rule with an empty
// "from" would match everywhere without advancing and is never used.
std::string convert(
    std::string_view text, const std::vector<VornStringEscapeConverter::Rule>& rules, bool escaping)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    std::size_t i = 0;
    while (i < text.size()) {
        bool matched = false;
        for (const auto& rule : rules) {
            const std::string& from = escaping ? rule.original : rule.escaped;
            const std::string& to = escaping ? rule.escaped : rule.original;
            // Near the end compare sees a shorter piece, which cannot equal from, so no bounds
            // check is needed.
            if (!from.empty() && text.compare(i, from.size(), from) == 0) {
                out += to;
                // Stepping over the whole match keeps pairs together: backslash, backslash, n
                // decodes to a backslash and a plain n, not to a line break.
                i += from.size();
                matched = true;
                break;
            }
        }
        if (!matched) {
            const std::size_t length = characterLength(text, i);
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

} // namespace

void VornStringEscapeConverter::replace(std::string original, std::string escaped)
{
    m_rules.push_back({ std::move(original), std::move(escaped) });
}

std::string VornStringEscapeConverter::escape(const std::string& text) const
{
    return convert(text, m_rules, true);
}

std::string VornStringEscapeConverter::unEscape(const std::string& text) const
{
    return convert(text, m_rules, false);
}

void attachEscapeRule(VornStringEscapeConverter& converter)
{
    attachEscapeRule(converter, VornApplicationFolders::isJapanesePreferred());
}

void attachEscapeRule(VornStringEscapeConverter& converter, bool japanesePreferred)
{
    // Both originals share one escaped form, so the rule added first decides what two backslashes
    // decode to: the yen sign here, the backslash in the other branch. Escaping gives the same
    // result either way.
    if (japanesePreferred) {
        converter.replace(kYenSign, kTwoBackslashes);
        converter.replace(kBackslash, kTwoBackslashes);
    } else {
        converter.replace(kBackslash, kTwoBackslashes);
        converter.replace(kYenSign, kTwoBackslashes);
    }
    converter.replace("\"", "\\\"");
    converter.replace(kBackslash, kTwoBackslashes);
    // Both kinds of line break are stored as backslash and n; since this rule precedes the one for
    // U+2028, decoding gives "\n".
    converter.replace("\n", "\\n");
    converter.replace(kLineSeparator, "\\n");
}

} // namespace vorn
