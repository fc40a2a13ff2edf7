// The consistency check through the manager: one alert with the extension's
// texts, listing every violated rule in table order.
#include "TestExtension.h"

#include "panes/VornPanePlugInMgr.h"
#include "platform/AlertSeam.h"
#include "support/PlistDictionary.h"
#include "support/ScopedLanguage.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using vorn::test::dict;

// The shipped English strings go into the extension's resources before the manager is made, so the
// alert can be compared with the real texts. Two option sets then pass without an alert, and a
// third breaks three rules and must give one alert for all of them.
TEST(VornPanePlugInMgrCheck, OneAlertListsEveryViolatedRuleWithTheExtensionsTexts)
{
    vorn::test::ScopedLanguage english("en");
    panes_test::TestExtension extension;
    fs::create_directories(extension.resources() / "en.lproj");
    fs::copy_file(VORN_SOURCE_DIR "/resources/VornPDE/en.lproj/Localizable.strings",
        extension.resources() / "en.lproj/Localizable.strings");
    auto manager = extension.manager();
    auto seam = std::make_shared<vorn::ScriptedAlertSeam>();
    // install() hands back the seam it replaces. The destructor puts that one back, which also
    // happens when the ASSERT below leaves the test early.
    struct SeamBack {
        std::shared_ptr<vorn::AlertSeam> previous;
        ~SeamBack() { vorn::AlertSeam::install(previous); }
    } seamBack { vorn::AlertSeam::install(seam) };

    EXPECT_TRUE(manager->isPrintOptionConsistencyCheck({}));
    EXPECT_TRUE(manager->isPrintOptionConsistencyCheck(
        dict({ { "WaterMark", "True" }, { "WaterMarkName", "Draft" } })));
    EXPECT_TRUE(seam->requests().empty());

    // Broken here are a watermark without a name, an empty password and the range 1-3,2, which
    // falls back from 3 to 2. WaterMark is entered first yet reported second, so the order of the
    // message does not come from the order of these entries.
    const vorn::PlistDict option = dict({ { "WaterMark", "True" }, { "SecurityPrint", "True" },
        { "SecurityPrintPassword", "" }, { "UseSpToner", "True" }, { "SpTonerUseMode", "SpFront" },
        { "SpTonerPageRangeModeFront", "Appoint" }, { "SpTonerPageRangeFront", "1-3,2" } });
    // Compared after the failed check, to show that the check leaves the caller's option as it
    // was.
    const vorn::PlistDict before = option;
    EXPECT_FALSE(manager->isPrintOptionConsistencyCheck(option));
    EXPECT_EQ(option, before);
    ASSERT_EQ(seam->requests().size(), 1u);
    const vorn::AlertRequest& alert = seam->requests()[0];
    EXPECT_EQ(alert.title, "Some settings are not complete. Complete the following before you continue.");
    EXPECT_EQ(alert.message,
        "Secure Print: enter a password.\r"
        "Watermark: select a watermark.\r"
        "Special toner (front): the page range is not valid. Enter pages in ascending order, for example "
        "1-3,5.\r");
    EXPECT_EQ(alert.buttons, std::vector<std::string> { "OK" });

    EXPECT_EQ(vorn::VornPanePlugInMgr::checkPageRangeForSpecialToner("3-200001"), 1);
    EXPECT_TRUE(manager->resloveConflictAlertDuplex(nullptr, nullptr, nullptr).empty());
}
