// The panes made from data, through the Page pane of the built extension: the
// real manager loads it from VornPDE.plugin, its controls bind and register,
// values and rules go through the manager; copies of its bundle with broken
// or extra data show what a data pane does with them.
#include "ShippedPanes.h"
#include "controls/VornKRMQUI.h"
#include "controls/core/UIDescriptionFile.h"
#include "panes/PanePlugInInterface.h"
#include "panes/VornPanePlugInMgr.h"
#include "platform/AlertSeam.h"
#include "platform/Bundle.h"
#include "platform/LocalizedStrings.h"
#include "platform/NotificationCenter.h"
#include "platform/PlistValue.h"
#include "support/LogCatcher.h"
#include "support/ScopedLanguage.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using vorn::Bundle;
using vorn::PanePlugInInterface;
using vorn::PlistDict;
using vorn::PlistValue;
using vorn::VornKRMQUI;
using vorn::VornPanePlugInMgr;
using vorn::test::choose;
using vorn::test::controlOf;
using vorn::test::LogCatcher;
using vorn::test::ScopedLanguage;
using vorn::test::ShippedPanesTest;
using vorn::test::TemporaryFolder;

namespace {

// Six keywords joined with underscores, and a value of this control carries six parts in the same
// order. controlOf compares the whole string, so the joined name has to match the control's main
// keyword exactly.
const std::string kPaperType = "PaperType_MediaTypeTabbed_MediaTypeCoatingMaterial_MediaTypePreprinted"
                               "_MediaTypeDrilled_PaperTypeCustomNumber";
// The bypass tray's counterpart, with the same six parts in the same order, so one value such as
// kTransparency serves both controls.
const std::string kBypassPaperType
    = "PaperTypeBypass_MediaTypeTabbedBypass_MediaTypeCoatingMaterialBypass"
      "_MediaTypePreprintedBypass_MediaTypeDrilledBypass_PaperTypeCustomNumberBypass";
// Read against the joined keyword: PaperType is Unspecified, MediaTypeTabbed False,
// MediaTypeCoatingMaterial None, the next two False and PaperTypeCustomNumber 0. The rule cases
// expect a paper type that is taken back or left out to return to this value.
const std::string kAnyPaper = "Unspecified_False_None_False_False_0";
const std::string kTransparency = "Transparency_False_None_False_False_0";

// The bundle inside the built extension. Cases that change data work on a copy from copyOfPage, so
// the other tests still load it as built.
const fs::path kPageBundle = vorn::test::kShippedPlugIns / "Page.bundle";

class DataPaneTest : public ShippedPanesTest {
protected:
    // The Page pane of the extension with its view loaded.
    PanePlugInInterface* page() { return pane("Page"); }
};

// A copy of the built Page bundle whose data a case may change.
fs::path copyOfPage(const TemporaryFolder& folder, const std::string& name)
{
    const fs::path copy = folder / (name + ".bundle");
    // Without an overwrite option fs::copy throws when a file is already there, so each copy in
    // one folder needs a name of its own. The copy lasts as long as the TemporaryFolder the caller
    // holds.
    fs::copy(kPageBundle, copy, fs::copy_options::recursive);
    return copy;
}

// Reads the copy's Info.plist, lets the caller change the dictionary in place and writes it back.
// Callers do this before paneFrom opens the bundle. A failed ASSERT marks the test as failed but
// returns from this helper alone, so the calling test goes on.
void editInfo(const fs::path& bundle, const std::function<void(PlistDict&)>& edit)
{
    const fs::path path = bundle / "Contents/Info.plist";
    std::optional<PlistValue> info = PlistValue::fromFile(path);
    ASSERT_TRUE(info && info->asDictionary());
    edit(*info->asDictionary());
    ASSERT_TRUE(info->writeToFile(path));
}

} // namespace

