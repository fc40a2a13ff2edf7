// Option values, the whole print option, the defaults snapshot, the PPD's
// information and the summary, with the test pane's controls registered.
#include "TestExtension.h"

#include "controls/VornControlBoard.h"
#include "controls/core/UIDescriptionFile.h"
#include "panes/VornPanePlugInMgr.h"
#include "platform/AlertSeam.h"
#include "support/LogCatcher.h"
#include "support/PlistDictionary.h"

#include <gtest/gtest.h>

#include <QVariantMap>
#include <QWidget>

using panes_test::TestExtension;
using vorn::PlistDict;
using vorn::PlistValue;
using vorn::VornPanePlugInMgr;
using vorn::test::dict;
using vorn::test::LogCatcher;

namespace {

// The extension with one pane bundle loaded under its bare name and its view built.
struct LoadedPane {
    // The extension is configured before manager() is asked for, and the pane's view is requested
    // only after loading. The checks are EXPECT rather than ASSERT because a constructor cannot
    // use gtest's fatal assertions, so a failed load still runs through to the end and view may be
    // null.
    explicit LoadedPane(const char* bundle = "TestPane", const char* ppd = "TestPress.ppd")
    {
        extension.setPlugIns({ bundle });
        extension.setPanesTree(std::nullopt);
        extension.setPpd(ppd);
        manager = extension.manager();
        EXPECT_TRUE(manager->loadPlugIns());
        view = manager->panelViewOfBundleName(bundle);
        EXPECT_NE(view, nullptr);
    }
    // Declared before manager so that it is destroyed after this struct has dropped its own hold
    // on the manager.
    TestExtension extension;
    std::shared_ptr<VornPanePlugInMgr> manager;
    // Borrowed: the pane that built the view owns it, so it must not be deleted here.
    QWidget* view = nullptr;
};

// Routes alerts to a scripted seam for as long as the object lives and puts the earlier seam back
// afterwards, so one test's requests cannot reach the next. Create it before the call whose alerts
// are to be counted.
class ScriptedAlerts {
public:
    ScriptedAlerts()
        : seam(std::make_shared<vorn::ScriptedAlertSeam>())
        , m_previous(vorn::AlertSeam::install(seam))
    {
    }
    ~ScriptedAlerts() { vorn::AlertSeam::install(m_previous); }
    // Must stay declared before m_previous. Members are initialised in declaration order, and the
    // initialiser of m_previous installs this seam; the other way round it would install a null
    // pointer.
    std::shared_ptr<vorn::ScriptedAlertSeam> seam;

private:
    std::shared_ptr<vorn::AlertSeam> m_previous;
};

// Wraps a literal so that it compares directly with the optional strings the manager answers. The
// value must not be null, since a std::string cannot be made from a null pointer.
std::optional<std::string> text(const char* value)
{
    return std::string(value);
}

} // namespace

TEST(VornPanePlugInMgrValues, GatherAnswersACopyAndNothingForServerSettings)
{
    LoadedPane pane;
    VornPanePlugInMgr& manager = *pane.manager;
    EXPECT_EQ(manager.gatherPrintOptionValues(nullptr, 0, true, false, 0), std::nullopt);
    std::optional<PlistDict> gathered = manager.gatherPrintOptionValues(nullptr, 0, false, false, 0);
    ASSERT_TRUE(gathered);
    // The comparison is exact: these two entries and no others, although the test pane builds four
    // keyed controls.
    EXPECT_EQ(*gathered, dict({ { "ColorModel", "CMYK1" }, { "Duplex", "None" } }));
    // Changing the gathered dictionary must leave the control alone, so the manager is asked again
    // and still has to say CMYK1.
    gathered->set("ColorModel", "Gray");
    EXPECT_EQ(manager.getStringValueFromKey("ColorModel"), text("CMYK1"));
    EXPECT_EQ(manager.getStringValueFromKey(""), std::nullopt);
}

TEST(VornPanePlugInMgrValues, DefaultsAreTakenOnceAndHandedOutAsCopies)
{
    LoadedPane pane;
    VornPanePlugInMgr& manager = *pane.manager;
    std::optional<PlistDict> first = manager.defaultSettings();
    ASSERT_TRUE(first);
    first->set("ColorModel", "Gray");
    // Two changes are now in play: the first answer was edited to Gray and the live control moved
    // to CMYK2. The second answer must show neither, only the CMYK1 held when the snapshot was
    // taken.
    manager.setStringValue(std::string("CMYK2"), "ColorModel");
    const std::optional<PlistDict> second = manager.defaultSettings();
    EXPECT_EQ(second, dict({ { "ColorModel", "CMYK1" }, { "Duplex", "None" } }));
    EXPECT_NE(first, second);

    // Rebuilding the panes drops the snapshot; the next one sees today's values.
    EXPECT_TRUE(manager.rebuildPanes("TestPress", "PanesTree"));
    EXPECT_EQ(manager.defaultSettings()->find("ColorModel")->stringOr(), "CMYK2");
}

