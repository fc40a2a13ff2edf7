// The searches over the rule dictionaries of control descriptions: conflicts
// that a resolution can fix, conflicts that can only be refused, and the plain
// look-ups of conditions, logical sums, cooperation and hiding. They work on
// property-list values and a function answering the current value of a main
// keyword, so the rule engine, the description tools and tests share them.
#pragma once

#include "controls/core/vorn_controls_core_export.h"
#include "controls/core/ValuePattern.h"
#include "platform/PlistValue.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// Current value of the first control of a main keyword; nullopt when no
// control is registered under it or the control has no value.
using RuleValueLookup = std::function<std::optional<std::string>(const std::string& mainKeyword)>;

struct VORN_CONTROLS_CORE_EXPORT ConflictInfo {
    MatchKind typeSelf = MatchKind::None;
    std::string valueSelf;
    std::vector<std::string> conflictedKeyList;
    std::vector<MatchKind> conflictedTypes; // parallel to conflictedKeyList
    std::vector<std::string> conflictedValues; // parallel to conflictedKeyList
    std::vector<std::string> restoreKeyList;
    std::vector<std::string> restoreValues; // parallel to restoreKeyList
    std::optional<std::string> title;
    std::optional<std::string> message;

    bool hasConflicted(std::string_view mainKeyword) const;
    bool hasRestore(std::string_view mainKeyword) const;
    void addConflicted(const std::string& mainKeyword, MatchKind kind, const std::string& threshold);
    void addRestore(const std::string& mainKeyword, const std::string& optionKeyword);
    // Adds the other's conflicting keywords and resolutions not yet present.
    void merge(const ConflictInfo& other);
    // The dictionary form with the keys the rest of the system names
    // ("conflictedTypeSelf", "restoreKeyList", ...).
    PlistDict toDictionary() const;
};

class VORN_CONTROLS_CORE_EXPORT RuleSearch {
public:
    static constexpr std::string_view kTitle = "title";
    static constexpr std::string_view kMessage = "message";
    static constexpr std::string_view kRestore = "restore";

    // Conflict search of a control's "conflict" dictionary for value.
    // owner names the control in reports of malformed rules.
    static std::optional<ConflictInfo> conflictInfo(const PlistDict* conflict, std::string_view value,
        const RuleValueLookup& lookup, std::string_view owner = {});
    // Search of one conflict rule set with the changed control's kind and threshold.
    static std::optional<ConflictInfo> findConflictInfo(const PlistDict& ruleSet, MatchKind kind,
        const std::string& threshold, const RuleValueLookup& lookup);

    // Search of a control's "unrestorable_conflict" dictionary for value; the
    // dictionary's own title and message replace deeper ones.
    static std::optional<ConflictInfo> unrestorableConflictInfo(const PlistDict* unrestorable,
        std::string_view value, const RuleValueLookup& lookup, std::string_view owner = {});
    // Search of one unrestorable rule set: the first other control in conflict decides.
    static std::optional<ConflictInfo> findUnrestorableConflictInfo(const PlistDict& ruleSet, MatchKind kind,
        const std::string& threshold, const RuleValueLookup& lookup);

    // Names a plain rule dictionary ("condition", "logical_sum_condition",
    // "cooperation", "hide") and its owner in reports; the text is only
    // composed when something is reported.
    struct RuleName {
        std::string_view rule;
        std::string_view owner;
        std::string text() const;
    };
    // One target of a plain rule dictionary for the current value; it refers
    // into the dictionary, which must outlive it.
    struct Target {
        std::string_view mainKeyword;
        const PlistValue* setting; // never null
    };
    // Targets of the entry for value, in the file's order; a malformed entry
    // answers none and is reported once.
    static std::vector<Target> targets(const PlistDict* rules, std::string_view value, const RuleName& name);
    // The boolean of a condition, logical-sum or hide setting; nullopt (reported
    // once) when it is no property-list boolean.
    static std::optional<bool> booleanSetting(const Target& target, const RuleName& name);

    // Writes a problem of a rule dictionary to the log, once per text for the
    // life of the process, so a bad description does not flood the log.
    static void reportOnce(const std::string& text);
};

} // namespace vorn
