/*
 * Exercises the combo box that lists favourites, where an item's text is the title and its data
 * the file path, with an empty path for the default. The first test builds the list from files in
 * a temporary configuration folder; the others fill a popup by hand and need no files. They follow
 * the extra "changed" item, which sits above its favourite and shares its path, through insertion,
 * lookup and removal, and check which entry stays selected.
 */
#include "favorites/qt/VornFavoritePopup.h"

#include "../FavoritesTestSupport.h"
#include "favorites/VornAppPreference.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileIconProvider>
#include <QFileInfo>

using namespace vorn;

namespace {

// Qt marks a combo box separator by storing this word under the accessible description role, and
// QComboBox has no public query for it.
bool isSeparator(const QComboBox& popup, int index)
{
    return popup.itemData(index, Qt::AccessibleDescriptionRole).toString() == "separator";
}

} // namespace

TEST(VornFavoritePopup, DefaultItemThenOneItemPerFavorite)
{
    favtest::TempDir dir;
    // Set before the preference object is created, so that the favourites of whoever runs the test
    // do not affect the counts below.
    favtest::ScopedEnv config("XDG_CONFIG_HOME", dir.path().string());
    VornAppPreference preference(favtest::makeBundle(dir.path(), "VornPDE"));
    QComboBox popup;
    // Must be gone after the build: the count of 1 below shows that the list is replaced, not
    // extended.
    popup.addItem("stale");

    VornFavoritePopup::buildFavoritePopup(&popup, preference);
    ASSERT_EQ(popup.count(), 1);
    EXPECT_EQ(popup.itemText(0), "DefaultFavorite"); // no strings table here: the key
    EXPECT_EQ(popup.itemData(0).toString(), "");
    // An invalid QVariant also converts to "", so the type check is what proves that the default
    // item holds a real empty string.
    EXPECT_EQ(popup.itemData(0).typeId(), QMetaType::QString);

    const std::filesystem::path folder = preference.favoriteFolderPathArray(true).front();
    // Written out of alphabetical order, and with a dot file, to show that the list is sorted and
    // hidden files are left out: default, separator, Book, Proof make 4 items.
    favtest::writeBytes(folder / "Proof.pfj", "x");
    favtest::writeBytes(folder / "Book.pfj", "x");
    favtest::writeBytes(folder / ".Hidden.pfj", "x");
    popup.setCurrentIndex(0);
    VornFavoritePopup::buildFavoritePopup(&popup, preference);
    ASSERT_EQ(popup.count(), 4);
    EXPECT_TRUE(isSeparator(popup, 1));
    EXPECT_EQ(popup.itemText(2), "Book");
    EXPECT_EQ(popup.itemData(2).toString().toStdString(), (folder / "Book.pfj").string());
    EXPECT_EQ(popup.itemText(3), "Proof");
    EXPECT_EQ(popup.currentIndex(), 0);
    EXPECT_EQ(popup.iconSize(), QSize(16, 16));
    // The items draw the system's file icons.
    const QFileIconProvider icons;
    // QIcon has no equality operator, so icons are compared as rendered 16-pixel images. The
    // default item gets the generic file icon, a favourite the icon of its own file.
    const QImage fileImage = icons.icon(QAbstractFileIconProvider::File).pixmap(16).toImage();
    EXPECT_FALSE(fileImage.isNull());
    EXPECT_EQ(popup.itemIcon(0).pixmap(16).toImage(), fileImage);
    const QFileInfo book(QString::fromStdString((folder / "Book.pfj").string()));
    EXPECT_EQ(popup.itemIcon(2).pixmap(16).toImage(), icons.icon(book).pixmap(16).toImage());

    // Passes if the call returns: a null popup has to be tolerated.
    VornFavoritePopup::buildFavoritePopup(nullptr, preference);
}

namespace {

// Default, separator, then the favourites A, B and C.
void fillFavorites(QComboBox& popup)
{
    popup.clear();
    popup.addItem("DefaultFavorite", QString());
    popup.insertSeparator(1);
    for (const char* name : { "A", "B", "C" })
        popup.addItem(name, QString("/favorites/%1.pfj").arg(name));
}

// The changed item as the panel inserts it: right above its favourite.
void insertChangedAbove(QComboBox& popup, const QString& name)
{
    // The name must already be listed, as findText gives -1 otherwise. Inserting at its index
    // moves the favourite down one row, so for B the changed item takes row 3 and B row 4.
    const int index = popup.findText(name);
    popup.insertItem(
        index, VornFavoritePopup::changeSettingPrefix() + name, QString("/favorites/%1.pfj").arg(name));
}

} // namespace

