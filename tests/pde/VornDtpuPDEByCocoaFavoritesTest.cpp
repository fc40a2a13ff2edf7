// The panel's favourites: what counts as a difference from the chosen
// favourite, the changed item that marks one, applying, saving and deleting
// favourites, and the favourite kept with the print settings.
#include "pde/VornDtpuPDEByCocoa.h"

#include "favorites/VornAppPreference.h"
#include "favorites/VornFavoriteFile.h"
#include "favorites/qt/VornFavoritePopup.h"
#include "pde/FakePrintHost.h"
#include "pde/PdeBundle.h"
#include "pde/VornDtpuPDEByCocoa_p.h"
#include "panes/VornPanePlugInMgr.h"
#include "platform/AlertSeam.h"
#include "platform/PlistValue.h"
#include "ppd/VornPpdFile.h"
#include "support/FileBytes.h"
#include "support/LogCatcher.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"
#include "util/PasswordScrambler.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include <filesystem>
#include <memory>
#include <string>

using vorn::PlistDict;
using vorn::PlistValue;
using vorn::VornDtpuPDEByCocoa;
using vorn::VornFavoritePopup;

namespace fs = std::filesystem;

namespace {

// Literals, integers and booleans turn into PlistValue on the way in and keep their kind: {
// "Copies", 2 } holds a number, { "Copies", "2.00" } a text. DifferenceTest relies on that
// distinction.
PlistDict dict(std::initializer_list<std::pair<const char*, PlistValue>> entries)
{
    PlistDict result;
    for (const auto& [key, value] : entries)
        result.set(key, value);
    return result;
}

// The panel on the sample press with favourites, Trash and alerts of its own.
class FavoritesFixture {
public:
    // The initializers run in the order the members are declared: the folder exists before the two
    // variables point into it, and the alert seam is made before it is installed. The panel comes
    // last, so it already sees the private folders and the scripted alerts.
    FavoritesFixture()
        : m_config("XDG_CONFIG_HOME", (m_home / "config").string())
        , m_data("XDG_DATA_HOME", (m_home / "data").string())
        , m_seam(std::make_shared<vorn::ScriptedAlertSeam>(0))
        , m_previous(vorn::AlertSeam::install(m_seam))
    {
        m_ppd = vorn::VornPpdFile::initWithContentsOfFile(
            VORN_PDE_BUNDLE "/Contents/Resources/TavricPress.ppd");
        host.ppd = m_ppd ? m_ppd->ppdFile() : nullptr;
        fs::create_directories(m_home / "data");
        makePanel();
    }
    // The panel is destroyed by hand first. Left to the members' own destruction, it would go
    // after this body, when the previous alert seam is already back, and an alert raised on the
    // way out would reach that one.
    ~FavoritesFixture()
    {
        m_panel.reset();
        vorn::AlertSeam::install(m_previous);
    }

    // Tests call this again to play a dialog that is opened anew. The host and its settings
    // survive, so restoreValues() on the new panel reads what the old one saved.
    void makePanel()
    {
        // Without this, the assignment below would construct the new panel while the old one is
        // still alive on the same host.
        m_panel.reset();
        m_panel = std::make_unique<VornDtpuPDEByCocoa>(&host, pdeBundle());
        // These stand in for the modal dialogs, so a click returns at once with the answers kept
        // in the fixture's fields. They are set before willShow() and capture this, which is sound
        // because the fixture outlives its panel.
        VornDtpuPDEByCocoa::FavoriteDialogs dialogs;
        dialogs.saveFavorite = [this](std::string& name, std::string& comment) {
            // The arguments arrive holding the panel's proposal and leave holding the user's
            // answer, so the proposal has to be recorded before the next two lines overwrite it.
            proposals.emplace_back(name, comment);
            name = saveName;
            comment = saveComment;
            return saveAnswer;
        };
        dialogs.favorites = [this](const std::string&, const PlistDict&) { return favoritesAnswer; };
        dialogs.jobName = [this](std::string& mode, std::string& escaped, std::string& name) {
            mode = jobMode;
            escaped = jobEscaped;
            name = jobName;
            return 1;
        };
        m_panel->setFavoriteDialogs(dialogs);
        m_panel->willShow();
    }

