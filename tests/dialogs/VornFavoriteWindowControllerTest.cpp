// The favourites window: its rows, renaming with the clash rule, Return in
// the name field, delete with Cancel and OK, import and export, and what
// reaches the disk only on OK.
#include "dialogs/VornFavoriteWindowController.h"

#include "DialogTestSupport.h"
#include "dialogs/VornPrintOptionTreeDataSource.h"
#include "favorites/VornAppPreference.h"
#include "favorites/VornFavoriteFile.h"
#include "platform/FileIO.h"
#include "support/LogCatcher.h"

#include <QApplication>
#include <QKeyEvent>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

using vorn::VornFavoriteFile;
using vorn::VornFavoriteWindowController;
using vorn::test::button;
using vorn::test::script;

namespace {

std::string bytesOf(const fs::path& path)
{
    return vorn::readFile(path, 1 << 20).bytes.value_or("<unreadable>");
}

// The environment is declared first because members are built in order: HOME and the XDG variables
// must point into the temporary home before the controller is asked for its folder. The controller
// and its window are shared by all tests, so whatever a test sets on them has to be undone here.
struct Fixture {
    vorn::test::DialogEnvironment environment;
    vorn::test::ScopedAlerts alerts;
    VornFavoriteWindowController& controller = VornFavoriteWindowController::sharedInstance();
    QDialog* window = controller.window();
    fs::path folder = controller.favoriteFolder();
    fs::path elsewhere = environment.home / "elsewhere";

    Fixture() { fs::create_directories(elsewhere); }
    ~Fixture()
    {
        // The shared controller outlives the test, while the panel callbacks refer to the test's
        // local variables. Left installed, they would refer to variables that are gone.
        controller.setOpenPanel({});
        controller.setSavePanel({});
    }

    fs::path favorite(const fs::path& path, const std::string& comment)
    {
        VornFavoriteFile file;
        file.setComment(comment);
        vorn::PlistDict options;
        options.set("Copies", vorn::PlistValue("3"));
        file.setOptions(options);
        std::string error;
        EXPECT_TRUE(file.writeToFile(path.string(), &error)) << error;
        return path;
    }

    // Includes the two fixed rows, so a folder with one favourite gives three names.
    std::vector<std::string> names() const
    {
        std::vector<std::string> names;
        for (const auto& row : controller.favoriteItemArray())
            names.push_back(row.name.value_or("<none>"));
        return names;
    }
    // An unknown name is recorded as a failure but does not stop the test; the caller goes on with
    // -1.
    int rowNamed(const std::string& name) const
    {
        const auto& rows = controller.favoriteItemArray();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].name == name)
                return int(i);
        ADD_FAILURE() << "no row " << name;
        return -1;
    }
    // Selects a row as a click on the table does.
    void click(const std::string& name) { controller.favoriteListView()->selectRow(rowNamed(name)); }
    // Presses the real button, so its connection to the controller is tested too.
    void ok() { button(window, "_okButton")->click(); }
    void cancel() { button(window, "_cancelButton")->click(); }
    // The steps are queued first because showAsModalDialog holds the caller until the window
    // closes. One of the steps therefore has to close it. Favourites written before this call
    // appear as rows, and the returned code tells OK from Cancel.
    int run(std::deque<std::function<void()>> steps)
    {
        script(window, std::move(steps));
        return controller.showAsModalDialog(std::nullopt, std::nullopt);
    }
    std::vector<std::string> alertTitles() const
    {
        std::vector<std::string> titles;
        for (const auto& request : alerts.seam->requests())
            titles.push_back(request.title);
        return titles;
    }
};

// Builds the expected title from the localized text, so the check holds in each language. The text
// must contain "%@"; without it the replace throws std::out_of_range.
std::string clashMessage(const std::string& name)
{
    std::string format = BSLocalizedString("There is same favorite name");
    format.replace(format.find("%@"), 2, name);
    return format;
}

} // namespace

