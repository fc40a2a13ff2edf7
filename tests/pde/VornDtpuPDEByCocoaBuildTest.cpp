// The main panel built from the shipped description: its controls and the
// rule engine, gathering and restoring, the buttons, the layout on screen.
#include "pde/VornDtpuPDEByCocoa.h"

#include "controls/VornKRMQMgr.h"
#include "controls/VornKRMQUI.h"
#include "dialogs/VornDetailedSettingsWinController.h"
#include "pde/FakePrintHost.h"
#include "pde/PdeBundle.h"
#include "pde/VornDtpuPDEByCocoaBuild_p.h"
#include "panes/VornPanePlugInMgr.h"
#include "platform/NotificationCenter.h"
#include "platform/PlistValue.h"
#include "ppd/VornPpdFile.h"
#include "support/PlistDictionary.h"
#include "support/ScopedEnvironment.h"
#include "support/ScopedLanguage.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace fs = std::filesystem;

using vorn::PlistDict;
using vorn::PlistValue;
using vorn::VornDtpuPDEByCocoa;
using vorn::VornKRMQUI;
using vorn::VornPanePlugInMgr;

namespace {

// Both loops over this table look each name up with panelControl, so an entry must match the rest
// of an object name that starts with "_krmq_".
const char* const kTenKeywords[] = { "AutoTraySettingToBypass", "DuplexMode", "PagePrintOnCenter",
    "ColorMode", "StapleMode", "Punch_PunchHoles", "Fold", "OutputTray", "OffsetMode", "QVInputSlot" };

// The stored value joins one part per name in this key, in the same order.
// "Plain_False_None_False_False_0" therefore gives PaperType "Plain", MediaTypeCoatingMaterial
// "None" and PaperTypeCustomNumber "0". Reordering the names would change what a stored value
// means.
constexpr const char* kCombined = "PaperType_MediaTypeTabbed_MediaTypeCoatingMaterial_MediaTypePreprinted_"
                                  "MediaTypeDrilled_PaperTypeCustomNumber";
constexpr const char* kCombinedBypass
    = "PaperTypeBypass_MediaTypeTabbedBypass_MediaTypeCoatingMaterialBypass_"
      "MediaTypePreprintedBypass_MediaTypeDrilledBypass_PaperTypeCustomNumberBypass";

// The caller owns the result. Tests that hand its ppdFile() to a host declare it ahead of the host
// and the panel, so that it is destroyed after both.
std::unique_ptr<vorn::VornPpdFile> samplePressPpd()
{
    auto ppd
        = vorn::VornPpdFile::initWithContentsOfFile(VORN_PDE_BUNDLE "/Contents/Resources/TavricPress.ppd");
    EXPECT_TRUE(ppd);
    return ppd;
}

// Finds the control by its object name at any depth below the panel's view. The result is null
// when no such child exists, so a mistyped keyword shows up as a null pointer and not as an error
// here.
VornKRMQUI* panelControl(VornDtpuPDEByCocoa& panel, const std::string& keyword)
{
    return panel.panelView()->findChild<VornKRMQUI*>(QString::fromStdString("_krmq_" + keyword));
}

// Reads the shared rule engine, not the panel's print option. Tests compare this with entry() to
// tell a value that was merely set from one that was also gathered.
std::optional<std::string> valueOf(const std::string& keyword)
{
    return VornPanePlugInMgr::sharedInstance()->getStringValueFromKey(keyword);
}

// A change as the user makes it: the value shown, then its notification.
void userChange(VornKRMQUI* control, const std::string& value)
{
    // A fatal assertion in a helper leaves only the helper. The calling test goes on, with no
    // change made and no notification posted.
    ASSERT_TRUE(control);
    // The value has to be in place before the notification goes out, because whoever hears it
    // gathers what the controls hold at that moment.
    control->setStringValue(value);
    PlistDict info;
    // The key's spelling is part of the contract with the listeners and must stay as it is. A
    // notification without user information is not gathered, as ChangesAreGatheredWhileObserved
    // checks.
    info.set("Paramater", PlistValue(value));
    vorn::NotificationCenter::defaultCenter().post(control->mainKeyword(), control, info);
}

// Gives nullopt both when there is no print option and when the key is absent. Booleans come back
// as text, so a stored true compares equal to "True"; tests that care about the stored type use
// find() instead.
std::optional<std::string> entry(const std::optional<PlistDict>& printOption, const char* key)
{
    return printOption ? vorn::printOptionString(*printOption, key) : std::nullopt;
}

// A copy of the built extension whose UI description lacks one entry; the
// rest are links to the built files.
class ExtensionWithout {
public:
    // Builds a bundle folder in which Resources is a real folder, so that one file in it can
    // differ while the built bundle stays untouched.
    explicit ExtensionWithout(const std::string& removedKey)
    {
        const fs::path source = fs::path(VORN_PDE_BUNDLE) / "Contents";
        const fs::path contents = m_root.path() / "VornPDE.plugin" / "Contents";
        fs::create_directories(contents / "Resources");
        // Resources is left out here because a link to the whole folder would make the edited
        // description land in the built bundle.
        for (const fs::directory_entry& item : fs::directory_iterator(source))
            if (item.path().filename() != "Resources")
                fs::create_symlink(item.path(), contents / item.path().filename());
        // The description is not linked either: writing through a link would overwrite the built
        // file it points to.
        for (const fs::directory_entry& item : fs::directory_iterator(source / "Resources"))
            if (item.path().filename() != "QVPOD_UI.plist")
                fs::create_symlink(item.path(), contents / "Resources" / item.path().filename());
        std::string error;
        std::optional<PlistValue> description
            = PlistValue::fromFile(source / "Resources/QVPOD_UI.plist", &error);
        EXPECT_TRUE(description && description->asDictionary()) << error;
        // A copy is edited, since the parsed description hands out only a pointer to its own
        // dictionary.
        PlistDict edited = *description->asDictionary();
        edited.remove(removedKey);
        EXPECT_TRUE(PlistValue(edited).writeToFile(contents / "Resources/QVPOD_UI.plist"));
        // Opened last, once the links and the edited description are on disk.
        m_bundle = vorn::Bundle::open(m_root.path() / "VornPDE.plugin", &error);
        EXPECT_TRUE(m_bundle) << error;
    }
    std::shared_ptr<vorn::Bundle> bundle() const { return m_bundle; }

private:
    // Declared before the bundle so that it exists first and goes last: members are destroyed in
    // reverse order, and the bundle reference is dropped while its folder is still there.
    vorn::test::TemporaryFolder m_root;
    std::shared_ptr<vorn::Bundle> m_bundle;
};

} // namespace

