// The favourites and print server profiles of the application, on top of
// its folders: the favourite files of the favourites folder, saving a
// favourite there, and reading a print server's profile files.
#pragma once

#include "favorites/vorn_favorites_export.h"
#include "platform/PlistValue.h"
#include "platform/VornApplicationFolders.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class Bundle;

class VORN_FAVORITES_EXPORT VornAppPreference : public VornApplicationFolders {
public:
    // The process-wide instance, reading the principal bundle.
    static VornAppPreference& sharedInstance();
    // An instance bound to one bundle (tools, tests); nullptr means the principal bundle.
    explicit VornAppPreference(std::shared_ptr<const Bundle> bundle = nullptr);

    // Device type of favourite files.
    static constexpr int destinationIotType() { return 3; }
    // Encoding of texts exchanged with the print server.
    static const char* stringEncodingForServer() { return "UTF-8"; }

    // The favourite files of the favourites folder.
    std::vector<std::string> arrayForFavoritePath() const;
    // The favourite files of one folder; an unlistable folder logs and answers none.
    static std::vector<std::string> favoriteFilesInFolder(const std::filesystem::path& folder);

    // Writes a favourite into the favourites folder, replacing one of the
    // same name. Answers its path, or nullopt when name or settings are
    // missing or the file could not be written.
    std::optional<std::string> saveFavoriteOnFavoriteDirectory(const std::optional<std::string>& name,
        const std::optional<std::string>& comment, const PlistDict* content) const;

    // Profile files are a few lines of key=value; larger ones are refused unread.
    static constexpr std::size_t kMaxProfileFileBytes = std::size_t(1) << 20;
    // A print server profile file as key/value strings. nullopt for an empty
    // path or a file that is unreadable, no regular file or too large;
    // throws VornNamedException "File not found" when the path does not exist.
    static std::optional<PlistDict> profileDictionaryWithContentsOfFile(
        const std::optional<std::string>& path);
    // Decodes profile bytes (UTF-8, else code page 850) and parses them; nullopt
    // when they decode in neither or hold a NUL byte (another encoding, or no text).
    static std::optional<PlistDict> profileDictionaryWithBytes(std::string_view bytes);
    // Parses profile text that is already decoded to UTF-8.
    static PlistDict profileDictionaryWithText(std::string_view text);
};

} // namespace vorn