TEST(VornFavoriteWindowController, RowsListEveryFavouriteFileAndNothingElse)
{
    Fixture f;
    ASSERT_TRUE(f.window);
    f.favorite(f.folder / "Proof.pfj", "for proofs");
    f.favorite(f.folder / "Draft.pfj", "");
    std::ofstream(f.folder / "Foreign.pfj") << "%PDF-1.4 not a favourite";
    std::ofstream(f.folder / "Truncated.pfj") << "2\n3\n";
    f.favorite(f.folder / ".Hidden.pfj", "hidden");
    f.favorite(f.folder / "Other.txt", "other");
    const fs::path unreadable = f.favorite(f.folder / "Unreadable.pfj", "locked");
    ::chmod(unreadable.c_str(), 0);

    // Set up before the window runs, since the messages about files without settings are logged
    // during the run.
    vorn::test::LogCatcher log;
    std::vector<std::string> names;
    std::vector<bool> editable;
    f.run({ [&] {
        names = f.names();
        for (const std::string& name : { "Proof", "<" + BSLocalizedString("CurrentSetting") + ">" }) {
            f.click(name);
            editable.push_back(f.controller.nameEditField()->isEnabled()
                && f.controller.deleteButtonWidget()->isEnabled() && f.controller.exportButtonWidget()->isEnabled());
        }
        f.click(BSLocalizedString("DefaultFavorite"));
        editable.push_back(f.controller.commentEditField()->isEnabled());
        f.cancel();
    } });
    ::chmod(unreadable.c_str(), 0600);
    // The fixed rows come first, then the files by name. Files that are broken or cannot be read
    // still get a row; the dot file and the one without the .pfj extension do not.
    const std::vector<std::string> expected { "<" + BSLocalizedString("CurrentSetting") + ">",
        BSLocalizedString("DefaultFavorite"), "Draft", "Foreign", "Proof", "Truncated", "Unreadable" };
    EXPECT_EQ(names, expected);
    // Only Proof can be edited. For the current settings one disabled control out of the three is
    // enough to give false, and for the default favourite only the comment field is looked at.
    EXPECT_EQ(editable, (std::vector<bool> { true, false, false }));
    // Each file without settings is named in the log with its reason.
    for (const char* name : { "Foreign.pfj", "Truncated.pfj" })
        EXPECT_TRUE(log.contains(name)) << name;
}

TEST(VornFavoriteWindowController, RenameRefusesAnotherFavouritesNameAndTakesItsOwn)
{
    Fixture f;
    const fs::path proof = f.favorite(f.folder / "Proof.pfj", "p");
    const fs::path draft = f.favorite(f.folder / "Draft.pfj", "d");
    std::vector<std::string> afterClash;
    const int code = f.run({ [&] {
                               f.click("Proof");
                               f.controller.nameEditField()->setText("Draft");
                               // Leaving the row is refused: it stays selected.
                               f.click("Draft");
                               afterClash.push_back(f.controller.nameEditField()->text().toStdString());
                               // Proof is row 3, after the two fixed rows and Draft, so a 3 here
                               // shows that the click on Draft did not move the selection. The
                               // text recorded above shows that the refused name stays in the
                               // field.
                               afterClash.push_back(std::to_string(f.controller.favoriteListView()->currentRow()));
                               // Its own name is fine, and a new one too.
                               f.controller.nameEditField()->setText("Proof");
                               // Leaving the row is what validates the name, so this click tests
                               // "Proof" against its own row. It also has to succeed for the next
                               // click to be a real change of row.
                               f.click("Draft");
                               f.click("Proof");
                               f.controller.nameEditField()->setText("Final");
                               f.controller.commentEditField()->setText("final proofs");
                               // The new name and comment are still only in the fields; OK has to
                               // take them over without the row being left first.
                               f.ok();
                           },
        [&] { f.cancel(); } });
    // The second step gets its turn only if OK left the window open. Its Cancel then ends the run,
    // so a refused OK shows up here as a wrong code instead of a test that hangs.
    EXPECT_EQ(code, vorn::kModalOK);
    // Exactly one alert: neither the row's own name nor "Final" raised another.
    EXPECT_EQ(f.alertTitles(), std::vector<std::string> { clashMessage("Draft") });
    EXPECT_EQ(afterClash, (std::vector<std::string> { "Draft", "3" }));
    EXPECT_FALSE(fs::exists(proof));
    EXPECT_EQ(VornFavoriteFile::favoriteFileWithContentsOfFile((f.folder / "Final.pfj").string()).comment(),
        "final proofs");
    EXPECT_EQ(VornFavoriteFile::favoriteFileWithContentsOfFile(draft.string()).comment(), "d");
}

