/*
 * Fills a combo box with the default favourite and one entry per favourite file, and manages a
 * temporary "changed" entry titled with a localised prefix plus a favourite's name. Each entry's
 * user data holds its file path; the default entry holds an empty string and separators hold
 * nothing. No state is kept outside the box, so every query scans its titles and data again. The
 * changed entry goes in directly above the favourite it stems from, and insertion is refused while
 * one is present.
 */
#include "favorites/qt/VornFavoritePopup.h"

#include "favorites/VornAppPreference.h"
#include "favorites/VornFavoriteFile.h"
#include "platform/LocalizedStrings.h"

#include <QApplication>
#include <QComboBox>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QIconEngine>
#include <QSignalBlocker>
#include <QStyle>

#include <exception>
#include <functional>
#include <optional>

namespace vorn {

namespace {

QString titleAt(const QComboBox* popup, int index)
{
    // Qt reports index -1 for a box without a selection; that gives an empty title, which
    // currentFavoriteIndex takes as nothing found.
    return index >= 0 && index < popup->count() ? popup->itemText(index) : QString();
}

std::optional<std::string> representedObjectAt(const QComboBox* popup, int index)
{
    // An invalid variant means no data at all, while the default entry's empty string is valid and
    // comes back as "". insertChangingPreset needs that difference to accept the default entry.
    const QVariant data = popup->itemData(index);
    if (!data.isValid())
        return std::nullopt;
    return data.toString().toStdString();
}

// Separators hold no represented object; a title search must not find them.
bool isSeparator(const QComboBox* popup, int index)
{
    // QComboBox::insertSeparator marks its rows with this text in the accessible description role.
    return popup->itemData(index, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator");
}

int indexOfTitle(const QComboBox* popup, const QString& title)
{
    for (int i = 0; i < popup->count(); ++i)
        if (!isSeparator(popup, i) && popup->itemText(i) == title)
            return i;
    return VornFavoritePopup::kNotFound;
}

int indexOfObject(const QComboBox* popup, const QString& object)
{
    // The lowest index wins when two entries hold the same path, as a changed entry and its
    // favourite do.
    for (int i = 0; i < popup->count(); ++i) {
        const QVariant data = popup->itemData(i);
        if (data.isValid() && !isSeparator(popup, i) && data.toString() == object)
            return i;
    }
    return VornFavoritePopup::kNotFound;
}

// The system has no icon of its own for an unknown file-system object
// everywhere; the theme's, else the style's question mark.
QIcon unknownObjectIcon()
{
    QIcon fallback;
    // Without an application style the fallback stays a null icon.
    if (QApplication::style())
        fallback = QApplication::style()->standardIcon(QStyle::SP_MessageBoxQuestion);
    return QIcon::fromTheme(QStringLiteral("unknown"), fallback);
}

// A file icon made when first asked for: making one reads the style's image
// files, which loads every image format plug-in of Qt, and a pop-up that is
// never drawn never asks.
class DeferredIconEngine : public QIconEngine {
public:
    explicit DeferredIconEngine(std::function<QIcon()> make)
        : m_make(std::move(make))
    {
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    QString iconName() override { return icon().name(); }
    // Asked when the item is added; styles always have a file icon.
    bool isNull() override { return m_icon && m_icon->isNull(); }
    // Copies the maker and any icon already made; a copy taken before the first drawing makes its
    // own icon later.
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

private:
    // Runs the maker on first use and keeps the result, so later calls do no file or style access
    // through it. The reference is valid as long as this engine.
    const QIcon& icon()
    {
        if (!m_icon)
            m_icon = m_make();
        return *m_icon;
    }

    std::function<QIcon()> m_make;
    std::optional<QIcon> m_icon;
};

QIcon fileIcon()
{
    // QIcon takes ownership of the engine.
    return QIcon(
        new DeferredIconEngine([] { return QFileIconProvider().icon(QAbstractFileIconProvider::File); }));
}

QIcon fileIcon(const QString& file)
{
    // The file name is captured by value because the lambda runs long after this function has
    // returned.
    return QIcon(new DeferredIconEngine([file] { return QFileIconProvider().icon(QFileInfo(file)); }));
}

} // namespace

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
        // The default favourite has no file, hence the empty string as its object. It still has to
        // be a valid value, or path lookups would treat the entry as having none.
        popup->addItem(fileIcon(), QString::fromStdString(BSLocalizedString("DefaultFavorite")), QString());
        const auto paths = preference.arrayForFavoritePath();
        // The separator is added only when files follow. With two files the rows are 0 default, 1
        // separator, 2 and 3 favourites, so row numbers do not match positions in paths.
        if (!paths.empty())
            popup->insertSeparator(popup->count());
        for (const std::string& path : paths) {
            const QString file = QString::fromStdString(path);
            popup->addItem(
                fileIcon(file), QString::fromStdString(VornFavoriteFile::nameWithPath(path)), file);
        }
        popup->setCurrentIndex(0);
    } catch (const std::exception&) {
        // The pop-up stays as far as it got.
    }
}

QString VornFavoritePopup::changeSettingPrefix()
{
    return QString::fromStdString(BSLocalizedString("Change Setting"));
}

bool VornFavoritePopup::isChangedTitle(const QString& title)
{
    const QString prefix = changeSettingPrefix();
    // Every string starts with an empty one, so an empty translation would otherwise mark all
    // titles as changed.
    return !prefix.isEmpty() && title.startsWith(prefix);
}

int VornFavoritePopup::currentFavoriteIndex(const QComboBox* popup)
{
    if (!popup)
        return kNotFound;
    const int selected = popup->currentIndex();
    const QString title = titleAt(popup, selected);
    if (title.isEmpty())
        return kNotFound;
    // A changed entry stands for the favourite named after the prefix. With the prefix "Change
    // Setting", the title "Change SettingDraft" leads to the entry "Draft", or to kNotFound if
    // that entry is gone.
    if (isChangedTitle(title))
        return indexOfTitle(popup, title.mid(changeSettingPrefix().size()));
    // Entries with a path are looked up by it; the default entry has an empty one and falls
    // through to the search by title.
    const QString object = popup->itemData(selected).toString();
    if (!object.isEmpty())
        return indexOfObject(popup, object);
    return indexOfTitle(popup, title);
}

std::optional<std::string> VornFavoritePopup::currentFavoritePath(const QComboBox* popup)
{
    const int index = currentFavoriteIndex(popup);
    if (index == kNotFound)
        return std::nullopt;
    // The default favourite answers an empty string, so callers must tell "" from nullopt.
    return representedObjectAt(popup, index);
}

std::optional<std::string> VornFavoritePopup::currentFavoriteName(const QComboBox* popup)
{
    const int index = currentFavoriteIndex(popup);
    if (index == kNotFound)
        return std::nullopt;
    // The index already points at the underlying favourite, so the name comes without the prefix
    // when a changed entry is selected.
    return popup->itemText(index).toStdString();
}

int VornFavoritePopup::indexOfChangePreset(const QComboBox* popup)
{
    if (!popup)
        return kNotFound;
    for (int i = 0; i < popup->count(); ++i)
        if (!isSeparator(popup, i) && isChangedTitle(popup->itemText(i)))
            return i;
    return kNotFound;
}

int VornFavoritePopup::removeChangeingPreset(QComboBox* popup)
{
    // A null popup also gives kNotFound here, so removeItem is not reached with one.
    const int index = indexOfChangePreset(popup);
    if (index != kNotFound)
        popup->removeItem(index);
    return index;
}

void VornFavoritePopup::removeChangedPresetTitleFromFavoritePopup(QComboBox* popup)
{
    if (!popup)
        return;
    // Keeps handlers from taking the index shifts below for a choice by the user; the earlier
    // signal state returns on every way out.
    const QSignalBlocker quiet(popup);
    // Must be read before the removal, because Qt adjusts the current index itself when a row
    // disappears.
    const int selected = popup->currentIndex();
    const int removed = removeChangeingPreset(popup);
    if (removed == kNotFound)
        return;
    // Example: the changed entry is row 2 and "Draft" row 3. If row 3 was selected, the selection
    // becomes 2, which is "Draft" again. If row 2 was selected, it stays 2 and now shows "Draft".
    // Only when the removed row was the last one does the selection step back to the new last row.
    if (removed < selected)
        popup->setCurrentIndex(selected - 1);
    else if (removed == selected)
        popup->setCurrentIndex(removed < popup->count() ? removed : popup->count() - 1);
    else
        popup->setCurrentIndex(selected);
}

int VornFavoritePopup::insertChangingPreset(QComboBox* popup, std::string* title)
{
    // Allows one changed entry at a time; in that case title is left as it was.
    if (!popup || indexOfChangePreset(popup) != kNotFound)
        return kNotFound;
    const int index = currentFavoriteIndex(popup);
    if (index == kNotFound)
        return kNotFound;
    // Name and path are taken before the insertion, which pushes the favourite down one row and
    // makes index point at the new entry.
    const std::optional<std::string> name = currentFavoriteName(popup);
    const std::optional<std::string> path = currentFavoritePath(popup);
    if (!name || !path)
        return index;
    const QString changed = changeSettingPrefix() + QString::fromStdString(*name);
    if (title)
        *title = changed.toStdString();
    const QSignalBlocker quiet(popup);
    const int selected = popup->currentIndex();
    // The new entry carries the favourite's own path, so a lookup of the path still works while it
    // is selected.
    popup->insertItem(index, unknownObjectIcon(), changed, QString::fromStdString(*path));
    // Inserting above the selection must not move it to another entry.
    if (selected >= index)
        popup->setCurrentIndex(selected + 1);
    // This is the row of the new entry, which is not selected here. With "Draft" selected at row
    // 2, the changed entry takes row 2, the selection follows "Draft" to row 3, and 2 is returned.
    return index;
}

bool VornFavoritePopup::selectItem(QComboBox* popup, const std::optional<std::string>& object)
{
    if (!popup || !object)
        return false;
    // An empty string is a valid request: it matches the default entry.
    const int index = indexOfObject(popup, QString::fromStdString(*object));
    if (index == kNotFound)
        return false;
    // Signals are not blocked here, so connected handlers see the change like a choice by the
    // user.
    popup->setCurrentIndex(index);
    return true;
}

} // namespace vorn
