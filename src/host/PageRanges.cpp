/*
 * Checks a page selection typed by the user and rewrites it in a compact form, in one pass over
 * the items between commas. An item is trimmed, split at its first dash and compared with the end
 * of the range before it. For example, " 1 - 3, 5-5 ,8-" becomes "1-3,5,8-". Adjacent ranges such
 * as "1-3,4" stay separate.
 */
#include "host/PageRanges.h"

#include <charconv>
#include <climits>

namespace vorn {

namespace {

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// A page number of at least 1; nullopt for anything else.
std::optional<int> pageNumber(std::string_view text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be used up, which refuses "3x", and a number too large for int fails
    // through ec.
    if (text.empty() || ec != std::errc() || ptr != end || value < 1)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<std::string> normalizePageRanges(std::string_view text, std::string* error)
{
    std::string normalized;
    // Wider than int, because a range ending at INT_MAX puts this one past it.
    long long nextAllowed = 1; // the lowest page the next range may start at
    std::string_view rest = text;
    while (true) {
        const auto comma = rest.find(',');
        const std::string_view item = trimmed(rest.substr(0, comma));
        const auto fail = [&](const std::string& why) -> std::optional<std::string> {
            *error = "page range \"" + std::string(item) + "\" " + why;
            return std::nullopt;
        };
        // Also catches a trailing comma: "1," leaves an empty last item.
        if (item.empty()) {
            *error = trimmed(text).empty() ? "no pages given"
                                           : "page ranges have an empty item: \"" + std::string(text) + "\"";
            return std::nullopt;
        }
        // "-5" has no first page and "1-2-3" leaves "2-3" as its end, so both are refused as no
        // page number.
        const auto dash = item.find('-');
        const std::optional<int> lower = pageNumber(trimmed(item.substr(0, dash)));
        std::optional<int> upper = lower;
        bool openEnd = false;
        if (dash != std::string_view::npos) {
            const std::string_view upperText = trimmed(item.substr(dash + 1));
            openEnd = upperText.empty();
            // INT_MAX stands in for the last page so that the order checks work unchanged; openEnd
            // keeps it out of the output.
            upper = openEnd ? std::optional<int>(INT_MAX) : pageNumber(upperText);
        }
        if (!lower || !upper)
            return fail("is not a page number or FIRST-LAST (pages count from 1)");
        if (*upper < *lower)
            return fail("ends before it starts");
        // After "1-3" the next range may start at 4, so "1-3,3" is refused.
        if (*lower < nextAllowed)
            return fail("overlaps or comes before the range in front of it");
        if (!normalized.empty())
            normalized += ',';
        normalized += std::to_string(*lower);
        if (openEnd)
            normalized += '-';
        else if (*upper != *lower)
            normalized += '-' + std::to_string(*upper);
        nextAllowed = static_cast<long long>(*upper) + 1;
        if (comma == std::string_view::npos)
            break;
        // Tested before the next item is read, so "5-,9" gets this reason and not the one about
        // overlapping.
        if (openEnd) {
            *error
                = "page range \"" + std::string(item) + "\" runs to the last page, so nothing can follow it";
            return std::nullopt;
        }
        rest = rest.substr(comma + 1);
    }
    return normalized;
}

} // namespace vorn
