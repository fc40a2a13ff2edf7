// Where the application's things live: the names of the data files shipped
// in the extension bundle, the user's configuration and favourites folders,
// and the language preference. Needed by every layer above the platform.
#pragma once

#include "platform/vorn_platform_export.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

class Bundle;

class VORN_PLATFORM_EXPORT VornApplicationFolders {
public:
    // Bound to one bundle (tools, tests); nullptr means the principal bundle.
    explicit VornApplicationFolders(std::shared_ptr<const Bundle> bundle = nullptr);
    virtual ~VornApplicationFolders() = default;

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

    // True when the user's first preferred language is Japanese; worked out once.
    static bool isJapanesePreferred();
    static bool isJapaneseLanguage(const std::string& language);

    // The image of the resource "Classic"; empty when the bundle has none.
    std::filesystem::path clasicIcon() const;

    // The user's configuration folder ($XDG_CONFIG_HOME or ~/.config), traced
    // back out of a sandboxed application's private folder.
    static std::filesystem::path userConfigurationFolder();
    static std::filesystem::path userConfigurationFolder(
        const std::optional<std::string>& xdgConfigHome, const std::optional<std::string>& home);

protected:
    std::shared_ptr<const Bundle> bundle() const;

private:
    std::optional<std::string> miscellaneousValue(
        const char* key, const std::optional<std::string>& appName) const;

    std::shared_ptr<const Bundle> m_bundle;
};

} // namespace vorn
