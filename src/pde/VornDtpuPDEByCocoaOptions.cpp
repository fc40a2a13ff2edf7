#include "pde/VornDtpuPDEByCocoa.h"

#include "controls/VornKRMQMgr.h"
#include "controls/VornKRMQUI.h"
#include "panes/core/PrintOptionConsistency.h"
#include "platform/LocalizedStrings.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "ppd/conversion/VornPrintOptionConverter.h"

#include <algorithm>
#include <iterator>

namespace vorn {

namespace {

constexpr const char* kQVInputSlot = "QVInputSlot";
// The main keywords of the panel's own controls, registered once it is built.
constexpr const char* kOwnKeywords[] = { "AutoTraySettingToBypass", "DuplexMode", "PagePrintOnCenter",
    "ColorMode", "StapleMode", "Punch_PunchHoles", "Fold", "OutputTray", "OffsetMode", "QVInputSlot" };

std::vector<std::string> partsOf(const std::string& joined)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end = joined.find('_'); end != std::string::npos; end = joined.find('_', start)) {
        parts.push_back(joined.substr(start, end - start));
        start = end + 1;
    }
    parts.push_back(joined.substr(start));
    return parts;
}

std::string textOf(const PlistDict& option, const std::string& key)
{
    const PlistValue* value = option.find(key);
    if (!value)
        return {};
    if (const bool* flag = value->asBoolean())
        return *flag ? "True" : "False";
    return value->stringOr();
}

// The joined main keyword's value in canonical form: one entry per part.
PlistDict canonicalParts(const std::string& joined, const std::string& value)
{
    PlistDict option;
    option.set(joined, PlistValue(value));
    VornPrintOptionConverter::convertToCanonicalPpdKeyword(option, true);
    return option;
}

// A keyword that the canonical form of a registered joined main keyword
// holds as one of its parts.
bool isPartOfJoined(const VornKRMQMgr& engine, const std::string& key)
{
    for (const std::string& joined : engine.mainKeywords()) {
        const std::vector<std::string> parts = partsOf(joined);
        if (parts.size() < 2 || std::find(parts.begin(), parts.end(), key) == parts.end())
            continue;
        if (canonicalParts(joined, engine.getStringValue(joined).value_or("")).contains(key))
            return true;
    }
    return false;
}

// The control a user would set the value on: the first one shown and
// enabled, provided every such control offers the value (the device lists
// narrow the panel's copy of a setting and a pane's alike).
VornKRMQUI* offeringControl(const std::vector<QPointer<VornKRMQUI>>& controls, const std::string& value)
{
    VornKRMQUI* offering = nullptr;
    for (const QPointer<VornKRMQUI>& control : controls) {
        if (!control || !control->isControlEnabled() || control->isControlHidden())
            continue;
        if (!control->isOfferedValue(value))
            return nullptr;
        if (!offering)
            offering = control;
    }
    return offering;
}

std::string describe(const std::string& key, const std::string& value)
{
    return "-o " + key + "=" + value;
}

PDEPanelOptions::Result refused(std::string reason)
{
    return { PDEPanelOptions::Outcome::Refused, std::move(reason) };
}

} // namespace

PDEPanelOptions::Result VornDtpuPDEByCocoa::setOptionAsUser(const std::string& key, const std::string& value)
{
    VornKRMQMgr* engine = m_panePlugInMgr->krmqMgr();
    if (!engine)
        return {};
    const std::optional<PlistArray> claimed = supportedPPDOptionKeys();
    const bool isClaimed = claimed
        && std::any_of(claimed->begin(), claimed->end(),
            [&](const PlistValue& entry) { return entry.stringOr() == key; });
    const bool isOwn
        = std::find(std::begin(kOwnKeywords), std::end(kOwnKeywords), key) != std::end(kOwnKeywords);
    _loadPaneViews();
    const auto* registered = engine->controlsFor(key);
    // A PPD keyword that a pane's joined setting writes is that setting's
    // part like a claimed one: marked by the host instead, the pane's own
    // value would replace it when the panel saves.
    const bool isPart
        = !isClaimed && !isOwn && (!registered || registered->empty()) && isPartOfJoined(*engine, key);
    // A key of no setting leaves the panel as it is, unbuilt if it was.
    if (!isClaimed && !isOwn && !isPart && (!registered || registered->empty()))
        return {};
    // The panel's own settings join the rule engine when it is built (which
    // reads the job's settings again for them).
    if (!m_isInitializedUi)
        _buildUi();
    if (const auto* controls = engine->controlsFor(key); controls && !controls->empty()) {
        // A later word on the joined setting replaces what its parts waited for.
        const std::vector<std::string> parts = partsOf(key);
        std::erase_if(m_pendingParts, [&](const auto& entry) {
            return std::find(parts.begin(), parts.end(), entry.first) != parts.end();
        });
        return _setUserValue(key, value, describe(key, value));
    }
    if (!isClaimed && !isPart)
        return {};
    return _setJoinedPart(key, value);
}

