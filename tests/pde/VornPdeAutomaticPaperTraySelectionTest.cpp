/*
 * Checks the tray selection dialog, which is built from an interface file and a UI description, in
 * its automatic and its bypass form. A test takes the shipped description, altered where needed,
 * writes it into a temporary TrayBundle, lets makeDialog() build the dialog from that, and looks
 * at the controls through listed() or listedNames(). Values are set on the controls and read back
 * from the dialog. Opening is modal and blocks, so a test has to queue the closing step on the
 * event loop before it calls modalWindow().
 */
#include "dialogs/VornPdeAutomaticPaperTraySelection.h"

#include "controls/VornKRMQUI.h"
#include "support/LogCatcher.h"
#include "support/ScopedLanguage.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

using vorn::PlistDict;
using vorn::PlistValue;
using vorn::VornKRMQUI;
using vorn::VornPdeAutomaticPaperTraySelection;

namespace {

// One control stands for six keywords joined by underscores, and its values are joined in the same
// order: "Plain_False_None_False_False_0" is PaperType Plain, MediaTypeTabbed False,
// MediaTypeCoatingMaterial None, MediaTypePreprinted False, MediaTypeDrilled False and
// PaperTypeCustomNumber 0. The joined name is also the key in the description and in
// getListKRMQUI().
const std::string kPaperType = "PaperType_MediaTypeTabbed_MediaTypeCoatingMaterial_MediaTypePreprinted_"
                               "MediaTypeDrilled_PaperTypeCustomNumber";
const std::string kPaperTypeBypass
    = "PaperTypeBypass_MediaTypeTabbedBypass_MediaTypeCoatingMaterialBypass_"
      "MediaTypePreprintedBypass_MediaTypeDrilledBypass_PaperTypeCustomNumberBypass";

PlistDict shippedDescription()
{
    auto value = PlistValue::fromFile(VORN_SOURCE_DIR "/resources/ui/QVPOD_UI.plist");
    EXPECT_TRUE(value && value->asDictionary());
    // A file that cannot be read fails the test above and yields an empty dictionary, so callers
    // need no null check.
    return value && value->asDictionary() ? *value->asDictionary() : PlistDict();
}

PlistDict checkBox(const std::string& keyword)
{
    PlistDict d;
    d.set("mainKeyword", PlistValue(keyword));
    d.set("control_type", PlistValue("CheckBox"));
    d.set("text", PlistValue(keyword));
    PlistDict on;
    on.set("choice", PlistValue("True"));
    on.set("text", PlistValue("On"));
    PlistDict off;
    off.set("choice", PlistValue("False"));
    off.set("text", PlistValue("Off"));
    d.set("choices", PlistValue(vorn::PlistArray { PlistValue(on), PlistValue(off) }));
    d.set("default", PlistValue("False"));
    return d;
}

// An extension bundle holding the dialog's interface file, the strings tables
// and the given UI description as its "UI" resource.
class TrayBundle {
public:
    explicit TrayBundle(const PlistDict& description)
    {
        const fs::path contents = m_folder / "Tray.bundle/Contents";
        const fs::path resources = contents / "Resources";
        fs::create_directories(resources);
        PlistDict info;
        info.set("CFBundleIdentifier", PlistValue("com.tavric.print.test.tray"));
        EXPECT_TRUE(PlistValue(info).writeToFile(contents / "Info.plist"));
        EXPECT_TRUE(PlistValue(description).writeToFile(resources / "UI.plist"));
        fs::copy_file(VORN_SOURCE_DIR "/resources/VornPDE/AutomaticPaperTraySelection.ui",
            resources / "AutomaticPaperTraySelection.ui");
        for (const char* language : { "en", "ja" }) {
            const fs::path folder = resources / (std::string(language) + ".lproj");
            fs::create_directories(folder);
            // folder.filename() is "en.lproj" or "ja.lproj", so the same name picks the folder in
            // the source tree and in the bundle.
            fs::copy_file(
                fs::path(VORN_SOURCE_DIR "/resources/VornPDE") / folder.filename() / "Localizable.strings",
                folder / "Localizable.strings");
            fs::copy_file(fs::path(VORN_SOURCE_DIR "/resources/ui") / folder.filename() / "UI.strings",
                folder / "UI.strings");
        }
        std::string error;
        // Opened last, once Info.plist and the resources it will be asked for are written.
        m_bundle = vorn::Bundle::open(m_folder / "Tray.bundle", &error);
        EXPECT_TRUE(m_bundle) << error;
    }
    const std::shared_ptr<vorn::Bundle>& bundle() const { return m_bundle; }

private:
    // Declared before m_bundle, so that it is destroyed after it and the files outlast this
    // reference to the bundle.
    vorn::test::TemporaryFolder m_folder;
    std::shared_ptr<vorn::Bundle> m_bundle;
};

std::unique_ptr<VornPdeAutomaticPaperTraySelection> makeDialog(const TrayBundle& bundle, bool bypass)
{
    auto dialog = std::make_unique<VornPdeAutomaticPaperTraySelection>();
    EXPECT_TRUE(dialog->initializePanel(bundle.bundle(), bypass, nullptr));
    return dialog;
}

// Names come in the container's own order, which the caller compares with a sorted list. A listed
// control must still exist, so a null entry fails here.
std::vector<std::string> listedNames(const VornPdeAutomaticPaperTraySelection& dialog)
{
    std::vector<std::string> names;
    for (const auto& [name, control] : dialog.getListKRMQUI()) {
        EXPECT_TRUE(control) << name;
        names.push_back(name);
    }
    return names;
}

// Null stands for a name this instance does not list, for instance "PaperColor" with the bypass
// form, which has "PaperColorBypass".
VornKRMQUI* listed(const VornPdeAutomaticPaperTraySelection& dialog, const std::string& name)
{
    auto found = dialog.getListKRMQUI().find(name);
    return found == dialog.getListKRMQUI().end() ? nullptr : found->second.data();
}

// Opens the dialog modally and closes it from the event loop, as the user's
// click on the close button would.
int runAndClose(VornPdeAutomaticPaperTraySelection& dialog, const std::function<void()>& whileOpen = {})
{
    int ended = 0;
    // Queued before modalWindow() blocks: the zero timer fires from the event loop that runs while
    // the window is open. Without it the dialog would stay open and the test would hang. The
    // captures by reference hold because modalWindow() comes back only after the closing.
    QTimer::singleShot(0, [&] {
        if (whileOpen)
            whileOpen();
        dialog.clickButtonClose();
    });
    dialog.modalWindow([&] { ++ended; });
    return ended;
}

} // namespace

