// A loadable bundle folder: Contents/Info.plist, Contents/Linux/<executable>,
// Contents/Resources (with <lang>.lproj folders) and Contents/PlugIns.
#pragma once

#include "platform/vorn_platform_export.h"
#include "platform/PlistValue.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// Every principal object derives from this, so the loader can check the
// protocol it conforms to with dynamic_cast before any use.
class VORN_PLATFORM_EXPORT PrincipalObject {
public:
    virtual ~PrincipalObject() = default;
};

// Name of the C factory every bundle executable exports:
//   extern "C" vorn::PrincipalObject *VornBundleCreatePrincipal(const char *principalClass);
// It answers a new object of the named class (owned by the caller) or nullptr.
inline constexpr const char* kPrincipalFactorySymbol = "VornBundleCreatePrincipal";
using PrincipalFactory = PrincipalObject* (*)(const char* principalClass);

// Bundles build with hidden visibility; this exports the factory:
//   VORN_BUNDLE_EXPORT vorn::PrincipalObject *VornBundleCreatePrincipal(const char *principalClass);
#define VORN_BUNDLE_EXPORT extern "C" __attribute__((visibility("default")))

class VORN_PLATFORM_EXPORT Bundle {
public:
    // Opens the bundle at path. nullopt/nullptr with a reason when the folder or
    // its Info.plist cannot be read. While a bundle object lives, opening the
    // same folder again answers that same object.
    static std::shared_ptr<Bundle> open(const std::filesystem::path& path, std::string* error = nullptr);

    ~Bundle();
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    const std::filesystem::path& bundlePath() const;
    std::filesystem::path resourcePath() const; // Contents/Resources
    std::filesystem::path plugInsPath() const; // Contents/PlugIns
    std::filesystem::path executablePath() const; // Contents/Linux/<CFBundleExecutable>; empty without one
    const PlistDict& infoDictionary() const;
    const PlistValue* objectForInfoDictionaryKey(std::string_view key) const;
    std::string bundleIdentifier() const;

    // Resource look-up: Resources/<lang>.lproj/<name>.<type> for the preferred
    // languages first, then Resources/<name>.<type>. Empty when absent.
    std::filesystem::path pathForResource(std::string_view name, std::string_view type) const;
    std::filesystem::path pathForResource(
        std::string_view name, std::string_view type, std::string_view subdirectory) const;

    // Strings table <table>.strings (an XML property-list dictionary) in the
    // preferred language; a missing key answers value when not empty, else the key.
    std::string localizedString(
        std::string_view key, std::string_view value = {}, std::string_view table = "Localizable") const;

    // Loads the executable (dlopen, RTLD_LOCAL) once. False with a reason when
    // the bundle has none or it cannot be loaded. The library is never
    // unloaded, and a loaded bundle stays open for the life of the process,
    // so objects made by its code may live anywhere.
    bool load(std::string* error = nullptr);
    bool isLoaded() const;
    // Makes the principal object (NSPrincipalClass) through the factory.
    std::unique_ptr<PrincipalObject> createPrincipalObject(std::string* error = nullptr);
    // Typed variant: nullptr with a reason when the object does not conform to T.
    template <class T> std::unique_ptr<T> createPrincipalObjectAs(std::string* error = nullptr)
    {
        auto object = createPrincipalObject(error);
        if (!object)
            return nullptr;
        if (auto* typed = dynamic_cast<T*>(object.get())) {
            object.release();
            return std::unique_ptr<T>(typed);
        }
        if (error)
            *error = "principal class does not conform to the expected protocol";
        return nullptr;
    }
    // Symbol from the loaded executable, or nullptr.
    void* symbol(const char* name) const;

    // Bundle whose executable holds the given address (dladdr), when it was opened.
    static std::shared_ptr<Bundle> bundleContainingAddress(const void* address);

private:
    struct Private;
    explicit Bundle(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};

// The user's preferred languages from LANGUAGE, LC_ALL, LC_MESSAGES, LANG
// (first set one wins), as lproj folder names ("en", "ja"), English last.
VORN_PLATFORM_EXPORT std::vector<std::string> preferredLanguages();

} // namespace vorn
