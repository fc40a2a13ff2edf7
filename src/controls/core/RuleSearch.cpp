/*
 * Walks nested rule dictionaries whose levels alternate between a main keyword and patterns for
 * that keyword's current value. The entry points match the changed control's value against the
 * outermost patterns, turn the hit into a kind and a threshold, and pass the rule set beneath to a
 * recursive search. searchConflicts joins the branches that end in a "restore", while
 * searchUnrestorable returns the first branch that ends in nothing but texts. A ConflictInfo is
 * created at the end of a branch and completed while the recursion unwinds. Malformed entries are
 * skipped and go to reportOnce, whose remembered texts are shared by the whole process.
 */
#include "RuleSearch.h"

#include "platform/Log.h"

#include <algorithm>
#include <mutex>
#include <set>

namespace vorn {

namespace {

// Rule sets nest as deep as their file does; this bounds a hostile file.
constexpr int kMaxDepth = 256;

std::string inQuotes(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

std::string prefixed(std::string_view owner, const std::string& text)
{
    return owner.empty() ? text : std::string(owner) + ": " + text;
}

bool isTitleOrMessage(std::string_view key)
{
    return key == RuleSearch::kTitle || key == RuleSearch::kMessage;
}

std::optional<std::string> stringMember(const PlistDict& dict, std::string_view key)
{
    const PlistValue* value = dict.find(key);
    return value && value->asString() ? std::optional<std::string>(*value->asString()) : std::nullopt;
}

// Texts of a dictionary replace those of the result when present.
void replaceTexts(ConflictInfo& info, const PlistDict& from)
{
    if (auto title = stringMember(from, RuleSearch::kTitle))
        info.title = title;
    if (auto message = stringMember(from, RuleSearch::kMessage))
        info.message = message;
}

// Null means the problem is already reported, so the caller only has to skip the entry.
const PlistDict* dictionaryOrReport(const PlistValue& value, const std::string& where)
{
    if (const PlistDict* dict = value.asDictionary())
        return dict;
    RuleSearch::reportOnce(where + " is not a dictionary; skipped");
    return nullptr;
}

// Refers into the searched dictionary and must not outlive it: pattern views a key and node points
// at its value. A null node means that nothing matched.
struct PatternMatch {
    std::string_view pattern;
    const PlistValue* node = nullptr;
    MatchKind kind = MatchKind::None;
};

// First pattern of a pattern dictionary that matches value, in the file's order.
PatternMatch firstMatch(
    const PlistDict& patterns, std::string_view value, bool skipTexts, const std::string& where)
{
    // Bound by reference because the result keeps a view of the key and the address of the node;
    // copies would die with the loop step.
    for (const auto& [pattern, node] : patterns) {
        if (skipTexts && isTitleOrMessage(pattern))
            continue;
        if (pattern.empty()) {
            RuleSearch::reportOnce(where + " has an empty pattern; skipped");
            continue;
        }
        const MatchKind kind = ValuePattern::conflictedType(pattern, value);
        if (kind != MatchKind::None)
            return { pattern, &node, kind };
    }
    return {};
}

// The resolutions of a node's "restore": the proposed value for the enclosing
// main keyword, or a dictionary of main keyword -> value. Empty when it names
// nothing usable.
std::vector<std::pair<std::string, std::string>> resolutions(
    const PlistValue& restore, const std::string& other, const std::string& where)
{
    // A plain text "None" under the keyword Duplex gives the pair (Duplex, None). An empty plain
    // text names nothing, but an empty option inside a dictionary is kept, as only its keyword is
    // tested for emptiness.
    std::vector<std::pair<std::string, std::string>> list;
    if (const auto* text = restore.asString()) {
        if (!text->empty())
            list.emplace_back(other, *text);
    } else if (const PlistDict* dict = restore.asDictionary()) {
        for (const auto& [keyword, value] : *dict) {
            if (!keyword.empty() && value.asString())
                list.emplace_back(keyword, *value.asString());
            else
                RuleSearch::reportOnce(
                    where + " restores " + inQuotes(keyword) + " to no option keyword; entry skipped");
        }
    }
    if (list.empty())
        RuleSearch::reportOnce(where + " has a \"restore\" naming nothing; skipped");
    return list;
}

// Along a branch the keywords are joined by "and": each one must have a current value that matches
// a pattern, and the branch must end in a usable "restore". Sibling keywords are independent, and
// the branches that hold are merged into one result. The kind and threshold of the changed control
// pass through unchanged, and title and message stay unset here.
std::optional<ConflictInfo> searchConflicts(const PlistDict& ruleSet, MatchKind kind,
    const std::string& threshold, const RuleValueLookup& lookup, int depth, const std::string& where)
{
    // Depth starts at 0 and grows by one per pair of keyword and pattern, so depth 256 is still
    // searched and 257 is not. This bounds the stack the recursion can use.
    if (depth > kMaxDepth) {
        RuleSearch::reportOnce(
            where + " nests deeper than " + std::to_string(kMaxDepth) + " levels; skipped");
        return std::nullopt;
    }
    std::optional<ConflictInfo> result;
    for (const auto& [other, entry] : ruleSet) {
        const std::string otherWhere = where + " / " + other;
        if (other.empty()) {
            RuleSearch::reportOnce(where + " names an empty main keyword; skipped");
            continue;
        }
        const std::optional<std::string> current = lookup(other);
        if (!current)
            continue;
        const PlistDict* patterns = dictionaryOrReport(entry, otherWhere);
        if (!patterns)
            continue;
        // Only the first matching pattern is followed. If its branch comes to nothing, later
        // patterns of the same keyword are not tried.
        const PatternMatch match = firstMatch(*patterns, *current, false, otherWhere);
        if (!match.node)
            continue;
        const std::string nodeWhere = otherWhere + " = " + inQuotes(match.pattern);
        const PlistDict* node = dictionaryOrReport(*match.node, nodeWhere);
        if (!node)
            continue;
        // A "restore" ends the branch, so other keys beside it in this node are not searched.
        if (const PlistValue* restore = node->find(RuleSearch::kRestore)) {
            auto proposed = resolutions(*restore, other, nodeWhere);
            // Leaving here also keeps other out of the conflicting keywords, since a conflict
            // without a usable resolution does not count in this search.
            if (proposed.empty())
                continue;
            if (!result) {
                result.emplace();
                result->typeSelf = kind;
                result->valueSelf = threshold;
            }
            for (const auto& [keyword, value] : proposed)
                result->addRestore(keyword, value);
        } else {
            auto nested = searchConflicts(*node, kind, threshold, lookup, depth + 1, nodeWhere);
            if (!nested)
                continue;
            if (result)
                result->merge(*nested);
            else
                result = std::move(nested);
        }
        // Both branches above have set result by now. Adding other after its nested rules lists
        // the deepest keyword first: a rule Tray / Duplex gives Duplex, then Tray.
        result->addConflicted(other, match.kind, ValuePattern::conflictedValue(match.pattern, *current));
    }
    return result;
}

// An empty node passes too, as all_of is true for no entries; it then ends a branch without adding
// texts.
bool onlyTexts(const PlistDict& node)
{
    return std::all_of(
        node.begin(), node.end(), [](const auto& entry) { return isTitleOrMessage(entry.first); });
}

// Unlike searchConflicts this does not gather: the first keyword whose branch reaches a node of
// texts only decides the result. A branch that fails on the way lets the loop go on with the next
// keyword.
std::optional<ConflictInfo> searchUnrestorable(const PlistDict& ruleSet, MatchKind kind,
    const std::string& threshold, const RuleValueLookup& lookup, int depth, const std::string& where)
{
    if (depth > kMaxDepth) {
        RuleSearch::reportOnce(
            where + " nests deeper than " + std::to_string(kMaxDepth) + " levels; skipped");
        return std::nullopt;
    }
    for (const auto& [other, entry] : ruleSet) {
        if (isTitleOrMessage(other))
            continue;
        const std::string otherWhere = where + " / " + other;
        if (other.empty()) {
            RuleSearch::reportOnce(where + " names an empty main keyword; skipped");
            continue;
        }
        const std::optional<std::string> current = lookup(other);
        if (!current)
            continue;
        const PlistDict* patterns = dictionaryOrReport(entry, otherWhere);
        if (!patterns)
            continue;
        const PatternMatch match = firstMatch(*patterns, *current, true, otherWhere);
        if (!match.node)
            continue;
        const std::string nodeWhere = otherWhere + " = " + inQuotes(match.pattern);
        const PlistDict* node = dictionaryOrReport(*match.node, nodeWhere);
        if (!node)
            continue;
        std::optional<ConflictInfo> result;
        if (onlyTexts(*node)) {
            result.emplace();
            result->typeSelf = kind;
            result->valueSelf = threshold;
            replaceTexts(*result, *node);
        } else {
            result = searchUnrestorable(*node, kind, threshold, lookup, depth + 1, nodeWhere);
            if (!result)
                continue;
        }
        // The later call wins, so texts are applied from the inside out: node, patterns, rule set,
        // then the levels further out. With one title in the node and another in the rule set, the
        // latter remains; a message found only in the node survives.
        replaceTexts(*result, *patterns);
        replaceTexts(*result, ruleSet);
        result->addConflicted(other, match.kind, ValuePattern::conflictedValue(match.pattern, *current));
        return result;
    }
    return std::nullopt;
}

template <typename T> std::size_t indexOf(const std::vector<T>& list, std::string_view item)
{
    return std::size_t(std::find(list.begin(), list.end(), item) - list.begin());
}

} // namespace

bool ConflictInfo::hasConflicted(std::string_view mainKeyword) const
{
    return indexOf(conflictedKeyList, mainKeyword) < conflictedKeyList.size();
}

bool ConflictInfo::hasRestore(std::string_view mainKeyword) const
{
    return indexOf(restoreKeyList, mainKeyword) < restoreKeyList.size();
}

// The three lists grow together or not at all, which keeps their indexes parallel. For a repeated
// keyword the first kind and threshold stay.
void ConflictInfo::addConflicted(const std::string& mainKeyword, MatchKind kind, const std::string& threshold)
{
    if (hasConflicted(mainKeyword))
        return;
    conflictedKeyList.push_back(mainKeyword);
    conflictedTypes.push_back(kind);
    conflictedValues.push_back(threshold);
}

// The first proposal for a keyword wins, so the rule earlier in the file decides: after (Duplex,
// None), adding (Duplex, Off) changes nothing.
void ConflictInfo::addRestore(const std::string& mainKeyword, const std::string& optionKeyword)
{
    if (hasRestore(mainKeyword))
        return;
    restoreKeyList.push_back(mainKeyword);
    restoreValues.push_back(optionKeyword);
}

// Leaves typeSelf, valueSelf, title and message alone; searchConflicts merges only results that
// share the same kind and threshold.
void ConflictInfo::merge(const ConflictInfo& other)
{
    for (std::size_t i = 0; i < other.conflictedKeyList.size(); ++i)
        addConflicted(other.conflictedKeyList[i], other.conflictedTypes[i], other.conflictedValues[i]);
    for (std::size_t i = 0; i < other.restoreKeyList.size(); ++i)
        addRestore(other.restoreKeyList[i], other.restoreValues[i]);
}

// Each key array carries the order of the keywords, and the dictionaries give the details by
// keyword. The loops run to the length of the key list, so the parallel lists must be just as
// long. An unset title or message leaves its key out.
PlistDict ConflictInfo::toDictionary() const
{
    PlistDict dict;
    dict.set("conflictedTypeSelf", PlistValue(std::int64_t(typeSelf)));
    dict.set("conflictedValueSelf", valueSelf);
    PlistArray keys;
    PlistDict types;
    PlistDict values;
    for (std::size_t i = 0; i < conflictedKeyList.size(); ++i) {
        keys.emplace_back(conflictedKeyList[i]);
        types.set(conflictedKeyList[i], PlistValue(std::int64_t(conflictedTypes[i])));
        values.set(conflictedKeyList[i], conflictedValues[i]);
    }
    dict.set("conflictedKeyList", std::move(keys));
    dict.set("conflictedTypeOthersDict", std::move(types));
    dict.set("conflictedValueOthersDict", std::move(values));
    PlistArray restoreKeys;
    PlistDict restore;
    for (std::size_t i = 0; i < restoreKeyList.size(); ++i) {
        restoreKeys.emplace_back(restoreKeyList[i]);
        restore.set(restoreKeyList[i], restoreValues[i]);
    }
    dict.set("restoreKeyList", std::move(restoreKeys));
    dict.set("restoreDict", std::move(restore));
    if (title)
        dict.set("title", *title);
    if (message)
        dict.set("message", *message);
    return dict;
}

// Tries the outer patterns in order until one yields a conflict. More than one may match value, so
// a match whose rule set finds nothing does not end the search. A null dictionary means there are
// no rules to check.
std::optional<ConflictInfo> RuleSearch::conflictInfo(
    const PlistDict* conflict, std::string_view value, const RuleValueLookup& lookup, std::string_view owner)
{
    if (!conflict)
        return std::nullopt;
    for (const auto& [pattern, node] : *conflict) {
        if (pattern.empty()) {
            reportOnce(prefixed(owner, "conflict has an empty pattern; skipped"));
            continue;
        }
        const MatchKind kind = ValuePattern::conflictedType(pattern, value);
        if (kind == MatchKind::None)
            continue;
        const std::string where = prefixed(owner, "conflict " + inQuotes(pattern));
        const PlistDict* ruleSet = dictionaryOrReport(node, where);
        if (!ruleSet)
            continue;
        if (auto info = searchConflicts(
                *ruleSet, kind, ValuePattern::conflictedValue(pattern, value), lookup, 0, where))
            return info;
    }
    return std::nullopt;
}

std::optional<ConflictInfo> RuleSearch::findConflictInfo(
    const PlistDict& ruleSet, MatchKind kind, const std::string& threshold, const RuleValueLookup& lookup)
{
    return searchConflicts(ruleSet, kind, threshold, lookup, 0, "conflict rule set");
}

std::optional<ConflictInfo> RuleSearch::unrestorableConflictInfo(const PlistDict* unrestorable,
    std::string_view value, const RuleValueLookup& lookup, std::string_view owner)
{
    if (!unrestorable)
        return std::nullopt;
    for (const auto& [pattern, node] : *unrestorable) {
        if (isTitleOrMessage(pattern))
            continue;
        if (pattern.empty()) {
            reportOnce(prefixed(owner, "unrestorable_conflict has an empty pattern; skipped"));
            continue;
        }
        const MatchKind kind = ValuePattern::conflictedType(pattern, value);
        if (kind == MatchKind::None)
            continue;
        const std::string where = prefixed(owner, "unrestorable_conflict " + inQuotes(pattern));
        const PlistDict* ruleSet = dictionaryOrReport(node, where);
        if (!ruleSet)
            continue;
        if (auto info = searchUnrestorable(
                *ruleSet, kind, ValuePattern::conflictedValue(pattern, value), lookup, 0, where)) {
            // Must follow the search, because the last replaceTexts decides which text remains.
            replaceTexts(*info, *unrestorable);
            return info;
        }
    }
    return std::nullopt;
}

std::optional<ConflictInfo> RuleSearch::findUnrestorableConflictInfo(
    const PlistDict& ruleSet, MatchKind kind, const std::string& threshold, const RuleValueLookup& lookup)
{
    return searchUnrestorable(ruleSet, kind, threshold, lookup, 0, "unrestorable rule set");
}

std::string RuleSearch::RuleName::text() const
{
    return owner.empty() ? std::string(rule) : std::string(rule) + " of " + std::string(owner);
}

std::vector<RuleSearch::Target> RuleSearch::targets(
    const PlistDict* rules, std::string_view value, const RuleName& name)
{
    std::vector<Target> list;
    if (!rules)
        return list;
    // The value is looked up as a key; no ValuePattern is involved, unlike in the conflict
    // searches.
    const PlistValue* entry = rules->find(value);
    if (!entry)
        return list;
    const PlistDict* byTarget = entry->asDictionary();
    if (!byTarget) {
        reportOnce(name.text() + " " + inQuotes(value) + " is not a dictionary; skipped");
        return list;
    }
    list.reserve(byTarget->size());
    for (const auto& [target, setting] : *byTarget) {
        if (target.empty()) {
            reportOnce(name.text() + " " + inQuotes(value) + " names an empty main keyword; skipped");
            continue;
        }
        list.push_back({ target, &setting });
    }
    return list;
}

// nullopt and false differ: the first means no usable setting, the second a setting that says no.
// Callers must test for a value before reading it.
std::optional<bool> RuleSearch::booleanSetting(const Target& target, const RuleName& name)
{
    if (const bool* flag = target.setting->asBoolean())
        return *flag;
    reportOnce(name.text() + " for " + std::string(target.mainKeyword) + " is not a boolean; skipped");
    return std::nullopt;
}

// Checks and remembers text under one lock, so two threads reporting the same problem log it once.
// The first 9999 distinct texts are written; the 10000th is replaced by the closing notice, and
// from then on nothing more is logged.
void RuleSearch::reportOnce(const std::string& text)
{
    // Bounded: a description broken everywhere must not grow the process.
    constexpr std::size_t kMaxRemembered = 10000;
    static std::mutex mutex;
    static std::set<std::string> reported;
    {
        std::lock_guard lock(mutex);
        if (reported.size() >= kMaxRemembered)
            return;
        if (!reported.insert(text).second)
            return;
        if (reported.size() == kMaxRemembered) {
            Log::write("###Rule: too many problems in the rule dictionaries; the rest are not logged");
            return;
        }
    }
    // Written after the lock is released, so a slow log does not hold up other reporters.
    Log::write("###Rule: " + text);
}

} // namespace vorn