TEST(VornFavoriteWindowController, ReturnInTheNameFieldValidatesWithoutClosing)
{
    Fixture f;
    f.favorite(f.folder / "Proof.pfj", "p");
    bool stillOpen = false;
    std::vector<std::string> rowName;
    const int code = f.run({ [&] {
                               f.click("Proof");
                               f.controller.nameEditField()->setFocus();
                               f.controller.nameEditField()->setText("Renamed");
                               // Return in a line edit normally makes a QDialog press its default
                               // button. The key event is sent straight to the field to show that
                               // this window does not close on it.
                               QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
                               QApplication::sendEvent(f.controller.nameEditField(), &press);
                           },
        [&] {
            // Looked at in a later step, once the key press has been dealt with completely.
            stillOpen = f.window->isVisible();
            // Index 2 is the first row after the fixed ones. The row already has the new name,
            // although it was never left.
            rowName.push_back(f.controller.favoriteItemArray()[2].name.value_or(""));
            f.cancel();
        } });
    EXPECT_EQ(code, vorn::kModalCancel);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(rowName, std::vector<std::string> { "Renamed" });
    // Cancel renamed nothing.
    EXPECT_TRUE(fs::exists(f.folder / "Proof.pfj"));
    EXPECT_FALSE(fs::exists(f.folder / "Renamed.pfj"));
}

TEST(VornFavoriteWindowController, DeleteTouchesTheFileOnlyOnOk)
{
    struct Case {
        int answer; // to the delete question: 0 OK, 1 Cancel
        bool confirm; // the window's OK
        bool kept;
    };
    // The file goes only when both questions are answered with OK. Refusing the delete keeps it
    // even if the window is confirmed, and cancelling the window keeps it even if the delete was
    // accepted.
    const Case cases[] = { { 1, true, true }, { 0, false, true }, { 0, true, false } };
    for (const Case& c : cases) {
        // A new fixture for each case brings an empty home and an empty list of alerts, so neither
        // the Trash nor the count of requests carries over.
        Fixture f;
        const fs::path proof = f.favorite(f.folder / "Proof.pfj", "p");
        const std::string bytes = bytesOf(proof);
        // The answer has to be waiting before the run, because deleteButton asks its question in
        // the middle of the step.
        f.alerts.seam->enqueue(c.answer);
        std::vector<std::string> namesAfterDelete;
        f.run({ [&] {
            f.click("Proof");
            f.controller.deleteButton();
            namesAfterDelete = f.names();
            c.confirm ? f.ok() : f.cancel();
        } });
        // Stops the test if there was no question, as the next line reads the first request.
        ASSERT_EQ(f.alerts.seam->requests().size(), 1u);
        EXPECT_NE(f.alerts.seam->requests()[0].message.find("Proof"), std::string::npos);
        // An accepted delete takes the row out at once, leaving the 2 fixed ones, while the file
        // itself waits for the window's OK. A refused one leaves 3.
        EXPECT_EQ(namesAfterDelete.size(), c.answer == 0 ? 2u : 3u);
        EXPECT_EQ(fs::exists(proof), c.kept) << c.answer << c.confirm;
        if (!c.kept) {
            EXPECT_EQ(bytesOf(f.environment.trash() / "files/Proof.pfj"), bytes);
            const std::string info = bytesOf(f.environment.trash() / "info/Proof.pfj.trashinfo");
            EXPECT_NE(info.find("Path=" + proof.string() + "\n"), std::string::npos) << info;
            EXPECT_NE(info.find("DeletionDate="), std::string::npos) << info;
        } else {
            EXPECT_FALSE(fs::exists(f.environment.trash() / "files/Proof.pfj"));
        }
    }
}