    VornDtpuPDEByCocoa& panel() { return *m_panel; }
    QComboBox& popup() { return *m_panel->favoritePopup(); }
    vorn::ScriptedAlertSeam& alerts() { return *m_seam; }
    // Takes the first folder of the array, which must not be empty. This is where the tests expect
    // saved favourites to land.
    fs::path folder() const
    {
        return vorn::VornAppPreference::sharedInstance().favoriteFolderPathArray(false).front();
    }
    // The freedesktop.org layout: trashed files lie in Trash/files under XDG_DATA_HOME, which the
    // constructor has pointed at m_home / "data".
    fs::path trash() const { return m_home / "data" / "Trash" / "files"; }
    // The two bracketed results keep a missing entry apart from one that is not a text, so a
    // failed comparison shows which of the two it was.
    std::string option(const std::string& key)
    {
        const PlistValue* entry = m_panel->printOption() ? m_panel->printOption()->find(key) : nullptr;
        return entry ? entry->stringOr("<not text>") : "<none>";
    }
    // Built with the pop-up's own prefix, so the expectations hold whatever the wording of that
    // prefix is.
    std::string changedTitle(const std::string& name)
    {
        return (VornFavoritePopup::changeSettingPrefix() + QString::fromStdString(name)).toStdString();
    }
    // Saves the current settings through the save button.
    std::string save(const std::string& name)
    {
        saveName = name;
        // Stays 1 after the call, so a later click on the save button would be accepted as well.
        // saveComment is not touched here: a test that wants a comment sets it beforehand and
        // clears it afterwards.
        saveAnswer = 1;
        m_panel->clickedSaveFavoriteButton();
        // Gives an empty text when the panel has no current favourite path, as with the default
        // favourite.
        return m_panel->_currentFavoritePath().value_or("");
    }
    void change(const std::string& key, const std::string& value)
    {
        const auto result = m_panel->setOptionAsUser(key, value);
        // ASSERT leaves just this helper, not the test that called it. The test goes on with the
        // setting unchanged, so the first failure in the output is the one to read.
        ASSERT_EQ(result.outcome, vorn::PDEPanelOptions::Outcome::Taken) << key << " " << result.reason;
    }

    // Declared before the panel, which holds its address, and therefore destroyed after it.
    FakePrintHost host;
    // The save dialog's result: 0 cancels, 1 saves.
    int saveAnswer = 0;
    std::string saveName;
    std::string saveComment;
    std::vector<std::pair<std::string, std::string>> proposals;
    int favoritesAnswer = 0;
    // The same name twice: %x22 in the escaped form stands for the double quote, character code
    // 0x22.
    std::string jobMode = "Input", jobEscaped = "Q3 %x22draft%x22", jobName = "Q3 \"draft\"";

private:
    // First of the private members, so it is destroyed last: the folder is still there while the
    // panel and the environment overrides go.
    vorn::test::TemporaryFolder m_home;
    vorn::test::ScopedEnvironment m_config;
    vorn::test::ScopedEnvironment m_data;
    std::shared_ptr<vorn::ScriptedAlertSeam> m_seam;
    // What install() replaced; the destructor puts it back so that later tests do not meet this
    // fixture's script.
    std::shared_ptr<vorn::AlertSeam> m_previous;
    std::unique_ptr<vorn::VornPpdFile> m_ppd;
    std::unique_ptr<VornDtpuPDEByCocoa> m_panel;
};

} // namespace

