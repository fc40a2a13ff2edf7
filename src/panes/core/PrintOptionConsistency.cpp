/*
 * Evaluates the rule tables against one print option and returns the message keys of the violated
 * rules. OptionTexts wraps the dictionary for the length of one check and turns entries into
 * texts, so that the rule tests compare strings only. The plain rules run first, then the
 * special-toner sides, whose page ranges also go through a small parser built from split and
 * leadingInteger. Turning keys into alert text is a separate step with a localizer supplied by the
 * caller.
 */
#include "PrintOptionConsistency.h"

#include "ConsistencyRule.h"
#include "platform/Log.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <optional>

namespace vorn {

namespace {

// Wording for the log line in OptionTexts::text only. Strings and booleans have already returned
// there, so they need no case of their own.
const char* kindOf(const PlistValue& value)
{
    switch (value.type()) {
    case PlistValue::Type::Integer:
    case PlistValue::Type::Real:
        return "a number";
    case PlistValue::Type::Date:
        return "a date";
    case PlistValue::Type::Data:
        return "data";
    case PlistValue::Type::Array:
        return "a list";
    case PlistValue::Type::Dictionary:
        return "a dictionary";
    default:
        return "no text";
    }
}

// The entries of one print option as the rules read them. An entry that is
// neither text nor boolean is reported once per check and read as not set.
class OptionTexts {
public:
    explicit OptionTexts(const PlistDict& option)
        : m_option(option)
    {
    }

    std::optional<std::string> text(const std::string& keyword) const
    {
        const PlistValue* value = m_option.find(keyword);
        if (!value)
            return std::nullopt;
        if (const PlistString* text = value->asString())
            return std::string(*text);
        if (const bool* flag = value->asBoolean())
            return std::string(*flag ? "True" : "False");
        // insert reports true only for a keyword not seen before, which keeps the log to one line.
        // CmykColorCorrection, for instance, is read by two rules in the same check.
        if (m_reported.insert(keyword).second)
            Log::write(std::string("###Consistency check: ") + keyword + " holds " + kindOf(*value)
                + " where a text belongs; ignored");
        return std::nullopt;
    }

    // Only absence, an unusable type or an empty text count as not set. A boolean false reads
    // "False" and is therefore set, and so is a text of blanks.
    bool isSet(const std::string& keyword) const
    {
        const auto value = text(keyword);
        return value && !value->empty();
    }

    bool holds(const OptionCondition& condition) const
    {
        const auto value = text(condition.keyword);
        const bool set = value && !value->empty();
        // set implies that value holds a text, so the dereferences after "set &&" and "!set ||"
        // never touch an empty optional.
        switch (condition.test) {
        case OptionCondition::Test::Equals:
            return value && *value == condition.value;
        case OptionCondition::Test::SetOtherThan:
            return set && *value != condition.value;
        case OptionCondition::Test::UnsetOr:
            return !set || *value == condition.value;
        }
        return false;
    }

