/*
 * Joins three parties that do not know each other: a panel that keeps favourites, the C dialogs an
 * extension exports, and the favourite given on a command line. The methods hold no state; the
 * caller finds the panel and the functions first and passes them in. A command line argument is
 * split into path or name, a name is looked up among the panel's own items, and the panel then
 * loads the resulting path. The dialogs work on malloc'd copies or a libplist node, and the panel
 * is told to save or list again when the dialog answers 1.
 */
#include "host/FavoritePresets.h"

#include "host/ExtensionLoader.h"

#include <plist/plist.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace vorn {

namespace {

constexpr std::string_view kFavoriteExtension = ".pfj";

// C code may free or replace this buffer, so it has to come from malloc; memory owned by a
// std::string would not do.
char* mallocCopy(const std::string& text)
{
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy)
        std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// Frees the strings a C dialog hands back.
struct MallocString {
    char* text = nullptr;
    explicit MallocString(const std::string& value)
        : text(mallocCopy(value))
    {
    }
    // Frees whatever the pointer holds by then, which is the dialog's own string if it put another
    // one in place.
    ~MallocString() { std::free(text); }
    MallocString(const MallocString&) = delete;
    MallocString& operator=(const MallocString&) = delete;
    // A null pointer, from a failed malloc or left by the dialog, reads as an empty string.
    std::string value() const { return text ? text : ""; }
};

} // namespace

PDEPanelFavorites* FavoritePresets::favoritesPanel(const std::vector<PDEPanel*>& panels)
{
    for (PDEPanel* panel : panels)
        if (auto* favorites = dynamic_cast<PDEPanelFavorites*>(panel))
            return favorites;
    return nullptr;
}

FavoritePresets::DialogFunctions FavoritePresets::dialogFunctions(const ExtensionLoader& extensions)
{
    DialogFunctions functions;
    for (const ExtensionLoader::Extension& extension : extensions.extensions()) {
        if (!extension.bundle)
            continue;
        auto* save = reinterpret_cast<SaveDialogFunction>(extension.bundle->symbol(kSaveDialogSymbol));
        auto* favorites
            = reinterpret_cast<FavoritesDialogFunction>(extension.bundle->symbol(kFavoritesDialogSymbol));
        // The two functions are picked independently: if one extension exports the save dialog and
        // a later one the favourites window, the result combines both.
        if (!functions.saveFavorite && save)
            functions.saveFavorite = save;
        if (!functions.favorites && favorites)
            functions.favorites = favorites;
    }
    return functions;
}

FavoritePresets::Argument FavoritePresets::parseArgument(const std::string& argument)
{
    // The strict comparison leaves something before the extension, so ".pfj" alone is a name and
    // never becomes an empty one.
    const bool hasExtension = argument.size() > kFavoriteExtension.size()
        && argument.compare(
               argument.size() - kFavoriteExtension.size(), std::string::npos, kFavoriteExtension)
            == 0;
    // The error code overload keeps a failing lookup from throwing; it then counts as a file that
    // does not exist.
    std::error_code ec;
    if (argument.find('/') != std::string::npos || (hasExtension && std::filesystem::exists(argument, ec)))
        return { argument, {} };
    // "Draft.pfj" with no such file in the working folder becomes the name "Draft".
    return { {}, hasExtension ? argument.substr(0, argument.size() - kFavoriteExtension.size()) : argument };
}

bool FavoritePresets::apply(PDEPanelFavorites& panel, const std::string& argument, std::string* error,
    std::vector<std::string>* ignored)
{
    const Argument parsed = parseArgument(argument);
    std::string path = parsed.path;
    if (path.empty()) {
        // Titles must match exactly, and the first match wins when two favourites share one. Items
        // marked as changed or without a path are passed over.
        for (const PDEPanelFavorites::Item& item : panel.favoriteItems(nullptr))
            if (!item.changed && !item.path.empty() && item.title == parsed.name) {
                path = item.path;
                break;
            }
        if (path.empty()) {
            *error = "no favourite named \"" + parsed.name + "\" in the favourites folder";
            return false;
        }
    } else {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) {
            *error = "favourite \"" + path + "\": no such file";
            return false;
        }
        // The panel gets a full path without dot segments: "./a/../b.pfj" given in /home/u becomes
        // "/home/u/b.pfj".
        path = std::filesystem::absolute(path, ec).lexically_normal().string();
    }
    return panel.chooseFavorite(path, error, ignored);
}

bool FavoritePresets::saveAsFavorite(PDEPanelFavorites& panel, SaveDialogFunction dialog, std::string* error)
{
    if (!dialog)
        return false;
    const auto [proposedName, proposedComment] = panel.favoriteProposal();
    MallocString name(proposedName);
    MallocString comment(proposedComment);
    // Cancel leaves *error untouched, so a caller that clears it beforehand can tell Cancel from a
    // failed save.
    if (dialog(&name.text, &comment.text) != 1)
        return false;
    return panel.saveFavorite(name.value(), comment.value(), error).has_value();
}

bool FavoritePresets::manageFavorites(PDEPanelFavorites& panel, FavoritesDialogFunction dialog)
{
    if (!dialog)
        return false;
    std::string profilePath;
    const PlistDict printOption = panel.favoritesPrintOption(&profilePath);
    plist_t node = PlistValue(printOption).toPlist();
    const int answer = dialog(profilePath.c_str(), node);
    // The node stays the host's, and is freed before the answer is looked at so that Cancel does
    // not leak it.
    plist_free(node);
    if (answer != 1)
        return false;
    panel.favoritesFolderChanged();
    return true;
}

} // namespace vorn