PDEPanelOptions::Result VornDtpuPDEByCocoa::finishOptions()
{
    if (m_pendingParts.empty())
        return { Outcome::Taken, {} };
    const auto& [part, value] = m_pendingParts.front();
    std::string reason = describe(part, value) + " makes no choice the printer offers together with";
    VornKRMQMgr* engine = m_panePlugInMgr->krmqMgr();
    for (const std::string& joined : engine ? engine->mainKeywords() : std::vector<std::string>()) {
        const std::vector<std::string> parts = partsOf(joined);
        if (std::find(parts.begin(), parts.end(), part) == parts.end())
            continue;
        const PlistDict current = canonicalParts(joined, engine->getStringValue(joined).value_or(""));
        for (const std::string& partner : parts)
            if (partner != part)
                reason += " " + partner + "=" + textOf(current, partner);
        break;
    }
    m_pendingParts.clear();
    return refused(reason);
}

// A PPD keyword that is one part of a joined main keyword: the joined value
// made from it and the current values of its partners (with the parts asked
// for before that still wait), read back to check that it holds every part
// asked for.
PDEPanelOptions::Result VornDtpuPDEByCocoa::_setJoinedPart(const std::string& part, const std::string& value)
{
    VornKRMQMgr* engine = m_panePlugInMgr->krmqMgr();
    std::erase_if(m_pendingParts, [&](const auto& entry) { return entry.first == part; });
    m_pendingParts.emplace_back(part, value);
    for (const std::string& joined : engine->mainKeywords()) {
        const std::vector<std::string> parts = partsOf(joined);
        if (parts.size() < 2 || std::find(parts.begin(), parts.end(), part) == parts.end())
            continue;
        PlistDict option = canonicalParts(joined, engine->getStringValue(joined).value_or(""));
        std::vector<std::pair<std::string, std::string>> asked;
        for (const auto& [pendingPart, pendingValue] : m_pendingParts) {
            if (std::find(parts.begin(), parts.end(), pendingPart) == parts.end())
                continue;
            option.set(pendingPart, PlistValue(pendingValue));
            asked.emplace_back(pendingPart, pendingValue);
        }
        VornPrintOptionConverter::convertToInternalPpdKeyword(option);
        const std::string joinedValue = textOf(option, joined);
        const PlistDict readBack = canonicalParts(joined, joinedValue);
        const bool holdsAll = !joinedValue.empty()
            && std::all_of(asked.begin(), asked.end(),
                [&](const auto& entry) { return textOf(readBack, entry.first) == entry.second; });
        // Parts given one by one may pass through a combination the
        // controls do not offer; while partners may still come, they may
        // make one. With every part given, the combination is what was asked.
        const bool partnersMayCome = asked.size() < parts.size();
        if (!holdsAll || (partnersMayCome && !offeringControl(*engine->controlsFor(joined), joinedValue)))
            return { Outcome::Pending, describe(part, value) + " waits for the other parts of " + joined };
        std::erase_if(m_pendingParts, [&](const auto& entry) {
            return std::find(parts.begin(), parts.end(), entry.first) != parts.end();
        });
        return _setUserValue(joined, joinedValue, describe(part, value));
    }
    // Claimed, but no control holds it: the caller cannot set it here.
    m_pendingParts.pop_back();
    return {};
}