TEST(VornDtpuPDEByCocoaFavorites, DifferenceTest)
{
    const std::string key = vorn::scramblerKeyPhrase();
    const std::string secret1 = vorn::encryptString(key, "1234", 7);
    const std::string secret2 = vorn::encryptString(key, "1234", 99);
    const std::string other = vorn::encryptString(key, "4321", 7);
    // If both scrambled texts were equal, the password case below would pass by plain text
    // comparison and prove nothing about unscrambling.
    ASSERT_NE(secret1, secret2);
    struct Case {
        const char* name;
        PlistDict printOption;
        PlistDict favorite;
        bool differs;
    };
    // The print option comes first and the favourite second, and the order matters: a number on
    // the print option's side is passed over, so 3 against "4" is no difference. Keywords found on
    // one side alone do not count either. Texts that are numbers throughout compare by value, so
    // "1.0" equals "1" but "1.5" differs from "1.05". "1mm" and the empty text are not numbers, so
    // they differ from "1" and "0".
    const Case cases[] = {
        { "equal texts", dict({ { "PageSize", "A4" } }), dict({ { "PageSize", "A4" } }), false },
        { "1.0 and 1", dict({ { "Gutter", "1.0" } }), dict({ { "Gutter", "1" } }), false },
        { "600 and 600.0", dict({ { "Resolution", "600.0" } }), dict({ { "Resolution", "600" } }), false },
        { "a number and a whole-number value", dict({ { "Copies", "2.00" } }), dict({ { "Copies", 2 } }),
            false },
        { "different numbers", dict({ { "Gutter", "1.5" } }), dict({ { "Gutter", "1.05" } }), true },
        { "case counts", dict({ { "PageSize", "A4" } }), dict({ { "PageSize", "a4" } }), true },
        { "a number against a word", dict({ { "Gutter", "1" } }), dict({ { "Gutter", "1mm" } }), true },
        { "empty against zero", dict({ { "Gutter", "" } }), dict({ { "Gutter", "0" } }), true },
        { "true against True", dict({ { "Sort", true } }), dict({ { "Sort", "True" } }), false },
        { "false against True", dict({ { "Sort", false } }), dict({ { "Sort", "True" } }), true },
        { "booleans on both sides", dict({ { "Sort", false } }), dict({ { "Sort", false } }), false },
        { "keyword only in the print option", dict({ { "Extra", "1" } }), dict({}), false },
        { "keyword only in the favourite", dict({}), dict({ { "Extra", "1" } }), false },
        { "a number in the print option is not compared", dict({ { "Copies", 3 } }),
            dict({ { "Copies", "4" } }), false },
        { "the same password scrambled twice", dict({ { "QVFormPassword", secret1 } }),
            dict({ { "QVFormPassword", secret2 } }), false },
        { "another password", dict({ { "QVSecurityPassword", secret1 } }),
            dict({ { "QVSecurityPassword", other } }), true },
        { "other keywords are not unscrambled", dict({ { "MemoText", secret1 } }),
            dict({ { "MemoText", secret2 } }), true },
        { "one difference among matches", dict({ { "PageSize", "A4" }, { "StapleMode", "None" } }),
            dict({ { "PageSize", "A4" }, { "StapleMode", "TopLeftCorner" } }), true },
    };
    // The case name is printed with a failure, and EXPECT lets the remaining rows run.
    for (const Case& c : cases)
        EXPECT_EQ(vorn::printOptionDiffersFromFavorite(c.printOption, c.favorite, key), c.differs) << c.name;
}

TEST(VornDtpuPDEByCocoaFavorites, DefaultFavoriteNeverShowsAChange)
{
    FavoritesFixture f;
    ASSERT_TRUE(f.panel().favoritePopup());
    EXPECT_EQ(f.popup().count(), 1); // no favourites folder yet
    EXPECT_EQ(f.panel()._indexOfChangePreset(), VornDtpuPDEByCocoa::kNotFound);
    EXPECT_FALSE(f.panel().deleteFavoriteButton()->isEnabled());
    // The pop-up is hidden, yet its items and selection are kept up to date, and those are what
    // these tests read.
    EXPECT_TRUE(f.popup().isHidden());

    // The default favourite is the settings themselves: a change is no difference.
    f.change("StapleMode", "TopLeftCorner");
    EXPECT_EQ(f.panel()._indexOfChangePreset(), VornDtpuPDEByCocoa::kNotFound);
    EXPECT_EQ(f.popup().currentIndex(), 0);
    EXPECT_EQ(f.option("StapleMode"), "TopLeftCorner");
}

