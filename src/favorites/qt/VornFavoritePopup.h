// The favourites pop-up of the main panel: the default item, then one item
// per favourite file of the favourites folder, and the bookkeeping of the
// changed item ("Change Setting" + the favourite's name) that stands right
// above the favourite the settings no longer match.
#pragma once

#include "favorites/qt/vorn_favorites_widgets_export.h"

#include <optional>
#include <string>

class QComboBox;
class QString;

namespace vorn {

class VornAppPreference;

class VORN_FAVORITES_WIDGETS_EXPORT VornFavoritePopup {
public:
    static constexpr int kNotFound = -1;

    // Item data (Qt::UserRole) is the represented object: "" for the default
    // item, the file's path for a favourite. Item 0 ends up selected.
    static void buildFavoritePopup(QComboBox* popup);
    static void buildFavoritePopup(QComboBox* popup, const VornAppPreference& preference);

    // The localised title prefix of the changed item.
    static QString changeSettingPrefix();
    static bool isChangedTitle(const QString& title);

    // The favourite the selection stands for: for the changed item the
    // favourite it stands above; kNotFound without pop-up or title.
    static int currentFavoriteIndex(const QComboBox* popup);
    // Represented object and title of that item; nullopt when there is none.
    static std::optional<std::string> currentFavoritePath(const QComboBox* popup);
    static std::optional<std::string> currentFavoriteName(const QComboBox* popup);

    static int indexOfChangePreset(const QComboBox* popup);
    // Removes the changed item; answers where it stood.
    static int removeChangeingPreset(QComboBox* popup);
    // Removes the changed item and keeps the selection on the same entry (or,
    // when the changed item itself was selected, on the favourite it stood above).
    static void removeChangedPresetTitleFromFavoritePopup(QComboBox* popup);
    // Inserts the changed item right above the current favourite and answers
    // its index (the title through title); kNotFound when there is no pop-up,
    // a changed item exists already or no favourite is current. The item is
    // not selected here.
    static int insertChangingPreset(QComboBox* popup, std::string* title);

    // Selects the first item whose represented object equals object; false
    // (and nothing selected) for none or no such item.
    static bool selectItem(QComboBox* popup, const std::optional<std::string>& object);
};

} // namespace vorn