    bool isViolated(const ConsistencyRule& rule) const
    {
        const bool on = std::any_of(rule.whenAny.begin(), rule.whenAny.end(), [this](const auto& group) {
            return std::all_of(
                group.begin(), group.end(), [this](const OptionCondition& c) { return holds(c); });
        });
        // The dependent is looked up only with the switch on, so an entry of the wrong type behind
        // a switched-off rule is not logged on its account.
        return on && (rule.dependent.empty() || !isSet(rule.dependent));
    }

private:
    // Held by reference, so the dictionary must outlive this object; violatedMessageKeys keeps
    // both within one call.
    const PlistDict& m_option;
    mutable std::set<std::string> m_reported;
};

void addSideKeys(const OptionTexts& option, const SpecialTonerSide& side, std::vector<std::string>& keys)
{
    const auto mode = option.text("SpTonerUseMode");
    if (!mode || std::find(side.useModes.begin(), side.useModes.end(), *mode) == side.useModes.end())
        return;
    const PageRangeRule& range = side.pageRange;
    if (option.holds(range.when)) {
        const auto text = option.text(range.range);
        // Emptiness has to be tested before the range check, which answers PageRangeIncorrect for
        // an empty text and would hide the missing-range message. At most one of the three range
        // keys is added.
        if (!text || text->empty())
            keys.push_back(range.missingKey);
        else if (const int answer = PrintOptionConsistency::checkPageRangeForSpecialToner(*text);
                 answer == PrintOptionConsistency::PageRangeIncorrect)
            keys.push_back(range.incorrectKey);
        else if (answer == PrintOptionConsistency::PageRangeBeyondLimit)
            keys.push_back(range.maxPageKey);
    }
    for (const ConsistencyRule& rule : side.rules)
        if (option.isViolated(rule))
            keys.push_back(rule.messageKey);
}

// The leading integer of a text the way a text's integer value is read:
// blanks skipped, an optional sign, digits up to the first other character;
// 0 when there are none. Held far beyond any page limit rather than overflowing.
long long leadingInteger(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    // Clamping after each digit keeps value at 2^40 or less, so the next value * 10 + 9 still fits
    // a long long however many digits follow.
    constexpr long long kCeiling = 1LL << 40;
    long long value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at)
        value = std::min(kCeiling, value * 10 + (text[at] - '0'));
    return negative ? -value : value;
}

// Empty parts are kept: "5-" gives "5" and "", and an empty text gives one empty part. The views
// point into text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

} // namespace

std::vector<std::string> PrintOptionConsistency::violatedMessageKeys(const PlistDict& printOption)
{
    const OptionTexts option(printOption);
    std::vector<std::string> keys;
    for (const ConsistencyRule& rule : consistencyRules())
        if (option.isViolated(rule))
            keys.push_back(rule.messageKey);
    // An absent entry is an empty optional and compares unequal, so the sides are skipped.
    if (option.text("UseSpToner") == "True")
        for (const SpecialTonerSide& side : specialTonerSides())
            addSideKeys(option, side, keys);
    return keys;
}

// Works left to right and stops at the first fault, leaving the order test for last. "1-3,5"
// collects 1, 3, 5 and is valid; "5,3" is incorrect; "5,3,200001" answers PageRangeBeyondLimit,
// because the limit is met before the order is tested.
int PrintOptionConsistency::checkPageRangeForSpecialToner(std::string_view pageRange)
{
    std::vector<long long> pages;
    for (std::string_view element : split(pageRange, ',')) {
        // Catches an element with no leading number as well as page 0, so "1,,2" and a trailing
        // comma are refused.
        if (leadingInteger(element) == 0)
            return PageRangeIncorrect;
        if (std::count(element.begin(), element.end(), '-') > 1)
            return PageRangeIncorrect;
        for (std::string_view part : split(element, '-')) {
            // An open end adds no page. Read as a number it would be 0, and "5-" would then fail
            // the order test as 5, 0.
            if (part.empty())
                continue;
            const long long page = leadingInteger(part);
            pages.push_back(page);
            if ((page < 0 ? -page : page) > kMaxPageNumber)
                return PageRangeBeyondLimit;
        }
    }
    // Equal neighbours count as sorted, so "3-3" and "2,2" pass.
    return std::is_sorted(pages.begin(), pages.end()) ? PageRangeValid : PageRangeIncorrect;
}

std::string PrintOptionConsistency::listText(
    const std::vector<std::string>& messageKeys, const Localizer& localize)
{
    std::string text;
    // An empty localizer throws std::bad_function_call as soon as there is a key to look up.
    for (const std::string& key : messageKeys)
        text += localize(key) + "\r";
    return text;
}

// Must mirror the order in violatedMessageKeys and addSideKeys. It lists all three range keys of a
// side, although one check adds at most one of them.
std::vector<std::string> PrintOptionConsistency::allMessageKeys()
{
    std::vector<std::string> keys;
    for (const ConsistencyRule& rule : consistencyRules())
        keys.push_back(rule.messageKey);
    for (const SpecialTonerSide& side : specialTonerSides()) {
        keys.insert(keys.end(),
            { side.pageRange.missingKey, side.pageRange.incorrectKey, side.pageRange.maxPageKey });
        for (const ConsistencyRule& rule : side.rules)
            keys.push_back(rule.messageKey);
    }
    return keys;
}

} // namespace vorn
