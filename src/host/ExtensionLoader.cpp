/*
 * Finds print dialog extensions in folders, starts them, and collects the panels they offer. Each
 * bundle goes through loading, a check for duplicates and its own start before it is kept, and
 * panels are asked only of the kept ones. An extension that fails is reported and left out while
 * the others carry on.
 */
#include "host/ExtensionLoader.h"

#include "platform/Log.h"

#include <exception>

namespace fs = std::filesystem;

namespace vorn {

ExtensionLoader::~ExtensionLoader()
{
    // Principal objects go before the bundles whose code they run.
    for (Extension& extension : m_extensions)
        extension.plugIn.reset();
}

// The extra folders come first, so when folders are loaded in this order their copy of an
// extension wins over the installed one with the same identifier.
std::vector<fs::path> ExtensionLoader::searchFolders(
    const std::vector<fs::path>& extra, const fs::path& programFolder)
{
    std::vector<fs::path> folders = extra;
    folders.push_back(programFolder / ".." / "lib" / "vorn");
    return folders;
}

void ExtensionLoader::loadFolder(const fs::path& folder)
{
    // A folder that is not there holds no extensions; that is no fault.
    for (const fs::path& path : PlugInLoader::bundlesInFolder(folder, ".plugin")) {
        std::string error;
        if (!loadBundle(path, &error))
            Log::write("###Error:print dialog extension " + path.string() + " skipped: " + error);
    }
}

bool ExtensionLoader::loadBundle(const fs::path& path, std::string* error)
{
    // The same extension found in two folders runs once.
    if (std::shared_ptr<Bundle> bundle = Bundle::open(path)) {
        // A bundle without an identifier cannot be recognised as a duplicate and is loaded each
        // time. One that cannot be opened goes on to the loader, which supplies the reason.
        const std::string identifier = bundle->bundleIdentifier();
        if (!identifier.empty() && bundleWithIdentifier(identifier))
            return true;
    }
    std::optional<LoadedPlugIn<PDEPlugIn>> loaded = m_loader.load<PDEPlugIn>(path);
    if (!loaded) {
        *error = m_loader.reasonFor(path);
        return false;
    }
    try {
        if (!loaded->principal->initWithBundle(loaded->bundle)) {
            *error = "the extension refused to start";
            // The refusal is recorded with the loader as well as returned to the caller.
            m_loader.refuse(path, *error);
            return false;
        }
    } catch (const std::exception& e) {
        *error = std::string("the extension failed to start: ") + e.what();
        m_loader.refuse(path, *error);
        return false;
    }
    // Only started extensions are kept, so a copy that failed does not block another with the same
    // identifier.
    m_extensions.push_back({ std::move(loaded->bundle), std::move(loaded->principal) });
    return true;
}

std::shared_ptr<Bundle> ExtensionLoader::bundleWithIdentifier(const std::string& identifier) const
{
    for (const Extension& extension : m_extensions)
        if (extension.bundle->bundleIdentifier() == identifier)
            return extension.bundle;
    return nullptr;
}

std::vector<std::unique_ptr<PDEPanel>> ExtensionLoader::panelsForType(
    const std::string& type, PrintHostCallback* host)
{
    std::vector<std::unique_ptr<PDEPanel>> panels;
    for (Extension& extension : m_extensions) {
        try {
            // Null entries are dropped, and the panels keep the order in which their extensions
            // were loaded. The caller owns them.
            for (auto& panel : extension.plugIn->PDEPanelsForType(type, host))
                if (panel)
                    panels.push_back(std::move(panel));
        } catch (const std::exception& e) {
            Log::write(
                "###Error:" + extension.bundle->bundlePath().string() + " answered no panels: " + e.what());
        }
    }
    return panels;
}

} // namespace vorn
