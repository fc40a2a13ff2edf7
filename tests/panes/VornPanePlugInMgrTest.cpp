// The manager with real pane bundles on disk: creation and configuration,
// the panes tree and roles, loading, the guarded panel view and the binding
// of a pane's controls.
#include "TestExtension.h"

#include "controls/VornKRMQUI.h"
#include "panes/VornPanePlugInMgr.h"
#include "platform/NotificationCenter.h"
#include "platform/qt/ApplicationAwakeHook.h"
#include "support/LogCatcher.h"
#include "support/PlistDictionary.h"
#include "util/EncryptionBridge.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QPixmap>
#include <QTabWidget>
#include <QVariantMap>

#include <algorithm>
#include <filesystem>
#include <cstring>

using panes_test::TestExtension;
using vorn::PlistArray;
using vorn::PlistDict;
using vorn::PlistValue;
using vorn::VornKRMQUI;
using vorn::VornPanePlugInMgr;
using vorn::test::dict;
using vorn::test::LogCatcher;

namespace {

// Calls a method of the pane by name through Qt's meta-object, so the test needs no header of a
// class that lives in a plug-in bundle. A name the pane does not have fails the expectation and
// gives back an empty map.
QVariantMap invoke(QWidget* view, const char* method)
{
    QVariantMap result;
    EXPECT_TRUE(QMetaObject::invokeMethod(view, method, Q_RETURN_ARG(QVariantMap, result))) << method;
    return result;
}

// Records the names of notifications posted while it lives.
class PostedNames {
public:
    // The lambda holds this, and the same pointer is the key under which the observer is
    // registered.
    PostedNames()
    {
        vorn::NotificationCenter::defaultCenter().addObserver(
            this, std::string(), nullptr, [this](const vorn::Notification& n) { names.push_back(n.name); });
    }
    // Must happen before the object goes, since a later notification would otherwise write into a
    // destroyed list.
    ~PostedNames() { vorn::NotificationCenter::defaultCenter().removeObserver(this); }
    std::vector<std::string> names;
};

// Installs a host handler that counts its calls, and removes it afterwards.
class HostHandler {
public:
    // install() returns the handler that was in place. It is kept so that the destructor can put
    // it back, whatever the test did in between.
    HostHandler()
    {
        m_previous = vorn::ApplicationAwakeHook::install([this](QObject*) { ++calls; });
    }
    ~HostHandler() { vorn::ApplicationAwakeHook::install(m_previous); }
    int calls = 0;

private:
    vorn::ApplicationAwakeHook::Handler m_previous;
};

} // namespace

TEST(VornPanePlugInMgr, SharedInstanceLivesAsLongAsAnOwner)
{
    TestExtension extension;
    // The library must be in the extension before the manager is made, because creating the
    // manager is what loads it; the check on isEncDecLoaded below comes before any pane is loaded.
    extension.addEncryptionLibrary();
    // A weak pointer sees the manager without owning it, so it can show that the inner block held
    // the last owner.
    std::weak_ptr<VornPanePlugInMgr> first;
    {
        auto manager = extension.manager();
        first = manager;
        EXPECT_EQ(VornPanePlugInMgr::sharedInstance(), manager);
        EXPECT_FALSE(manager->isInitializedNetworkData());
        EXPECT_TRUE(vorn::isEncDecLoaded());
        ASSERT_TRUE(manager->loadPlugIns());
        // This call, not the loading of the panes, sets the network data flag.
        manager->willShowAllBundle();
        EXPECT_TRUE(manager->isInitializedNetworkData());
    }
    // The last owner let go: panes released, the library unloaded, and the
    // next request makes a fresh manager with its flag cleared.
    EXPECT_TRUE(first.expired());
    EXPECT_FALSE(vorn::isEncDecLoaded());
    auto fresh = VornPanePlugInMgr::sharedInstance();
    EXPECT_FALSE(fresh->isInitializedNetworkData());
    EXPECT_TRUE(fresh->plugInKeys().empty());
}

