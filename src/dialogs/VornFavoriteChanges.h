// The rows of the favourites window and the file changes they stand for,
// without widgets: ordering, name clashes, and carrying out renames, comment
// edits, deletions and imports once the user confirms.
//
// Every change keeps the user's files: writes replace a file atomically,
// a rename never lands on an existing file, a deleted favourite goes to the
// freedesktop Trash, and a change that cannot be made leaves the file where
// it was and is logged.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

struct VornFavoriteRow {
    std::optional<std::string> name;
    std::optional<std::string> comment;
    std::optional<std::string> path;
};

// "<" + localised "CurrentSetting" + ">" and the localised default favourite name.
std::string currentSettingRowName();
std::string defaultFavoriteRowName();

// The current setting first, the default favourite second, then by path
// when both have one, otherwise by name.
bool favoriteRowLess(const VornFavoriteRow& a, const VornFavoriteRow& b);

// Whether a row other than `selected` is named `name`; with a path, only a
// row at <folder of path>/<name>.pfj whose file exists counts.
bool isSameNameExists(const std::vector<VornFavoriteRow>& rows, int selected, const std::string& name,
    const std::optional<std::string>& path);

// Moves a file to the user's Trash ($XDG_DATA_HOME/Trash, else
// ~/.local/share/Trash) with its .trashinfo; false with a reason.
bool moveFileToTrash(const std::filesystem::path& path, std::string* error = nullptr);

// Carries out the confirmed changes: deleted rows' files to the Trash, then
// renames, comment edits and imports of the rows from the third on into
// `favoriteFolder`. Answers one line per change that could not be made (also logged).
std::vector<std::string> applyFavoriteChanges(const std::vector<VornFavoriteRow>& rows,
    const std::vector<VornFavoriteRow>& removed, const std::filesystem::path& favoriteFolder);

} // namespace vorn
