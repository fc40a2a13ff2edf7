// The favourites pop-up of the main panel: the default item, then one item
// per favourite file of the favourites folder.
#pragma once

#include "favorites/qt/vorn_favorites_widgets_export.h"

class QComboBox;

namespace vorn {

class VornAppPreference;

class VORN_FAVORITES_WIDGETS_EXPORT VornFavoritePopup {
public:
    // Item data (Qt::UserRole) is the represented object: "" for the default
    // item, the file's path for a favourite. Item 0 ends up selected.
    static void buildFavoritePopup(QComboBox* popup);
    static void buildFavoritePopup(QComboBox* popup, const VornAppPreference& preference);
};

} // namespace vorn
