// Where things live: the names of the data files shipped in the extension
// bundle, the user's favourites folder and its files, the language
// preference, and the print server's profile files.
#pragma once

#include "favorites/vorn_favorites_export.h"
#include "platform/PlistValue.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

class Bundle;

class VORN_FAVORITES_EXPORT VornAppPreference {
public:
    // The process-wide instance, reading the principal bundle.
    static VornAppPreference& sharedInstance();
    // An instance bound to one bundle (tools, tests); nullptr means the principal bundle.
    explicit VornAppPreference(std::shared_ptr<const Bundle> bundle = nullptr);

    // Device type of favourite files.
    static constexpr int destinationIotType() { return 3; }
    // Encoding of texts exchanged with the print server.
    static const char* stringEncodingForServer() { return "UTF-8"; }

    // Names from the "miscellaneous" information for an application type;
    // nullopt means the bundle's own CFBundleName.
    std::optional<std::string> ppdFileNameWithAppName(
        const std::optional<std::string>& appName = std::nullopt) const;
    std::optional<std::string> panesTreeFileNameWithAppName(
        const std::optional<std::string>& appName = std::nullopt) const;
    std::optional<std::string> convertTableFileNameWithAppName(
        const std::optional<std::string>& appName = std::nullopt) const;
    std::optional<std::string> _productFolderNameWithAppName(
        const std::optional<std::string>& appName = std::nullopt) const;
    std::optional<std::string> _subFolderNameWithAppName(
        const std::optional<std::string>& appName = std::nullopt) const;

    // The favourites folder as a one-element list; with create it is made
    // (mode 0775 for every level it adds) when missing.
    std::vector<std::string> favoriteFolderPathArray(bool createIfNeeded) const;
    // The favourite files of the favourites folder.
    std::vector<std::string> arrayForFavoritePath() const;
    // The favourite files of one folder; an unlistable folder logs and answers none.
    static std::vector<std::string> favoriteFilesInFolder(const std::filesystem::path& folder);

    // Writes a favourite into the favourites folder, replacing one of the
    // same name. Answers its path, or nullopt when name or settings are
    // missing or the file could not be written.
    std::optional<std::string> saveFavoriteOnFavoriteDirectory(const std::optional<std::string>& name,
        const std::optional<std::string>& comment, const PlistDict* content) const;

    // True when the user's first preferred language is Japanese; worked out once.
    bool isJapanesePreferred() const;
    static bool isJapaneseLanguage(const std::string& language);

    // A print server profile file as key/value strings. nullopt for an empty
    // path or an unreadable file; throws VornNamedException "File not found"
    // when the path does not exist.
    static std::optional<PlistDict> profileDictionaryWithContentsOfFile(
        const std::optional<std::string>& path);
    // Decodes profile bytes (UTF-8, else code page 850) and parses them; nullopt
    // when they decode in neither.
    static std::optional<PlistDict> profileDictionaryWithBytes(std::string_view bytes);
    // Parses profile text that is already decoded to UTF-8.
    static PlistDict profileDictionaryWithText(std::string_view text);

    // The image of the resource "Classic"; empty when the bundle has none.
    std::filesystem::path clasicIcon() const;

    // The user's configuration folder ($XDG_CONFIG_HOME or ~/.config), traced
    // back out of a sandboxed application's private folder.
    static std::filesystem::path userConfigurationFolder();
    static std::filesystem::path userConfigurationFolder(
        const std::optional<std::string>& xdgConfigHome, const std::optional<std::string>& home);

private:
    std::shared_ptr<const Bundle> bundle() const;
    std::optional<std::string> miscellaneousValue(
        const char* key, const std::optional<std::string>& appName) const;

    std::shared_ptr<const Bundle> m_bundle;
};

} // namespace vorn