TEST_F(DataPaneTest, TheExtensionsPageBindsAndRegistersItsControls)
{
    PanePlugInInterface* pane = page();
    ASSERT_TRUE(pane);
    EXPECT_EQ(m_manager->panelNameOfBundleName("Page"), "Paper");

    std::vector<std::string> keywords;
    for (VornKRMQUI* control : pane->getListKRMQUI()) {
        keywords.push_back(control->mainKeyword());
        // The interface file keeps the control's key in the tool tip. Once the control is bound
        // the key must be gone, or the user would see it when pointing at the control.
        EXPECT_TRUE(control->toolTip().isEmpty()) << control->mainKeyword();
        // Its texts and images come from the pane's own bundle.
        ASSERT_TRUE(control->bundle());
        EXPECT_EQ(control->bundle()->bundlePath().filename(), "Page.bundle");
        // A keyword may have several controls registered, as the tray dialog test below shows with
        // MediaTypeWeight, so this looks for this very control among them by its address.
        const auto* registered = m_manager->krmqMgr()->controlsFor(control->mainKeyword());
        ASSERT_TRUE(registered) << control->mainKeyword();
        EXPECT_TRUE(std::any_of(registered->begin(), registered->end(), [&](const auto& other) {
            return other.data() == control;
        })) << control->mainKeyword();
    }
    // The vectors are compared element by element, so the order in which the pane lists its
    // controls is checked along with their names.
    EXPECT_EQ(keywords,
        (std::vector<std::string> { "PageSize", "QVInputSlot", "StockName", kPaperType, "MediaTypeWeight",
            "AutoTraySettingToBypass", kBypassPaperType, "MediaTypeWeightBypass" }));

    // Values through the manager, both ways.
    VornKRMQUI* size = controlOf(pane, "PageSize");
    ASSERT_TRUE(size);
    // A4 is the value before anything is chosen. The rule cases rely on it when they leave the
    // page size alone.
    EXPECT_EQ(m_manager->getStringValueFromKey("PageSize"), "A4");
    // From the manager to the control first. The weight below goes the other way, where choose
    // sets the control and posts the notification that the manager has to pick up.
    m_manager->setStringValue("A3", "PageSize");
    EXPECT_EQ(size->getStringValue(), "A3");
    choose(controlOf(pane, "MediaTypeWeight"), "G106to135");
    EXPECT_EQ(m_manager->getStringValueFromKey("MediaTypeWeight"), "G106to135");
    const std::optional<PlistDict> option = m_manager->gatherPrintOptionValues(nullptr, 0, false, false, 0);
    ASSERT_TRUE(option);
    EXPECT_EQ(option->find("PageSize")->stringOr(), "A3");

    // Every size the pane offers is a choice of the sample press's PPD.
    for (const vorn::ControlChoice& choice : size->description().choices) {
        // A choice with an empty PPD name has nothing to look up in the PPD and is passed over.
        if (!choice.choice.empty()) {
            EXPECT_TRUE(m_manager->isExistsInPpd("PageSize", choice.choice)) << choice.choice;
        }
    }
}

