/*
 * Builds the top-level controls of a UI description under a hidden host widget, registers them
 * with a rule engine and then announces each main keyword once. The keys come from topLevelKeys(),
 * which leaves out entries that another entry lists as a child. The host is the Qt parent and owns
 * the controls; m_controls only points at them.
 */
#include "VornControlBoard.h"

#include "controls/VornKRMQMgr.h"
#include "controls/VornKRMQUI.h"
#include "platform/NotificationCenter.h"

#include <set>

namespace vorn {

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 200;

} // namespace

VornControlBoard::VornControlBoard(
    std::shared_ptr<const vorn::PlistDict> description, std::shared_ptr<vorn::Bundle> bundle)
    : m_description(std::move(description))
    , m_bundle(std::move(bundle))
    , m_host(std::make_unique<QWidget>())
{
    m_host->setAttribute(Qt::WA_DontShowOnScreen);
}

VornControlBoard::~VornControlBoard() = default;

std::vector<std::string> VornControlBoard::topLevelKeys(const vorn::PlistDict& description)
{
    std::set<std::string, std::less<>> children;
    for (const auto& [key, entry] : description) {
        const vorn::PlistValue* list = entry.get("other_controls");
        if (!list || !list->asArray())
            continue;
        for (const vorn::PlistValue& child : *list->asArray()) {
            // An entry that lists itself still counts as top level; otherwise it would be dropped
            // and nothing would build it.
            if (const auto* name = child.asString(); name && *name != key)
                children.insert(*name);
        }
    }
    std::vector<std::string> keys;
    for (const auto& [key, entry] : description) {
        if (entry.isDictionary() && !children.contains(key))
            keys.push_back(key);
    }
    return keys;
}

void VornControlBoard::buildAndRegister(VornKRMQMgr& engine)
{
    for (const std::string& key : topLevelKeys(*m_description)) {
        auto* control = new VornKRMQUI(m_host.get());
        control->resize(kWidth, kHeight);
        control->setToolTip(QString::fromStdString(key));
        control->setUIDescription(m_description);
        // The key came from this same dictionary and was kept only for a dictionary entry, so
        // neither pointer is null.
        control->setControlDictionary(*m_description->find(key)->asDictionary(), m_bundle);
        control->updateControl();
        control->setToolTip({});
        m_controls.push_back(control);
    }
    // Registration waits until every control is built, and the posts wait until all are
    // registered, so the first rules to run can already find their targets.
    for (VornKRMQUI* control : m_controls)
        engine.addControl(control);
    const std::vector<std::string> keywords = engine.mainKeywords();
    for (const std::string& keyword : keywords)
        vorn::NotificationCenter::defaultCenter().post(keyword);
}

} // namespace vorn