TEST(VornDtpuPDEByCocoaFavorites, ChangedItemFollowsTheDifference)
{
    FavoritesFixture f;
    // A cancelled save changes nothing.
    f.saveName = "Never";
    // The dialog still fills in a name, so this shows that the answer 0 alone keeps the file from
    // being written.
    f.saveAnswer = 0;
    f.panel().clickedSaveFavoriteButton();
    EXPECT_EQ(f.popup().count(), 1);
    EXPECT_FALSE(fs::exists(f.folder() / "Never.pfj"));
    ASSERT_EQ(f.proposals.size(), 1u);
    EXPECT_EQ(f.proposals[0], std::make_pair(std::string(), std::string())); // empty for the default

    const std::string path = f.save("Proof");
    // The name typed in the dialog becomes the file name, with .pfj added.
    EXPECT_EQ(path, (f.folder() / "Proof.pfj").string());
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(f.popup().currentText(), "Proof");
    EXPECT_TRUE(f.panel().deleteFavoriteButton()->isEnabled());
    EXPECT_EQ(f.panel()._indexOfChangePreset(), VornDtpuPDEByCocoa::kNotFound);

    // Default, separator, Proof: the changed item goes right above Proof.
    f.change("StapleMode", "TopLeftCorner");
    ASSERT_EQ(f.popup().count(), 4);
    EXPECT_EQ(f.popup().itemText(2).toStdString(), f.changedTitle("Proof"));
    EXPECT_EQ(f.popup().itemText(3), "Proof");
    EXPECT_EQ(f.popup().currentIndex(), 2);
    EXPECT_EQ(f.panel().backupFavoriteName(), f.changedTitle("Proof"));
    EXPECT_FALSE(f.panel().deleteFavoriteButton()->isEnabled());
    // The changed item still belongs to its favourite: the current path stays that of Proof
    // although another row is selected.
    EXPECT_EQ(f.panel()._currentFavoritePath(), path);

    // A second difference adds no second item.
    f.change("ColorMode", "Grayscale");
    EXPECT_EQ(f.popup().count(), 4);
    EXPECT_EQ(f.popup().currentIndex(), 2);

    // Back to the favourite's settings: the item goes, Proof is selected again.
    f.change("ColorMode", "Auto");
    // The staple still differs from Proof, so undoing one of two changes does not remove the item.
    EXPECT_EQ(f.popup().count(), 4);
    f.change("StapleMode", "None");
    EXPECT_EQ(f.popup().count(), 3);
    EXPECT_EQ(f.popup().currentText(), "Proof");
    EXPECT_TRUE(f.panel().deleteFavoriteButton()->isEnabled());

    // Saving again proposes the favourite's name and comment.
    f.saveComment = "for proofs";
    // A proposal is recorded before the answer is given, so the comment entered here shows up one
    // save later: proposals[2] has no comment yet, proposals[3] has "for proofs".
    f.save("Proof");
    f.saveComment.clear();
    f.save("Proof");
    // The cancelled save, the first save and these two.
    ASSERT_EQ(f.proposals.size(), 4u);
    EXPECT_EQ(f.proposals[2], std::make_pair(std::string("Proof"), std::string()));
    EXPECT_EQ(f.proposals[3], std::make_pair(std::string("Proof"), std::string("for proofs")));
}

TEST(VornDtpuPDEByCocoaFavorites, AFavoriteSavedAgainIsComparedWithItsNewSettings)
{
    FavoritesFixture f;
    f.save("Proof");
    f.change("StapleMode", "TopLeftCorner");
    ASSERT_EQ(f.popup().count(), 4);
    // Saved again with the staple: the file now holds it, and the panel
    // compares with what the file holds now.
    f.save("Proof");
    // Three again, for the default, the separator and Proof: saving made the file equal to the
    // settings, so the changed item went.
    EXPECT_EQ(f.popup().count(), 3);
    f.change("ColorMode", "Grayscale");
    EXPECT_EQ(f.popup().count(), 4);
    f.change("ColorMode", "Auto");
    // The file now holds TopLeftCorner and Auto, and so do the settings. Compared with the first
    // save, which had no staple, the staple would still be a difference and the count would stay
    // at 4.
    EXPECT_EQ(f.popup().count(), 3) << "compared with the settings saved first";
    EXPECT_EQ(f.popup().currentText(), "Proof");
}

TEST(VornDtpuPDEByCocoaFavorites, HostHearsWhenTheItemsOrTheSelectionChange)
{
    FavoritesFixture f;
    f.save("Proof");
    int told = 0;
    // Set after the save, so the count starts with the first change below.
    f.panel().setFavoritesObserver([&told] { ++told; });
    f.change("StapleMode", "TopLeftCorner");
    EXPECT_EQ(told, 1) << "the changed item came";
    f.change("ColorMode", "Grayscale");
    f.change("ColorMode", "Auto");
    EXPECT_EQ(told, 1) << "still different: the items stayed";
    f.change("StapleMode", "None");
    EXPECT_EQ(f.popup().count(), 3);
    EXPECT_EQ(told, 2) << "the changed item went";

    // A selection made behind the panel's back is what the next change compares with.
    const auto selectQuietly = [&f](int index) {
        // Blocks the pop-up's signals until the lambda returns, so the index moves without the
        // panel being told.
        const QSignalBlocker quiet(&f.popup());
        f.popup().setCurrentIndex(index);
    };
    // Row 0 is the default favourite, which never gets a changed item. The observer is called all
    // the same, because the selection is no longer the one it was last told about.
    selectQuietly(0);
    f.change("StapleMode", "TopLeftCorner");
    EXPECT_EQ(f.panel()._indexOfChangePreset(), VornDtpuPDEByCocoa::kNotFound);
    EXPECT_EQ(told, 3);
    // Row 2 is Proof, after the default and the separator. The next change puts the changed item
    // in at 2 and pushes Proof to 3, so the index expected below is again 2 but means another row.
    selectQuietly(2);
    f.change("ColorMode", "Grayscale");
    EXPECT_EQ(f.panel()._indexOfChangePreset(), 2);
    EXPECT_EQ(f.popup().currentIndex(), 2);
    EXPECT_EQ(told, 4);
}

