// Restoring a gathered print option over every control of the shipped
// description, after each control was moved away from it.
#include "TestExtension.h"

#include "controls/VornControlBoard.h"
#include "controls/VornKRMQMgr.h"
#include "controls/VornKRMQUI.h"
#include "controls/core/UIDescriptionFile.h"
#include "panes/VornPanePlugInMgr.h"
#include "platform/AlertSeam.h"
#include "support/LogCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using vorn::PlistDict;

namespace {

class ScopedAlerts {
public:
    ScopedAlerts()
        : seam(std::make_shared<vorn::ScriptedAlertSeam>())
        , m_previous(vorn::AlertSeam::install(seam))
    {
    }
    ~ScopedAlerts() { vorn::AlertSeam::install(m_previous); }
    ScopedAlerts(const ScopedAlerts&) = delete;
    ScopedAlerts& operator=(const ScopedAlerts&) = delete;
    std::shared_ptr<vorn::ScriptedAlertSeam> seam;

private:
    std::shared_ptr<vorn::AlertSeam> m_previous;
};

// Keywords whose gathered values differ between two print options.
std::vector<std::string> differences(const PlistDict& expected, const PlistDict& actual)
{
    std::vector<std::string> keywords;
    for (const auto& [keyword, value] : expected) {
        const vorn::PlistValue* other = actual.find(keyword);
        if (!other || !(*other == value))
            keywords.push_back(std::string(keyword) + "=" + value.stringOr() + " came back as "
                + (other ? other->stringOr() : "nothing"));
    }
    if (actual.size() != expected.size())
        keywords.push_back("the number of entries differs");
    return keywords;
}

} // namespace

TEST(VornPanePlugInMgrRestore, EveryShippedControlComesBackFromAnOtherValue)
{
    panes_test::TestExtension extension;
    extension.setPlugIns({ "TestPane" });
    extension.setPanesTree(std::nullopt);
    auto manager = extension.manager();
    ASSERT_TRUE(manager->loadPlugIns());
    ASSERT_TRUE(manager->panelViewOfBundleName("TestPane"));
    const auto description = vorn::UIDescriptionFile::load(VORN_SOURCE_DIR "/resources/ui/QVPOD_UI.plist");
    ASSERT_TRUE(description);
    vorn::VornControlBoard board(description, nullptr);
    board.buildAndRegister(*manager->krmqMgr());
    const ScopedAlerts alerts;
    const vorn::test::LogCatcher log;

    const auto gathered = manager->gatherPrintOptionValues(nullptr, 0, false, false, 0);
    ASSERT_TRUE(gathered);
    // Every control shows a value of its own: a choice no control offers, other
    // text, or the other state of a check box.
    for (const auto& [keyword, value] : *gathered) {
        manager->setStringValue("moved-" + std::string(keyword), keyword);
        if (manager->getStringValueFromKey(keyword) == value.stringOr())
            manager->setStringValue(std::string(value.stringOr() == "True" ? "False" : "True"), keyword);
        // A number field takes only numbers.
        if (manager->getStringValueFromKey(keyword) == value.stringOr())
            manager->setStringValue(std::string("1"), keyword);
    }
    const auto moved = manager->gatherPrintOptionValues(nullptr, 0, false, false, 0);
    ASSERT_TRUE(moved);
    for (const auto& [keyword, value] : *gathered)
        EXPECT_NE(moved->find(keyword)->stringOr(), value.stringOr()) << keyword << " did not move";

    EXPECT_TRUE(manager->restorePrintOptionValues(gathered));
    const auto restored = manager->gatherPrintOptionValues(nullptr, 0, false, false, 0);
    ASSERT_TRUE(restored);
    for (const std::string& difference : differences(*gathered, *restored))
        ADD_FAILURE() << difference;
    for (const std::string& keyword : manager->krmqMgr()->mainKeywords()) {
        for (const auto& control : *manager->krmqMgr()->controlsFor(keyword)) {
            // Without a panel there are no device lists: a pop-up filled from
            // one shows its value as one the press does not list.
            if (!control->description().deviceList) {
                EXPECT_EQ(control->getUnsportValue(), std::nullopt) << keyword;
            }
        }
    }
    EXPECT_TRUE(alerts.seam->requests().empty());
}
