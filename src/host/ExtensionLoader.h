// Finds print dialog extension bundles (*.plugin) in folders, loads them and
// asks their principal objects for panels.
#pragma once

#include "platform/Bundle.h"
#include "platform/PlugInLoader.h"
#include "platform/qt/PDEInterfaces.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vorn {

class ExtensionLoader {
public:
    struct Extension {
        std::shared_ptr<Bundle> bundle;
        std::unique_ptr<PDEPlugIn> plugIn;
    };

    ExtensionLoader() = default;
    ~ExtensionLoader();
    ExtensionLoader(const ExtensionLoader&) = delete;
    ExtensionLoader& operator=(const ExtensionLoader&) = delete;

    // The folders searched: the extra ones first, then lib/vorn beside the
    // program's bin folder (the build tree and an installation look alike).
    static std::vector<std::filesystem::path> searchFolders(
        const std::vector<std::filesystem::path>& extra, const std::filesystem::path& programFolder);

    // Loads every *.plugin bundle of the folder, in name order. A bundle that
    // fails is skipped with a log line and its reason kept in refusals(); a
    // bundle whose identifier was loaded already is skipped.
    void loadFolder(const std::filesystem::path& folder);
    // Loads one bundle; false with a reason.
    bool loadBundle(const std::filesystem::path& path, std::string* error);

    const std::vector<Extension>& extensions() const { return m_extensions; }
    const std::vector<PlugInLoader::Refusal>& refusals() const { return m_loader.refusals(); }
    std::shared_ptr<Bundle> bundleWithIdentifier(const std::string& identifier) const;

    // Every panel the extensions answer for the dialog type, in loading order.
    std::vector<std::unique_ptr<PDEPanel>> panelsForType(const std::string& type, PrintHostCallback* host);

private:
    PlugInLoader m_loader;
    std::vector<Extension> m_extensions;
};

} // namespace vorn