TEST_F(DataPaneTest, RulesFireBetweenThePagesControls)
{
    // One step of the user's, applied with choose in the order listed. The order matters, since a
    // rule treats the setting changed last differently from the one already there.
    struct Change {
        std::string keyword;
        std::string value;
    };
    struct Case {
        const char* name;
        std::vector<Change> changes;
        // Queued once for every case, also for those that expect no alert and so leave it unused.
        int answer; // 0 yes, 1 no
        std::size_t alerts;
        std::map<std::string, std::string> values;
        std::vector<std::string> disabled;
        std::vector<std::string> enabled;
    };
    // With yes the last change stays and the other setting gives way: A3 and then transparencies
    // ends in A4, while transparencies and then Postcard ends in any paper. With no the last
    // change is undone, so A3 stays and the paper type returns to kAnyPaper. The automatic tray
    // cases ask nothing: the bypass settings are reset and disabled at once, and can be edited
    // again after False.
    const Case cases[] = {
        { "transparencies in A3: the size goes to A4",
            { { "PageSize", "A3" }, { kPaperType, kTransparency } }, 0, 1,
            { { "PageSize", "A4" }, { kPaperType, kTransparency } } },
        { "the same answered no: the paper type goes back",
            { { "PageSize", "A3" }, { kPaperType, kTransparency } }, 1, 1,
            { { "PageSize", "A3" }, { kPaperType, kAnyPaper } } },
        { "a postcard size after transparencies: any paper",
            { { kPaperType, kTransparency }, { "PageSize", "Postcard" } }, 0, 1,
            { { "PageSize", "Postcard" }, { kPaperType, kAnyPaper } } },
        { "bypass transparencies count only from the bypass tray",
            { { "QVInputSlot", "Tray1" }, { "PageSize", "Tabloid" }, { kBypassPaperType, kTransparency } }, 0,
            0, { { "PageSize", "Tabloid" }, { kBypassPaperType, kTransparency } } },
        { "and from the bypass tray they do",
            { { "QVInputSlot", "Manual" }, { "PageSize", "Tabloid" }, { kBypassPaperType, kTransparency } },
            0, 1, { { "PageSize", "A4" }, { kBypassPaperType, kTransparency } } },
        { "the automatic tray settings applied to the bypass tray leave its own out",
            { { "MediaTypeWeightBypass", "G257to300" }, { kBypassPaperType, "Bond_False_None_False_False_0" },
                { "AutoTraySettingToBypass", "True" } },
            0, 0,
            { { "MediaTypeWeightBypass", "Unspecified" }, { kBypassPaperType, kAnyPaper },
                { "MediaTypeWeight", "Unspecified" } },
            { "MediaTypeWeightBypass", kBypassPaperType }, { "MediaTypeWeight", kPaperType } },
        { "and back again",
            { { "AutoTraySettingToBypass", "True" }, { "AutoTraySettingToBypass", "False" },
                { "MediaTypeWeightBypass", "G64to74" } },
            0, 0, { { "MediaTypeWeightBypass", "G64to74" } }, {},
            { "MediaTypeWeightBypass", kBypassPaperType } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The held reference is given up before sharedInstance is called, so a case starts from
        // the defaults and not from the values the last one left. Pane and control pointers from
        // the earlier round must not be used after this.
        m_manager.reset();
        m_manager = VornPanePlugInMgr::sharedInstance();
        m_seam->clear();
        PanePlugInInterface* pane = page();
        ASSERT_TRUE(pane);
        // Loading the pane must not raise an alert by itself. Otherwise the count below would
        // include alerts that the case's changes did not cause.
        ASSERT_TRUE(m_seam->requests().empty()) << "the defaults conflict";
        // Queued after the pane has loaded, so that it is there for an alert raised by the
        // changes.
        m_seam->enqueue(c.answer);
        for (const Change& change : c.changes)
            choose(controlOf(pane, change.keyword), change.value);
        EXPECT_EQ(m_seam->requests().size(), c.alerts);
        // Read from the manager and not from the controls, so a value that a rule changed must
        // have arrived there as well.
        for (const auto& [keyword, value] : c.values)
            EXPECT_EQ(m_manager->getStringValueFromKey(keyword), value) << keyword;
        for (const std::string& keyword : c.disabled)
            EXPECT_FALSE(controlOf(pane, keyword)->isControlEnabled()) << keyword;
        for (const std::string& keyword : c.enabled)
            EXPECT_TRUE(controlOf(pane, keyword)->isControlEnabled()) << keyword;
    }
}

TEST_F(DataPaneTest, WritingTheAutomaticTraySelectionShowsTheSharedSettings)
{
    // The tray dialog's weight control, registered before the pane as the
    // main panel registers its own.
    std::string error;
    // Without a path the empty string is passed on, and the ASSERT below then reports why the load
    // failed.
    const auto description = vorn::UIDescriptionFile::load(m_manager->getUIFilePath().value_or(""), &error);
    ASSERT_TRUE(description) << error;
    QWidget dialog;
    // The dialog owns the control and deletes it when the test body ends, which is before TearDown
    // releases the manager.
    auto* dialogWeight = new VornKRMQUI(&dialog);
    dialogWeight->resize(256, 48);
    dialogWeight->setControlDictionary(*description->find("MediaTypeWeight")->asDictionary(), m_extension);
    dialogWeight->updateControl();
    m_manager->setKrmqUiToKrmqMgr(dialogWeight);
    // Chosen while the pane is not loaded yet, so the pane's weight control can get G92to105 only
    // from the current value and not from the notification.
    choose(dialogWeight, "G92to105");

    PanePlugInInterface* pane = page();
    ASSERT_TRUE(pane);
    VornKRMQUI* weight = controlOf(pane, "MediaTypeWeight");
    ASSERT_TRUE(weight);
    EXPECT_EQ(weight->getStringValue(), "G92to105")
        << "the pane's view shows the current value when it loads";

    // A change in the dialog reaches the pane's view when the settings are written.
    choose(dialogWeight, "G136to176");
    ASSERT_TRUE(pane->respondsToWriteAutomaticPapaerTraySelection());
    // The pane takes the shared value over on this call: its weight control goes from G92to105 to
    // G136to176.
    pane->writeAutomaticPapaerTraySelection();
    EXPECT_EQ(weight->getStringValue(), "G136to176");
    // The old value has to move along with the current one and must not stay at G92to105.
    EXPECT_EQ(weight->getOldValue(), "G136to176");
    EXPECT_EQ(m_manager->getStringValueFromKey("MediaTypeWeight"), "G136to176");
}

TEST_F(DataPaneTest, BrokenDataGivesALogLineAndNoView)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path& bundle)> breakIt;
        // Part of the expected log line. The texts differ by kind of failure (not found, cannot
        // load, cannot read), so a case fails if the pane stops for another reason than the one it
        // sets up.
        const char* logged;
        bool view;
    };
    const Case cases[] = {
        { "interface file missing", [](const fs::path& b) { fs::remove(b / "Contents/Resources/Page.ui"); },
            "interface file Page.ui not found", false },
        { "interface file broken",
            [](const fs::path& b) {
                // A valid property list in place of the interface: the file exists and can be
                // read, but its content is not an interface.
                vorn::PlistValue("not an interface").writeToFile(b / "Contents/Resources/Page.ui");
            },
            "cannot load", false },
        { "interface file a folder",
            [](const fs::path& b) {
                // The file has to go first, because create_directory cannot put a folder where a
                // file of that name stands.
                fs::remove(b / "Contents/Resources/Page.ui");
                fs::create_directory(b / "Contents/Resources/Page.ui");
            },
            "cannot read", false },
        { "no interface file named",
            [](const fs::path& b) {
                editInfo(b, [](PlistDict& info) { info.remove("VornPaneInterfaceFile"); });
            },
            "names no interface file", false },
        // Texts show their keys, as anywhere a table lacks them.
        { "strings tables missing",
            [](const fs::path& b) {
                // Both tables are removed, so neither the Japanese text asked for below nor the
                // English one can come from the bundle.
                for (const char* language : { "en.lproj", "ja.lproj" })
                    fs::remove(b / "Contents/Resources" / language / "Localizable.strings");
            },
            "strings table Localizable.strings not found", true },
    };
    // Makes the missing table visible: with Japanese set, the title would read 手差しトレイ if a table
    // were found, so "Bypass Tray" below can only be the key itself.
    const ScopedLanguage japanese("ja");
    TemporaryFolder folder;
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path copy = copyOfPage(folder, "Broken" + std::to_string(index++));
        c.breakIt(copy);
        std::unique_ptr<PanePlugInInterface> pane = paneFrom(copy);
        // Broken data does not stop the pane from being made. The failure shows when the view is
        // asked for.
        ASSERT_TRUE(pane);
        // Set up after the pane is made, so the lines it catches come from loading the view.
        LogCatcher log;
        QWidget* view = pane->panelView();
        EXPECT_EQ(view != nullptr, c.view);
        EXPECT_TRUE(log.contains(c.logged)) << log.all();
        if (view) {
            EXPECT_EQ(view->findChild<QLabel*>("_bypassTrayTitle")->text(), "Bypass Tray");
            EXPECT_EQ(pane->getListKRMQUI().size(), 8u);
        }
        // Asked again, the pane neither retries nor logs again.
        const std::size_t lines = log.lines.size();
        // Holds for both outcomes: the same view again, or null again after a failure, with the
        // number of log lines unchanged.
        EXPECT_EQ(pane->panelView(), view);
        EXPECT_EQ(log.lines.size(), lines);
    }
}

