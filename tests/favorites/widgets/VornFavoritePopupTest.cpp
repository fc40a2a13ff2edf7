#include "favorites/qt/VornFavoritePopup.h"

#include "../FavoritesTestSupport.h"
#include "favorites/VornAppPreference.h"

#include <gtest/gtest.h>

#include <QComboBox>

using namespace vorn;

namespace {

bool isSeparator(const QComboBox& popup, int index)
{
    return popup.itemData(index, Qt::AccessibleDescriptionRole).toString() == "separator";
}

} // namespace

TEST(VornFavoritePopup, DefaultItemThenOneItemPerFavorite)
{
    favtest::TempDir dir;
    favtest::ScopedEnv config("XDG_CONFIG_HOME", dir.path().string());
    VornAppPreference preference(favtest::makeBundle(dir.path(), "VornPDE"));
    QComboBox popup;
    popup.addItem("stale");

    VornFavoritePopup::buildFavoritePopup(&popup, preference);
    ASSERT_EQ(popup.count(), 1);
    EXPECT_EQ(popup.itemText(0), "DefaultFavorite"); // no strings table here: the key
    EXPECT_EQ(popup.itemData(0).toString(), "");
    EXPECT_EQ(popup.itemData(0).typeId(), QMetaType::QString);

    const std::filesystem::path folder = preference.favoriteFolderPathArray(true).front();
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

    VornFavoritePopup::buildFavoritePopup(nullptr, preference);
}