TEST(VornDtpuPDEByCocoaFavorites, ChoosingAFavoriteAppliesIt)
{
    FavoritesFixture f;
    f.change("StapleMode", "TopLeftCorner");
    f.change("ColorMode", "Grayscale");
    // Saved with both changes in effect, so this file differs from the defaults in two settings.
    const std::string stapled = f.save("Stapled");
    ASSERT_FALSE(stapled.empty());

    // The default favourite brings the defaults back.
    std::string error;
    // An empty path stands for the default favourite.
    ASSERT_TRUE(f.panel().chooseFavorite("", &error)) << error;
    EXPECT_EQ(f.option("StapleMode"), "None");
    EXPECT_EQ(f.option("ColorMode"), "Auto");
    EXPECT_FALSE(f.panel().deleteFavoriteButton()->isEnabled());

    ASSERT_TRUE(f.panel().chooseFavorite(stapled, &error)) << error;
    EXPECT_EQ(f.option("StapleMode"), "TopLeftCorner");
    EXPECT_EQ(f.option("ColorMode"), "Grayscale");
    EXPECT_EQ(f.panel().selectedFavorite(), "Stapled");
    EXPECT_EQ(f.panel()._indexOfChangePreset(), VornDtpuPDEByCocoa::kNotFound);

    int selected = -1;
    const auto items = f.panel().favoriteItems(&selected);
    // Two items where the pop-up has three rows: the separator is left out. The selected index
    // counts in this list, so Stapled is 1 here but row 2 in the pop-up.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].path, stapled);
    EXPECT_EQ(selected, 1);
}

TEST(VornDtpuPDEByCocoaFavorites, DeletingMovesTheFileToTheTrash)
{
    FavoritesFixture f;
    const std::string path = f.save("Only");
    ASSERT_EQ(f.popup().count(), 3);

    // Answers are button indexes, 0 for Yes and 1 for No. They have to be queued before the click,
    // because the alert is answered while the click is handled.
    f.alerts().enqueue(1); // No
    f.panel().clickedDeleteFavoriteButton();
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(f.popup().count(), 3);

    f.alerts().enqueue(0); // Yes
    f.panel().clickedDeleteFavoriteButton();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(fs::exists(f.trash() / "Only.pfj"));
    // The separator went with the last favourite.
    ASSERT_EQ(f.popup().count(), 1);
    EXPECT_EQ(f.popup().currentIndex(), 0);
    EXPECT_FALSE(f.panel().deleteFavoriteButton()->isEnabled());
    // Both clicks asked first, the refused one included.
    ASSERT_EQ(f.alerts().requests().size(), 2u);
    EXPECT_EQ(f.alerts().requests()[1].buttons.size(), 2u);
}

TEST(VornDtpuPDEByCocoaFavorites, FavoriteNameIsKeptWithThePrintSettings)
{
    FavoritesFixture f;
    const std::string path = f.save("Kept");
    ASSERT_TRUE(f.panel().saveValues(nullptr));
    // Despite the key's name, the stored value is the full path of the favourite's file and not
    // its title.
    EXPECT_EQ(
        f.host.settings.value(std::string(VornDtpuPDEByCocoa::kCustomTicketPrefix) + "FavoriteName"), path);

    // A new panel on the same host, so what it restores can come from nowhere but the saved
    // settings and the favourite's file.
    f.makePanel();
    ASSERT_TRUE(f.panel().restoreValues(nullptr));
    EXPECT_EQ(f.popup().currentText(), "Kept");
    EXPECT_EQ(f.panel()._indexOfChangePreset(), VornDtpuPDEByCocoa::kNotFound);
    EXPECT_TRUE(f.panel().deleteFavoriteButton()->isEnabled());

    // Changed after choosing it: the job's own settings come back, marked as changed.
    f.change("StapleMode", "TopRightCorner");
    ASSERT_TRUE(f.panel().saveValues(nullptr));
    f.makePanel();
    ASSERT_TRUE(f.panel().restoreValues(nullptr));
    EXPECT_EQ(f.option("StapleMode"), "TopRightCorner");
    // The saved path leads back to Kept, but its file was written before the staple was chosen.
    // The restored TopRightCorner therefore differs from it, and the changed item is selected
    // instead of Kept itself.
    EXPECT_EQ(f.popup().currentText().toStdString(), f.changedTitle("Kept"));
}

