#include "host/ExtensionLoader.h"

#include "platform/Log.h"

#include <algorithm>
#include <exception>
#include <system_error>

namespace fs = std::filesystem;

namespace vorn {

ExtensionLoader::~ExtensionLoader()
{
    // Principal objects go before the bundles whose code they run.
    for (Extension& extension : m_extensions)
        extension.plugIn.reset();
}

std::vector<fs::path> ExtensionLoader::searchFolders(
    const std::vector<fs::path>& extra, const fs::path& programFolder)
{
    std::vector<fs::path> folders = extra;
    folders.push_back(programFolder / ".." / "lib" / "vorn");
    return folders;
}

void ExtensionLoader::loadFolder(const fs::path& folder)
{
    std::error_code ec;
    std::vector<fs::path> bundles;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == ".plugin" && it->is_directory(ec))
            bundles.push_back(it->path());
    }
    std::sort(bundles.begin(), bundles.end());
    for (const fs::path& path : bundles) {
        std::string error;
        if (!loadBundle(path, &error))
            Log::write("###Error:print dialog extension " + path.string() + " skipped: " + error);
    }
}

bool ExtensionLoader::loadBundle(const fs::path& path, std::string* error)
{
    std::shared_ptr<Bundle> bundle = Bundle::open(path, error);
    if (!bundle)
        return false;
    const std::string identifier = bundle->bundleIdentifier();
    if (!identifier.empty() && bundleWithIdentifier(identifier))
        return true;
    if (!bundle->load(error))
        return false;
    try {
        std::unique_ptr<PDEPlugIn> plugIn = bundle->createPrincipalObjectAs<PDEPlugIn>(error);
        if (!plugIn)
            return false;
        if (!plugIn->initWithBundle(bundle)) {
            *error = "the extension refused to start";
            return false;
        }
        m_extensions.push_back({ std::move(bundle), std::move(plugIn) });
    } catch (const std::exception& e) {
        *error = std::string("the extension failed to start: ") + e.what();
        return false;
    }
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
