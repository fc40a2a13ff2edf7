// Pop-ups filled from the press's device lists, through a small test pane
// that the real manager loads from an extension's plug-ins folder: the
// sample press's lists after the fixed choices, a stored value the press no
// longer has, another printer's lists, and lists of the wrong shape.
#include "ShippedPanes.h"
#include "controls/VornKRMQUI.h"
#include "panes/PanePlugInInterface.h"
#include "panes/VornPanePlugInMgr.h"
#include "platform/AlertSeam.h"
#include "platform/Bundle.h"
#include "platform/LocalizedStrings.h"
#include "platform/PlistValue.h"
#include "ppd/EmbeddedData.h"
#include "ppd/VornPpdFile.h"
#include "support/LogCatcher.h"
#include "support/ScopedLanguage.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QWidget>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using vorn::Bundle;
using vorn::PanePlugInInterface;
using vorn::PlistArray;
using vorn::PlistDict;
using vorn::PlistValue;
using vorn::VornKRMQUI;
using vorn::VornPanePlugInMgr;
using vorn::test::Items;
using vorn::test::itemsOf;
using vorn::test::ListSource;
using vorn::test::LogCatcher;
using vorn::test::ScopedLanguage;
using vorn::test::shownText;
using vorn::test::TemporaryFolder;

namespace {

const fs::path kPageBundle = vorn::test::kShippedPlugIns / "Page.bundle";
const fs::path kTestPane = fs::path(VORN_TEST_DATA_DIR) / "datapane/DeviceLists";

PlistValue rows(std::initializer_list<PlistArray> list)
{
    return PlistValue(PlistArray(list.begin(), list.end()));
}

// An extension without a description file of its own, whose plug-ins folder
// holds the test pane: the data pane's code (a copy of the built Page
// bundle) with the test pane's interface file, description and texts.
class DeviceListPopupsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_source.isOpen()) << VORN_SAMPLE_PPD;
        const fs::path extension = m_folder / "Lists.plugin";
        fs::create_directories(extension / "Contents/PlugIns");
        PlistDict info;
        info.set("CFBundleIdentifier", "org.vorn.test.lists");
        ASSERT_TRUE(PlistValue(info).writeToFile(extension / "Contents/Info.plist"));
        const fs::path pane = extension / "Contents/PlugIns/DeviceLists.bundle";
        fs::copy(kPageBundle, pane, fs::copy_options::recursive);
        const fs::path resources = pane / "Contents/Resources";
        fs::remove(resources / "Page.ui");
        fs::copy(kTestPane, resources, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        const fs::path infoPath = pane / "Contents/Info.plist";
        std::optional<PlistValue> paneInfo = PlistValue::fromFile(infoPath);
        ASSERT_TRUE(paneInfo && paneInfo->asDictionary());
        paneInfo->asDictionary()->set("VornPaneInterfaceFile", "DeviceLists");
        paneInfo->asDictionary()->set("VornPanelName", "Device Lists");
        paneInfo->asDictionary()->remove("VornAutomaticTraySelection");
        ASSERT_TRUE(paneInfo->writeToFile(infoPath));

        m_extension = Bundle::open(extension);
        ASSERT_TRUE(m_extension);
        vorn::setPrincipalBundle(m_extension);
        vorn::setLocalizationBundle(m_extension);
        m_previousSeam = vorn::AlertSeam::install(m_seam);
    }

    void TearDown() override
    {
        m_manager.reset();
        vorn::AlertSeam::install(m_previousSeam);
    }

    // A fresh manager with the test pane's view loaded, asking source.
    PanePlugInInterface* loadPane(ListSource& source)
    {
        m_manager.reset();
        m_manager = VornPanePlugInMgr::sharedInstance();
        if (!m_manager->loadPlugIns())
            return nullptr;
        m_manager->setPDEObject(&source);
        m_manager->getAllList();
        if (!m_manager->panelViewOfBundleName("DeviceLists"))
            return nullptr;
        return m_manager->paneControllerOfBundleName("DeviceLists");
    }

    VornKRMQUI* control(PanePlugInInterface* pane, const std::string& mainKeyword) const
    {
        for (VornKRMQUI* c : pane ? pane->getListKRMQUI() : std::vector<VornKRMQUI*>()) {
            if (c->mainKeyword() == mainKeyword)
                return c;
        }
        return nullptr;
    }

    // The fixed choices, then the names (field) of the list's rows as the
    // sample PPD holds them.
    Items expectedItems(const Items& fixed, const std::string& listName, std::size_t field)
    {
        Items items = fixed;
        const std::optional<PlistValue> list = m_source.sendCommand(listName);
        EXPECT_TRUE(list && list->asArray()) << listName;
        if (list && list->asArray()) {
            for (const PlistValue& row : *list->asArray()) {
                const std::string name = row.asArray()->at(field).stringOr();
                items.emplace_back(name, name);
            }
        }
        return items;
    }

    TemporaryFolder m_folder;
    ListSource m_source { VORN_SAMPLE_PPD };
    std::shared_ptr<Bundle> m_extension;
    std::shared_ptr<vorn::ScriptedAlertSeam> m_seam = std::make_shared<vorn::ScriptedAlertSeam>(0);
    std::shared_ptr<vorn::AlertSeam> m_previousSeam;
    std::shared_ptr<VornPanePlugInMgr> m_manager;
};

} // namespace

