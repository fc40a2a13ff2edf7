// A UI description from arbitrary bytes through the description checker and
// every rule search, as the rule engine would run them: nothing may crash,
// hang or read out of bounds, whatever the shape of the rules.
#include "controls/core/DescriptionChecker.h"
#include "controls/core/RuleSearch.h"
#include "platform/Log.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Every main keyword answers one of a few values, so rules have something to match.
std::optional<std::string> lookup(const std::string& mainKeyword)
{
    static const char* const values[] = { "On", "Off", "9.5", "10", "", "__ALL__" };
    if (mainKeyword.empty())
        return std::nullopt;
    return std::string(values[std::hash<std::string> {}(mainKeyword) % 6]);
}

void searchRules(const std::string& key, const vorn::PlistDict& description)
{
    static const char* const values[] = { "On", "Off", "9.5", "__ALL__", "" };
    const vorn::PlistValue* conflict = description.find("conflict");
    const vorn::PlistValue* unrestorable = description.find("unrestorable_conflict");
    for (const char* value : values) {
        vorn::RuleSearch::conflictInfo(conflict ? conflict->asDictionary() : nullptr, value, lookup, key);
        vorn::RuleSearch::unrestorableConflictInfo(
            unrestorable ? unrestorable->asDictionary() : nullptr, value, lookup, key);
        for (const char* rule : { "condition", "logical_sum_condition", "cooperation", "hide" }) {
            const vorn::PlistValue* rules = description.find(rule);
            const vorn::RuleSearch::RuleName name { rule, key };
            for (const auto& target :
                vorn::RuleSearch::targets(rules ? rules->asDictionary() : nullptr, value, name))
                vorn::RuleSearch::booleanSetting(target, name);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        vorn::Log::setSink([](std::string_view) {});
        return true;
    }();
    (void)quiet;
    auto root = vorn::PlistValue::fromMemory(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!root || !root->asDictionary())
        return 0;
    const vorn::PlistDict& description = *root->asDictionary();
    vorn::DescriptionChecker(description).check();
    for (const auto& [key, entry] : description) {
        if (const vorn::PlistDict* control = entry.asDictionary())
            searchRules(key, *control);
    }
    return 0;
}