// An extension without a description file of its own ("QVPOD"): the pane
// binds with the one in its bundle, or, without that too, with nothing.
TEST_F(DataPaneTest, WithoutTheExtensionsDescriptionThePaneUsesItsOwn)
{
    // Loaded while the full extension is still the principal bundle. After the switch below the
    // manager has no path to this file.
    const auto shipped = vorn::UIDescriptionFile::load(m_manager->getUIFilePath().value_or(""));
    ASSERT_TRUE(shipped);
    TemporaryFolder folder;
    const fs::path extension = folder / "Bare.plugin";
    fs::create_directories(extension / "Contents/Resources");
    PlistDict info;
    info.set("CFBundleIdentifier", "org.vorn.test.bare");
    ASSERT_TRUE(PlistValue(info).writeToFile(extension / "Contents/Info.plist"));
    // The order counts: the old manager goes, the principal bundle changes, and then the new
    // manager is made with the bare extension in place. SetUp puts the built extension back for
    // the next test.
    m_manager.reset();
    vorn::setPrincipalBundle(Bundle::open(extension));
    m_manager = VornPanePlugInMgr::sharedInstance();
    ASSERT_FALSE(m_manager->getUIFilePath());

    const fs::path own = copyOfPage(folder, "OwnDescription");
    PlistDict description;
    // One entry is enough to tell the two bundles apart: PageSize can be described in the first
    // and in the second nothing can.
    description.set("PageSize", *shipped->find("PageSize"));
    ASSERT_TRUE(PlistValue(description).writeToFile(own / "Contents/Resources/UI.plist"));
    const fs::path none = copyOfPage(folder, "NoDescription");

    for (const fs::path& bundle : { own, none }) {
        SCOPED_TRACE(bundle.filename().string());
        std::unique_ptr<PanePlugInInterface> pane = paneFrom(bundle);
        ASSERT_TRUE(pane);
        LogCatcher log;
        ASSERT_TRUE(pane->panelView());
        EXPECT_EQ(pane->getListKRMQUI().size(), 8u)
            << "every control is bound, with or without a description";
        const bool hasOwn = bundle == own;
        // The main keyword comes from the description. Without one the eight controls are still in
        // the list, but none answers to PageSize.
        EXPECT_EQ(controlOf(pane.get(), "PageSize") != nullptr, hasOwn);
        // The log line appears when neither the extension nor the bundle has a description, and
        // stays away when the bundle's UI.plist is used.
        EXPECT_EQ(log.contains("no UI description file"), !hasOwn) << log.all();
    }
}

