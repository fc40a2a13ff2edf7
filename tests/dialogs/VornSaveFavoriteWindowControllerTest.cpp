// The save favourite dialog: what it starts with, the name and comment rules
// on OK, the question before replacing a favourite, and Cancel.
#include "dialogs/VornSaveFavoriteWindowController.h"

#include "DialogTestSupport.h"
#include "favorites/VornAppPreference.h"
#include "favorites/VornFavoriteFile.h"

#include <QApplication>

#include <filesystem>

using vorn::VornSaveFavoriteWindowController;
using vorn::test::button;
using vorn::test::script;

namespace {

// The controller is a shared instance and outlives each fixture, so a test can't count on
// untouched fields. The environment is declared first because the members after it are set up in
// order and need it, and the window is taken from the controller declared just before it.
struct Fixture {
    vorn::test::DialogEnvironment environment;
    vorn::test::ScopedAlerts alerts;
    VornSaveFavoriteWindowController& controller = VornSaveFavoriteWindowController::sharedInstance();
    QDialog* window = controller.window();

    // Types name and comment, presses OK, then Cancel in case OK was refused.
    int run(const std::optional<std::string>& name, const std::optional<std::string>& comment,
        const QString& typedName, const QString& typedComment)
    {
        // The steps are handed over before the modal call, which returns only once the dialog has
        // closed. They capture by reference, which holds because the call ends before this method
        // does.
        script(window, { [&] {
                            // Typing happens while the dialog is up, so it replaces whatever
                            // proposal the call put into the fields.
                            controller.favoriteNameField()->setText(typedName);
                            controller.commentField()->setText(typedComment);
                            button(window, "_okButton")->click();
                        },
                           [&] { button(window, "_cancelButton")->click(); } });
        return controller.showAsModalDialog(name, comment);
    }
};

} // namespace

TEST(VornSaveFavoriteWindowController, FieldsStartWithTheProposal)
{
    Fixture f;
    ASSERT_TRUE(f.window);
    struct Case {
        std::optional<std::string> name;
        std::optional<std::string> comment;
        const char* shownName;
        const char* shownComment;
    };
    // The localized default name counts as no proposal: the name starts empty and the comment
    // "kept?" is dropped with it. Absent values also give empty fields rather than the text of the
    // case before.
    const Case cases[] = {
        { BSLocalizedString("DefaultFavorite"), std::string("kept?"), "", "" },
        { std::string("Proof"), std::string("for proofs"), "Proof", "for proofs" },
        { std::nullopt, std::nullopt, "", "" },
    };
    for (const Case& c : cases) {
        QString name;
        QString comment;
        // The fields are read inside the step, while the dialog is open, so the checks see what
        // the user would see at the start.
        script(f.window, { [&] {
            name = f.controller.favoriteNameField()->text();
            comment = f.controller.commentField()->text();
            button(f.window, "_cancelButton")->click();
        } });
        EXPECT_EQ(f.controller.showAsModalDialog(c.name, c.comment), vorn::kModalCancel);
        EXPECT_EQ(name.toStdString(), c.shownName);
        EXPECT_EQ(comment.toStdString(), c.shownComment);
        EXPECT_FALSE(f.window->isVisible());
    }
}

