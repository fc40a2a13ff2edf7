#include "favorites/qt/VornFavoritePopup.h"

#include "favorites/VornAppPreference.h"
#include "favorites/VornFavoriteFile.h"
#include "platform/LocalizedStrings.h"

#include <QComboBox>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QSignalBlocker>

#include <exception>

namespace vorn {

void VornFavoritePopup::buildFavoritePopup(QComboBox* popup)
{
    buildFavoritePopup(popup, VornAppPreference::sharedInstance());
}

void VornFavoritePopup::buildFavoritePopup(QComboBox* popup, const VornAppPreference& preference)
{
    if (!popup)
        return;
    try {
        popup->clear();
        popup->setIconSize(QSize(16, 16));
        QFileIconProvider icons;
        popup->addItem(icons.icon(QAbstractFileIconProvider::File),
            QString::fromStdString(BSLocalizedString("DefaultFavorite")), QString());
        const auto paths = preference.arrayForFavoritePath();
        if (!paths.empty())
            popup->insertSeparator(popup->count());
        for (const std::string& path : paths) {
            const QString file = QString::fromStdString(path);
            popup->addItem(icons.icon(QFileInfo(file)),
                QString::fromStdString(VornFavoriteFile::nameWithPath(path)), file);
        }
        popup->setCurrentIndex(0);
    } catch (const std::exception&) {
        // The pop-up stays as far as it got.
    }
}

} // namespace vorn