TEST(VornPdeAutomaticPaperTraySelection, WidthFollowsTheMediaTypeAttributes)
{
    PlistDict none = shippedDescription();
    // With all four gone the window is narrow; drilledOnly then puts one back to show that a
    // single one widens it.
    for (const char* name :
        { "MediaTypeCoatingMaterial", "MediaTypeDrilled", "MediaTypeGlossFine", "MediaTypePreprinted" })
        none.remove(name);
    PlistDict drilledOnly = none;
    drilledOnly.set("MediaTypeDrilled", PlistValue(checkBox("MediaTypeDrilled")));

    struct Case {
        const char* name;
        PlistDict description;
        bool bypass;
        int width;
        int separatorWidth;
    };
    // In each row the separator is 32 narrower than the window: 640 - 608 and 352 - 320. The last
    // row has the same description as the first, so only the bypass flag makes it narrow.
    const Case cases[] = {
        { "shipped (fine gloss)", shippedDescription(), false, 640, 608 },
        { "drilled only", drilledOnly, false, 640, 608 },
        { "no attribute", none, false, 352, 320 },
        { "bypass, always narrow", shippedDescription(), true, 352, 320 },
    };
    for (const Case& c : cases) {
        TrayBundle bundle(c.description);
        auto dialog = makeDialog(bundle, c.bypass);
        QDialog* window = dialog->window();
        ASSERT_TRUE(window) << c.name;
        EXPECT_EQ(window->width(), c.width) << c.name;
        EXPECT_EQ(window->findChild<QFrame*>("_separator")->width(), c.separatorWidth) << c.name;
        // Everything the instance shows lies inside its window.
        for (const auto& [name, control] : dialog->getListKRMQUI())
            EXPECT_TRUE(window->rect().contains(control->geometry())) << c.name << " " << name;
        EXPECT_TRUE(window->rect().contains(window->findChild<QPushButton*>("_close")->geometry())) << c.name;
    }
}