TEST(VornPanePlugInMgrValues, SelectedOptionKeywordPrefersTheSecondCmykSetWhenThePpdHasIt)
{
    // With CMYK1 selected, a PPD that offers CMYK2 gives CMYK2, and one without it leaves CMYK1.
    // Gray passes through unchanged even where CMYK2 exists, so the preference applies to CMYK1
    // and not to every colour model.
    struct Case {
        const char* ppd;
        const char* colorModel; // value of the control when defaults are taken
        const char* expected;
    };
    const Case cases[] = {
        { "TestPress.ppd", "CMYK1", "CMYK2" },
        { "TestPressNoCMYK2.ppd", "CMYK1", "CMYK1" },
        { "TestPress.ppd", "Gray", "Gray" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ppd) + " " + c.colorModel);
        // Each row needs its own pane, because the defaults are taken once and would otherwise
        // carry the first row's value into the later ones.
        LoadedPane pane("TestPane", c.ppd);
        // Set before the first selectedOptionKeyword call, so that the defaults it works from
        // already hold this row's value.
        pane.manager->setStringValue(std::string(c.colorModel), "ColorModel");
        EXPECT_EQ(pane.manager->selectedOptionKeyword("ColorModel"), text(c.expected));
        // None is a real option keyword here and comes back as text, unlike an unknown keyword,
        // which has no value at all.
        EXPECT_EQ(pane.manager->selectedOptionKeyword("Duplex"), text("None"));
        EXPECT_EQ(pane.manager->selectedOptionKeyword("NoSuchKeyword"), std::nullopt);
    }
}

TEST(VornPanePlugInMgrValues, SummaryShowsAliasesAndReadsBooleansAsTrueOrFalse)
{
    TestExtension extension;
    auto manager = extension.manager();
    EXPECT_EQ(manager->summaryInfoFromPrintOption(std::nullopt), std::nullopt);
    // Two of the five entries survive. The boolean true becomes the alias On and CMYK2 becomes its
    // long name. Bogus is no option of Duplex, NotInPpd is no keyword of the PPD, and the number 3
    // is not text; these three are left out, the last with a log line. No panes are loaded for
    // this.
    const PlistDict option = dict({ { "PagePrintOnCenter", true }, { "ColorModel", "CMYK2" },
        { "Duplex", "Bogus" }, { "NotInPpd", "x" }, { "Copies", 3 } });
    LogCatcher log;
    EXPECT_EQ(manager->summaryInfoFromPrintOption(option),
        dict({ { "Print in Centre", "On" }, { "Colour Model", "Four Colour, Second Set" } }));
    EXPECT_TRUE(log.contains("Copies is no text")) << log.all();
}

TEST(VornPanePlugInMgrValues, PpdQuestionsWithoutAKeywordAnswerNothing)
{
    TestExtension extension;
    auto manager = extension.manager();
    EXPECT_FALSE(manager->isExistsInPpd(std::nullopt, std::string("CMYK1")));
    EXPECT_TRUE(manager->isExistsInPpd(std::string("Duplex"), std::nullopt));
    // Both words exist in the PPD, but CMYK1 belongs to ColorModel, so the option has to be looked
    // up under its own keyword.
    EXPECT_FALSE(manager->isExistsInPpd(std::string("Duplex"), std::string("CMYK1")));
    // Filled beforehand so that an alias getAlias finds nothing for must be actively cleared; an
    // untouched output would still read stale.
    std::optional<std::string> mainAlias = "stale";
    std::optional<std::string> optionAlias = "stale";
    manager->getAlias(&mainAlias, &optionAlias, std::string("Duplex"), std::nullopt);
    EXPECT_EQ(mainAlias, text("Two-Sided"));
    EXPECT_EQ(optionAlias, std::nullopt);
    manager->getAlias(&mainAlias, &optionAlias, std::nullopt, std::string("None"));
    EXPECT_EQ(mainAlias, std::nullopt);
    // The PPD stays open; rebuilding reopens it by the name given.
    ASSERT_NE(manager->ppdInformation(), nullptr);
    EXPECT_EQ(manager->ppdInformation(), manager->ppdInformation());
    // Rebuilding with an unknown PPD name reports failure, yet the manager must still have PPD
    // information to hand out afterwards.
    EXPECT_FALSE(manager->rebuildPanes("NoSuchPpd", "PanesTree"));
    EXPECT_EQ(manager->ppdInformation() != nullptr, true);
}