TEST(VornDtpuPDEByCocoaFavorites, BadFavoritesAreRefusedAndKept)
{
    FavoritesFixture f;
    f.change("StapleMode", "TopLeftCorner");
    const std::string good = f.save("Good");
    std::string error;
    // Goes back to the defaults, so that StapleMode differs from what the good file holds. A
    // refused file that was applied in part, or an accepted one that was not applied, would show
    // in the checks below.
    ASSERT_TRUE(f.panel().chooseFavorite("", &error));
    const std::string before = f.option("StapleMode");

    // A truncated file: refused with a reason, left where it is.
    const std::string bytes = vorn::test::readBytes(good);
    const fs::path truncated = f.folder() / "Truncated.pfj";
    // Keeps the first 6 bytes of a valid file, so the start is genuine and the rest is missing.
    vorn::test::writeBytes(truncated, bytes.substr(0, 6));
    EXPECT_FALSE(f.panel().chooseFavorite(truncated.string(), &error));
    EXPECT_NE(error.find("Truncated.pfj"), std::string::npos) << error;
    EXPECT_TRUE(fs::exists(truncated));
    EXPECT_EQ(f.option("StapleMode"), before);

    // A missing one likewise.
    error.clear();
    // The error text was cleared just before, so a text found after this call comes from this
    // refusal and not from the last one.
    EXPECT_FALSE(f.panel().chooseFavorite((f.folder() / "Gone.pfj").string(), &error));
    EXPECT_FALSE(error.empty());

    // Settings the press no longer has are named and left out; the rest applies.
    vorn::VornFavoriteFile file = vorn::VornFavoriteFile::favoriteFileWithContentsOfFile(good);
    ASSERT_TRUE(file.isValid());
    // A copy of the good file's settings, so the new file differs from it by the one added
    // keyword.
    PlistDict settings = *file.options();
    settings.set("RetiredFinisherTag", PlistValue("7"));
    file.setOptions(settings);
    // One level above the favourites folder, so its place in the pop-up comes from being chosen
    // and not from lying among the saved ones.
    const fs::path foreign = f.folder().parent_path() / "Foreign.pfj";
    ASSERT_TRUE(file.writeToFile(foreign.string(), &error)) << error;
    std::vector<std::string> ignored;
    // Succeeds although a setting was left out. The caller learns of that from the list, which
    // holds entries in the form keyword=value.
    ASSERT_TRUE(f.panel().chooseFavorite(foreign.string(), &error, &ignored)) << error;
    EXPECT_EQ(ignored, std::vector<std::string> { "RetiredFinisherTag=7" });
    // It was back at the default before this call, so the value shows that the known settings were
    // applied.
    EXPECT_EQ(f.option("StapleMode"), "TopLeftCorner");
    // A favourite from elsewhere joins the pop-up.
    EXPECT_EQ(f.popup().currentText(), "Foreign");
}

TEST(VornDtpuPDEByCocoaFavorites, JobNameButtonKeepsTheDialogsAnswers)
{
    FavoritesFixture f;
    // The fixture's dialog answers 1 and fills in three texts. The checks below make sure that
    // each one reaches its own accessor and that they are not swapped.
    f.panel().clickedJobNameButton();
    EXPECT_EQ(f.panel().specificJobNameValue(), "Input");
    EXPECT_EQ(f.panel().escapedJobNameValue(), "Q3 %x22draft%x22");
    EXPECT_EQ(f.panel().jobNameValue(), "Q3 \"draft\"");
    auto* line = f.panel().panelView()->findChild<QLabel*>("_jobName");
    ASSERT_TRUE(line);
    // The panel shows the plain name with its quotes, not the escaped form.
    EXPECT_EQ(line->text(), "Q3 \"draft\"");
}