// ---- Values between the controls and a print option, without widgets ------

TEST(VornDtpuPDEByCocoaPanelValues, GatherTakesTrayFieldsOrTheirPopupsAndLeavesOutWhatIsMissing)
{
    // Stands in for the rule engine. MediaTypeGlossFine is present but empty, and MediaTypeDrilled
    // is "True" on its own although the combined value has "False" in that place, so the cases can
    // tell the two sources apart. MediaTypeSequenceBypass is missing on purpose, as it comes from
    // the bypass field.
    const std::map<std::string, std::string> engine = { { kCombined, "Plain_False_None_False_False_0" },
        { "PaperColor", "White" }, { "MediaTypeWeight", "G106to135" }, { "MediaTypeGlossFine", "" },
        { "MediaTypeDrilled", "True" }, { kCombinedBypass, "Unspecified_False_None_False_False_0" },
        { "PaperColorBypass", "Blue" }, { "MediaTypeWeightBypass", "Unspecified" },
        { "AutoTraySettingToBypass", "True" }, { "PagePrintOnCenter", "False" }, { "ColorMode", "Color" },
        { "StapleMode", "None" }, { "DuplexMode", "DuplexTumble" } };
    // A case lists just the keys it is about; other entries that gathering writes are not checked
    // by it.
    struct Case {
        const char* name;
        std::map<std::string, std::string> automaticFields;
        bool printOptionHasSwitch;
        std::map<std::string, std::optional<std::string>> expected; // nullopt: absent
    };
    // A filled weight field replaces the popup: "120" is stored as MediaTypeWeightValue and
    // MediaTypeWeight is left out, while an empty field stores the popup's "G106to135". An empty
    // PaperTypeCustomName is dropped, yet an empty PaperColorCustomName or MediaTypeSequence is
    // kept as "". A field that does not exist leaves no entry at all.
    const Case cases[] = {
        { "weight field empty", { { "MediaTypeWeightValue", "" }, { "MediaTypeSequence", "" } }, false,
            { { "MediaTypeWeight", "G106to135" }, { "MediaTypeWeightValue", std::nullopt },
                { "MediaTypeSequence", "" } } },
        { "weight field filled", { { "MediaTypeWeightValue", "120" } }, false,
            { { "MediaTypeWeight", std::nullopt }, { "MediaTypeWeightValue", "120" },
                { "MediaTypeSequence", std::nullopt } } },
        { "custom names", { { "PaperTypeCustomName", "" }, { "PaperColorCustomName", "" } }, false,
            { { "PaperTypeCustomName", std::nullopt }, { "PaperColorCustomName", "" } } },
        { "custom names filled", { { "PaperTypeCustomName", "Card" }, { "PaperColorCustomName", "Sand" } },
            false, { { "PaperTypeCustomName", "Card" }, { "PaperColorCustomName", "Sand" } } },
        { "media attributes", {}, false,
            { { kCombined, "Plain_False_None_False_False_0" }, { "PaperColor", "White" },
                { "MediaTypeDrilled", "True" }, { "MediaTypeGlossFine", std::nullopt },
                { "MediaTypeCoatingMaterial", std::nullopt },
                { "PaperType_MediaTypeTabbed", std::nullopt } } },
        { "no switch, no bypass", {}, false,
            { { kCombinedBypass, std::nullopt }, { "PaperColorBypass", std::nullopt },
                { "AutoTraySettingToBypass", std::nullopt } } },
        { "switch, bypass", {}, true,
            { { kCombinedBypass, "Unspecified_False_None_False_False_0" }, { "PaperColorBypass", "Blue" },
                { "MediaTypeWeightBypass", "Unspecified" }, { "MediaTypeSequenceBypass", "3" },
                { "AutoTraySettingToBypass", "True" } } },
        { "panel's own", {}, false,
            { { "PagePrintOnCenter", "False" }, { "ColorMode", "Color" }, { "DuplexMode", "DuplexTumble" },
                { "Fold", std::nullopt }, { "SpotColorCorrection", std::nullopt }, { "NumCopies", "4" },
                { "Collate", std::nullopt } } },
    };
    // Each keyword keeps one place of its own, for sources that keep what they looked up there.
    std::map<std::size_t, std::string> places;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vorn::PanelValueSource source;
        // Names and values run in parallel: slot n of the result belongs to name n, and a null
        // pointer means the engine has no value for it.
        source.values = [&](const std::vector<std::string>& names, std::span<const std::string*> values) {
            ASSERT_EQ(values.size(), vorn::kGatheredKeywordCount);
            ASSERT_EQ(names.size(), values.size());
            for (std::size_t slot = 0; slot < values.size(); ++slot) {
                // emplace inserts only when the slot is new and otherwise returns the existing
                // pair. The first case thus fixes the name of each slot, and later cases are
                // compared with it, because the map lives outside the loop.
                const auto [place, added] = places.emplace(slot, names[slot]);
                EXPECT_EQ(place->second, names[slot]) << slot;
                const auto found = engine.find(names[slot]);
                // Points into the engine map, which is const and outlives the call, so no text is
                // copied.
                values[slot] = found == engine.end() ? nullptr : &found->second;
            }
        };
        // Null means that the field does not exist, while a pointer to an empty string means that
        // it exists and is empty. Gathering treats the two differently, so they must not be
        // merged.
        source.automaticField = [&](const std::string& name) -> const std::string* {
            const auto found = c.automaticFields.find(name);
            return found == c.automaticFields.end() ? nullptr : &found->second;
        };
        // Static, so that the lambda needs no capture and the address it returns stays valid after
        // it ends.
        static const std::string bypassSequence = "3";
        source.bypassField = [](const std::string& name) -> const std::string* {
            return name == "MediaTypeSequenceBypass" ? &bypassSequence : nullptr;
        };
        // Arrives in the option as NumCopies "4". Nothing is given for collating, so the "panel's
        // own" case expects no Collate entry.
        source.copies = "4";
        PlistDict printOption;
        // The presence of this entry, not its value, decides whether the bypass keywords are
        // gathered. It is stored as false here, and the expected "True" shows that the engine's
        // value replaces it.
        if (c.printOptionHasSwitch)
            printOption.set("AutoTraySettingToBypass", PlistValue(false));
        vorn::gatherPanelValues(source, printOption);
        for (const auto& [key, expected] : c.expected)
            EXPECT_EQ(vorn::printOptionString(printOption, key), expected) << key;
    }
    // The assertions inside the callback leave only the callback, and none of them runs if it is
    // not called. This count fails when gathering never asked for the values.
    EXPECT_EQ(places.size(), vorn::kGatheredKeywordCount);

    // Flags are kept as booleans, so print settings and favourites get them in their own forms.
    vorn::PanelValueSource source;
    // This source has no field functions and no copies, so gathering has to cope with those being
    // unset.
    source.values = [&](const std::vector<std::string>& names, std::span<const std::string*> values) {
        for (std::size_t slot = 0; slot < values.size(); ++slot) {
            const auto found = engine.find(names[slot]);
            values[slot] = found == engine.end() ? nullptr : &found->second;
        }
    };
    PlistDict printOption;
    // The entry starts as text. It both lets the bypass keywords in and shows below that gathering
    // replaces the text with a real boolean.
    printOption.set("AutoTraySettingToBypass", PlistValue("False"));
    vorn::gatherPanelValues(source, printOption);
    // Compared as a PlistValue because printOptionString would turn true and "True" into the same
    // text and hide the difference.
    EXPECT_EQ(*printOption.find("AutoTraySettingToBypass"), PlistValue(true));
    EXPECT_EQ(*printOption.find("PagePrintOnCenter"), PlistValue(false));
    EXPECT_EQ(*printOption.find("ColorMode"), PlistValue("Color"));

    // Where entries were is only a hint: an entry that moved or went is found or added again.
    std::vector<std::size_t> positions;
    // The vector outlives each call, so the second gathering starts from the positions that the
    // first one left behind.
    source.entryPositions = &positions;
    PlistDict hinted;
    // Set before anything is gathered, so that removing it later upsets the remembered positions
    // of the entries that follow.
    hinted.set("Unrelated", PlistValue("kept"));
    vorn::gatherPanelValues(source, hinted);
    const PlistDict first = hinted;
    hinted.remove("Unrelated");
    hinted.remove("PagePrintOnCenter");
    // A wrong value at a remembered key must be overwritten in place and not added a second time.
    hinted.set("ColorMode", PlistValue("Grayscale"));
    vorn::gatherPanelValues(source, hinted);
    // Only "Unrelated" is still missing. PagePrintOnCenter was added again and ColorMode
    // overwritten, so a duplicate or a lost entry would change the count.
    EXPECT_EQ(hinted.size(), first.size() - 1);
    EXPECT_EQ(*hinted.find("ColorMode"), PlistValue("Color"));
    EXPECT_EQ(*hinted.find("PagePrintOnCenter"), PlistValue(false));
    hinted.set("Unrelated", PlistValue("kept"));
    // "Unrelated" and PagePrintOnCenter went back in later than they did in the first option, so
    // this equality must not depend on the order of insertion.
    EXPECT_EQ(hinted, first);
}

