/*
 * Tests a value against a rule's pattern: the kind of match is decided in one place, and the
 * threshold text is then cut from the pattern according to that kind.
 */
#include "ValuePattern.h"

#include "platform/NumberText.h"

namespace vorn {

MatchKind ValuePattern::conflictedType(std::string_view pattern, std::string_view value)
{
    // A value of "__ALL__" skips the numeric tests and matches just the same text as pattern.
    // Otherwise value "5" against "__LESS__:10" gives Less, while "10" gives None because the
    // comparison is strict.
    if (value != kAll) {
        if (pattern.starts_with(kLess))
            return textDoubleValue(value) < textDoubleValue(pattern.substr(kLess.size())) ? MatchKind::Less
                                                                                          : MatchKind::None;
        if (pattern.starts_with(kGreater))
            return textDoubleValue(value) > textDoubleValue(pattern.substr(kGreater.size()))
                ? MatchKind::Greater
                : MatchKind::None;
    }
    return pattern == value ? MatchKind::Exact : MatchKind::None;
}

std::string ValuePattern::conflictedValue(std::string_view pattern, std::string_view value)
{
    switch (conflictedType(pattern, value)) {
    case MatchKind::Less:
        return std::string(pattern.substr(kLess.size()));
    case MatchKind::Greater:
        return std::string(pattern.substr(kGreater.size()));
    default:
        return {};
    }
}

} // namespace vorn
