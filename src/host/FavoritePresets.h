// The panels' favourites as the host offers them: the favourite a command
// line names, and the extension's favourite dialogs, which the host calls
// through the C functions the extension exports.
#pragma once

#include "platform/qt/PDEInterfaces.h"

#include <optional>
#include <string>
#include <vector>

namespace vorn {

class ExtensionLoader;

class FavoritePresets {
public:
    // The C entry points of an extension's favourite dialogs (strings are
    // malloc'd UTF-8 in and out; the print option a libplist dictionary).
    using SaveDialogFunction = int (*)(char** name, char** comment);
    using FavoritesDialogFunction = int (*)(const char* profilePath, void* printOption);
    struct DialogFunctions {
        SaveDialogFunction saveFavorite = nullptr;
        FavoritesDialogFunction favorites = nullptr;
    };
    static constexpr const char* kSaveDialogSymbol = "ShowSaveFavoriteModalDialog";
    static constexpr const char* kFavoritesDialogSymbol = "ShowFavoriteModalDialog";

    // The first panel that keeps favourites; nullptr when none does.
    static PDEPanelFavorites* favoritesPanel(const std::vector<PDEPanel*>& panels);
    // The dialogs of the first loaded extension that exports them.
    static DialogFunctions dialogFunctions(const ExtensionLoader& extensions);

    // What --favorite names: a path when it holds a "/" (or names a ".pfj"
    // file that exists), else a favourite's name.
    struct Argument {
        std::string path; // set for a path
        std::string name; // set for a name
    };
    static Argument parseArgument(const std::string& argument);

    // Chooses the favourite the argument names on the panel that keeps
    // favourites: a name among the panel's favourites, a path as it is.
    // False with a one-line reason when there is no such favourite or it
    // cannot be read; settings of it the printer lacks go to *ignored.
    static bool apply(PDEPanelFavorites& panel, const std::string& argument, std::string* error,
        std::vector<std::string>* ignored = nullptr);

    // The save dialog with the panel's proposal, then the panel saves. False
    // for Cancel; false with a reason when the favourite was not written.
    static bool saveAsFavorite(PDEPanelFavorites& panel, SaveDialogFunction dialog, std::string* error);
    // The favourites window with the panel's current settings; on OK the
    // panel lists its folder again. True for OK.
    static bool manageFavorites(PDEPanelFavorites& panel, FavoritesDialogFunction dialog);
};

} // namespace vorn