TEST(VornPdeAutomaticPaperTraySelection, InstancesListTheControlsTheyUse)
{
    PlistDict withoutNames = shippedDescription();
    withoutNames.remove("PaperTypeCustomName");
    withoutNames.remove("PaperColorCustomName");
    PlistDict plainPaperType = shippedDescription();
    PlistDict plain = *plainPaperType.find(kPaperType)->asDictionary();
    plain.set("mainKeyword", PlistValue("PaperType_MediaTypeTabbed"));
    // The combined entry stays in the description, so the expected list shows that the dialog
    // takes the shorter name in its place when both are there.
    plainPaperType.set("PaperType_MediaTypeTabbed", PlistValue(plain));

    struct Case {
        const char* name;
        PlistDict description;
        bool bypass;
        std::vector<std::string> listed;
    };
    const Case cases[] = {
        { "automatic", shippedDescription(), false,
            { "MediaTypeGlossFine", "MediaTypeSequence", "MediaTypeWeight", "PaperColor",
                "PaperColorCustomName", kPaperType, "PaperTypeCustomName" } },
        { "automatic without the name fields", withoutNames, false,
            { "MediaTypeGlossFine", "MediaTypeSequence", "MediaTypeWeight", "PaperColor", kPaperType } },
        { "plain paper type", plainPaperType, false,
            { "MediaTypeGlossFine", "MediaTypeSequence", "MediaTypeWeight", "PaperColor",
                "PaperColorCustomName", "PaperType_MediaTypeTabbed", "PaperTypeCustomName" } },
        { "bypass", shippedDescription(), true,
            { "MediaTypeSequenceBypass", "MediaTypeWeightBypass", "PaperColorBypass", kPaperTypeBypass } },
    };
    for (const Case& c : cases) {
        TrayBundle bundle(c.description);
        auto dialog = makeDialog(bundle, c.bypass);
        std::vector<std::string> expected = c.listed;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(listedNames(*dialog), expected) << c.name;
        EXPECT_EQ(dialog->bypassFlag(), c.bypass);
        // Controls of the interface file that this instance does not use are not shown.
        for (VornKRMQUI* control : dialog->window()->findChildren<VornKRMQUI*>(Qt::FindDirectChildrenOnly)) {
            const bool used = std::any_of(dialog->getListKRMQUI().begin(), dialog->getListKRMQUI().end(),
                [&](const auto& entry) { return entry.second == control; });
            // The window has not been shown, so isVisible() would be false for each control;
            // isVisibleTo() tells whether the control would appear with its window.
            EXPECT_EQ(control->isVisibleTo(dialog->window()), used)
                << c.name << " " << control->objectName().toStdString();
        }
    }
}