TEST_F(DataPaneTest, ProfileInformationComesFromTheBundlesData)
{
    EXPECT_FALSE(paneFrom(kPageBundle)->profileUiInformations()) << "Page has no profile slots";

    TemporaryFolder folder;
    const fs::path copy = copyOfPage(folder, "Profiles");
    // Two entries, one of them malformed, to show that a bad entry is logged and left out while
    // the good one is still returned. Hence the size of 1 below.
    editInfo(copy, [](PlistDict& info) {
        PlistDict fields;
        fields.set("fmtOptionKeywod", "Size%d");
        fields.set("profileNo_Max", "3"); // an integer may be written as text
        // Names the control by its main keyword. The pane can turn it into a menu once the view
        // exists, which is why the information is asked for twice.
        fields.set("profileUiControl", "PageSize");
        fields.set("fmtProfileLeftValue", "SizeName%d");
        PlistDict entries;
        entries.set("Broken", "not a dictionary");
        entries.set("PageSize", fields);
        info.set("VornProfileUiInformations", entries);
    });
    std::unique_ptr<PanePlugInInterface> pane = paneFrom(copy);
    ASSERT_TRUE(pane);

    LogCatcher log;
    // Asked for before panelView on purpose: the texts and numbers come from Info.plist and need
    // no view, but the menu pointer is still null.
    auto before = pane->profileUiInformations();
    ASSERT_TRUE(before);
    ASSERT_EQ(before->size(), 1u);
    EXPECT_TRUE(log.contains("profile information of Broken is not a dictionary")) << log.all();
    EXPECT_FALSE(before->front().second.profileUiControl) << "no menu before the view is loaded";

    ASSERT_TRUE(pane->panelView());
    auto after = pane->profileUiInformations();
    ASSERT_TRUE(after && after->size() == 1u);
    const auto& [mainKeyword, information] = after->front();
    EXPECT_EQ(mainKeyword, "PageSize");
    EXPECT_EQ(information.fmtOptionKeywod, "Size%d");
    EXPECT_EQ(information.profileNo_Max, 3);
    EXPECT_EQ(information.fmtProfileLeftValue, "SizeName%d");
    VornKRMQUI* size = controlOf(pane.get(), "PageSize");
    ASSERT_TRUE(size);
    // The pointer leads to the combo box inside the PageSize control, not to the control itself.
    EXPECT_EQ(information.profileUiControl.data(), size->findChild<QComboBox*>());
}