// A change as the user makes it: the value shown on a control that offers it
// and the control's notification posted with the new value, so that the rules
// run and their alerts are answered.
PDEPanelOptions::Result VornDtpuPDEByCocoa::_setUserValue(
    const std::string& mainKeyword, const std::string& value, const std::string& asked)
{
    VornKRMQMgr* engine = m_panePlugInMgr->krmqMgr();
    const auto& controls = *engine->controlsFor(mainKeyword);
    // A password shows in no reason, neither what was asked nor what stays.
    const bool secret
        = std::any_of(controls.begin(), controls.end(), [](const QPointer<VornKRMQUI>& control) {
              return control && control->controlType() == ControlType::SecureTextFieldText;
          });
    const std::string request = secret ? describe(mainKeyword, "(hidden)") : asked;
    const std::string shown = secret ? std::string("the value given") : "\"" + value + "\"";
    // Every control the user could reach must offer it: the device lists
    // narrow the panel's copy of a setting and a pane's alike.
    VornKRMQUI* offering = offeringControl(controls, value);
    if (!offering)
        return refused(request + ": " + shown + " is not offered for " + mainKeyword + " now");

    const PlistDict before = engine->getAllValueDictionary();
    offering->setStringValue(value);
    PlistDict info;
    info.set("Paramater", PlistValue(value));
    NotificationCenter::defaultCenter().post(mainKeyword, offering, info);

    const std::optional<std::string> now = engine->getStringValue(mainKeyword);
    _followUserChange(before);
    if (now != value)
        return refused(request + ": refused by the settings' rules; " + mainKeyword + " stays "
            + (secret ? std::string("as it was") : now.value_or(std::string("unset"))));
    return { Outcome::Taken, {} };
}

// The print option follows the change as in the dialog: the panel's own
// entries gathered from its controls, the entries of the panes that the
// change touched from the manager.
void VornDtpuPDEByCocoa::_followUserChange(const PlistDict& before)
{
    if (!m_printOption)
        m_printOption = PlistDict();
    const std::optional<PlistDict> after
        = m_panePlugInMgr->gatherPrintOptionValues(nullptr, 0, false, false, 0);
    PlistDict panelEntries;
    _gatherValuesFromPane(panelEntries);
    if (after) {
        for (const auto& [keyword, value] : *after) {
            const PlistValue* old = before.find(keyword);
            if (panelEntries.contains(keyword) || (old && *old == value))
                continue;
            m_printOption->set(keyword, value);
        }
    }
    _gatherValuesFromPane(*m_printOption);
    // The dialog's input slot setting follows the tray as it does while the
    // panel is shown; a slot kept from an earlier job must not override it.
    const PlistValue* slotBefore = before.find(kQVInputSlot);
    const PlistValue* slotAfter = after ? after->find(kQVInputSlot) : nullptr;
    if (slotAfter && (!slotBefore || !(*slotBefore == *slotAfter)))
        setQVInputSlot(slotAfter->stringOr());
}

// A pane's controls join the rule engine when its view is made; one made
// only now takes the job's settings that were restored before it.
void VornDtpuPDEByCocoa::_loadPaneViews()
{
    VornKRMQMgr* engine = m_panePlugInMgr->krmqMgr();
    const std::size_t registeredBefore = engine ? engine->mainKeywords().size() : 0;
    for (const std::string& key : _plugInKeysInPanesTreeOrder(false))
        m_panePlugInMgr->panelViewOfBundleName(key);
    if (engine && engine->mainKeywords().size() != registeredBefore && m_printOption)
        m_panePlugInMgr->restorePrintOptionValues(m_printOption);
}

PlistDict VornDtpuPDEByCocoa::_gatherForConsistencyCheck()
{
    if (!m_isInitializedUi)
        _buildUi();
    _loadPaneViews();
    return m_panePlugInMgr->gatherPrintOptionValues(nullptr, 0, false, false, 0).value_or(PlistDict());
}

std::vector<std::string> VornDtpuPDEByCocoa::inconsistentSettings()
{
    std::vector<std::string> messages;
    for (const std::string& key : PrintOptionConsistency::violatedMessageKeys(_gatherForConsistencyCheck()))
        messages.push_back(BSLocalizedString(key));
    return messages;
}

bool VornDtpuPDEByCocoa::checkConsistency()
{
    return m_panePlugInMgr->isPrintOptionConsistencyCheck(_gatherForConsistencyCheck());
}

} // namespace vorn