TEST(VornPdeAutomaticPaperTraySelection, TextFieldValues)
{
    TrayBundle bundle(shippedDescription());
    auto automatic = makeDialog(bundle, false);
    listed(*automatic, "MediaTypeSequence")->setStringValue(std::string("1-3,7"));
    listed(*automatic, "PaperColorCustomName")->setStringValue(std::string("Sunrise"));
    // An empty custom paper name is reported, as an empty string.
    EXPECT_EQ(automatic->getTextFieldStringDictionary(),
        (std::map<std::string, std::string> { { "MediaTypeSequence", "1-3,7" },
            { "PaperColorCustomName", "Sunrise" }, { "PaperTypeCustomName", "" } }));

    auto bypass = makeDialog(bundle, true);
    listed(*bypass, "MediaTypeSequenceBypass")->setStringValue(std::string("2"));
    EXPECT_EQ(bypass->getTextFieldStringDictionary(),
        (std::map<std::string, std::string> { { "MediaTypeSequenceBypass", "2" } }));

    // One field at a time, as gathering reads them: what the user types now,
    // an emptied field as empty, nothing for a name that is no field of this
    // instance.
    QLineEdit* sequence = listed(*automatic, "MediaTypeSequence")->findChild<QLineEdit*>();
    ASSERT_TRUE(sequence);
    struct Read {
        VornPdeAutomaticPaperTraySelection* dialog;
        const char* name;
        const char* typed; // nullptr: the field is left as it is
        const char* expected; // nullptr: no field
    };
    // Rows run in order on the same two dialogs: "4-9" replaces the "1-3,7" set above, then the
    // empty text replaces "4-9". PaperColor is a control of the automatic dialog but no text
    // field, so it gives null like a name that is not listed.
    const Read reads[] = {
        { automatic.get(), "MediaTypeSequence", "4-9", "4-9" },
        { automatic.get(), "MediaTypeSequence", "", "" },
        { automatic.get(), "PaperColorCustomName", nullptr, "Sunrise" },
        { automatic.get(), "MediaTypeSequenceBypass", nullptr, nullptr },
        { automatic.get(), "PaperColor", nullptr, nullptr },
        { bypass.get(), "MediaTypeSequence", nullptr, nullptr },
        { bypass.get(), "MediaTypeSequenceBypass", nullptr, "2" },
    };
    for (const Read& read : reads) {
        // Typing goes to the automatic dialog's sequence field whatever the row names, so a row
        // with typed text has to be a row for that field.
        if (read.typed)
            sequence->setText(QString::fromUtf8(read.typed));
        const std::string* text = read.dialog->textFieldString(read.name);
        // The pointer is turned into an optional so that no field and an empty field compare as
        // different.
        EXPECT_EQ(text ? std::optional<std::string>(*text) : std::nullopt,
            read.expected ? std::optional<std::string>(read.expected) : std::nullopt)
            << read.name;
    }
}

TEST(VornPdeAutomaticPaperTraySelection, CustomPaperTypesFollowTheDescriptionsChoices)
{
    TrayBundle bundle(shippedDescription());
    for (bool bypass : { false, true }) {
        auto dialog = makeDialog(bundle, bypass);
        VornKRMQUI* paperType = listed(*dialog, bypass ? kPaperTypeBypass : kPaperType);
        ASSERT_TRUE(paperType);
        // Chosen before the custom list arrives, so that the check after it shows that adding
        // choices keeps the current value.
        paperType->setStringValue(std::string("Plain_False_None_False_False_0"));
        const int choices = paperType->getChoicesCount();
        // Each pair is the text to show and the value; the two values differ in their last part,
        // the custom number, so 1 and 2 can be told apart.
        dialog->setPaperTypeCustomList({ { "1-Coated Gloss 128gsm", "CustomPaper_Off_Uncoated_Off_None_1" },
            { "2-Coated Silk 170gsm", "CustomPaper_Off_Uncoated_Off_None_2" } });
        EXPECT_EQ(paperType->getStringValue(), "Plain_False_None_False_False_0") << bypass;
        paperType->setStringValue(std::string("CustomPaper_Off_Uncoated_Off_None_2"));
        EXPECT_EQ(paperType->getStringValue(), "CustomPaper_Off_Uncoated_Off_None_2") << bypass;
        EXPECT_FALSE(paperType->getUnsportValue()) << bypass;
        EXPECT_EQ(paperType->getChoicesCount(), choices); // the description itself is unchanged
    }
}