TEST_F(DeviceListPopupsTest, TheSamplePressListsFollowTheFixedChoices)
{
    const ScopedLanguage english("en");
    LogCatcher log;
    PanePlugInInterface* pane = loadPane(m_source);
    ASSERT_TRUE(pane);
    // (The bare extension has its own complaints; none is about a list.)
    EXPECT_FALSE(log.contains("keeps its fixed choices")) << log.all();
    EXPECT_FALSE(log.contains("left out")) << log.all();
    EXPECT_FALSE(log.contains("not among its choices")) << log.all();

    const Items watermarks = itemsOf(control(pane, "TestWatermark"));
    EXPECT_EQ(watermarks, expectedItems({ { "None", "None" } }, "JobResource-WATERMARK", 0));
    ASSERT_GE(watermarks.size(), 3u);
    EXPECT_EQ(watermarks[1].first, "CONFIDENTIAL Diagonal");
    EXPECT_EQ(itemsOf(control(pane, "TestPaperProfile")),
        expectedItems({ { "Automatic", "Auto" } }, "OutputProfileFile-ICC", 0));
    // Spot colours by name, the third field of their rows.
    const Items spots = itemsOf(control(pane, "TestSpotColour"));
    EXPECT_EQ(spots, expectedItems({ { "None", "None" } }, "CmsSpotGetAll", 2));
    EXPECT_GE(spots.size(), 21u);

    // Job folders: the common folder's label is shown in the user's
    // language, its keyword stays empty; every other folder is its name.
    const Items folders = itemsOf(control(pane, "TestJobFolder"));
    ASSERT_GE(folders.size(), 3u);
    EXPECT_EQ(folders[0], (std::pair<std::string, std::string>("#Common", "")));
    EXPECT_EQ(folders[1], (std::pair<std::string, std::string>("Prepress Hold", "Prepress Hold")));

    // Defaults hold, and a list value is a value like any other.
    EXPECT_EQ(m_manager->getStringValueFromKey("TestWatermark"), "None");
    EXPECT_EQ(m_manager->getStringValueFromKey("TestJobFolder"), "");
    m_manager->setStringValue(std::string("Proofs"), "TestJobFolder");
    EXPECT_EQ(shownText(control(pane, "TestJobFolder")), "Proofs");
    const std::optional<PlistDict> option = m_manager->gatherPrintOptionValues(nullptr, 0, false, false, 0);
    ASSERT_TRUE(option);
    EXPECT_EQ(option->find("TestJobFolder")->stringOr(), "Proofs");
}

// A favourite or the last job names a watermark since deleted on the press:
// the value is shown as it is, marked, and goes out unchanged.
TEST_F(DeviceListPopupsTest, AValueThePressNoLongerHasIsShownAsItIs)
{
    struct Language {
        const char* code;
        const char* shown;
    };
    const Language languages[] = {
        { "en", "Retired Mark (not on the press)" },
        { "ja", "Retired Mark（プリンターになし）" },
    };
    fs::create_directories(VORN_SCREENSHOT_DIR);
    for (const Language& language : languages) {
        SCOPED_TRACE(language.code);
        const ScopedLanguage scoped(language.code);
        PanePlugInInterface* pane = loadPane(m_source);
        ASSERT_TRUE(pane);
        VornKRMQUI* watermark = control(pane, "TestWatermark");
        const std::size_t listed = itemsOf(watermark).size();

        LogCatcher log;
        PlistDict stored;
        stored.set("TestWatermark", "Retired Mark");
        stored.set("TestSpotColour", "Harbour Blue");
        ASSERT_TRUE(m_manager->restorePrintOptionValues(stored));
        EXPECT_EQ(shownText(watermark), language.shown);
        EXPECT_EQ(itemsOf(watermark).size(), listed + 1);
        EXPECT_EQ(itemsOf(watermark).back().second, "Retired Mark");
        EXPECT_TRUE(log.contains("\"Retired Mark\" is not among its choices")) << log.all();
        EXPECT_EQ(shownText(control(pane, "TestSpotColour")), "Harbour Blue") << "listed: not marked";

        std::optional<PlistDict> option = m_manager->gatherPrintOptionValues(nullptr, 0, false, false, 0);
        ASSERT_TRUE(option);
        EXPECT_EQ(option->find("TestWatermark")->stringOr(), "Retired Mark");

        // Shown again, nothing is added twice.
        pane->willShow();
        m_manager->setStringValue(std::string("Retired Mark"), "TestWatermark");
        EXPECT_EQ(itemsOf(watermark).size(), listed + 1);

        QWidget* view = m_manager->panelViewOfBundleName("DeviceLists");
        view->resize(view->minimumSize());
        const QString png = QString(VORN_SCREENSHOT_DIR "/DeviceLists-%1.png").arg(language.code);
        EXPECT_TRUE(view->grab().save(png)) << png.toStdString();
    }
}

