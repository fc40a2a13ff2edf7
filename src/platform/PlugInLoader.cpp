/*
 * Finds plug-in bundles in a folder, opens and loads them, and creates their principal objects.
 * makePrincipal turns down a bundle whose identifier is in m_identifiers, but only remember adds
 * to that list, so the caller has to call it for a bundle it keeps. Failures on the way are stored
 * by refuse, and reasonFor looks them up by path.
 */
#include "platform/PlugInLoader.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace vorn {

std::vector<fs::path> PlugInLoader::bundlesInFolder(
    const fs::path& folder, std::string_view extension, std::string* error)
{
    std::vector<fs::path> bundles;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        if (error)
            *error = "cannot read the folder " + folder.string() + ": " + ec.message();
        return bundles;
    }
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec)
            break;
        std::error_code typeError;
        // The extension must include its dot and match in case. An entry whose type cannot be
        // determined is skipped.
        if (it->path().extension() == extension && it->is_directory(typeError))
            bundles.push_back(it->path());
    }
    // A failed step also ends the loop, so the error is checked here; the bundles found before it
    // are still returned.
    if (ec && error)
        *error = "cannot read the folder " + folder.string() + ": " + ec.message();
    // Directory order is unspecified, and sorting makes it repeatable.
    std::sort(bundles.begin(), bundles.end());
    return bundles;
}

void PlugInLoader::refuse(const fs::path& path, std::string reason)
{
    m_refusals.push_back({ path, std::move(reason) });
}

std::string PlugInLoader::reasonFor(const fs::path& path) const
{
    // Searches from the newest refusal back, so a repeated attempt reports its latest reason.
    for (auto it = m_refusals.rbegin(); it != m_refusals.rend(); ++it) {
        if (it->path == path)
            return it->reason;
    }
    return {};
}

std::unique_ptr<PrincipalObject> PlugInLoader::makePrincipal(
    const fs::path& path, std::shared_ptr<Bundle>* bundle)
{
    std::string error;
    std::shared_ptr<Bundle> opened = Bundle::open(path, &error);
    if (!opened) {
        refuse(path, error);
        return nullptr;
    }
    const std::string identifier = opened->bundleIdentifier();
    // Tested before load, so a duplicate is refused without being loaded. Bundles without an
    // identifier are exempt.
    if (!identifier.empty()
        && std::find(m_identifiers.begin(), m_identifiers.end(), identifier) != m_identifiers.end()) {
        refuse(path, "a bundle with the identifier " + identifier + " is loaded already");
        return nullptr;
    }
    if (!opened->load(&error)) {
        refuse(path, error);
        return nullptr;
    }
    // The factory's exceptions are caught by Bundle and answered as a reason.
    std::unique_ptr<PrincipalObject> object = opened->createPrincipalObject(&error);
    if (!object) {
        refuse(path, error);
        return nullptr;
    }
    *bundle = std::move(opened);
    return object;
}

// An empty identifier is not kept, as it could not tell bundles apart.
void PlugInLoader::remember(const Bundle& bundle)
{
    const std::string identifier = bundle.bundleIdentifier();
    if (!identifier.empty())
        m_identifiers.push_back(identifier);
}

} // namespace vorn