TEST(VornPdeAutomaticPaperTraySelection, OpeningEnablesTheColourNameForACustomColourOnly)
{
    TrayBundle bundle(shippedDescription());
    auto dialog = makeDialog(bundle, false);
    VornKRMQUI* colour = listed(*dialog, "PaperColor");
    VornKRMQUI* colourName = listed(*dialog, "PaperColorCustomName");
    ASSERT_TRUE(colour && colourName);
    // The same dialog is opened four times. StockCustom comes before and after Ivory, so the name
    // field has to be both switched off and switched on again on opening.
    for (const char* value : { "StockCustom", "Ivory", "StockCustom", "Unspecified" }) {
        colour->setStringValue(std::string(value));
        bool openWhileRunning = false;
        bool enabledWhileOpen = false;
        EXPECT_EQ(runAndClose(*dialog,
                      [&] {
                          openWhileRunning = dialog->window()->isVisible();
                          enabledWhileOpen = colourName->isControlEnabled();
                      }),
            1)
            << value;
        EXPECT_TRUE(openWhileRunning) << value;
        EXPECT_EQ(enabledWhileOpen, std::string(value) == "StockCustom") << value;
        EXPECT_FALSE(dialog->window()->isVisible()) << value;
    }
}

TEST(VornPdeAutomaticPaperTraySelection, ClosingTheWindowAnotherWayEndsItOnce)
{
    TrayBundle bundle(shippedDescription());
    auto dialog = makeDialog(bundle, true);
    int ended = 0;
    // reject() is what Qt runs for Escape. It is called here in place of clickButtonClose(), and
    // still the callback has to run once, neither skipped nor repeated.
    QTimer::singleShot(0, [&] { dialog->window()->reject(); }); // Escape
    dialog->modalWindow([&] { ++ended; });
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(dialog->window()->isVisible());
}

TEST(VornPdeAutomaticPaperTraySelection, BrokenBundleGivesAnEmptyWindow)
{
    vorn::test::LogCatcher log;
    auto dialog = std::make_unique<VornPdeAutomaticPaperTraySelection>();
    // A null bundle is not reported as a failure: true comes back, and the window exists without
    // listed controls and can still be opened and closed. Only the log tells what was not found.
    EXPECT_TRUE(dialog->initializePanel(nullptr, false, nullptr));
    ASSERT_TRUE(dialog->window());
    EXPECT_TRUE(dialog->getListKRMQUI().empty());
    EXPECT_EQ(runAndClose(*dialog), 1);
    EXPECT_TRUE(log.contains("AutomaticPaperTraySelection.ui not found")) << log.all();
}

TEST(VornPdeAutomaticPaperTraySelection, Screenshots)
{
    struct Language {
        const char* code;
        const char* automaticTitle;
        const char* close;
    };
    const Language languages[] = {
        { "en", "Automatic Tray Selection: Paper Attributes", "Close" },
        { "ja", "自動トレイ選択：用紙属性", "閉じる" },
    };
    PlistDict narrow = shippedDescription();
    // Fine gloss is the only one of the four widening attributes that the shipped automatic dialog
    // lists, so it is the one dropped for the narrow picture.
    narrow.remove("MediaTypeGlossFine");
    const fs::path folder = VORN_BINARY_DIR "/tests/screenshots";
    fs::create_directories(folder);
    for (const Language& language : languages) {
        // In force for one pass of the loop; bundle and dialog are made inside it, so their texts
        // are in this language.
        const vorn::test::ScopedLanguage scoped(language.code);
        const std::pair<const char*, std::pair<PlistDict, bool>> shots[] = {
            { "full", { shippedDescription(), false } },
            { "narrow", { narrow, false } },
            { "bypass", { shippedDescription(), true } },
        };
        for (const auto& [name, setup] : shots) {
            TrayBundle bundle(setup.first);
            auto dialog = makeDialog(bundle, setup.second);
            QDialog* window = dialog->window();
            // The table has the automatic form's title only, so the bypass form's title is left
            // unchecked.
            if (!setup.second) {
                EXPECT_EQ(window->windowTitle().toStdString(), language.automaticTitle);
            }
            EXPECT_EQ(window->findChild<QPushButton*>("_close")->text().toStdString(), language.close);
            const fs::path png
                = folder / ("TraySelection-" + std::string(name) + "-" + language.code + ".png");
            // grab() renders the window without showing it. The test asks only that the file is
            // written, for example TraySelection-full-en.png, and compares no pixels; two
            // languages with three shots give six files.
            EXPECT_TRUE(window->grab().save(QString::fromStdString(png.string()))) << png;
        }
    }
}