// Another printer: the panel controller of its dialog becomes the manager's
// list source and asks for every list; the pop-ups follow that press, the
// chosen values stay.
TEST_F(DeviceListPopupsTest, AnotherPrintersListsReplaceTheRows)
{
    const ScopedLanguage english("en");
    PanePlugInInterface* pane = loadPane(m_source);
    ASSERT_TRUE(pane);
    VornKRMQUI* watermark = control(pane, "TestWatermark");
    VornKRMQUI* folder = control(pane, "TestJobFolder");
    const Items sampleWatermarks = itemsOf(watermark);
    m_manager->setStringValue(std::string("DRAFT Outline"), "TestWatermark");
    m_manager->setStringValue(std::string("Proofs"), "TestJobFolder");

    ListSource other(VORN_SAMPLE_PPD);
    other.replaced["JobResource-WATERMARK"] = rows({ { "Grid Overlay", "", "" }, { "Proofs", "", "" } });
    other.replaced["JobFolder"] = rows({ { "#共通", "" }, { "Proofs", "Proofs" }, { "Archive", "Archive" } });
    m_manager->setPDEObject(&other);
    m_manager->getAllList();

    EXPECT_EQ(itemsOf(watermark),
        (Items { { "None", "None" }, { "Grid Overlay", "Grid Overlay" }, { "Proofs", "Proofs" },
            { "DRAFT Outline (not on the press)", "DRAFT Outline" } }));
    EXPECT_EQ(m_manager->getStringValueFromKey("TestWatermark"), "DRAFT Outline");
    EXPECT_EQ(
        itemsOf(folder), (Items { { "#Common", "" }, { "Proofs", "Proofs" }, { "Archive", "Archive" } }));
    EXPECT_EQ(shownText(folder), "Proofs");

    // Back to the first press: its rows again, the mark gone with the need.
    m_manager->setPDEObject(&m_source);
    m_manager->getAllList();
    EXPECT_EQ(itemsOf(watermark), sampleWatermarks);
    EXPECT_EQ(shownText(watermark), "DRAFT Outline");
}

TEST_F(DeviceListPopupsTest, ListsOfTheWrongShapeKeepTheFixedChoices)
{
    struct Case {
        const char* name;
        std::optional<PlistValue> watermarks;
        Items items;
        std::vector<std::string> logged;
    };
    const Case cases[] = {
        { "no list", std::nullopt, { { "None", "None" } },
            { "TestWatermark keeps its fixed choices: the press gave no list \"JobResource-WATERMARK\"" } },
        { "a dictionary", PlistValue(PlistDict()), { { "None", "None" } },
            { "keeps its fixed choices: the list \"JobResource-WATERMARK\" is a dictionary, not a list of "
              "rows" } },
        { "rows of texts", PlistValue(PlistArray { "DRAFT", "COPY" }), { { "None", "None" } },
            { "row 1 of \"JobResource-WATERMARK\" is a string, not a list of strings; left out",
                "no row of the list \"JobResource-WATERMARK\" is usable" } },
        { "one bad row among good ones",
            rows({ { "DRAFT", "", "" }, { PlistValue(3), "", "" }, { "None", "", "" }, { "COPY", "", "" } }),
            { { "None", "None" }, { "DRAFT", "DRAFT" }, { "COPY", "COPY" } },
            { "row 2 of \"JobResource-WATERMARK\": field 1 is a number, not a string; left out",
                "row 3 of \"JobResource-WATERMARK\": \"None\" is already a choice; left out" } },
    };
    const ScopedLanguage english("en");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListSource source(VORN_SAMPLE_PPD);
        source.replaced["JobResource-WATERMARK"] = c.watermarks;
        LogCatcher log;
        PanePlugInInterface* pane = loadPane(source);
        ASSERT_TRUE(pane) << "the pane still opens";
        EXPECT_EQ(itemsOf(control(pane, "TestWatermark")), c.items);
        for (const std::string& line : c.logged)
            EXPECT_TRUE(log.contains(line)) << line << "\n" << log.all();
        EXPECT_EQ(m_manager->getStringValueFromKey("TestWatermark"), "None");
        // The other pop-ups are not touched by one bad list.
        EXPECT_GT(itemsOf(control(pane, "TestPaperProfile")).size(), 1u);
    }
}
