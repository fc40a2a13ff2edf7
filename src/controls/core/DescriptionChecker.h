// Finds the mistakes of a UI description file that the controls and the rule
// engine would silently skip or trip over: unknown control types, keys of the
// wrong type, rules of the wrong shape or naming nothing, conflict branches
// that never resolve, patterns of one level that can match the same value,
// and cycles of conditions, logical sums and child controls.
#pragma once

#include "controls/core/vorn_controls_core_export.h"
#include "platform/PlistValue.h"

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

struct VORN_CONTROLS_CORE_EXPORT DescriptionFinding {
    std::string key; // control key the finding belongs to
    std::string text; // one line, without the key
    bool operator==(const DescriptionFinding&) const = default;
};

class VORN_CONTROLS_CORE_EXPORT DescriptionChecker {
public:
    // uiDescription: the root dictionary, control key -> control description.
    explicit DescriptionChecker(const PlistDict& uiDescription);

    // Every finding, control by control in file order, then the cycles.
    std::vector<DescriptionFinding> check();

    // Elementary cycles reported at most; the rest are summed up in one line.
    static constexpr std::size_t kMaxCycles = 1000;

private:
    using Path = std::vector<std::string>;

    void checkControl(const std::string& key, const PlistValue& entry);
    void checkKeyTypes(const PlistDict& description);
    void checkChoicesAndRange(const PlistDict& description);
    void checkDeviceList(const PlistDict& description);
    void checkDeviceListSelector(const PlistDict& description);
    void checkConflict(const PlistValue& value);
    void checkConflictRuleSet(const PlistDict& ruleSet, Path& path, bool deadReported, int depth);
    void checkConflictNode(
        const PlistDict& node, const std::string& other, Path& path, bool deadReported, int depth);
    void checkRestore(const PlistValue& restore, const std::string& other, Path& path);
    void checkUnrestorable(const PlistValue& value);
    void checkUnrestorableRuleSet(const PlistDict& ruleSet, Path& path, int depth);
    void checkPlainRules(std::string_view name, const PlistValue& value);
    void checkSetting(
        std::string_view rule, const std::string& target, const PlistValue& setting, Path& path);
    void checkPatternLevel(const PlistDict& level, const std::string& owner, const Path& path, bool top);
    void checkTexts(const PlistDict& dict, const Path& path);
    void checkMainKeyword(const std::string& mainKeyword, const Path& path);
    void checkChoice(
        const std::string& mainKeyword, const std::string& value, const Path& path, std::string_view what);
    bool asDictionary(const PlistValue& value, const Path& path, const PlistDict*& out);
    void checkCycles();

    void report(std::string text);
    void report(const Path& path, std::string_view text);

    const PlistDict& m_ui;
    std::string m_key; // control being checked
    std::string m_mainKeyword; // its main keyword, empty without one
    std::set<std::string> m_mainKeywords;
    // Option keywords offered per main keyword; absent when some control of
    // that main keyword takes free values (text, numbers, dates).
    std::map<std::string, std::set<std::string>> m_choices;
    std::vector<DescriptionFinding> m_findings;
};

} // namespace vorn
