// Loads plug-in bundles: opens each bundle folder, loads its executable, makes
// its principal object through the exported factory and checks that the object
// conforms to the protocol the caller expects. Every bundle it refuses is
// recorded with its reason. The print dialog host loads its extensions with it,
// and a panel loads its pane bundles the same way.
#pragma once

#include "platform/vorn_platform_export.h"

#include "platform/Bundle.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

template <class Protocol> struct LoadedPlugIn {
    std::shared_ptr<Bundle> bundle;
    std::unique_ptr<Protocol> principal;
};

class VORN_PLATFORM_EXPORT PlugInLoader {
public:
    struct Refusal {
        std::filesystem::path path;
        std::string reason;
    };

    // The bundle folders named *<extension> (".plugin") in the folder, in name
    // order; none with a reason when the folder cannot be read.
    static std::vector<std::filesystem::path> bundlesInFolder(
        const std::filesystem::path& folder, std::string_view extension, std::string* error = nullptr);

    // Loads one bundle whose principal object conforms to Protocol. nullopt
    // when refused; the reason is recorded. A bundle whose identifier this
    // loader has loaded already is refused too, so a copy never runs twice.
    template <class Protocol> std::optional<LoadedPlugIn<Protocol>> load(const std::filesystem::path& path)
    {
        std::shared_ptr<Bundle> bundle;
        std::unique_ptr<PrincipalObject> object = makePrincipal(path, &bundle);
        if (!object)
            return std::nullopt;
        auto* conforming = dynamic_cast<Protocol*>(object.get());
        if (!conforming) {
            refuse(path, "its principal class does not conform to the expected protocol");
            return std::nullopt;
        }
        object.release();
        remember(*bundle);
        return LoadedPlugIn<Protocol> { std::move(bundle), std::unique_ptr<Protocol>(conforming) };
    }

    // Every conforming bundle of the folder, in name order.
    template <class Protocol>
    std::vector<LoadedPlugIn<Protocol>> loadFolder(
        const std::filesystem::path& folder, std::string_view extension)
    {
        std::vector<LoadedPlugIn<Protocol>> loaded;
        std::string error;
        const auto paths = bundlesInFolder(folder, extension, &error);
        if (!error.empty())
            refuse(folder, error);
        for (const std::filesystem::path& path : paths) {
            if (auto plugIn = load<Protocol>(path))
                loaded.push_back(std::move(*plugIn));
        }
        return loaded;
    }

    // Records a refusal the caller decided on (a plug-in that would not start).
    void refuse(const std::filesystem::path& path, std::string reason);
    // Every refused bundle with its reason, in the order they were tried.
    const std::vector<Refusal>& refusals() const { return m_refusals; }
    // The reason the bundle was refused last; empty when it never was.
    std::string reasonFor(const std::filesystem::path& path) const;

private:
    // Opens and loads the bundle and makes its principal object; nullptr
    // with the refusal recorded.
    std::unique_ptr<PrincipalObject> makePrincipal(
        const std::filesystem::path& path, std::shared_ptr<Bundle>* bundle);
    void remember(const Bundle& bundle);

    std::vector<Refusal> m_refusals;
    std::vector<std::string> m_identifiers;
};

} // namespace vorn
