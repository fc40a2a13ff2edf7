// The rule engine: files every option control by main keyword, listens to
// each control's change notification and keeps the controls consistent with
// the rules of their descriptions (refused and resolvable conflicts,
// conditions, logical sums, hiding, cooperation), announcing every control it
// touched so the rules cascade.
#pragma once

#include "controls/vorn_controls_export.h"
#include "controls/core/RuleSearch.h"
#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "platform/PlistValue.h"

#include <QPointer>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vorn {

class VornKRMQUI;

// What the engine asks of the object that owns it.
class VORN_CONTROLS_EXPORT VornKRMQMgrOwner {
public:
    virtual ~VornKRMQMgrOwner() = default;
    // True once the print server's device data have been requested; only then
    // are unrestorable conflicts raised.
    virtual bool isInitializedNetworkData() const = 0;
};

class VORN_CONTROLS_EXPORT VornKRMQMgr {
public:
    using Controls = std::vector<QPointer<VornKRMQUI>>;
    // A main keyword collected during one validation, posted when it ends;
    // byCondition when only conditions or logical sums named it (the kind of
    // rule whose cycles the description checker reports).
    struct NotificationName {
        std::string mainKeyword;
        bool byCondition = false;
        bool operator==(const NotificationName&) const = default;
    };
    using NotificationNames = std::vector<NotificationName>;

    VornKRMQMgr();
    ~VornKRMQMgr();
    VornKRMQMgr(const VornKRMQMgr&) = delete;
    VornKRMQMgr& operator=(const VornKRMQMgr&) = delete;

    void setOwner(const VornKRMQMgrOwner* owner) { m_owner = owner; }
    // The resource folder whose "UI" strings table localises the alerts; set once.
    void setPdeResourcePath(const std::filesystem::path& path);
    const std::filesystem::path& pdeResourcePath() const { return m_pdeResourcePath; }

    // Registration and access.
    void addControl(VornKRMQUI* control);
    // Main keywords in registration order with their controls.
    const std::vector<std::string>& mainKeywords() const { return m_order; }
    const Controls* controlsFor(const std::string& mainKeyword) const;
    // Changes whenever a control is registered and differs between engines:
    // a caller that keeps what controlsFor answered knows when to ask again.
    std::uint64_t registrationStamp() const { return m_registrationStamp; }
    // The value of the first of these controls that has one (null: none); it
    // lasts until that control's value changes.
    static const std::string* firstValue(const Controls& controls);
    std::map<std::string, Controls> getControlsDictionary() const;

    // Values by main keyword.
    std::optional<std::string> getStringValue(const std::string& mainKeyword) const;
    void setStringValue(const std::string& mainKeyword, const std::optional<std::string>& value);
    void updateOldValue(const std::string& mainKeyword);
    vorn::PlistDict getAllValueDictionary() const;

    // Validation.
    void validateMainKeyword(const vorn::Notification& notification);
    void _validateMainKeyword(
        const std::string& mainKeyword, const std::optional<std::string>& optionKeyword);
    bool validateBeforeChange(const std::string& mainKeyword, const std::string& optionKeyword,
        const std::optional<std::string>& name);
    // The main keywords the resolution changed, for the caller to post.
    std::optional<std::vector<std::string>> setStringValueWithRestoreConfliction(
        const std::string& mainKeyword, const std::string& optionKeyword);
    bool validateUnrestorableConflict(const std::string& mainKeyword, NotificationNames& names);
    bool validateAfterChange(const std::string& mainKeyword, NotificationNames& names);
    void conditionSetting(const std::string& mainKeyword, NotificationNames& names);
    void cooperate(const std::string& mainKeyword, NotificationNames& names);
    void hide(const std::string& mainKeyword, NotificationNames& names);
    std::optional<vorn::ConflictInfo> conflictInfo(
        const std::string& mainKeyword, const std::string& value) const;
    std::optional<vorn::ConflictInfo> findConflictInfo(
        const vorn::PlistDict& ruleSet, vorn::MatchKind kind, const std::string& threshold) const;
    std::optional<vorn::ConflictInfo> findUnrestorableConflictInfo(
        const vorn::PlistDict& ruleSet, vorn::MatchKind kind, const std::string& threshold) const;
    // Shows a modal alert; answers 1000 for the first button, 1001 for the second.
    int _alertDialogMessage(const std::string& message, const std::optional<std::string>& button1,
        const std::optional<std::string>& button2);

    // Collective operations.
    void setSettings(const vorn::PlistDict& settings);
    std::string backupSettings();
    void restoreSettings(const std::string& backupKey);
    void setDefaults();
    bool isCollectiveChange() const { return m_collectiveDepth > 0; }

    // A print option whose entries controls take over on request (while a
    // favourite or preset is being applied); nothing to drop it.
    void setUpdateWithPrintOption(std::optional<vorn::PlistDict> printOption)
    {
        m_printOption = std::move(printOption);
    }
    // Shows the control's entry of that print option; false without one.
    bool updateWithPrintOption(VornKRMQUI& control) const;

    // Number of pipelines run since the engine was made (for measuring).
    std::uint64_t validationCount() const { return m_validationCount; }

private:
    class CollectiveChange;

    VornKRMQUI* firstControl(const std::string& mainKeyword) const;
    template <typename F> void forEachControl(const std::string& mainKeyword, F&& f) const;
    vorn::RuleValueLookup valueLookup() const;
    bool isNetworkDataInitialized() const;
    static void addName(NotificationNames& names, const std::string& mainKeyword, bool byCondition = false);
    void postNames(const NotificationNames& names);
    void applyResolution(const vorn::ConflictInfo& info, NotificationNames& names);
    void showOnAll(const std::string& mainKeyword, const std::optional<std::string>& value);
    std::optional<std::string> oldOrDefault(VornKRMQUI& control) const;
    void applySpecialTonerGlossRule(const std::string& mainKeyword, VornKRMQUI& control);
    bool enterValidation(
        const std::string& mainKeyword, const std::optional<std::string>& optionKeyword, bool byCondition);
    void leaveValidation();

    // Message texts.
    std::string localized(const std::string& key) const;
    std::string displayName(VornKRMQUI& control) const;
    std::string valueText(VornKRMQUI& control, vorn::MatchKind kind, const std::string& threshold) const;
    std::string conflictLines(const vorn::ConflictInfo& info) const;
    std::string restoreLines(const vorn::ConflictInfo& info) const;
    std::string selfLine(
        const std::string& format, VornKRMQUI& control, const vorn::ConflictInfo& info) const;

    std::unordered_map<std::string, Controls> m_controls;
    std::uint64_t m_registrationStamp;
    std::vector<std::string> m_order;
    std::map<std::string, vorn::PlistDict> m_backups;
    std::filesystem::path m_pdeResourcePath;
    std::shared_ptr<vorn::Bundle> m_resourceBundle;
    const VornKRMQMgrOwner* m_owner = nullptr;
    int m_collectiveDepth = 0;
    std::uint64_t m_validationCount = 0;
    // Validations in progress, outermost first, with the value each began
    // with and whether a condition or logical sum announced it; and the values
    // by main keyword for constant-time look-up.
    struct ChainEntry {
        std::string mainKeyword;
        std::optional<std::string> value;
        bool byCondition = false;
    };
    std::vector<ChainEntry> m_chain;
    std::unordered_map<std::string, std::vector<std::optional<std::string>>> m_onChain;
    // Set while a condition's or logical sum's target is being announced.
    bool m_announcingByCondition = false;
    std::vector<std::string> m_reportedCycles;
    std::optional<vorn::PlistDict> m_printOption;
};

} // namespace vorn
