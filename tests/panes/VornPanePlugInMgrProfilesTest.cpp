// Profiles: numbered slot items, slot aliases made from profile files, and
// the current profile path handed to the panes.
#include "TestExtension.h"

#include "panes/VornPanePlugInMgr.h"
#include "support/LogCatcher.h"
#include "support/PlistDictionary.h"
#include "support/ScopedLanguage.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>

#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using vorn::Bundle;
using vorn::PlistDict;
using vorn::PlistValue;
using vorn::VornPanePlugInMgr;
using vorn::test::dict;

namespace {

// The parent folders come first because an ofstream does not create them. Binary mode keeps line
// ends and zero bytes as they are given, and the temporary stream is closed at the end of the
// statement, so the file is complete on return.
void writeText(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// ASSERT_TRUE can stand only in a function that returns void. When it fails it ends this helper,
// not the caller.
void writePlist(const std::filesystem::path& path, PlistDict content)
{
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(PlistValue(std::move(content)).writeToFile(path));
}

const char* const kProfileJapanese
    = "\xE3\x83\x97\xE3\x83\xAD\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB";

// The manager of an extension whose PPD offers numbered settings, and a pane
// bundle whose strings name the slots.
class VornPanePlugInMgrProfiles : public ::testing::Test {
protected:
    // The bundle's files must be on disk before Bundle::open reads them. The extension is given
    // its plug-ins, tree and PPD before the manager is asked for, so the manager is made from the
    // finished setup.
    void SetUp() override
    {
        const auto pane = m_folder / "Slots.bundle";
        writePlist(pane / "Contents/Info.plist", dict({ { "CFBundleIdentifier", "org.vorn.test.slots" } }));
        // The English text ends in a blank of its own. Titles are the text and the number joined
        // directly, as in "Profile 1", so the blank has to come from here.
        writePlist(
            pane / "Contents/Resources/en.lproj/Localizable.strings", dict({ { "Slot", "Profile " } }));
        writePlist(
            pane / "Contents/Resources/ja.lproj/Localizable.strings", dict({ { "Slot", kProfileJapanese } }));
        // An empty file will do, since the image test compares paths and never decodes the
        // picture.
        writeText(pane / "Contents/Resources/logo.png", "");
        m_pane = Bundle::open(pane);
        ASSERT_TRUE(m_pane);
        m_extension.setPlugIns({ "TestPane" });
        m_extension.setPanesTree(std::nullopt);
        m_extension.setPpd("PlainPress.ppd");
        m_manager = m_extension.manager();
    }

    // Members are destroyed in reverse order, so the manager lets go before the extension, the
    // pane bundle and the temporary folder it works with. The log catcher comes early in the list
    // so that it also hears what the later members report.
    vorn::test::ScopedLanguage m_language { "en" };
    vorn::test::LogCatcher m_log;
    vorn::test::TemporaryFolder m_folder;
    std::shared_ptr<Bundle> m_pane;
    panes_test::TestExtension m_extension;
    std::shared_ptr<VornPanePlugInMgr> m_manager;
};

using Items = std::vector<std::pair<std::string, std::string>>; // title, option keyword

Items itemsOf(VornPanePlugInMgr& manager, QComboBox& menu)
{
    Items items;
    for (int i = 0; i < menu.count(); ++i) {
        const auto keyword = manager.representedObjectOfMenuItem(&menu, i, "optionKeyword");
        items.emplace_back(menu.itemText(i).toStdString(), keyword ? keyword->stringOr() : "<none>");
    }
    return items;
}

} // namespace

TEST_F(VornPanePlugInMgrProfiles, SlotItemsContinueTheLastItem)
{
    // The number in the last item's keyword sets the start, not the count of items: after Form3
    // with last slot 5 come 4 and 5, after Form7 with last slot 3 comes nothing. Form09 is
    // followed by 10, so the digits are read as decimal. A title without the number gives bare
    // numbers as titles while the keyword pattern still holds; a last keyword without a digit, or
    // no payload at all, starts again at 1 with bare numbers for both.
    const struct Case {
        const char* name;
        Items existing; // items with a payload, "<none>" for a plain one
        long long lastNo;
        const char* pattern;
        Items added;
    } cases[] = {
        { "up to 3, last slot 5", { { "Form 1", "Form1" }, { "Form 3", "Form3" } }, 5, "Form%d",
            { { "Form 4", "Form4" }, { "Form 5", "Form5" } } },
        { "up to 3, last slot 3", { { "Form 3", "Form3" } }, 3, "Form%d", {} },
        { "past the last slot", { { "Form 7", "Form7" } }, 3, "Form%d", {} },
        { "empty menu", {}, 2, "Slot%d", { { "Profile 1", "Slot1" }, { "Profile 2", "Slot2" } } },
        { "empty menu, pattern without a slot", {}, 1, "Slot", { { "1", "1" } } },
        { "numbers with a leading zero", { { "Form 09", "Form09" } }, 11, "Form%d",
            { { "Form 10", "Form10" }, { "Form 11", "Form11" } } },
        { "title without the number", { { "Third form", "Form3" } }, 4, "Form%d", { { "4", "Form4" } } },
        { "keyword without a digit", { { "Custom", "Custom" } }, 2, "Form%d",
            { { "1", "1" }, { "2", "2" } } },
        { "last item without payload", { { "Form 3", "Form3" }, { "----", "<none>" } }, 1, "Form%d",
            { { "1", "1" } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QComboBox menu;
        for (const auto& [title, keyword] : c.existing) {
            // A plain item goes straight into the combo box, past the manager, and therefore
            // carries no keywords.
            if (keyword == "<none>")
                menu.addItem(QString::fromStdString(title));
            else
                m_manager->addMenuItem(&menu, "FormSlot", title, keyword);
        }
        m_manager->_addProfileItem("FormSlot", &menu, c.lastNo, c.pattern, m_pane);
        // The existing items are part of the expectation, so a change to one of them would show as
        // well.
        Items expected = c.existing;
        expected.insert(expected.end(), c.added.begin(), c.added.end());
        EXPECT_EQ(itemsOf(*m_manager, menu), expected);
        // When nothing was added, the last item is an old one, perhaps without a payload, and says
        // nothing about new items.
        if (!c.added.empty()) {
            EXPECT_EQ(m_manager->representedObjectOfMenuItem(&menu, menu.count() - 1, "mainKeyword"),
                PlistValue("FormSlot"));
        }
    }
    // A null menu is accepted and nothing is done.
    m_manager->_addProfileItem("FormSlot", nullptr, 3, "Form%d", m_pane);

    // A pane's data may name any last slot; a menu takes a thousand more at most.
    QComboBox menu;
    m_manager->addMenuItem(&menu, "FormSlot", "Form 3", "Form3");
    // The largest long long stands for a last slot that counting could never reach in useful time.
    // One item was there and 1000 are added, which gives 1001; numbering goes on from 3, so the
    // item at index 1000 is number 1003.
    m_manager->_addProfileItem("FormSlot", &menu, std::numeric_limits<long long>::max(), "Form%d", m_pane);
    ASSERT_EQ(menu.count(), 1001);
    EXPECT_EQ(menu.itemText(1000), "Form 1003");
    EXPECT_TRUE(m_log.contains("profile slots of FormSlot up to")) << m_log.all();
}

TEST_F(VornPanePlugInMgrProfiles, SlotTitlesAreLocalised)
{
    // Overrides the fixture's English until the end of this test.
    const vorn::test::ScopedLanguage japanese("ja");
    QComboBox menu;
    m_manager->_addProfileItem("FormSlot", &menu, 1, "Slot%d", m_pane);
    // The Japanese text has no blank at its end, so the number follows it directly.
    EXPECT_EQ(itemsOf(*m_manager, menu), (Items { { std::string(kProfileJapanese) + "1", "Slot1" } }));
}

TEST_F(VornPanePlugInMgrProfiles, SlotAliases)
{
    // A list of pairs in which the main keyword leads to its information. The two entries differ
    // in the pattern for the profile key, ProfileName%d against SlotName%d, so each finds its
    // names under different keys of the same profile file.
    vorn::ProfileUiInformations informations;
    vorn::ProfileUiInformation colour;
    colour.fmtOptionKeywod = "Setting%d";
    colour.profileNo_Max = 9;
    colour.fmtProfileLeftValue = "ProfileName%d";
    informations.emplace_back("ColorSetting", colour);
    vorn::ProfileUiInformation slot = colour;
    slot.fmtProfileLeftValue = "SlotName%d";
    informations.emplace_back("Slot", slot);
    // Number 7 of ColorSetting leads to ProfileName7 and so to "7-Gloss Stock"; number 4 of Slot
    // leads to SlotName4 and "4-Matt". For Setting8 there is no ProfileName8, and the result is
    // then nothing rather than the plain title.
    const PlistDict profile = dict({ { "ProfileName7", "Gloss Stock" }, { "SlotName4", "Matt" } });

    // QVFormNo has no entry in informations and is named all the same, while StoredForm with the
    // same keyword and alias gets no name. In the PPD rows the number must be in the alias too:
    // "Custom" yields nothing although Setting7 has one.
    const struct Case {
        const char* name;
        std::optional<std::string> mainKeyword, optionKeyword, optionAlias;
        bool withProfile;
        std::optional<std::string> expected;
    } cases[] = {
        // The base title comes from the PPD's last choice.
        { "PPD slot", "ColorSetting", "Setting7", "Colour Setting 7", false, "Colour Setting 7" },
        { "PPD slot from the profile", "ColorSetting", "Setting7", "Colour Setting 7", true,
            "7-Gloss Stock" },
        { "slot the profile does not name", "ColorSetting", "Setting8", "Colour Setting 8", true,
            std::nullopt },
        { "keyword of another base", "ColorSetting", "Other7", "Colour Setting 7", false, std::nullopt },
        { "alias without a number", "ColorSetting", "Setting7", "Custom", false, std::nullopt },
        { "no alias", "ColorSetting", "Setting7", std::nullopt, false, std::nullopt },
        // Form numbers are named whatever their keyword.
        { "form number", "QVFormNo", "Stored12", "Form 12", false, "Form 12" },
        { "other stored form", "StoredForm", "Stored12", "Form 12", false, std::nullopt },
        // Without the option in the PPD, the base title is the keyword's base localised in the pane.
        { "pane slot", "Slot", "Slot4", "Slot 4", false, "Profile 4" },
        { "pane slot from the profile", "Slot", "Slot4", "Slot 4", true, "4-Matt" },
        { "no profile information", "Unlisted", "Slot4", "Slot 4", true, std::nullopt },
        { "no main keyword", std::nullopt, "Slot4", "Slot 4", false, std::nullopt },
        { "no option keyword", "Slot", std::nullopt, "Slot 4", false, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null profile stands for "no profile file", in which case the title is built from the
        // base text and the number.
        EXPECT_EQ(m_manager->_optionAliasForProfile(c.mainKeyword, c.optionKeyword, c.optionAlias, m_pane,
                      nullptr, &informations, c.withProfile ? &profile : nullptr),
            c.expected);
    }
}

TEST_F(VornPanePlugInMgrProfiles, CurrentProfileFile)
{
    const auto utf8 = m_folder / "utf8.txt";
    // The line ends in CR and LF, yet the expected value is plain "Coated", so the line end must
    // not become part of it.
    writeText(utf8, "ProfileName1=Coated\r\n");
    const auto utf16 = m_folder / "utf16.txt";
    // The length has to be given because the text holds zero bytes, and a string made from the
    // bare literal would stop at the first of them. FF FE is the byte order mark of little-endian
    // UTF-16.
    writeText(utf16, std::string("\xFF\xFEP\0=\0x\0\r\0\n\0", 12));
    const struct Case {
        const char* name;
        std::optional<std::string> path;
        std::optional<PlistDict> expected;
        const char* logged;
    } cases[] = {
        { "no path", std::nullopt, std::nullopt, nullptr },
        { "UTF-8", utf8.string(), dict({ { "ProfileName1", "Coated" } }), nullptr },
        { "unknown encoding", utf16.string(), std::nullopt, "fail to read \"utf16.txt\"" },
        { "file gone", (m_folder / "gone.txt").string(), std::nullopt, "gone.txt not found" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this a message from an earlier row could satisfy a later one.
        m_log.lines.clear();
        m_manager->_setProfilePath(c.path);
        // The path is kept even when the file behind it is missing or unreadable; such a failure
        // shows in the dictionary and in the log.
        EXPECT_EQ(m_manager->currentProfilePath(), c.path);
        EXPECT_EQ(m_manager->dictionaryOfCurrentProfile(), c.expected);
        if (c.logged) {
            EXPECT_TRUE(m_log.contains(c.logged)) << m_log.all();
        }
    }
    // No pane is loaded: the path is kept all the same.
    EXPECT_TRUE(m_log.contains("plug-in table is nil"));
}

TEST_F(VornPanePlugInMgrProfiles, ProfilePathReachesOnlyKnownPanes)
{
    ASSERT_TRUE(m_manager->loadPlugIns());
    // Drops whatever was logged up to here, so the check below speaks of the next call alone.
    m_log.lines.clear();
    m_manager->_setProfilePath(std::string("/profiles/first.txt"));
    EXPECT_FALSE(m_log.contains("plug-in table is nil"));
    // An unknown bundle name must leave the stored path as it was, not just skip the pane.
    m_manager->updateProfileByBundleName("NoSuchPane", std::string("/profiles/second.txt"));
    EXPECT_EQ(m_manager->currentProfilePath(), std::string("/profiles/first.txt"));
    m_manager->updateProfileByBundleName("TestPane", std::string("/profiles/second.txt"));
    EXPECT_EQ(m_manager->currentProfilePath(), std::string("/profiles/second.txt"));
    // Passing no path clears the stored one instead of keeping the last.
    m_manager->updateProfilesOfAllBundles(std::nullopt);
    EXPECT_EQ(m_manager->currentProfilePath(), std::nullopt);
}

TEST_F(VornPanePlugInMgrProfiles, ImagesOfAPaneBundle)
{
    const auto logo = m_pane->resourcePath() / "logo.png";
    // The name may come without its extension: "logo" and "logo.png" lead to the same file. An
    // unknown name, an empty one or a null bundle gives nothing.
    EXPECT_EQ(m_manager->imageWithName("logo", m_pane), logo);
    EXPECT_EQ(m_manager->imageWithName("logo.png", m_pane), logo);
    EXPECT_EQ(m_manager->imageWithName("missing", m_pane), std::nullopt);
    EXPECT_EQ(m_manager->imageWithName("", m_pane), std::nullopt);
    EXPECT_EQ(m_manager->imageWithName("logo", nullptr), std::nullopt);
}

// A pane of plain controls bound through the manager, with profile slots
// added to its pop-up, drawn in English and Japanese for a look.
TEST_F(VornPanePlugInMgrProfiles, PlainPaneScreenshots)
{
    const auto folder = std::filesystem::path(VORN_BINARY_DIR) / "tests/screenshots";
    std::filesystem::create_directories(folder);
    // The pane is built anew for each language because the slot titles are fixed as text when the
    // items are added.
    for (const char* language : { "en", "ja" }) {
        const vorn::test::ScopedLanguage scoped(language);
        QWidget pane;
        auto* form = new QFormLayout(&pane);
        auto* setting = new QComboBox(&pane);
        m_manager->setupControl(setting, "ColorSetting", std::nullopt);
        // Fills the menu up to slot 4. That makes index 3 valid in the next line and gives the
        // four items counted at the end.
        m_manager->_addProfileItem("ColorSetting", setting, 4, "Slot%d", m_pane);
        setting->setCurrentIndex(3);
        form->addRow("Colour Setting", setting);
        auto* stored = new QComboBox(&pane);
        m_manager->_addProfileItem("StoredForm", stored, 3, "Slot%d", m_pane);
        form->addRow("Stored Form", stored);
        auto* forms = new QWidget(&pane);
        auto* grid = new QGridLayout(forms);
        // This object lives on the stack although it has a parent. It is declared after pane, so
        // it is destroyed first and leaves the parent's child list before pane deletes its
        // children.
        QButtonGroup group(&pane);
        for (int i = 0; i < 2; ++i) {
            auto* button = new QRadioButton(forms);
            grid->addWidget(button, 0, i);
            group.addButton(button);
        }
        // The buttons are already in the group, so that the manager has something to bind when it
        // sets the group up.
        m_manager->setupControl(&group, "QVFormNo", std::nullopt);
        m_manager->setValue(PlistValue("Form2"), &group);
        form->addRow("Form", forms);
        auto* label = new QLineEdit("Read-only", &pane);
        label->setReadOnly(true);
        m_manager->setEnabled(false, { label });
        form->addRow("Disabled", label);
        pane.resize(360, 160);
        pane.show();
        const QString file
            = QString::fromStdString((folder / ("profile-slots-" + std::string(language) + ".png")).string());
        // grab() draws the widget into a pixmap, and save() returns false when the file cannot be
        // written, so a missing folder would fail here.
        EXPECT_TRUE(pane.grab().save(file)) << file.toStdString();
        EXPECT_EQ(setting->count(), 4);
    }
}
