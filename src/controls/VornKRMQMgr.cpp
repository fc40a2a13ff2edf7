/*
 * Keeps the controls registered under each main keyword and runs the rules they carry when that
 * keyword is posted. A notification leads to _validateMainKeyword(), which checks conflicts, may
 * ask the user, and then applies conditions, hides and cooperations to other controls. The targets
 * it touches are collected in a name list and posted afterwards, so their own rules run as nested
 * validations; m_chain and m_onChain track that nesting and end cycles. Values live in the
 * controls, and the rules read them from the first live control of a keyword.
 */
#include "VornKRMQMgr.h"

#include "controls/VornKRMQUI.h"
#include "controls/core/MessageText.h"
#include "platform/NumberText.h"
#include "platform/AlertSeam.h"
#include "platform/Log.h"

#include <algorithm>
#include <atomic>
#include <utility>
#include <ctime>

namespace vorn {

namespace {

constexpr const char* kUITable = "UI";
// Used as a lookup key in the notification's user info, so the spelling must match what the poster
// writes.
constexpr const char* kParameterKey = "Paramater";
constexpr const char* kCollectiveKey = "isCollectiveChange";
// The main keyword is appended, so a finished change of UseSpToner is posted as
// ValueChangFinished_UseSpToner.
constexpr const char* kFinishedPrefix = "ValueChangFinished_";

// Shared by all engines, so no two registrations anywhere get the same stamp.
std::uint64_t nextRegistrationStamp()
{
    static std::atomic<std::uint64_t> last { 0 };
    // Incremented before it is returned, so the first stamp is 1 and 0 is not handed out at the
    // start.
    return ++last;
}
constexpr const char* kConflictLine = "[%@]:[%@]\r";
constexpr const char* kCannotSetTogether
    = "The following properties cannot be set at the same time.\r[%@]:[%@]\r";
constexpr const char* kRevertNotice = "選択を無効にして、以下の設定に戻します。";

// The one coded rule: the front spot colour stays available while gloss
// emphasis is disabled but special toner is used on the front.
constexpr const char* kGlossEmphasis = "SpTonerGlossEmphasis";
constexpr const char* kUseSpToner = "UseSpToner";
constexpr const char* kSpTonerUseMode = "SpTonerUseMode";
constexpr const char* kFrontColour = "SpTonerSpecifyColorFront_SpTonerColorFront";

// Turns a plist value into the text form that controls and rules compare. A boolean becomes "True"
// or "False", the spelling the gloss rule below tests for. Strings are taken before numbers, so a
// text such as "010" keeps its leading zero. A value of another kind gives nullopt, and the caller
// decides whether to skip it.
std::optional<std::string> settingText(const PlistValue& value)
{
    if (const bool* flag = value.asBoolean())
        return std::string(*flag ? "True" : "False");
    if (const auto* text = value.asString())
        return *text;
    if (auto number = value.toDouble())
        return vorn::formatShortest(*number);
    return std::nullopt;
}

} // namespace

// Collective changes may nest (a reset inside applied settings); the flag
// holds until the outermost one ends.
class VornKRMQMgr::CollectiveChange {
public:
    explicit CollectiveChange(VornKRMQMgr& engine)
        : m_engine(engine)
    {
        ++m_engine.m_collectiveDepth;
    }
    ~CollectiveChange() { --m_engine.m_collectiveDepth; }
    // A copy would lower the depth a second time on destruction without having raised it.
    CollectiveChange(const CollectiveChange&) = delete;
    CollectiveChange& operator=(const CollectiveChange&) = delete;

private:
    VornKRMQMgr& m_engine;
};

// An engine has a stamp of its own even before its first control is added.
VornKRMQMgr::VornKRMQMgr()
    : m_registrationStamp(nextRegistrationStamp())
{
}

VornKRMQMgr::~VornKRMQMgr()
{
    // The observers added in addControl() capture this, so they must be gone before the engine is.
    vorn::NotificationCenter::defaultCenter().removeObserver(this);
}

void VornKRMQMgr::setPdeResourcePath(const std::filesystem::path& path)
{
    // The first non-empty path wins; later calls change nothing.
    if (!m_pdeResourcePath.empty() || path.empty())
        return;
    m_pdeResourcePath = path;
    // The resource folder is Contents/Resources of the extension's bundle.
    const std::filesystem::path root = path.lexically_normal().parent_path().parent_path();
    // Going up two levels turns A.bundle/Contents/Resources into A.bundle.
    m_resourceBundle = vorn::Bundle::open(root);
}

// ---- Registration and access ------------------------------------------------

void VornKRMQMgr::addControl(VornKRMQUI* control)
{
    if (!control)
        return;
    const std::string keyword = control->mainKeyword();
    // Without a main keyword there is nothing to file the control under; its children are not
    // visited either.
    if (keyword.empty())
        return;
    auto [it, added] = m_controls.try_emplace(keyword);
    Controls& list = it->second;
    // Adding the same control twice keeps one entry and leaves the stamp alone, so the stamp
    // changes only when the set of registered controls grows.
    if (std::find(list.begin(), list.end(), control) == list.end()) {
        list.emplace_back(control);
        m_registrationStamp = nextRegistrationStamp();
    }
    // Children are visited even when the control was already listed, so adding a parent again
    // picks up children it has gained since. The reference to the list stays valid while the
    // recursion inserts other keywords.
    for (VornKRMQUI* child : control->childControls())
        addControl(child);
    // One observer serves all controls of a keyword; a second one would validate each post twice.
    // As this runs after the recursion, children come before their parent in m_order: a parent P
    // with a child C gives C, P.
    if (added) {
        m_order.push_back(keyword);
        vorn::NotificationCenter::defaultCenter().addObserver(this, keyword, nullptr,
            [this](const vorn::Notification& notification) { validateMainKeyword(notification); });
    }
}

// Null means the keyword was never registered. A list that is found may still hold only controls
// that have since been destroyed.
const VornKRMQMgr::Controls* VornKRMQMgr::controlsFor(const std::string& mainKeyword) const
{
    auto it = m_controls.find(mainKeyword);
    return it == m_controls.end() ? nullptr : &it->second;
}

std::map<std::string, VornKRMQMgr::Controls> VornKRMQMgr::getControlsDictionary() const
{
    // Builds a separate map, so later registrations do not show up in a result already returned.
    return { m_controls.begin(), m_controls.end() };
}

VornKRMQUI* VornKRMQMgr::firstControl(const std::string& mainKeyword) const
{
    // Controls live in views that may close before the engine does.
    if (const Controls* list = controlsFor(mainKeyword)) {
        for (const auto& control : *list) {
            if (control)
                return control.data();
        }
    }
    return nullptr;
}

template <typename F> void VornKRMQMgr::forEachControl(const std::string& mainKeyword, F&& f) const
{
    const Controls* list = controlsFor(mainKeyword);
    if (!list)
        return;
    // By index: showing a value may run code that registers more controls
    // (the list may grow; map nodes stay put).
    for (std::size_t i = 0; i < list->size(); ++i) {
        if (VornKRMQUI* control = (*list)[i].data())
            f(*control);
    }
}

// Gives the rule search a way to read other controls. Values are read at the time of each lookup,
// not captured here, and the function refers to this engine, so it must not outlive it.
vorn::RuleValueLookup VornKRMQMgr::valueLookup() const
{
    return [this](const std::string& mainKeyword) -> std::optional<std::string> {
        VornKRMQUI* control = firstControl(mainKeyword);
        return control ? control->getStringValue() : std::nullopt;
    };
}

bool VornKRMQMgr::isNetworkDataInitialized() const
{
    // Without an owner the answer is false, which switches the unrestorable conflict checks off.
    return m_owner && m_owner->isInitializedNetworkData();
}

// ---- Values by main keyword ---------------------------------------------------

std::optional<std::string> VornKRMQMgr::getStringValue(const std::string& mainKeyword) const
{
    const Controls* list = controlsFor(mainKeyword);
    const std::string* value = list ? firstValue(*list) : nullptr;
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

// Passes over destroyed controls and controls without a value, whereas firstControl() stops at the
// first live control even if that has no value.
const std::string* VornKRMQMgr::firstValue(const Controls& controls)
{
    for (const auto& control : controls) {
        if (!control)
            continue;
        if (const std::optional<std::string>& value = control->getStringValue())
            return &*value;
    }
    return nullptr;
}

void VornKRMQMgr::setStringValue(const std::string& mainKeyword, const std::optional<std::string>& value)
{
    showOnAll(mainKeyword, value);
}

// Controls that share a main keyword are kept showing the same value. This only changes what they
// show; running the rules is up to the caller.
void VornKRMQMgr::showOnAll(const std::string& mainKeyword, const std::optional<std::string>& value)
{
    forEachControl(mainKeyword, [&](VornKRMQUI& control) { control.setStringValue(value); });
}

void VornKRMQMgr::updateOldValue(const std::string& mainKeyword)
{
    forEachControl(mainKeyword, [](VornKRMQUI& control) { control.updateOldValue(); });
}

// Collects one entry per main keyword in registration order. Keywords whose controls are all gone
// are left out, while a live control without a value is stored as an empty string.
PlistDict VornKRMQMgr::getAllValueDictionary() const
{
    PlistDict values;
    for (const std::string& keyword : m_order) {
        VornKRMQUI* control = firstControl(keyword);
        if (!control)
            continue;
        // An unsupported value takes precedence over the shown one, so it is kept as it is in the
        // result.
        if (const auto& unsupported = control->getUnsportValue()) {
            values.set(keyword, *unsupported);
            continue;
        }
        values.set(keyword, control->getStringValue().value_or(std::string()));
    }
    return values;
}

// The value a change is measured against and put back to: the last accepted one or, before there
// is one, the default. It can still be nullopt when the control has neither.
std::optional<std::string> VornKRMQMgr::oldOrDefault(VornKRMQUI& control) const
{
    if (const auto& old = control.getOldValue())
        return old;
    return control.getDefault();
}

bool VornKRMQMgr::updateWithPrintOption(VornKRMQUI& control) const
{
    // Without a print option nothing is updated and the result is false.
    return m_printOption && control.updateWithPrintOption(*m_printOption);
}

// ---- Validation ---------------------------------------------------------------

void VornKRMQMgr::validateMainKeyword(const vorn::Notification& notification)
{
    // Stays nullopt when the post carries no parameter, in which case validation works on the
    // value the control already shows.
    std::optional<std::string> optionKeyword;
    if (notification.hasUserInfo) {
        if (const PlistValue* parameter = notification.userInfo.find(kParameterKey))
            optionKeyword = settingText(*parameter);
    }
    _validateMainKeyword(notification.name, optionKeyword);
}

// A main keyword that is already being validated further up with the same
// value, reached again through conditions and logical sums alone, would only
// re-announce the same targets: a cycle in the description, which the checker
// reports. The chain ends there (logged once per main keyword). Reached again
// through any other rule (a cooperation, a restore, a hide), the control is
// validated again, conditions included, since the rules in between may have
// changed what its conditions give. A pair appears at most twice on the chain,
// so a cycle of changing values ends too.
bool VornKRMQMgr::enterValidation(
    const std::string& mainKeyword, const std::optional<std::string>& optionKeyword, bool byCondition)
{
    // The pair to track is the keyword with the value about to be validated: the option passed in
    // or, without one, what the first live control shows now.
    std::optional<std::string> value = optionKeyword;
    if (!value) {
        if (VornKRMQUI* control = firstControl(mainKeyword))
            value = control->getStringValue();
    }
    auto& values = m_onChain[mainKeyword];
    const auto occurrences = std::count(values.begin(), values.end(), value);
    // A pair not yet on the chain enters freely and one already there twice is refused; only a
    // single earlier occurrence needs the closer look below.
    bool enter = occurrences == 0;
    if (occurrences == 1) {
        auto latest = std::find_if(m_chain.rbegin(), m_chain.rend(), [&](const ChainEntry& entry) {
            return entry.mainKeyword == mainKeyword && entry.value == value;
        });
        // Looks at the steps after the earlier occurrence and at the present one. If A announced B
        // by a condition and B announces A with the same value by a condition, A is refused. If a
        // cooperation led to B, A is let in a second time.
        const bool conditionsOnly = byCondition
            && std::all_of(
                m_chain.rbegin(), latest, [](const ChainEntry& entry) { return entry.byCondition; });
        enter = !conditionsOnly;
    }
    if (enter) {
        values.push_back(value);
        m_chain.push_back({ mainKeyword, std::move(value), byCondition });
        return true;
    }
    if (std::find(m_reportedCycles.begin(), m_reportedCycles.end(), mainKeyword) == m_reportedCycles.end()) {
        m_reportedCycles.push_back(mainKeyword);
        auto start = std::find_if(m_chain.rbegin(), m_chain.rend(), [&](const ChainEntry& entry) {
            return entry.mainKeyword == mainKeyword && entry.value == value;
        });
        std::string path;
        // A reverse iterator's base lies one past its element, so stepping back one starts the
        // path at the earlier occurrence itself. For a cycle of A and B the logged path reads A ->
        // B -> A.
        for (auto it = start.base() - 1; it != m_chain.end(); ++it)
            path += it->mainKeyword + " -> ";
        vorn::Log::write("###Rule cycle: " + path + mainKeyword + "; " + mainKeyword
            + " is not validated again in this chain");
    }
    return false;
}

// Undoes exactly one successful enterValidation(). Validations nest strictly, so the last entry of
// the chain is also the last value recorded for its keyword.
void VornKRMQMgr::leaveValidation()
{
    auto it = m_onChain.find(m_chain.back().mainKeyword);
    it->second.pop_back();
    // Dropping the empty list keeps m_onChain limited to keywords that are on the chain now.
    if (it->second.empty())
        m_onChain.erase(it);
    m_chain.pop_back();
}

void VornKRMQMgr::_validateMainKeyword(
    const std::string& mainKeyword, const std::optional<std::string>& optionKeyword)
{
    // Takes the flag and clears it at once, so that it describes this call only and posts made
    // further down do not inherit it.
    const bool byCondition = std::exchange(m_announcingByCondition, false);
    if (!enterValidation(mainKeyword, optionKeyword, byCondition))
        return;
    // Leaves the chain on every way out of the function, including an exception, and is set up
    // only once entering has succeeded.
    struct ChainExit {
        VornKRMQMgr& engine;
        ~ChainExit() { engine.leaveValidation(); }
    } chainExit { *this };
    ++m_validationCount;

    // The new value has to be shown before the checks, since they read the current value back from
    // the control.
    if (optionKeyword) {
        if (VornKRMQUI* control = firstControl(mainKeyword))
            control->setStringValue(optionKeyword);
    }
    NotificationNames names;
    // False covers both a change that was put back and a value equal to the old one. Either way
    // only the conditions run, so no hide, cooperation or finished notification follows.
    bool ok = validateUnrestorableConflict(mainKeyword, names);
    if (ok) {
        ok = validateAfterChange(mainKeyword, names);
        // Conditions run even when the change was declined: the old value is back by then, and the
        // targets have to match it.
        conditionSetting(mainKeyword, names);
        if (ok) {
            hide(mainKeyword, names);
            cooperate(mainKeyword, names);
            // From here the new value is the old one. This comes before the posts below, so if a
            // target's rules lead back to this keyword with its value unchanged, the conflict
            // dialogs are not shown again.
            updateOldValue(mainKeyword);
        }
    } else {
        conditionSetting(mainKeyword, names);
    }
    // Targets are announced only after this keyword's own rules are done, so their validations
    // start from settled values.
    postNames(names);
    if (ok) {
        vorn::Notification finished;
        finished.name = kFinishedPrefix + mainKeyword;
        finished.userInfo.set(kCollectiveKey, std::string(isCollectiveChange() ? "True" : "False"));
        finished.hasUserInfo = true;
        vorn::NotificationCenter::defaultCenter().post(finished);
    }
}

// Each keyword is listed once, in the order it was first touched. It counts as announced by
// condition only if every rule that added it was a condition or logical sum: a target enabled by a
// condition and then hidden loses the mark, which matters to the cycle check in enterValidation().
void VornKRMQMgr::addName(NotificationNames& names, const std::string& mainKeyword, bool byCondition)
{
    auto it = std::find_if(names.begin(), names.end(),
        [&](const NotificationName& name) { return name.mainKeyword == mainKeyword; });
    if (it == names.end())
        names.push_back({ mainKeyword, byCondition });
    else
        it->byCondition = it->byCondition && byCondition;
}

void VornKRMQMgr::postNames(const NotificationNames& names)
{
    for (const NotificationName& name : names) {
        m_announcingByCondition = name.byCondition;
        vorn::NotificationCenter::defaultCenter().post(name.mainKeyword);
        // Normally the validation has already taken the flag. Clearing it covers a keyword that
        // nobody here observes, whose mark would otherwise stick to the next validation.
        m_announcingByCondition = false;
    }
}

// Handles conflicts that offer the user no choice: one OK button, then the previous value comes
// back. True means validation may go on, also when there is no control, no value or no network
// data.
bool VornKRMQMgr::validateUnrestorableConflict(const std::string& mainKeyword, NotificationNames&)
{
    VornKRMQUI* control = firstControl(mainKeyword);
    if (!control)
        return true;
    const std::optional<std::string> current = control->getStringValue();
    if (!current)
        return true;
    const std::optional<std::string> old = oldOrDefault(*control);
    // Nothing has changed, so there is nothing to ask, and the caller only refreshes the
    // conditions.
    if (old && *old == *current)
        return false;
    if (!isNetworkDataInitialized())
        return true;
    const auto info = RuleSearch::unrestorableConflictInfo(
        control->getUnrestorableConflictDictionary(), *current, valueLookup(), mainKeyword);
    if (!info)
        return true;

    const std::string selfName = displayName(*control);
    const std::string selfValue = valueText(*control, info->typeSelf, info->valueSelf);
    // A rule with its own title gets that text above the setting; otherwise the general sentence
    // is used, which already contains the setting.
    std::string message = info->title
        ? localized(*info->title) + vorn::formatObjects("\r[%@]:[%@]\r", { selfName, selfValue })
        : selfLine(kCannotSetTogether, *control, *info);
    message += conflictLines(*info);
    // The rule's own closing message replaces the standard notice, which names the value being put
    // back.
    if (info->message) {
        message += "\r" + localized(*info->message);
    } else {
        std::string oldText;
        // Shows the option's display text, or the raw value if the option has none. With no old
        // value the brackets stay empty.
        if (old)
            oldText = localized(control->getOptionText(*old).value_or(*old));
        message
            += "\r" + localized(kRevertNotice) + vorn::formatObjects("\r[%@]:[%@]\r", { selfName, oldText });
    }
    _alertDialogMessage(message, localized("OK"), std::nullopt);
    showOnAll(mainKeyword, old);
    return false;
}

// Handles conflicts that can be resolved by changing other settings. Yes applies the proposed
// values and lets the change stand, No puts the old value back and returns false, and any other
// answer leaves everything as it is and returns true.
bool VornKRMQMgr::validateAfterChange(const std::string& mainKeyword, NotificationNames& names)
{
    VornKRMQUI* control = firstControl(mainKeyword);
    if (!control)
        return true;
    const std::optional<std::string> current = control->getStringValue();
    if (!current)
        return true;
    const std::optional<std::string> old = oldOrDefault(*control);
    if (old && *old == *current)
        return false;

    std::optional<ConflictInfo> info;
    std::string message;
    // The rule for the kAll pattern is tried first and has its own wording. During a collective
    // change it is skipped, and only the rule for the current value counts.
    if (!isCollectiveChange())
        info = conflictInfo(mainKeyword, std::string(vorn::ValuePattern::kAll));
    if (info) {
        message = vorn::formatObjects(
            localized("Do you want to change the settings to the following in order to change [%@]?\r"),
            { displayName(*control) });
    } else {
        info = conflictInfo(mainKeyword, *current);
        if (!info)
            return true;
        message = selfLine(kCannotSetTogether, *control, *info) + conflictLines(*info)
            + localized("\rDo you want to change to the following settings to enable the selection?\r");
    }
    message += restoreLines(*info);

    const int answer = _alertDialogMessage(message, localized("Yes"), localized("No"));
    // The answers go by button position, so Yes has to stay the first button passed and No the
    // second.
    if (answer == vorn::kAlertFirstButtonReturn) {
        applyResolution(*info, names);
        return true;
    }
    if (answer == vorn::kAlertSecondButtonReturn) {
        showOnAll(mainKeyword, old);
        return false;
    }
    return true;
}

// Shows each proposed value on its controls and records the keyword for posting. restoreKeyList
// and restoreValues run in parallel, one value per keyword. Nothing is posted here, so the caller
// decides when the targets are validated.
void VornKRMQMgr::applyResolution(const ConflictInfo& info, NotificationNames& names)
{
    for (std::size_t i = 0; i < info.restoreKeyList.size(); ++i) {
        const std::string& keyword = info.restoreKeyList[i];
        showOnAll(keyword, info.restoreValues[i]);
        if (VornKRMQUI* control = firstControl(keyword))
            addName(names, control->mainKeyword());
        // The restored setting's own cooperations follow at once, so values that depend on it are
        // in place before anything is posted.
        cooperate(keyword, names);
    }
}

// Enables and disables other controls according to this one's value: first the logical sums, then
// the plain conditions. A control without a value is looked up with the empty string.
void VornKRMQMgr::conditionSetting(const std::string& mainKeyword, NotificationNames& names)
{
    VornKRMQUI* control = firstControl(mainKeyword);
    if (!control)
        return;
    const std::string value = control->getStringValue().value_or(std::string());

    const RuleSearch::RuleName sumName { "logical_sum_condition", mainKeyword };
    for (const auto& target :
        RuleSearch::targets(control->getLogicalSumConditionDictionary(), value, sumName)) {
        const auto on = RuleSearch::booleanSetting(target, sumName);
        if (!on)
            continue;
        const std::string targetKeyword(target.mainKeyword);
        // The source keyword goes along with the setting, telling the target which control it came
        // from.
        forEachControl(
            targetKeyword, [&](VornKRMQUI& other) { other.setEnabledPositively(*on, mainKeyword); });
        addName(names, targetKeyword, true);
    }

    const PlistDict* conditions = control->getConditionDictionary();
    // Without plain conditions the rest is skipped, the special toner rule included; names added
    // by logical sums stay in the list.
    if (!conditions)
        return;
    const RuleSearch::RuleName conditionName { "condition", mainKeyword };
    const auto targets = RuleSearch::targets(conditions, value, conditionName);
    const bool enabled = control->isControlEnabled();
    const bool spread = control->getSpreadValue();
    std::vector<std::string> applied;
    for (const auto& target : targets) {
        std::string targetKeyword(target.mainKeyword);
        if (const bool* on = target.setting->asBoolean()) {
            // A disabled control normally disables its targets whatever the rule says. With spread
            // set, the rule alone decides: for a setting of true and a disabled control, the
            // target is enabled with spread and disabled without it.
            const bool enable = *on && (spread || enabled);
            forEachControl(targetKeyword, [&](VornKRMQUI& other) { other.setEnabled(enable, mainKeyword); });
        } else if (const PlistDict* items = target.setting->asDictionary()) {
            // A dictionary sets single options of the target. The target as a whole follows this
            // control's state, and the options are touched only while this control is enabled.
            forEachControl(targetKeyword, [&](VornKRMQUI& other) {
                other.setEnabled(enabled, mainKeyword);
                if (enabled)
                    other.setEnabledByDictionary(*items);
            });
        } else {
            RuleSearch::reportOnce(conditionName.text() + " for " + targetKeyword
                + " is neither a boolean nor a dictionary; skipped");
            continue;
        }
        applied.push_back(std::move(targetKeyword));
    }
    // Has to come after the loop, which could otherwise disable the front colour control again.
    applySpecialTonerGlossRule(mainKeyword, *control);
    // The state is read anew because the loop above may have changed it. A disabled control still
    // applies its conditions to the targets but does not announce them.
    if (control->isControlEnabled()) {
        for (const std::string& target : applied)
            addName(names, target, true);
    }
}

void VornKRMQMgr::applySpecialTonerGlossRule(const std::string& mainKeyword, VornKRMQUI& control)
{
    if (mainKeyword != kGlossEmphasis || control.isControlEnabled())
        return;
    const auto mode = getStringValue(kSpTonerUseMode);
    // Needs UseSpToner at "True" and a mode of "All" or "SpFront". A missing value equals none of
    // these texts, so the rule then does nothing.
    if (getStringValue(kUseSpToner) == "True" && (mode == "All" || mode == "SpFront")) {
        if (VornKRMQUI* front = firstControl(kFrontColour))
            front->setControlEnabled(true);
    }
}

// Shows or hides the targets named for the current value. They are added without the condition
// mark, so validation may pass through them again even where conditions alone would end the chain.
void VornKRMQMgr::hide(const std::string& mainKeyword, NotificationNames& names)
{
    VornKRMQUI* control = firstControl(mainKeyword);
    if (!control)
        return;
    const std::string value = control->getStringValue().value_or(std::string());
    const RuleSearch::RuleName ruleName { "hide", mainKeyword };
    for (const auto& target : RuleSearch::targets(control->getHideDictionary(), value, ruleName)) {
        const auto hidden = RuleSearch::booleanSetting(target, ruleName);
        if (!hidden)
            continue;
        const std::string targetKeyword(target.mainKeyword);
        forEachControl(targetKeyword, [&](VornKRMQUI& other) { other.setControlHidden(*hidden); });
        addName(names, targetKeyword);
    }
}

// Sets other controls to the option keywords given for the current value. It does not follow the
// targets' own cooperations; these run when the collected names are posted and validated.
void VornKRMQMgr::cooperate(const std::string& mainKeyword, NotificationNames& names)
{
    VornKRMQUI* control = firstControl(mainKeyword);
    if (!control)
        return;
    const std::string value = control->getStringValue().value_or(std::string());
    const RuleSearch::RuleName ruleName { "cooperation", mainKeyword };
    for (const auto& target : RuleSearch::targets(control->getCooperationDictionary(), value, ruleName)) {
        const std::string targetKeyword(target.mainKeyword);
        const auto* given = target.setting->asString();
        if (!given) {
            RuleSearch::reportOnce(
                ruleName.text() + " gives " + targetKeyword + " no option keyword; skipped");
            continue;
        }
        showOnAll(targetKeyword, *given);
        addName(names, targetKeyword);
    }
}

// Looks up the conflict that a value would cause for a keyword, whether or not the control shows
// that value, so it also serves checks made before a change.
std::optional<ConflictInfo> VornKRMQMgr::conflictInfo(
    const std::string& mainKeyword, const std::string& value) const
{
    VornKRMQUI* control = firstControl(mainKeyword);
    if (!control)
        return std::nullopt;
    return RuleSearch::conflictInfo(control->getConflictDictionary(), value, valueLookup(), mainKeyword);
}

std::optional<ConflictInfo> VornKRMQMgr::findConflictInfo(
    const PlistDict& ruleSet, MatchKind kind, const std::string& threshold) const
{
    return RuleSearch::findConflictInfo(ruleSet, kind, threshold, valueLookup());
}

std::optional<ConflictInfo> VornKRMQMgr::findUnrestorableConflictInfo(
    const PlistDict& ruleSet, MatchKind kind, const std::string& threshold) const
{
    // Same gate as in validateUnrestorableConflict(): without network data no such conflict is
    // reported.
    if (!isNetworkDataInitialized())
        return std::nullopt;
    return RuleSearch::findUnrestorableConflictInfo(ruleSet, kind, threshold, valueLookup());
}

// Asks before an option is chosen, so there is nothing to put back on refusal. On Yes the
// conflicting settings are changed and announced, but the option itself is not set; true tells the
// caller that it may go ahead.
bool VornKRMQMgr::validateBeforeChange(
    const std::string& mainKeyword, const std::string& optionKeyword, const std::optional<std::string>& name)
{
    const auto info = conflictInfo(mainKeyword, optionKeyword);
    if (!info)
        return true;
    VornKRMQUI* control = firstControl(mainKeyword);
    // The caller's name for the setting comes first, then the control's display name, and the bare
    // keyword when no live control exists.
    const std::string shown = name ? localized(*name) : (control ? displayName(*control) : mainKeyword);
    std::string message = vorn::formatObjects(
        localized("When the following settings are made, %@ cannot be set.\r"), { shown });
    message += conflictLines(*info);
    message += localized("\rDo you want to change the settings to the following?\r");
    message += restoreLines(*info);
    // Any answer other than the first button counts as refusal.
    if (_alertDialogMessage(message, localized("Yes"), localized("No")) != vorn::kAlertFirstButtonReturn)
        return false;
    NotificationNames names;
    applyResolution(*info, names);
    postNames(names);
    return true;
}

// Sets a value and resolves its conflict without asking. The changed keywords are returned rather
// than posted, so announcing them is left to the caller. Nullopt means there was no live control
// or no conflict; in the second case the value has still been set.
std::optional<std::vector<std::string>> VornKRMQMgr::setStringValueWithRestoreConfliction(
    const std::string& mainKeyword, const std::string& optionKeyword)
{
    if (!firstControl(mainKeyword))
        return std::nullopt;
    // Searched before the new value is shown, while the other controls still hold the values that
    // may conflict with it.
    const auto info = conflictInfo(mainKeyword, optionKeyword);
    NotificationNames names;
    if (info)
        applyResolution(*info, names);
    showOnAll(mainKeyword, optionKeyword);
    if (!info)
        return std::nullopt;
    std::vector<std::string> keywords;
    for (const NotificationName& name : names)
        keywords.push_back(name.mainKeyword);
    return keywords;
}

int VornKRMQMgr::_alertDialogMessage(const std::string& message, const std::optional<std::string>& button1,
    const std::optional<std::string>& button2)
{
    vorn::AlertRequest request;
    // The whole text goes into the title. Buttons are numbered in the order they are added, so
    // leaving out the first makes the second one answer as first.
    request.title = message;
    request.style = vorn::AlertStyle::Warning;
    if (button1)
        request.buttons.push_back(*button1);
    if (button2)
        request.buttons.push_back(*button2);
    return vorn::AlertSeam::current().runModal(request);
}

// ---- Collective operations ----------------------------------------------------

void VornKRMQMgr::setSettings(const PlistDict& settings)
{
    CollectiveChange collective(*this);
    // Points at keys inside settings, which must therefore stay unchanged until the second loop is
    // done.
    std::vector<const vorn::PlistString*> applied;
    for (const auto& [keyword, value] : settings) {
        const auto text = settingText(value);
        if (!text) {
            RuleSearch::reportOnce("setting " + keyword + " has no text value; skipped");
            continue;
        }
        showOnAll(keyword, *text);
        applied.push_back(&keyword);
    }
    // Validation starts only after all values are shown, so that rules judge the complete set and
    // not a mix of old and new values. No option is passed because the controls already show it.
    for (const vorn::PlistString* keyword : applied)
        _validateMainKeyword(*keyword, std::nullopt);
}

// Stores all current values under the local time, for example 2024-05-01T09:30:00, and returns
// that key for restoreSettings().
std::string VornKRMQMgr::backupSettings()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char key[32];
    std::strftime(key, sizeof key, "%Y-%m-%dT%H:%M:%S", &local);
    m_backups[key] = getAllValueDictionary();
    return key;
}

void VornKRMQMgr::restoreSettings(const std::string& backupKey)
{
    auto it = m_backups.find(backupKey);
    if (it == m_backups.end())
        return;
    // The values are taken out and the entry erased before any control is touched, so a key works
    // once. An unknown key changes nothing.
    const PlistDict values = std::move(it->second);
    m_backups.erase(it);
    CollectiveChange collective(*this);
    // Only shows the stored values; no validation is started from here. An entry that is not a
    // string clears the value instead.
    for (const auto& [keyword, value] : values)
        showOnAll(keyword, value.asString() ? std::optional<std::string>(*value.asString()) : std::nullopt);
}

void VornKRMQMgr::setDefaults()
{
    CollectiveChange collective(*this);
    // Works on a copy, since setting a default may run code that registers more controls and so
    // grows m_order.
    const std::vector<std::string> keywords = m_order;
    for (const std::string& keyword : keywords)
        forEachControl(keyword, [](VornKRMQUI& control) { control.setDefault(); });
}

// ---- Message texts --------------------------------------------------------------

std::string VornKRMQMgr::localized(const std::string& key) const
{
    // The keys are themselves readable texts, so without a resource bundle the key is shown as it
    // is.
    return m_resourceBundle ? m_resourceBundle->localizedString(key, {}, kUITable) : key;
}

std::string VornKRMQMgr::displayName(VornKRMQUI& control) const
{
    return localized(control.mainKeywordText());
}

// Describes one side of a conflict. For a range rule the limit matters and not the current value,
// so Less with a threshold of 50 reads "Less Than 50" where there is no translation.
std::string VornKRMQMgr::valueText(VornKRMQUI& control, MatchKind kind, const std::string& threshold) const
{
    if (kind == MatchKind::Less)
        return vorn::formatObjects(localized("Less Than %@"), { threshold });
    if (kind == MatchKind::Greater)
        return vorn::formatObjects(localized("More Than %@"), { threshold });
    if (auto text = control.getSelectedOptionText())
        return localized(*text);
    // Controls without option texts (sliders, date pickers) show their value.
    return control.getStringValue().value_or(std::string());
}

std::string VornKRMQMgr::selfLine(
    const std::string& format, VornKRMQUI& control, const ConflictInfo& info) const
{
    return vorn::formatObjects(
        localized(format), { displayName(control), valueText(control, info.typeSelf, info.valueSelf) });
}

// One line per conflicting setting that still has a live control. The key, type and value lists
// run in parallel, so a skipped control must not shift the index.
std::string VornKRMQMgr::conflictLines(const ConflictInfo& info) const
{
    std::string lines;
    for (std::size_t i = 0; i < info.conflictedKeyList.size(); ++i) {
        VornKRMQUI* other = firstControl(info.conflictedKeyList[i]);
        if (!other)
            continue;
        lines += vorn::formatObjects(kConflictLine,
            { displayName(*other), valueText(*other, info.conflictedTypes[i], info.conflictedValues[i]) });
    }
    return lines;
}

// Lists the values the settings would change to, not the ones they show now, because the text is
// built before applyResolution() runs.
std::string VornKRMQMgr::restoreLines(const ConflictInfo& info) const
{
    std::string lines;
    for (std::size_t i = 0; i < info.restoreKeyList.size(); ++i) {
        VornKRMQUI* other = firstControl(info.restoreKeyList[i]);
        if (!other)
            continue;
        const std::string& proposed = info.restoreValues[i];
        lines += vorn::formatObjects(kConflictLine,
            { displayName(*other), localized(other->getOptionText(proposed).value_or(proposed)) });
    }
    return lines;
}

} // namespace vorn