// Both languages drawn offscreen for a person to look at; every control fits
// the frame the interface file gives it.
TEST_F(DataPaneTest, ThePageInEnglishAndJapanese)
{
    struct Language {
        const char* code;
        const char* panelName;
        const char* bypassTitle;
        const char* sizeTitle;
    };
    const Language languages[] = {
        { "en", "Paper", "Bypass Tray", "Paper Size" },
        { "ja", "用紙", "手差しトレイ", "用紙サイズ" },
    };
    fs::create_directories(VORN_SCREENSHOT_DIR);
    for (const Language& language : languages) {
        SCOPED_TRACE(language.code);
        // Set before the manager and the pane are made again, so that their texts are looked up in
        // this language. It ends with the loop round, before the next language is set.
        const ScopedLanguage scoped(language.code);
        m_manager.reset();
        m_manager = VornPanePlugInMgr::sharedInstance();
        PanePlugInInterface* pane = page();
        ASSERT_TRUE(pane);
        EXPECT_EQ(pane->panelName(), language.panelName);
        QWidget* view = pane->panelView();
        EXPECT_EQ(view->findChild<QLabel*>("_bypassTrayTitle")->text().toStdString(), language.bypassTitle);
        // A control's title is one of several possible labels inside it, so the text is searched
        // for among them all.
        const auto labels = controlOf(pane, "PageSize")->findChildren<QLabel*>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
            [&](const QLabel* label) { return label->text().toStdString() == language.sizeTitle; }));

        // The tightest size the view allows. A control that fits here has the room the interface
        // file promises.
        view->resize(view->minimumSize());
        for (VornKRMQUI* control : pane->getListKRMQUI()) {
            // The height the control's content needs must not exceed the height of its frame, or
            // its lower part would be cut off.
            EXPECT_LE(control->getControlHeight(), control->height()) << control->mainKeyword();
            EXPECT_TRUE(view->rect().contains(control->geometry())) << control->mainKeyword();
            // The right edge of a part is its x plus its width. A part at x 100 that is 160 wide,
            // for example, needs a control at least 260 wide.
            for (const VornKRMQUI::BuiltPart& part : control->builtParts())
                EXPECT_LE(part.frame.x + part.frame.width, control->width())
                    << control->mainKeyword() << " " << part.name;
        }
        // The language code fills %1, giving Page-en.png and Page-ja.png, so one language's
        // picture does not overwrite the other's.
        const QString png = QString(VORN_SCREENSHOT_DIR "/Page-%1.png").arg(language.code);
        EXPECT_TRUE(view->grab().save(png)) << png.toStdString();
    }
}
