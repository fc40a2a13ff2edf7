// Screenshots of the favourite dialogs and the job name dialog, in the
// language of the environment (the suite runs once more in Japanese).
#include "DialogTestSupport.h"
#include "dialogs/VornFavoriteWindowController.h"
#include "dialogs/VornJobNameWinController.h"
#include "dialogs/VornSaveFavoriteWindowController.h"
#include "favorites/VornFavoriteFile.h"

#include <QLabel>
#include <QTreeView>

#include <cstdlib>

namespace {

// Tests only the start of LANGUAGE: "ja_JP" or "ja:en" gives "ja", while "en:ja", an empty value
// or an unset variable gives "en". The result goes into the screenshot names, so the runs in the
// two languages do not overwrite each other's pictures.
std::string language()
{
    const char* value = std::getenv("LANGUAGE");
    return value && std::string(value).rfind("ja", 0) == 0 ? "ja" : "en";
}

// Every label and button shows its whole text.
void expectNothingClipped(QWidget* window)
{
    // Hidden widgets are skipped, so this has to be called from a script step while the window is
    // shown. Before that nothing is visible and the check would pass without looking at anything.
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->isVisible())
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->objectName().toStdString();
    // Buttons are measured by the width of their text alone, as their size hint also counts the
    // style's padding.
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->isVisible())
            EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()))
                << button->objectName().toStdString();
}

} // namespace

TEST(DialogScreenshots, SaveFavorite)
{
    vorn::test::DialogEnvironment environment;
    auto& controller = vorn::VornSaveFavoriteWindowController::sharedInstance();
    ASSERT_TRUE(controller.window());
    EXPECT_EQ(controller.window()->windowTitle().toStdString(), BSLocalizedString("Save Favorite"));
    // Queued before the window is shown, because showAsModalDialog returns only once the run has
    // ended. The step's last call, cancelButton, is what ends it.
    vorn::test::script(controller.window(), { [&] {
        expectNothingClipped(controller.window());
        vorn::test::screenshot(controller.window(), "favdlg-save-" + language());
        controller.cancelButton();
    } });
    controller.showAsModalDialog(std::string("Proof"), std::string("Proofs for the customer"));
}

TEST(DialogScreenshots, JobName)
{
    vorn::test::DialogEnvironment environment;
    auto& controller = vorn::VornJobNameWinController::sharedInstance();
    ASSERT_TRUE(controller.window());
    EXPECT_EQ(controller.window()->windowTitle().toStdString(), BSLocalizedString("Job name setting"));
    // The value handed over has a backslash before each quote, the escaped form of the name.
    controller.restoreValues(std::string("Input"), std::string("Catalogue \\\"Spring\\\""));
    vorn::test::script(controller.window(), { [&] {
        expectNothingClipped(controller.window());
        vorn::test::screenshot(controller.window(), "favdlg-jobname-" + language());
        controller.cancelButton();
    } });
    controller.showAsModalDialog();
}

TEST(DialogScreenshots, FavoritesWindowWithTheTree)
{
    vorn::test::DialogEnvironment environment;
    auto& controller = vorn::VornFavoriteWindowController::sharedInstance();
    ASSERT_TRUE(controller.window());
    // The files have to be in the folder before the window is shown, so that its list includes
    // them.
    for (const auto& [name, comment] : { std::pair { "Proof", "Proofs for the customer" },
             std::pair { "Draft", "" }, std::pair { "Booklet", "Folded A4 booklets" } }) {
        vorn::VornFavoriteFile file;
        file.setComment(comment);
        vorn::PlistDict options;
        options.set("Copies", vorn::PlistValue("2"));
        file.setOptions(options);
        ASSERT_TRUE(file.writeToFile(controller.favoriteFolder() + "/" + name + ".pfj"));
    }
    vorn::test::script(controller.window(), { [&] {
        // Rows count from 0 and start with the two fixed ones; the files follow by name. Booklet
        // is row 2, so row 3 is Draft, the favourite with the empty comment.
        controller.favoriteListView()->selectRow(3);
        expectNothingClipped(controller.window());
        vorn::test::screenshot(controller.window(), "favdlg-favorites-" + language());
        controller.cancelButton();
    } });
    vorn::PlistDict changed;
    changed.set("Duplex", vorn::PlistValue("DuplexNoTumble"));
    controller.showAsModalDialog(std::nullopt, changed);
}