TEST(VornDtpuPDEByCocoaPanelValues, RestoreShowsEachEntryInTheOrderTheRulesExpect)
{
    struct Case {
        const char* name;
        PlistDict printOption;
        std::vector<std::string> expected; // "KEY=VALUE", "KEY=-" for none, "old:KEY"
    };
    // Builds an option in the order written, so that a case can sit in the table as one
    // expression.
    auto option = [](std::initializer_list<std::pair<const char*, PlistValue>> entries) {
        PlistDict dict;
        for (const auto& [key, value] : entries)
            dict.set(key, value);
        return dict;
    };
    // An absent PagePrintOnCenter is restored as "False", while other absent keys are passed on as
    // none. A stored MediaTypeWeightValue or partial combination such as PaperType_MediaTypeTabbed
    // is sent under its own key in place of the default one, and an empty MediaTypeGlossFine is
    // skipped. Bypass keys appear just when the switch is stored, be it "True" or 0, and the
    // switch follows them. DuplexMode comes last.
    const Case cases[] = {
        { "empty option", PlistDict(),
            { std::string(kCombined) + "=-", "PaperTypeCustomName=-", "MediaTypeSequence=-", "PaperColor=-",
                "MediaTypeWeight=-", "PagePrintOnCenter=False", "ColorMode=-", "StapleMode=-",
                "Punch_PunchHoles=-", "Fold=-", "OutputTray=-", "old:OutputTray", "OffsetMode=-",
                "QVInputSlot=-", "DuplexMode=-" } },
        { "filled option",
            option({ { "PaperType_MediaTypeTabbed", PlistValue("Plain_False") },
                { "PaperTypeCustomNumber", PlistValue("2") }, { "PaperColorCustomName", PlistValue("") },
                { "MediaTypeWeightValue", PlistValue("120") }, { "MediaTypeDrilled", PlistValue("True") },
                { "MediaTypeGlossFine", PlistValue("") }, { "PagePrintOnCenter", PlistValue(true) },
                { "ColorMode", PlistValue("Grayscale") }, { "DuplexMode", PlistValue("DuplexNoTumble") } }),
            { "PaperType_MediaTypeTabbed=Plain_False", "PaperTypeCustomNumber=2", "MediaTypeSequence=-",
                "PaperColor=-", "PaperColorCustomName=", "MediaTypeWeightValue=120", "MediaTypeDrilled=True",
                "PagePrintOnCenter=True", "ColorMode=Grayscale", "StapleMode=-", "Punch_PunchHoles=-",
                "Fold=-", "OutputTray=-", "old:OutputTray", "OffsetMode=-", "QVInputSlot=-",
                "DuplexMode=DuplexNoTumble" } },
        { "switch as text",
            option({ { "AutoTraySettingToBypass", PlistValue("True") },
                { "PaperColorBypass", PlistValue("Blue") }, { "PagePrintOnCenter", PlistValue("False") } }),
            { std::string(kCombined) + "=-", "PaperTypeCustomName=-", "MediaTypeSequence=-", "PaperColor=-",
                "MediaTypeWeight=-", std::string(kCombinedBypass) + "=-", "MediaTypeSequenceBypass=-",
                "PaperColorBypass=Blue", "MediaTypeWeightBypass=-", "AutoTraySettingToBypass=True",
                "PagePrintOnCenter=False", "ColorMode=-", "StapleMode=-", "Punch_PunchHoles=-", "Fold=-",
                "OutputTray=-", "old:OutputTray", "OffsetMode=-", "QVInputSlot=-", "DuplexMode=-" } },
        { "switch from a favourite", option({ { "AutoTraySettingToBypass", PlistValue(0) } }),
            { std::string(kCombined) + "=-", "PaperTypeCustomName=-", "MediaTypeSequence=-", "PaperColor=-",
                "MediaTypeWeight=-", std::string(kCombinedBypass) + "=-", "MediaTypeSequenceBypass=-",
                "PaperColorBypass=-", "MediaTypeWeightBypass=-", "AutoTraySettingToBypass=False",
                "PagePrintOnCenter=False", "ColorMode=-", "StapleMode=-", "Punch_PunchHoles=-", "Fold=-",
                "OutputTray=-", "old:OutputTray", "OffsetMode=-", "QVInputSlot=-", "DuplexMode=-" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both callbacks append to one list, so the place of "old:OutputTray" straight after
        // OutputTray is checked as well.
        std::vector<std::string> calls;
        vorn::PanelValueSink sink;
        sink.setValue = [&](const std::string& key, const std::optional<std::string>& value) {
            // "KEY=-" and "KEY=" are different results: no value was given, or an empty one was.
            calls.push_back(key + "=" + value.value_or("-"));
        };
        sink.updateOldValue = [&](const std::string& key) { calls.push_back("old:" + key); };
        vorn::restorePanelValues(c.printOption, sink);
        // Comparing whole lists makes an extra, missing or reordered call fail, not just a wrong
        // value.
        EXPECT_EQ(calls, c.expected);
    }
}

// ---- The built panel --------------------------------------------------------

// Favourites and last settings of a folder of the test's own.
class VornDtpuPDEByCocoaBuild : public ::testing::Test {
protected:
    // Must stay ahead of m_xdg, whose initialiser reads this path. On the way out the variable is
    // dealt with first and the folder after it.
    vorn::test::TemporaryFolder m_config;
    vorn::test::ScopedEnvironment m_xdg { "XDG_CONFIG_HOME", m_config.path().string() };
};

TEST_F(VornDtpuPDEByCocoaBuild, BuildsOnceAndRegistersItsTenControls)
{
    FakePrintHost host;
    VornDtpuPDEByCocoa panel(&host, pdeBundle());
    EXPECT_FALSE(panel.isInitializedUi());
    // Asking for the summary is enough to build the controls, though the panel does not count as
    // shown.
    panel.summaryInfo();
    ASSERT_TRUE(panel.isInitializedUi());
    EXPECT_FALSE(panel.isShown());
    // The first summary saved, so the print settings hold what it shows.
    EXPECT_TRUE(host.settings.value(std::string(VornDtpuPDEByCocoa::kCustomTicketPrefix) + "ColorMode")
        || !host.marks.empty());
    // Marks and settings are emptied so that whatever the next summary writes to the host can be
    // seen.
    host.marks.clear();
    host.settings = vorn::PrintSettings();

    // A second build would reset the controls and show the print option again.
    auto manager = VornPanePlugInMgr::sharedInstance();
    // Set in the engine alone, without a notification. A rebuild would put the control back to its
    // default, so "Grayscale" surviving the next summary shows that none took place.
    manager->setStringValue(std::string("Grayscale"), "ColorMode");
    panel.summaryInfo();
    EXPECT_EQ(valueOf("ColorMode"), "Grayscale");
    EXPECT_TRUE(host.marks.empty());
    EXPECT_TRUE(host.settings.entries().empty());
    panel.willShow();

    for (const char* keyword : kTenKeywords) {
        SCOPED_TRACE(keyword);
        VornKRMQUI* control = panelControl(panel, keyword);
        ASSERT_TRUE(control);
        EXPECT_EQ(control->mainKeyword(), keyword);
        EXPECT_FALSE(control->builtParts().empty());
        const auto* registered = manager->krmqMgr()->controlsFor(keyword);
        // The list is null when no control is registered for the keyword, so it is checked before
        // use.
        ASSERT_TRUE(registered);
        // Exactly one: zero would mean that the control is unknown to the engine, and two that it
        // was registered twice.
        EXPECT_EQ(std::count(registered->begin(), registered->end(), control), 1);
    }
    // The defaults were taken before the panel was built; its values are gathered from then on.
    userChange(panelControl(panel, "OffsetMode"), "Set");
    EXPECT_EQ(entry(panel.printOption(), "OffsetMode"), "Set");
}

TEST_F(VornDtpuPDEByCocoaBuild, WithoutABundleNothingIsBuiltAndNothingBreaks)
{
    FakePrintHost host;
    // With a null bundle there is no description to build from, and isInitializedUi stays false
    // even after willShow and summaryInfo.
    VornDtpuPDEByCocoa panel(&host, nullptr);
    panel.willShow();
    panel.summaryInfo();
    EXPECT_FALSE(panel.isInitializedUi());
    panel.clickedRevertToDefaultSettings();
    // The argument is the button's tag, 1 being the bypass tray. Nothing in this test would close
    // a dialog, so both calls have to return without opening one.
    panel.clickedSelectPaperTraySelectionButton(0);
    panel.clickedSelectPaperTraySelectionButton(1);
}

TEST_F(VornDtpuPDEByCocoaBuild, BypassSwitchDisablesTheBypassButton)
{
    FakePrintHost host;
    VornDtpuPDEByCocoa panel(&host, pdeBundle());
    panel.willShow();
    QWidget* view = panel.panelView();
    auto* bypass = view->findChild<QPushButton*>("_bypassPaperTraySelectionButton");
    ASSERT_TRUE(bypass);
    // The view is in no shown window, so isVisible would be false whatever the panel did. isHidden
    // tells whether the button itself was hidden.
    EXPECT_FALSE(bypass->isHidden());
    EXPECT_TRUE(bypass->isEnabled());
    // Checked first because the lines below dereference the result of find().
    ASSERT_TRUE(panel.printOption() && panel.printOption()->contains("AutoTraySettingToBypass"));

    VornKRMQUI* switchControl = panelControl(panel, "AutoTraySettingToBypass");
    userChange(switchControl, "True");
    EXPECT_FALSE(bypass->isEnabled());
    // The user's change carries the text "True", but the option holds it as a boolean.
    EXPECT_EQ(*panel.printOption()->find("AutoTraySettingToBypass"), PlistValue(true));
    userChange(switchControl, "False");
    EXPECT_TRUE(bypass->isEnabled());

    // Restoring reads the switch as a flag, in any of its forms.
    for (const auto& [stored, enabled] :
        std::vector<std::pair<PlistValue, bool>> { { PlistValue(true), false }, { PlistValue("False"), true },
            { PlistValue("True"), false }, { PlistValue(0), true } }) {
        // A fresh copy per round, so the restored option is never the very object that the panel
        // is holding.
        PlistDict option = *panel.printOption();
        option.set("AutoTraySettingToBypass", stored);
        panel._restoreValuesToPane(option);
        EXPECT_EQ(bypass->isEnabled(), enabled);
        // The engine holds the switch as text whatever form was stored: the number 0 gives "False"
        // and an enabled button, the boolean true gives "True" and a disabled one.
        EXPECT_EQ(valueOf("AutoTraySettingToBypass"), enabled ? "False" : "True");
    }
}

TEST_F(VornDtpuPDEByCocoaBuild, WithoutTheBypassEntryTheBypassTrayIsNotOffered)
{
    ExtensionWithout extension("AutoTraySettingToBypass");
    FakePrintHost host;
    VornDtpuPDEByCocoa panel(&host, extension.bundle());
    QWidget* view = panel.panelView();
    ASSERT_TRUE(view);
    auto* details = view->findChild<QPushButton*>("_showDetailedSettingsButton");
    // Position and height are taken before willShow builds the controls, to be compared with the
    // layout after the row has gone.
    const int detailsTop = details->y();
    const int height = view->height();
    panel.willShow();
    ASSERT_TRUE(panel.isInitializedUi());
    auto* bypass = view->findChild<QPushButton*>("_bypassPaperTraySelectionButton");
    EXPECT_TRUE(bypass->isHidden());
    EXPECT_TRUE(panelControl(panel, "AutoTraySettingToBypass")->isHidden());
    // An empty keyword shows that the control was not set up from any description, so it cannot
    // take part in the rules.
    EXPECT_TRUE(panelControl(panel, "AutoTraySettingToBypass")->mainKeyword().empty());
    // Its row is taken out rather than left empty.
    const int cut = height - view->height();
    EXPECT_GT(cut, 0);
    // Allows at most detailsTop - cut: with a top of 400 and a cut of 30, the button must sit at
    // 370 or higher. A view that shrank without moving what lies below the row would fail.
    EXPECT_LT(details->y(), detailsTop - cut + 1);
    EXPECT_TRUE(view->rect().contains(details->geometry()));
    // The bypass button's tag opens nothing.
    panel.clickedSelectPaperTraySelectionButton(1);
}

TEST_F(VornDtpuPDEByCocoaBuild, ChangesAreGatheredWhileObserved)
{
    FakePrintHost host;
    // Held by pointer so that the panel can be destroyed in the middle of the test.
    auto panel = std::make_unique<VornDtpuPDEByCocoa>(&host, pdeBundle());
    panel->summaryInfo();
    VornKRMQUI* color = panelControl(*panel, "ColorMode");
    userChange(color, "Grayscale");
    EXPECT_EQ(entry(panel->printOption(), "ColorMode"), "Auto"); // not observed before the first willShow

    panel->willShow();
    userChange(color, "Color");
    EXPECT_EQ(entry(panel->printOption(), "ColorMode"), "Color");
    // A notification without user information is none of the panel's business.
    VornPanePlugInMgr::sharedInstance()->setStringValue(std::string("Grayscale"), "ColorMode");
    // The engine already says "Grayscale" here, so gathering on this notification would show at
    // once in the option, which must stay at "Color".
    vorn::NotificationCenter::defaultCenter().post("ColorMode", color);
    EXPECT_EQ(entry(panel->printOption(), "ColorMode"), "Color");

    // Hiding the panel does not end the gathering; the change that follows still reaches the
    // option.
    panel->shouldHide();
    userChange(panelControl(*panel, "PagePrintOnCenter"), "True");
    EXPECT_EQ(*panel->printOption()->find("PagePrintOnCenter"), PlistValue(true));

    // Gone, the panel hears nothing more (the sanitizer sees any late call).
    panel.reset();
    PlistDict info;
    info.set("Paramater", PlistValue("Grayscale"));
    // The sender is null because the control belonged to the panel's view and its pointer must not
    // be used after the reset.
    vorn::NotificationCenter::defaultCenter().post("ColorMode", nullptr, info);
}

TEST_F(VornDtpuPDEByCocoaBuild, AKeywordWhoseControlCameAfterTheFirstChangeIsGatheredFromThen)
{
    FakePrintHost host;
    VornDtpuPDEByCocoa panel(&host, pdeBundle());
    panel.summaryInfo();
    panel.willShow();
    // This gathering runs before the extra control exists, so anything remembered from it about
    // CmykAdjustmentSpotColor is that it has no value.
    userChange(panelControl(panel, "ColorMode"), "Grayscale");
    ASSERT_EQ(entry(panel.printOption(), "ColorMode"), "Grayscale");
    ASSERT_EQ(entry(panel.printOption(), "CmykAdjustmentSpotColor"), std::nullopt);

    // A pane built later brings a control of a keyword the panel gathers.
    auto manager = VornPanePlugInMgr::sharedInstance();
    QWidget paneView;
    // Owned by paneView through Qt's parent link, so it is also freed if an assertion ends the
    // test early. The explicit delete further down takes it off its parent first.
    auto* spot = new VornKRMQUI(&paneView);
    spot->setControlDictionary(vorn::test::dict({ { "mainKeyword", "CmykAdjustmentSpotColor" },
        { "control_type", "CheckBox" }, { "text", "Spot colours" },
        { "choices",
            vorn::PlistArray { vorn::test::dict({ { "choice", "True" }, { "text", "On" } }),
                vorn::test::dict({ { "choice", "False" }, { "text", "Off" } }) } },
        { "defchoice", "True" }, { "default", "True" } }));
    spot->updateControl();
    // Registration is what lets the engine answer for this keyword. No notification is posted for
    // it; the next ColorMode change has to pick it up.
    manager->setKrmqUiToKrmqMgr(spot);
    userChange(panelControl(panel, "ColorMode"), "Color");
    EXPECT_EQ(entry(panel.printOption(), "ColorMode"), "Color");
    // A change of ColorMode gathers the other keywords too, so the new control's default "True"
    // arrives along with it, as a boolean.
    EXPECT_EQ(*panel.printOption()->find("CmykAdjustmentSpotColor"), PlistValue(true));

    // Its view closed, the keyword has no value to gather and keeps the last one.
    delete spot;
    userChange(panelControl(panel, "ColorMode"), "Grayscale");
    EXPECT_EQ(entry(panel.printOption(), "ColorMode"), "Grayscale");
    // A keyword without a value leaves the existing entry as it was; it is not removed.
    EXPECT_EQ(*panel.printOption()->find("CmykAdjustmentSpotColor"), PlistValue(true));
}

TEST_F(VornDtpuPDEByCocoaBuild, PPDChangeFromOutsideShowsOnThePanel)
{
    auto ppd = samplePressPpd();
    FakePrintHost host;
    host.ppd = ppd->ppdFile();
    VornDtpuPDEByCocoa panel(&host, pdeBundle());
    panel.willShow();
    ASSERT_EQ(entry(panel.printOption(), "ColorMode"), "Auto");

    // A null "shown" means that the keyword must not get into the print option at all.
    struct Case {
        const char* keyword;
        const char* choice;
        const char* shown; // what the control then shows
    };
    // The cases share one panel and build on each other: "Sepia" has to leave the "Grayscale" of
    // the case before it. An empty OffsetMode choice ends up as "None", and the last case shows
    // that an unknown option does no harm to later changes.
    const Case cases[] = {
        { "ColorMode", "Grayscale", "Grayscale" },
        { "ColorMode", "Sepia", "Grayscale" }, // not a choice of the PPD
        { "OffsetMode", "", "None" },
        { "NoSuchOption", "On", nullptr },
        { "OffsetMode", "Job", "Job" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keyword) + "=" + c.choice);
        panel.PPDOptionKeyValueDidChange(c.keyword, c.choice);
        if (!c.shown) {
            EXPECT_FALSE(panel.printOption()->contains(c.keyword));
            continue;
        }
        EXPECT_EQ(entry(panel.printOption(), c.keyword), c.shown);
        EXPECT_EQ(valueOf(c.keyword), c.shown);
    }
}

TEST_F(VornDtpuPDEByCocoaBuild, RevertShowsTheDefaultsWithDuplexOff)
{
    FakePrintHost host;
    VornDtpuPDEByCocoa panel(&host, pdeBundle());
    panel.willShow();
    userChange(panelControl(panel, "ColorMode"), "Grayscale");
    userChange(panelControl(panel, "OffsetMode"), "Job");
    // Set without a notification, so duplex is on in the engine when the revert starts. The revert
    // has to clear it there and in the print option.
    VornPanePlugInMgr::sharedInstance()->setStringValue(std::string("DuplexNoTumble"), "DuplexMode");
    host.settings.setCollate(false);

    panel.clickedRevertToDefaultSettings();
    EXPECT_EQ(valueOf("ColorMode"), "Auto");
    EXPECT_EQ(valueOf("OffsetMode"), "None");
    EXPECT_EQ(valueOf("DuplexMode"), "None");
    EXPECT_EQ(entry(panel.printOption(), "ColorMode"), "Auto");
    EXPECT_EQ(entry(panel.printOption(), "OffsetMode"), "None");
    EXPECT_EQ(entry(panel.printOption(), "DuplexMode"), "None");
    // Collating lives in the host's print settings and not in a control, so it is reverted
    // separately and needs its own check.
    EXPECT_TRUE(host.settings.collate());
}

TEST_F(VornDtpuPDEByCocoaBuild, RestoringWhileNotShownLeavesTheDialogsOwnControls)
{
    FakePrintHost host;
    VornDtpuPDEByCocoa panel(&host, pdeBundle());
    panel.summaryInfo();
    ASSERT_FALSE(panel.isShown());
    // A copy of the entries, to show that restoring a hidden panel writes nothing to the host:
    // neither the tray nor the "3" copies.
    const auto settingsBefore = host.settings.entries();
    PlistDict option = *panel.printOption();
    option.set("QVInputSlot", PlistValue("Tray2"));
    option.set("NumCopies", PlistValue("3"));
    panel._restoreValuesToPane(option);
    EXPECT_EQ(valueOf("QVInputSlot"), "Tray2"); // the panel's own control takes it
    EXPECT_FALSE(host.settings.value("QVInputSlot"));
    EXPECT_EQ(host.settings.entries(), settingsBefore);

    // An option without the centring flag turns it off.
    userChange(panelControl(panel, "PagePrintOnCenter"), "True");
    option.remove("PagePrintOnCenter");
    panel._restoreValuesToPane(option);
    EXPECT_EQ(valueOf("PagePrintOnCenter"), "False");

    panel.willShow();
    option.set("QVInputSlot", PlistValue("Tray3"));
    panel._restoreValuesToPane(option);
    EXPECT_EQ(valueOf("QVInputSlot"), "Tray3");
    // The same call as before now reaches the host's settings too, because the panel is shown.
    EXPECT_EQ(host.settings.value("QVInputSlot"), "Tray3");
}

TEST_F(VornDtpuPDEByCocoaBuild, ButtonsRunTheirActionsWhileThePanelLives)
{
    FakePrintHost host;
    auto panel = std::make_unique<VornDtpuPDEByCocoa>(&host, pdeBundle());
    QWidget window;
    QWidget* view = panel->panelView();
    // The window becomes the view's parent and owner, so the view and its buttons outlive the
    // panel.
    view->setParent(&window);
    panel->willShow();
    userChange(panelControl(*panel, "Fold"), "Bifold");
    ASSERT_EQ(entry(panel->printOption(), "Fold"), "Bifold");
    auto* revert = view->findChild<QPushButton*>("_revertToDefaultSettingsButton");
    revert->click();
    EXPECT_EQ(entry(panel->printOption(), "Fold"), "None");

    // The host's window keeps the view after the panel is gone (a printer
    // switch); its buttons no longer reach the panel.
    panel.reset();
    // The button still exists and still emits its signal. A connection that kept hold of the
    // destroyed panel would run into freed memory here.
    revert->click();
}

TEST_F(VornDtpuPDEByCocoaBuild, TabOrderFollowsTheColumns)
{
    auto ppd = samplePressPpd(); // finishing shown: the press has its units
    FakePrintHost host;
    host.ppd = ppd->ppdFile();
    VornDtpuPDEByCocoa panel(&host, pdeBundle());
    panel.willShow();
    QWidget* view = panel.panelView();
    // Each place in the chain: a button by name, or the first input of an option control.
    auto placeOf = [&](QWidget* widget) -> std::string {
        // Climbs from the focused widget towards the view. Only an option control directly under
        // the view gives its keyword, so the inputs inside it count as that control; anything else
        // is known by its object name.
        for (QWidget* up = widget; up && up != view; up = up->parentWidget())
            if (auto* control = qobject_cast<VornKRMQUI*>(up); control && control->parentWidget() == view)
                return control->mainKeyword();
        return widget->objectName().toStdString();
    };
    std::vector<std::string> order;
    QWidget* start = view->findChild<QPushButton*>("_jobNameButton");
    QWidget* widget = start;
    // The focus chain is a ring, so the walk ends on coming back to the start. It also ends on
    // leaving the view, as the chain covers the whole window.
    do {
        // isVisibleTo asks whether the widget would show if the view did, which works without a
        // window on screen. Widgets that Tab does not reach are left out.
        if (widget->isVisibleTo(view) && (widget->focusPolicy() & Qt::TabFocus)) {
            const std::string place = placeOf(widget);
            // Neighbouring inputs of one control collapse into one place. A control whose inputs
            // were split up by another would be listed twice and fail.
            if (order.empty() || order.back() != place)
                order.push_back(place);
        }
        widget = widget->nextInFocusChain();
    } while (widget && widget != start && view->isAncestorOf(widget));
    const std::vector<std::string> expected = { "_jobNameButton", "QVInputSlot",
        "_automaticPaperTraySelectionButton", "_bypassPaperTraySelectionButton", "DuplexMode", "ColorMode",
        "PagePrintOnCenter", "StapleMode", "Punch_PunchHoles", "Fold", "OutputTray", "OffsetMode",
        "AutoTraySettingToBypass", "_showDetailedSettingsButton", "_revertToDefaultSettingsButton" };
    EXPECT_EQ(order, expected);
}

TEST_F(VornDtpuPDEByCocoaBuild, NothingClippedOrOverlappingInEnglishAndJapanese)
{
    fs::create_directories(VORN_SCREENSHOT_DIR);
    const std::pair<const char*, const char*> languages[] = { { "en", "C.UTF-8" }, { "ja", "ja_JP.UTF-8" } };
    for (const auto& [language, lang] : languages) {
        SCOPED_TRACE(language);
        // In force before the panel is built, since the texts are chosen then, and limited to this
        // round of the loop.
        const vorn::test::ScopedLanguage scoped(language, lang);
        // The press's device lists leave the choices it really has.
        auto ppd = samplePressPpd();
        FakePrintHost host;
        host.ppd = ppd->ppdFile();
        VornDtpuPDEByCocoa panel(&host, pdeBundle());
        panel.willShow();
        QWidget* view = panel.panelView();
        ASSERT_TRUE(view);
        // expandedTo takes the larger value in each direction: a size of 400 by 300 with a minimum
        // of 420 by 280 becomes 420 by 300. The view never shrinks here.
        view->resize(view->minimumSize().expandedTo(view->size()));

        std::vector<QWidget*> shown;
        // Only direct children are compared. Their geometries are all in the view's coordinates,
        // whereas deeper widgets have their own and lie over their parents anyway.
        for (QWidget* child : view->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (!child->isHidden())
                shown.push_back(child);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const std::string name = shown[i]->objectName().toStdString();
            EXPECT_TRUE(view->rect().contains(shown[i]->geometry())) << name;
            // Starting at i + 1 checks each pair once and never a widget against itself.
            for (std::size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                    << name << " and " << shown[j]->objectName().toStdString();
        }
        for (const char* keyword : kTenKeywords) {
            VornKRMQUI* control = panelControl(panel, keyword);
            // The height that the control needs for its content must fit into the height it was
            // given.
            EXPECT_LE(control->getControlHeight(), control->height()) << keyword;
            // The right edge counts: a part at x 10 with width 90 just fits into a control 100
            // wide.
            for (const VornKRMQUI::BuiltPart& part : control->builtParts())
                EXPECT_LE(part.frame.x + part.frame.width, control->width()) << keyword << " " << part.name;
        }
        // Texts whole: each label and button is as wide as its text needs.
        for (QWidget* widget : view->findChildren<QWidget*>()) {
            // Hidden widgets and those of zero width show no text, so nothing of theirs can be cut
            // off.
            if (!widget->isVisibleTo(view) || widget->width() == 0)
                continue;
            QString text;
            // Labels that wrap are left out, as they may be narrower than their text on one line.
            if (auto* label = qobject_cast<QLabel*>(widget); label && !label->wordWrap())
                text = label->text();
            else if (auto* button = qobject_cast<QAbstractButton*>(widget))
                text = button->text();
            if (text.isEmpty())
                continue;
            EXPECT_LE(widget->sizeHint().width(), widget->width()) << text.toStdString();
        }
        const QString png = QString(VORN_SCREENSHOT_DIR "/panel-%1.png").arg(language);
        // grab() renders the view without a window on screen. The language is part of the file
        // name, so the two pictures do not overwrite each other.
        EXPECT_TRUE(view->grab().save(png)) << png.toStdString();
    }
}

TEST_F(VornDtpuPDEByCocoaBuild, JobNameLineShowsANameOnlyWhenOneWasChosen)
{
    // The expected "Auto" is the English text on the label, so the language is fixed here.
    const vorn::test::ScopedLanguage english("en");
    struct Case {
        std::optional<std::string> mode;
        std::optional<std::string> name;
        const char* shown;
    };
    // A stored name counts only in "Specific" mode, and an empty one falls back to "Auto". The
    // percent sign and the apostrophe have to come through unchanged.
    const Case cases[] = {
        { std::nullopt, std::nullopt, "Auto" },
        { "Auto", "Quarterly report", "Auto" },
        { "Specific", "Quarterly report", "Quarterly report" },
        { "Specific", "", "Auto" },
        { "Specific", "50% off, isn't it", "50% off, isn't it" },
    };
    for (const Case& c : cases) {
        // A new host and panel for each case, so that no mode or name is left over from the one
        // before.
        FakePrintHost host;
        VornDtpuPDEByCocoa panel(&host, pdeBundle());
        panel.willShow();
        const std::string prefix = VornDtpuPDEByCocoa::kCustomTicketPrefix;
        if (c.mode)
            panel._customTicketSetString("QVSpecificJobName", c.mode);
        if (c.name)
            panel._customTicketSetString("JobName", c.name);
        // The label is not refreshed by setting the ticket strings alone; restoring makes the
        // panel read them.
        ASSERT_TRUE(panel.restoreValues(nullptr));
        EXPECT_EQ(panel.panelView()->findChild<QLabel*>("_jobName")->text().toStdString(), c.shown)
            << c.mode.value_or("-") << " " << c.name.value_or("-");
    }
}

TEST_F(VornDtpuPDEByCocoaBuild, DetailedSettingsCancelBringsThePrintOptionBack)
{
    // The window opens on settings saved and read back, PPD choices included.
    auto ppd = samplePressPpd();
    ppd->markDefaults();
    FakePrintHost host;
    host.ppd = ppd->ppdFile();
    VornDtpuPDEByCocoa panel(&host, pdeBundle());
    panel.willShow();
    // Changed before the window opens, so cancelling has to return to "Grayscale" and not to the
    // default "Auto".
    userChange(panelControl(panel, "ColorMode"), "Grayscale");
    auto manager = VornPanePlugInMgr::sharedInstance();
    auto controller = vorn::VornDetailedSettingsWinController::sharedInstance();
    QPushButton* details = panel.panelView()->findChild<QPushButton*>("_showDetailedSettingsButton");

    // Cancelled: what changed in the window goes.
    QTimer::singleShot(0, [&] {
        manager->setStringValue(std::string("Job"), "OffsetMode");
        manager->setStringValue(std::string("Color"), "ColorMode");
        controller->cancelButton();
    });
    details->click();
    // The option and the engine are both checked: cancelling must undo the silent changes in the
    // controls as well as keep them out of the print option.
    EXPECT_EQ(entry(panel.printOption(), "ColorMode"), "Grayscale");
    EXPECT_EQ(entry(panel.printOption(), "OffsetMode"), "None");
    EXPECT_EQ(valueOf("ColorMode"), "Grayscale");
    EXPECT_EQ(valueOf("OffsetMode"), "None");

    // Accepted: it stays, and the panel gathers changes again afterwards.
    QTimer::singleShot(0, [&] {
        manager->setStringValue(std::string("Job"), "OffsetMode");
        controller->okButton();
    });
    details->click();
    // The window's change was made without a notification, so it can only have come in through the
    // gathering that follows OK.
    EXPECT_EQ(entry(panel.printOption(), "OffsetMode"), "Job");
    EXPECT_EQ(valueOf("OffsetMode"), "Job");
    EXPECT_EQ(entry(panel.printOption(), "ColorMode"), "Grayscale");
    userChange(panelControl(panel, "Fold"), "Bifold");
    EXPECT_EQ(entry(panel.printOption(), "Fold"), "Bifold");
}

TEST_F(VornDtpuPDEByCocoaBuild, TrayButtonsOpenTheirDialogsAndGatherWhenTheyClose)
{
    const vorn::test::ScopedLanguage english("en");
    FakePrintHost host;
    VornDtpuPDEByCocoa panel(&host, pdeBundle());
    panel.willShow();
    auto manager = VornPanePlugInMgr::sharedInstance();
    struct Case {
        const char* button;
        const char* title;
        const char* keyword;
        const char* value;
    };
    const Case cases[] = {
        { "_automaticPaperTraySelectionButton", "Automatic Tray Selection: Paper Attributes", "PaperColor",
            "Ivory" },
        { "_bypassPaperTraySelectionButton", "Bypass Tray: Paper Attributes", "PaperColorBypass", "Pink" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        std::string title;
        QTimer::singleShot(0, [&] {
            // The dialog was opened by the click below, and the timer fires inside its modal loop,
            // so it is the active modal widget.
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_TRUE(dialog);
            // Copied out now and compared after the click, when the dialog may no longer exist.
            title = dialog->windowTitle().toStdString();
            // Nothing is posted for this change; closing the dialog has to bring it into the print
            // option. The bypass case also needs the switch entry in the option, without which
            // bypass keywords are not gathered.
            manager->setStringValue(std::string(c.value), c.keyword);
            dialog->close();
        });
        panel.panelView()->findChild<QPushButton*>(c.button)->click();
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(entry(panel.printOption(), c.keyword), c.value);
    }
}

TEST_F(VornDtpuPDEByCocoaBuild, AChangeIsGatheredAfterItsRulesRan)
{
    auto ppd = samplePressPpd();
    FakePrintHost host;
    host.ppd = ppd->ppdFile();
    VornDtpuPDEByCocoa panel(&host, pdeBundle());
    panel.willShow();
    // Saddle stitching brings long-edge duplex and a bi-fold with it.
    userChange(panelControl(panel, "StapleMode"), "Saddle");
    // Confirms that the rule ran in the engine. The checks below then tell the order: had the
    // panel gathered first, StapleMode would be "Saddle" while Fold and DuplexMode still had their
    // earlier values.
    ASSERT_EQ(valueOf("Fold"), "Bifold");
    EXPECT_EQ(entry(panel.printOption(), "StapleMode"), "Saddle");
    EXPECT_EQ(entry(panel.printOption(), "Fold"), "Bifold");
    EXPECT_EQ(entry(panel.printOption(), "DuplexMode"), "DuplexNoTumble");
}