TEST(VornFavoritePopup, RemovingTheChangedItemKeepsTheSelectionOnItsEntry)
{
    struct Case {
        const char* name;
        const char* changedAbove; // nullptr: no changed item
        const char* selectedTitle; // before the removal
        const char* expectedTitle;
    };
    // In the first case the changed item is at row 3 and C at row 5, so the selection has to move
    // to row 4 to stay on C. In the second the selected item itself disappears and its favourite
    // takes over.
    const Case cases[] = {
        { "above the selection", "B", "C", "C" },
        { "the selection itself", "B", "Change SettingB", "B" },
        { "below the selection", "C", "A", "A" },
        { "directly below the default", "A", "DefaultFavorite", "DefaultFavorite" },
        { "none", nullptr, "B", "B" },
    };
    QComboBox popup;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fillFavorites(popup);
        if (c.changedAbove)
            insertChangedAbove(popup, c.changedAbove);
        // findText matches the whole text by default, so "B" does not find "Change SettingB".
        popup.setCurrentIndex(popup.findText(c.selectedTitle));
        const int countBefore = popup.count();

        VornFavoritePopup::removeChangedPresetTitleFromFavoritePopup(&popup);
        EXPECT_EQ(popup.count(), countBefore - (c.changedAbove ? 1 : 0));
        EXPECT_EQ(popup.currentText().toStdString(), c.expectedTitle);
        EXPECT_EQ(VornFavoritePopup::indexOfChangePreset(&popup), VornFavoritePopup::kNotFound);
    }
}

TEST(VornFavoritePopup, ChangedItemStandsAboveItsFavoriteOnce)
{
    QComboBox popup;
    fillFavorites(popup);
    popup.setCurrentIndex(popup.findText("B"));

    std::string title;
    const int index = VornFavoritePopup::insertChangingPreset(&popup, &title);
    EXPECT_EQ(title, "Change SettingB");
    // The new item takes the row B had, which pushes B down to row 4.
    ASSERT_EQ(index, 3);
    EXPECT_EQ(popup.itemText(3), "Change SettingB");
    EXPECT_EQ(popup.itemText(4), "B");
    EXPECT_EQ(popup.itemData(3).toString(), "/favorites/B.pfj");
    EXPECT_EQ(popup.currentText(), "B"); // the caller selects it
    EXPECT_FALSE(popup.itemIcon(3).isNull());

    // Selected, the changed item stands for its favourite.
    popup.setCurrentIndex(3);
    // The result is the row of the favourite itself, not the selected row 3, and the name comes
    // without the prefix.
    EXPECT_EQ(VornFavoritePopup::currentFavoriteIndex(&popup), 4);
    EXPECT_EQ(VornFavoritePopup::currentFavoriteName(&popup), "B");
    EXPECT_EQ(VornFavoritePopup::currentFavoritePath(&popup), "/favorites/B.pfj");

    // A second difference inserts nothing.
    std::string again = "untouched";
    EXPECT_EQ(VornFavoritePopup::insertChangingPreset(&popup, &again), VornFavoritePopup::kNotFound);
    EXPECT_EQ(again, "untouched");
    // Five filled rows plus the one changed item; the refused second call also leaves its title
    // argument alone.
    EXPECT_EQ(popup.count(), 6);

    // The default favourite: path "", found by its title.
    fillFavorites(popup);
    popup.setCurrentIndex(0);
    EXPECT_EQ(VornFavoritePopup::currentFavoriteIndex(&popup), 0);
    EXPECT_EQ(VornFavoritePopup::currentFavoritePath(&popup), "");

    QComboBox empty;
    EXPECT_EQ(VornFavoritePopup::currentFavoriteIndex(&empty), VornFavoritePopup::kNotFound);
    EXPECT_EQ(VornFavoritePopup::insertChangingPreset(&empty, &title), VornFavoritePopup::kNotFound);
    EXPECT_EQ(VornFavoritePopup::insertChangingPreset(nullptr, &title), VornFavoritePopup::kNotFound);
}

TEST(VornFavoritePopup, SelectItemByRepresentedObject)
{
    QComboBox popup;
    fillFavorites(popup);
    popup.setCurrentIndex(2);
    EXPECT_TRUE(VornFavoritePopup::selectItem(&popup, std::string("/favorites/C.pfj")));
    EXPECT_EQ(popup.currentText(), "C");
    EXPECT_TRUE(VornFavoritePopup::selectItem(&popup, std::string("")));
    EXPECT_EQ(popup.currentIndex(), 0); // the default, not the separator
    // Neither an unknown path nor a missing one may move the selection, which is still on row 0
    // afterwards.
    EXPECT_FALSE(VornFavoritePopup::selectItem(&popup, std::string("/favorites/gone.pfj")));
    EXPECT_FALSE(VornFavoritePopup::selectItem(&popup, std::nullopt));
    EXPECT_EQ(popup.currentIndex(), 0);
    EXPECT_FALSE(VornFavoritePopup::selectItem(nullptr, std::string("")));
}