TEST(VornPanePlugInMgrValues, RestorePushesValuesAndWritesThePageTraySelection)
{
    LoadedPane pane("Page");
    VornPanePlugInMgr& manager = *pane.manager;
    ScriptedAlerts alerts;
    LogCatcher log;
    // The array given for Duplex is not text, so that entry is logged and the control keeps None,
    // while Gray is still applied and the restore as a whole answers true.
    EXPECT_TRUE(manager.restorePrintOptionValues(
        dict({ { "ColorModel", "Gray" }, { "Duplex", PlistValue(vorn::PlistArray {}) } })));
    EXPECT_EQ(manager.getStringValueFromKey("ColorModel"), text("Gray"));
    EXPECT_EQ(manager.getStringValueFromKey("Duplex"), text("None"));
    EXPECT_TRUE(log.contains("Duplex")) << log.all();
    QVariantMap state;
    QMetaObject::invokeMethod(pane.view, "state", Q_RETURN_ARG(QVariantMap, state));
    EXPECT_EQ(state["trayWrites"].toInt(), 1);
    EXPECT_TRUE(alerts.seam->requests().empty());

    // An exception ends the restore with its alert; what was pushed stays.
    QMetaObject::invokeMethod(pane.view, "setThrowOnTrayWrite", Q_ARG(bool, true));
    // The tray write comes after the values are pushed: CMYK2 is already in the control when the
    // pane throws. The exception turns into one alert and the answer is still true.
    EXPECT_TRUE(manager.restorePrintOptionValues(dict({ { "ColorModel", "CMYK2" } })));
    ASSERT_EQ(alerts.seam->requests().size(), 1u);
    EXPECT_EQ(alerts.seam->requests()[0].message, "Exception: TrayWriteFailed");
    EXPECT_EQ(manager.getStringValueFromKey("ColorModel"), text("CMYK2"));

    // The pane is still set to throw, so a tray write here would raise a second alert. The count
    // staying at one shows that restoring nothing does not get that far.
    EXPECT_TRUE(manager.restorePrintOptionValues(std::nullopt));
    EXPECT_EQ(alerts.seam->requests().size(), 1u);
}

TEST(VornPanePlugInMgrValues, WithoutPanesRestoreDoesNothingAndEnabledStatesSayWhy)
{
    TestExtension extension;
    auto manager = extension.manager();
    LogCatcher log;
    EXPECT_TRUE(manager->restorePrintOptionValues(dict({ { "ColorModel", "Gray" } })));
    manager->updateEnabledStates(0, 0, false, false);
    EXPECT_TRUE(log.contains("## plug-in table is nil"));
    ASSERT_TRUE(manager->loadPlugIns());
    // Drops the earlier message; otherwise the line logged before loading would make the next
    // check fail.
    log.lines.clear();
    manager->updateEnabledStates(0, 0, false, false);
    EXPECT_FALSE(log.contains("plug-in table"));
}

TEST(VornPanePlugInMgrValues, GatherThenRestoreOverTheShippedControlsGivesTheSameValues)
{
    LoadedPane pane;
    VornPanePlugInMgr& manager = *pane.manager;
    const auto description = vorn::UIDescriptionFile::load(VORN_SOURCE_DIR "/resources/ui/QVPOD_UI.plist");
    ASSERT_TRUE(description);
    vorn::VornControlBoard board(description, nullptr);
    board.buildAndRegister(*manager.krmqMgr());
    ScriptedAlerts alerts;

    const std::optional<PlistDict> gathered = manager.gatherPrintOptionValues(nullptr, 0, false, false, 0);
    ASSERT_TRUE(gathered);
    // The test pane alone gathers two values, so more than twenty shows that the shipped controls
    // really were registered and the round trip below covers them.
    ASSERT_GT(gathered->size(), 20u);
    EXPECT_TRUE(manager.restorePrintOptionValues(gathered));
    // Whole dictionaries are compared, so a value that is lost, added or altered by the restore
    // fails the test.
    EXPECT_EQ(manager.gatherPrintOptionValues(nullptr, 0, false, false, 0), gathered);

    // A value no control offers is kept as the unsupported value and gathered back.
    PlistDict odd = *gathered;
    odd.set("StapleMode", "NoSuchChoice");
    EXPECT_TRUE(manager.restorePrintOptionValues(odd));
    EXPECT_EQ(manager.gatherPrintOptionValues(nullptr, 0, false, false, 0)->find("StapleMode")->stringOr(),
        "NoSuchChoice");
    // Covers both restores above, including the one with the unsupported value: neither may raise
    // an alert.
    EXPECT_TRUE(alerts.seam->requests().empty());
}