TEST(VornPanePlugInMgr, ConfigurationFromTheExtensionInfo)
{
    struct Case {
        const char* name;
        PlistDict info;
        bool uiFile;
        bool tabTree;
        bool hiddenNumCopies;
        const char* logged;
    };
    const PlistDict base = dict({ { "CFBundleName", "TestExtension" } });
    // Works on a copy of base, so one row's entries do not reach another row.
    auto with = [&](std::initializer_list<std::pair<std::string_view, PlistValue>> entries) {
        PlistDict info = base;
        for (const auto& [key, value] : entries)
            info.set(std::string(key), value);
        return info;
    };
    // A setting that is missing or has the wrong type counts as not set, and creation still
    // succeeds. The text "YES" and the number 1 do not pass for true.
    const Case cases[] = {
        { "everything set", panes_test::defaultInfo(), true, true, true, nullptr },
        { "no QVPOD, no QVTabTreeView", base, false, false, false,
            "###Error:UISetting Plist file not found!" },
        { "QVPOD names a missing file", with({ { "QVPOD", "Missing" } }), false, false, false,
            "###Error:UISetting Plist file not found!" },
        { "QVPOD not text", with({ { "QVPOD", 7 } }), false, false, false, "QVPOD is not text" },
        { "flags of another type", with({ { "QVTabTreeView", "YES" }, { "isHiddenNumCopies", 1 } }), false,
            false, false, "QVTabTreeView is not a boolean" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestExtension extension;
        extension.setInfo(c.info);
        // Must be there before the manager, since the messages looked for are written while the
        // manager is created.
        LogCatcher log;
        auto manager = extension.manager();
        EXPECT_EQ(manager->getUIFilePath().has_value(), c.uiFile);
        // The optional may be read only when it has a value.
        if (c.uiFile) {
            EXPECT_EQ(*manager->getUIFilePath(), extension.resources() / "PaneUI.plist");
            // isPOD() answers with a text, not a flag: the name of the file PaneUI.plist without
            // its extension.
            EXPECT_EQ(manager->isPOD(), std::optional<std::string>("PaneUI"));
        }
        EXPECT_EQ(manager->getTabTreeView(), c.tabTree);
        EXPECT_EQ(manager->isHiddenNumCopies(), c.hiddenNumCopies);
        EXPECT_FALSE(manager->isHiddenDuplex());
        EXPECT_TRUE(manager->isForPDE());
        EXPECT_EQ(manager->krmqMgr()->pdeResourcePath(), extension.resources());
        // No encryption library in this folder: said, and creation goes on.
        EXPECT_TRUE(log.contains("###loadEncDec: error -1"));
        // The row with everything set must be free of messages about the UI setting; the library
        // message checked above is expected in each row.
        if (c.logged)
            EXPECT_TRUE(log.contains(c.logged)) << log.all();
        else
            EXPECT_FALSE(log.contains("UISetting")) << log.all();
    }
}

TEST(VornPanePlugInMgr, LoadsEachBundleOncePerRoleAndRefusesBadOnesWithAReason)
{
    TestExtension extension;
    LogCatcher log;
    auto manager = extension.manager();
    ASSERT_TRUE(manager->loadPlugIns());
    // Bundles in path order; TestPane under both roles, DepPane under the
    // role only its dependency entry names, the others under their bare names.
    const std::vector<std::string> expected { "DepPane+Extra", "Page", "TestPane+Front", "TestPane+Back",
        "ThrowingListPane", "ThrowingPane" };
    EXPECT_EQ(manager->plugInKeys(), expected);

    // These four bundles are in the extension but not among the keys above. Each must be named in
    // the log with a reason, so that a pane cannot go missing silently.
    for (const char* refused : { "BrokenInfoPane", "NoExecutablePane", "OtherKindPane", "RefusingPane" }) {
        // find() == 0 asks for the text at the very start of the line, not somewhere in it.
        const auto line = std::find_if(log.lines.begin(), log.lines.end(), [&](const std::string& l) {
            return l.find(std::string("###pane ") + refused + " is not loaded: ") == 0;
        });
        ASSERT_NE(line, log.lines.end()) << refused << "\n" << log.all();
        // The literal with two blanks is the message without the pane's name. Together with the
        // name's length and 5 more, this asks for at least six characters of reason after the
        // colon.
        EXPECT_GT(line->size(), std::string("###pane  is not loaded: ").size() + strlen(refused) + 5)
            << *line;
    }
    EXPECT_TRUE(log.contains("refused initializePanel"));

    auto* front = manager->paneControllerOfBundleName("TestPane+Front");
    auto* back = manager->paneControllerOfBundleName("TestPane+Back");
    ASSERT_TRUE(front && back);
    // One bundle under two roles has two controllers, each with a role name of its own.
    EXPECT_NE(front, back);
    EXPECT_EQ(manager->roleName(front), std::optional<std::string>("Front"));
    EXPECT_EQ(manager->roleName(back), std::optional<std::string>("Back"));
    EXPECT_EQ(manager->roleName(manager->paneControllerOfBundleName("Page")), std::nullopt);
    EXPECT_EQ(manager->roleName(nullptr), std::nullopt);
    EXPECT_EQ(manager->panelNameOfBundleName("TestPane+Back"), std::optional<std::string>("Test pane Back"));
    // With roles given, the bare bundle name is no key, so nothing is found under it.
    EXPECT_EQ(manager->panelNameOfBundleName("TestPane"), std::nullopt);

    // A second run (the detailed settings window asks again) makes nothing new.
    EXPECT_TRUE(manager->loadPlugIns());
    EXPECT_EQ(manager->plugInKeys(), expected);
    // The same pointer as before, so the second run kept the controller and did not replace it by
    // an equal one.
    EXPECT_EQ(manager->paneControllerOfBundleName("TestPane+Front"), front);
}

TEST(VornPanePlugInMgr, BadPanesTreesAreReportedAndLoseNoPane)
{
    // Nested 200 levels deep (the reader takes it), with a role at the bottom.
    PlistDict deep = dict({ { "bundleName", "TestPane+Deep" } });
    // Each turn wraps the dictionary built so far in a new "items" list. The role ends up 200
    // levels down, far beyond the 32 that the logged message names, and so TestPane is loaded
    // under its bare name.
    for (int i = 0; i < 200; ++i)
        deep = dict({ { "items", PlistValue(PlistArray { PlistValue(deep) }) } });
    // Of the three entries one is kept: the second names the same pane and role again, and the
    // third is not a dictionary. Hence one top item is expected.
    const PlistDict twice = dict({ { "items",
        PlistValue(PlistArray { PlistValue(dict({ { "bundleName", "TestPane+Front" } })),
            PlistValue(dict({ { "bundleName", "TestPane+Front" }, { "itemName", "Again" } })),
            PlistValue("junk") }) } });
    struct Case {
        const char* name;
        std::optional<PlistValue> tree;
        std::vector<std::string> testPaneKeys;
        std::vector<const char*> logged;
        int topItems; // -1: no tree kept
    };
    const Case cases[] = {
        { "no tree", std::nullopt, { "TestPane" }, { "###Error: panesTreeDictionary does not loaded." }, -1 },
        { "not a dictionary", PlistValue(PlistArray { PlistValue("TestPane+Front") }), { "TestPane" },
            { "###Error: panesTreeDictionary does not loaded.", "not a dictionary" }, -1 },
        { "a pane named twice", PlistValue(twice), { "TestPane+Front" },
            { "names TestPane+Front twice", "not a dictionary is ignored" }, 1 },
        { "nested too deep", PlistValue(deep), { "TestPane" }, { "nested deeper than 32 levels" }, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestExtension extension;
        extension.setPanesTree(c.tree);
        extension.setPlugIns({ "TestPane" });
        LogCatcher log;
        auto manager = extension.manager();
        EXPECT_TRUE(manager->loadPlugIns());
        EXPECT_EQ(manager->plugInKeys(), c.testPaneKeys);
        for (const char* line : c.logged)
            EXPECT_TRUE(log.contains(line)) << line << "\n" << log.all();
        const PlistDict* tree = manager->panesTreeDictionary();
        // Ends the test when a tree is there against expectation or the other way round; the size
        // is then read only from a tree that exists.
        ASSERT_EQ(tree != nullptr, c.topItems >= 0);
        if (tree) {
            EXPECT_EQ(int(tree->find("items")->asArray()->size()), c.topItems);
        }
    }
}

TEST(VornPanePlugInMgr, PanelViewThatThrowsYieldsNothingAndRestoresTheHostHandler)
{
    TestExtension extension;
    extension.setPlugIns({ "TestPane", "ThrowingPane", "ThrowingListPane" });
    // Without a tree there are no roles, so the panes are found under their bare names.
    extension.setPanesTree(std::nullopt);
    auto manager = extension.manager();
    ASSERT_TRUE(manager->loadPlugIns());
    // Installed before a view is built, so that a call which slipped through to the host during
    // building would be counted.
    HostHandler host;
    LogCatcher log;

    EXPECT_EQ(manager->panelViewOfBundleName("ThrowingPane"), nullptr);
    EXPECT_TRUE(log.contains("the interface file of this pane is broken")) << log.all();
    // Registration swallows what the pane throws; the pane keeps its view.
    EXPECT_NE(manager->panelViewOfBundleName("ThrowingListPane"), nullptr);
    EXPECT_TRUE(log.contains("buildPaneUi: a pane raised an exception: no list today")) << log.all();
    QWidget* view = manager->panelViewOfBundleName("TestPane");
    EXPECT_NE(view, nullptr);
    // A null controller gives no view rather than an error.
    EXPECT_EQ(manager->safeInvokePanelViewFor(nullptr), nullptr);
    // Every pane ran the handler while it built; none reached the host's.
    EXPECT_EQ(host.calls, 0);
    // Called directly, the hook must reach the host's handler again. The count going from 0 to 1
    // shows that the handler was put back even after the pane that threw.
    vorn::ApplicationAwakeHook::awakeFromInterfaceFile(nullptr);
    EXPECT_EQ(host.calls, 1);
}

TEST(VornPanePlugInMgr, LoadPanelViewServesOnePanePerCallToTheEnd)
{
    TestExtension extension;
    auto manager = extension.manager();
    ASSERT_TRUE(manager->loadPlugIns());
    const std::size_t panes = manager->plugInKeys().size();
    // Each call deals with one pane and returns true, also for ThrowingPane, whose view cannot be
    // made. The result therefore says that there was a pane left to serve, not that its view
    // exists.
    for (std::size_t i = 0; i < panes; ++i)
        EXPECT_TRUE(manager->loadPanelView()) << i;
    EXPECT_FALSE(manager->loadPanelView());
    // Asked a second time to show that the end is lasting and the round does not start again.
    EXPECT_FALSE(manager->loadPanelView());
    EXPECT_EQ(panes, 6u);
}

TEST(VornPanePlugInMgr, PaneBindsItsControlsThroughTheManager)
{
    TestExtension extension;
    extension.setPlugIns({ "TestPane" });
    extension.setPanesTree(std::nullopt);
    auto manager = extension.manager();
    ASSERT_TRUE(manager->loadPlugIns());
    // Starts after loading, so the names recorded are those posted while the view is made and
    // bound.
    PostedNames posted;
    QWidget* view = manager->panelViewOfBundleName("TestPane");
    ASSERT_NE(view, nullptr);

    // The boxed control is not found; one without a description is still bound.
    const QVariantMap state = invoke(view, "state");
    EXPECT_EQ(state["bound"].toStringList(), (QStringList { "ColorModelKey", "DuplexKey", "UnknownKey" }));
    // A control carries its key as its tool tip until it is bound. Binding takes the key and
    // clears the tip, so an empty tip marks a bound control.
    for (auto* control : view->findChildren<VornKRMQUI*>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(control->toolTip().isEmpty());
    // The control inside the group box still shows its key, which proves that binding never
    // reached it.
    EXPECT_EQ(view->findChild<QGroupBox*>()->findChild<VornKRMQUI*>()->toolTip(), "BoxedKey");

    // Registered with the rule engine and announced, in list order.
    ASSERT_NE(manager->krmqMgr()->controlsFor("ColorModel"), nullptr);
    ASSERT_NE(manager->krmqMgr()->controlsFor("Duplex"), nullptr);
    EXPECT_EQ(manager->getStringValueFromKey("ColorModel"), std::optional<std::string>("CMYK1"));
    const auto colorModel = std::find(posted.names.begin(), posted.names.end(), "ColorModel");
    const auto duplex = std::find(posted.names.begin(), posted.names.end(), "Duplex");
    // Makes sure that ColorModel was announced at all before its position is compared with that of
    // Duplex.
    EXPECT_NE(colorModel, posted.names.end());
    EXPECT_LT(colorModel, duplex);

    // The pane's profile slots were added to its pop-up.
    auto* slotMenu = view->findChild<QComboBox*>("slots");
    ASSERT_NE(slotMenu, nullptr);
    ASSERT_EQ(slotMenu->count(), 2);
    // This test fixes no language, so the title is compared only by its number at the end.
    EXPECT_TRUE(slotMenu->itemText(1).endsWith("2")) << slotMenu->itemText(1).toStdString();

    // A picture of the bound pane, to look at as a user would.
    view->resize(420, 360);
    const std::filesystem::path shots = VORN_BINARY_DIR "/tests/panes/screenshots";
    std::filesystem::create_directories(shots);
    EXPECT_TRUE(view->grab().save(QString::fromStdString((shots / "TestPane.png").string())));

    // The view is made once; asking again returns the same one.
    EXPECT_EQ(manager->panelViewOfBundleName("TestPane"), view);
}

TEST(VornPanePlugInMgr, FindsControlsOnlyAmongDirectChildrenAndTabPages)
{
    // The class has no Q_OBJECT, so Qt's meta-object reports it as a plain QTabWidget; it takes a
    // C++ type check to tell the two apart. Its pages are not searched, as the expected list
    // shows.
    class OwnTabs : public QTabWidget { };
    QWidget view;
    auto* direct = new VornKRMQUI(&view);
    auto* box = new QGroupBox(&view);
    // Inside a group box, hence not a direct child of the view, and it must not be found.
    new VornKRMQUI(box);
    auto* tabs = new QTabWidget(&view);
    auto* page1 = new QWidget;
    auto* onPage1 = new VornKRMQUI(page1);
    auto* page2 = new QWidget;
    // A tab widget on a page of another one: the search goes down through nested tabs.
    auto* nested = new QTabWidget(page2);
    auto* nestedPage = new QWidget;
    auto* onNestedPage = new VornKRMQUI(nestedPage);
    nested->addTab(nestedPage, "nested");
    // Pages are made without a parent because addTab takes them over. They end up below a widget
    // inside the tab widget, so looking at direct children alone would miss them.
    tabs->addTab(page1, "one");
    tabs->addTab(page2, "two");
    auto* own = new OwnTabs;
    // OwnTabs has no constructor that takes a parent, so the parent is set afterwards.
    own->setParent(&view);
    auto* ownPage = new QWidget;
    new VornKRMQUI(ownPage);
    own->addTab(ownPage, "own");
    auto* last = new VornKRMQUI(&view);

    // Controls from tab pages stand where their tab widget stands among the children, in page
    // order, so "last" follows both of them.
    const std::vector<VornKRMQUI*> expected { direct, onPage1, onNestedPage, last };
    EXPECT_EQ(VornPanePlugInMgr::getKRMQUIControls(&view), expected);
    EXPECT_TRUE(VornPanePlugInMgr::getKRMQUIControls(nullptr).empty());
}

TEST(VornPanePlugInMgr, SetupNeedsADescriptionAndAnOutputDictionary)
{
    auto manager = VornPanePlugInMgr::sharedInstance();
    VornKRMQUI control;
    control.setToolTip("Key");
    const PlistDict descriptions;
    std::map<std::string, VornKRMQUI*> output;
    // The first refusal is for missing descriptions, the second for a missing output map. An empty
    // description dictionary is not the reason, since it is a valid pointer.
    EXPECT_FALSE(manager->setupKRMQUIControls({ &control }, nullptr, &output, nullptr));
    EXPECT_FALSE(manager->setupKRMQUIControls({ &control }, &descriptions, nullptr, nullptr));
    // The tip is still in place, so a refused call had not begun to bind the control.
    EXPECT_EQ(control.toolTip(), "Key");
    // A description that is no dictionary: bound without one, said once.
    const PlistDict odd = dict({ { "Key", "not a description" } });
    LogCatcher log;
    // The null entry in the list is passed over, and the call still succeeds.
    EXPECT_TRUE(manager->setupKRMQUIControls({ &control, nullptr }, &odd, &output, nullptr));
    // The output map is keyed by the text the tool tip held before binding.
    EXPECT_EQ(output.at("Key"), &control);
    EXPECT_TRUE(control.toolTip().isEmpty());
    EXPECT_TRUE(log.contains("its description is not a dictionary"));
    // Null entries are passed over here as well, and a keyword that no control has gives null.
    EXPECT_EQ(VornPanePlugInMgr::getKRMQUIOneControl({ nullptr, &control }, control.mainKeyword()), &control);
    EXPECT_EQ(VornPanePlugInMgr::getKRMQUIOneControl({ &control }, "Other"), nullptr);
}

TEST(VornPanePlugInMgr, ControlRegisteredByTheMainPanelIsAnnouncedWithItsChildren)
{
    auto manager = VornPanePlugInMgr::sharedInstance();
    VornKRMQUI control;
    control.setControlDictionary(dict({ { "mainKeyword", "Staple" }, { "control_type", "PopupButton" },
        { "choices",
            PlistValue(PlistArray {
                PlistValue(dict({ { "choice", "None" } })), PlistValue(dict({ { "choice", "Left" } })) }) },
        { "default", "None" } }));
    // The control gets its description and is brought up to date before the recorder starts, so
    // the names seen below come from the registration.
    control.updateControl();
    PostedNames posted;
    manager->setKrmqUiToKrmqMgr(&control);
    // Registering null is accepted and does nothing that the checks below would notice.
    manager->setKrmqUiToKrmqMgr(nullptr);
    EXPECT_NE(manager->krmqMgr()->controlsFor("Staple"), nullptr);
    ASSERT_FALSE(posted.names.empty());
    // The control's own keyword is the first name posted; anything announced for its children
    // comes after it.
    EXPECT_EQ(posted.names.front(), "Staple");
}

TEST(VornPanePlugInMgr, PaneRunsEveryOperationAPaneMayCall)
{
    TestExtension extension;
    extension.setPlugIns({ "TestPane" });
    auto manager = extension.manager();
    ASSERT_TRUE(manager->loadPlugIns());
    // Set before the pane is exercised, since the pane reads it back twice, as host name and as
    // destination address.
    manager->setHostName(std::string("press.example"));
    QWidget* view = manager->panelViewOfBundleName("TestPane+Front");
    ASSERT_NE(view, nullptr);
    manager->willShowAllBundle();
    // The pane counts the calls itself, and one round over all bundles must reach it once.
    EXPECT_EQ(invoke(view, "state")["willShow"].toInt(), 1);

    // The pane makes the calls from its own side and returns each answer under a name, so this
    // goes through the interface a plug-in uses and not through the test's own calls.
    const QVariantMap answers = invoke(view, "exercise");
    // The colour model goes from CMYK1 to CMYK2 and back to CMYK1 during the run, so the answers
    // in between, such as the gathered value, must show CMYK2. The role comes from the key the
    // pane was loaded under, TestPane+Front.
    const QVariantMap expected {
        { "uiFilePath", QString::fromStdString((extension.resources() / "PaneUI.plist").string()) },
        { "isPOD", "PaneUI" },
        { "tabTreeView", true },
        { "hiddenNumCopies", true },
        { "hiddenDuplex", false },
        { "hiddenCollate", true },
        { "isForPDE", true },
        { "role", "Front" },
        { "hostName", "press.example" },
        { "destinationAddress", "press.example" },
        { "networkData", true },
        { "colorModelBefore", "CMYK1" },
        { "colorModelAfter", "CMYK2" },
        { "validate", true },
        { "gatheredColorModel", "CMYK2" },
        { "defaultsCount", 2 },
        { "selectedColorModel", "CMYK2" },
        { "colorModelRestored", "CMYK1" },
        { "ppd", true },
        { "existsColorModel", true },
        { "existsCMYK2", true },
        { "mainAlias", "Colour Model" },
        { "optionAlias", "Four Colour, Second Set" },
        { "summaryCount", 1 },
        // No panel controller was given, so no list is answered.
        { "deviceList", false },
        { "fontList", false },
        { "panelName", "Test pane Front" },
        { "oneControl", "ColorModel" },
    };
    // value() gives an invalid QVariant for a name the pane did not answer, which differs from
    // each entry of the table, so a missing answer fails too. Answers beyond the table are not
    // compared.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(answers.value(it.key()), it.value()) << it.key().toStdString();
}