TEST(VornFavoriteWindowController, ImportRefusesBrokenAndClashingFilesWithTheirReason)
{
    Fixture f;
    f.favorite(f.folder / "Proof.pfj", "p");
    std::ofstream(f.elsewhere / "Broken.pfj") << "3\n3\n0\nComment=x\nA=1\t\t";
    std::ofstream(f.elsewhere / "Empty.pfj");
    f.favorite(f.elsewhere / "Proof.pfj", "another proof");
    f.favorite(f.elsewhere / ".dot.pfj", "dot");
    const fs::path folderAsFile = f.elsewhere / "Folder.pfj";
    fs::create_directories(folderAsFile);
    struct Case {
        fs::path path;
        std::string message;
    };
    // The first four cannot be loaded: two with unusable contents, a missing one and a folder. The
    // last two are proper favourites refused for their names: one is taken, the other starts with
    // a dot, and dot files are not listed in the window.
    const Case cases[] = {
        { f.elsewhere / "Broken.pfj", BSLocalizedString("Fail to loading favorite file") },
        { f.elsewhere / "Empty.pfj", BSLocalizedString("Fail to loading favorite file") },
        { f.elsewhere / "Missing.pfj", BSLocalizedString("Fail to loading favorite file") },
        { folderAsFile, BSLocalizedString("Fail to loading favorite file") },
        { f.elsewhere / "Proof.pfj", clashMessage("Proof") },
        { f.elsewhere / ".dot.pfj", BSLocalizedString("Invalid favorite name") },
    };
    f.run({ [&] {
        for (const Case& c : cases) {
            // Drops the alerts of the previous case, so that the comparison below sees this case's
            // alert alone.
            f.alerts.seam->clear();
            // Stands in for the file chooser: it checks that the chooser would open in the
            // favourites folder and returns the path of the case.
            f.controller.setOpenPanel([&](const std::string& start) {
                EXPECT_EQ(start, f.folder.string());
                return std::optional<std::string>(c.path.string());
            });
            f.controller.importButton();
            EXPECT_EQ(f.alertTitles(), std::vector<std::string> { c.message }) << c.path;
        }
        // The two fixed rows and Proof: none of the six refused imports left a row behind.
        EXPECT_EQ(f.names().size(), 3u);
        // Confirmed on purpose, to show that a refused import does not reach the folder even on
        // OK.
        f.ok();
    } });
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(f.folder))
        files.push_back(entry.path().filename().string());
    // Directory order is unspecified, which does not matter here with a single file expected.
    EXPECT_EQ(files, std::vector<std::string> { "Proof.pfj" });
    EXPECT_EQ(VornFavoriteFile::favoriteFileWithContentsOfFile((f.folder / "Proof.pfj").string()).comment(), "p");
}

TEST(VornFavoriteWindowController, ImportsReachTheFolderOnOk)
{
    Fixture f;
    const fs::path same = f.favorite(f.elsewhere / "Same.pfj", "same");
    const fs::path renamed = f.favorite(f.elsewhere / "Old.pfj", "old");
    const std::string sameBytes = bytesOf(same);
    // The first pass cancels, the second confirms. Importing the same files again also shows that
    // Cancel dropped their rows: had they stayed, the second import would be refused for the name
    // clash.
    for (const bool confirm : { false, true }) {
        f.run({ [&] {
            for (const fs::path& path : { same, renamed })
                EXPECT_TRUE(f.controller.importFavoriteFile(path.string()));
            // An imported row can be renamed before it has a file in the folder, so Old.pfj
            // arrives there directly as New.pfj.
            f.click("Old");
            f.controller.nameEditField()->setText("New");
            confirm ? f.ok() : f.cancel();
        } });
        EXPECT_EQ(fs::exists(f.folder / "Same.pfj"), confirm);
        EXPECT_EQ(fs::exists(f.folder / "New.pfj"), confirm);
    }
    EXPECT_EQ(bytesOf(f.folder / "Same.pfj"), sameBytes);
    EXPECT_EQ(VornFavoriteFile::favoriteFileWithContentsOfFile((f.folder / "New.pfj").string()).comment(), "old");
    // The copy never appears under its old name, and the originals outside the folder stay in
    // place.
    EXPECT_FALSE(fs::exists(f.folder / "Old.pfj"));
    EXPECT_TRUE(fs::exists(same));
    EXPECT_TRUE(fs::exists(renamed));
}

TEST(VornFavoriteWindowController, ExportWritesTheRowsCommentToTheChosenFile)
{
    Fixture f;
    const fs::path proof = f.favorite(f.folder / "Proof.pfj", "p");
    const fs::path target = f.elsewhere / "Exported.pfj";
    std::string proposed;
    f.run({ [&] {
        f.click("Proof");
        f.controller.commentEditField()->setText("edited");
        f.click("Proof"); // still the same row: nothing validated yet
        f.controller.setSavePanel([&](const std::string& start) {
            proposed = start;
            return std::optional<std::string>(target.string());
        });
        // Validates the edited fields before the export, so that the exported file gets the typed
        // comment and not the one on disk.
        EXPECT_TRUE(f.controller._checkValid());
        f.controller.exportButton();
        f.cancel();
    } });
    // The save panel is offered the favourite's own path as its starting point.
    EXPECT_EQ(proposed, proof.string());
    EXPECT_EQ(VornFavoriteFile::favoriteFileWithContentsOfFile(target.string()).comment(), "edited");
    // The export is written at once and survives the window's Cancel, whereas the edited comment
    // does not reach the favourite itself.
    EXPECT_EQ(VornFavoriteFile::favoriteFileWithContentsOfFile(proof.string()).comment(), "p");
}