TEST(VornSaveFavoriteWindowController, OkRefusesInvalidNamesAndCommentsWithTheirReason)
{
    Fixture f;
    struct Case {
        QString name;
        QString comment;
        const char* message; // nullptr: accepted
        const char* focused;
    };
    // One character over the limit; the last case shows that 255 are accepted.
    const QString longComment(256, QLatin1Char('c'));
    // Refused names are the empty one, one with a slash, one with a leading dot, one of blanks
    // only and one of 28 characters, where 27 pass. The localized default name is refused too, but
    // with a message of its own. The last column is the object name of the field that should have
    // the focus after the refusal.
    const Case cases[] = {
        { "", "", "Invalid favorite name", "_favoriteName" },
        { "a/b", "", "Invalid favorite name", "_favoriteName" },
        { ".hidden", "", "Invalid favorite name", "_favoriteName" },
        { "   ", "", "Invalid favorite name", "_favoriteName" },
        { QString(28, QLatin1Char('n')), "", "Invalid favorite name", "_favoriteName" },
        { QString::fromStdString(BSLocalizedString("DefaultFavorite")), "", "Invalid favorite name2",
            "_favoriteName" },
        { "Proof", longComment, "Invalid favorite comment", "_comment" },
        { QString(27, QLatin1Char('n')), QString(255, QLatin1Char('c')), nullptr, nullptr },
    };
    for (const Case& c : cases) {
        // The seam gathers requests across cases, so it is emptied here to let the count of one
        // below stand for this case alone.
        f.alerts.seam->clear();
        QString focused;
        script(f.window, { [&] {
                              // Set past the formatters, as text that arrives whole would be.
                              f.controller.favoriteNameField()->setText(c.name);
                              f.controller.commentField()->setText(c.comment);
                              button(f.window, "_okButton")->click();
                              // Read straight after the click, before the second step closes the
                              // dialog and the focus is lost. Without a focus widget the string
                              // stays empty and the comparison for a refused case fails.
                              if (QWidget* focus = QApplication::focusWidget())
                                  focused = focus->objectName();
                          },
                             [&] { button(f.window, "_cancelButton")->click(); } });
        // A refused OK leaves the dialog open, so the second step ends it and the code is
        // kModalCancel. An accepted OK returns kModalOK, which is how the two outcomes are told
        // apart.
        const int code = f.controller.showAsModalDialog(std::nullopt, std::nullopt);
        if (!c.message) {
            EXPECT_EQ(code, vorn::kModalOK) << c.name.toStdString();
            EXPECT_TRUE(f.alerts.seam->requests().empty());
            EXPECT_EQ(f.controller.name(), c.name.toStdString());
            EXPECT_EQ(f.controller.comment(), c.comment.toStdString());
            // Accepted cases have a null message and a null field name, so they must not reach the
            // comparisons below.
            continue;
        }
        EXPECT_EQ(code, vorn::kModalCancel) << c.name.toStdString();
        ASSERT_EQ(f.alerts.seam->requests().size(), 1u) << c.name.toStdString();
        EXPECT_EQ(f.alerts.seam->requests()[0].title, BSLocalizedString(c.message));
        EXPECT_EQ(focused.toStdString(), c.focused) << c.name.toStdString();
    }
}

TEST(VornSaveFavoriteWindowController, AsksBeforeReplacingAFavourite)
{
    Fixture f;
    // The first favourite folder is kept because the saved file is read back from it further down.
    const std::string folder = vorn::VornAppPreference::sharedInstance().favoriteFolderPathArray(true).front();
    vorn::PlistDict options;
    options.set("Copies", vorn::PlistValue("2"));
    // The favourite on disk gets the comment "old" while the dialog is given "new", so a write by
    // the dialog would show in the file.
    ASSERT_TRUE(vorn::VornAppPreference::sharedInstance().saveFavoriteOnFavoriteDirectory(
        std::string("Proof"), std::string("old"), &options));

    // "Cancel" in the question keeps the dialog open; "Replace" closes it.
    f.alerts.seam->enqueue(1);
    // The queued answer 1 declines the replacement. The dialog stays open, and the second step of
    // run() then presses its Cancel button, hence kModalCancel.
    EXPECT_EQ(f.run(std::nullopt, std::nullopt, "Proof", "new"), vorn::kModalCancel);
    ASSERT_EQ(f.alerts.seam->requests().size(), 1u);
    EXPECT_NE(f.alerts.seam->requests()[0].title.find("Proof"), std::string::npos);

    // Drops the request recorded by the first run, so the count below covers the second run only.
    // Answer 0 then stands for "Replace".
    f.alerts.seam->clear();
    f.alerts.seam->enqueue(0);
    EXPECT_EQ(f.run(std::nullopt, std::nullopt, "Proof", "new"), vorn::kModalOK);
    EXPECT_EQ(f.alerts.seam->requests().size(), 1u);

    // The dialog itself writes nothing.
    EXPECT_EQ(vorn::VornFavoriteFile::favoriteFileWithContentsOfFile(folder + "/Proof.pfj").comment(), "old");

    // Another name asks nothing.
    f.alerts.seam->clear();
    // No favourite called "Draft" was saved, so no answer is queued and OK closes the dialog
    // directly.
    EXPECT_EQ(f.run(std::nullopt, std::nullopt, "Draft", ""), vorn::kModalOK);
    EXPECT_TRUE(f.alerts.seam->requests().empty());
}
