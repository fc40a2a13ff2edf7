#include "Bundle.h"

#include "platform/Log.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace vorn {

namespace {

constexpr const char* kExecutableKey = "CFBundleExecutable";
constexpr const char* kPrincipalClassKey = "NSPrincipalClass";
constexpr const char* kIdentifierKey = "CFBundleIdentifier";

// Where the preferred languages come from, first set first.
constexpr std::array<const char*, 4> kLanguageVariables { "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG" };

// Older bundles name their localised folders in English words.
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kLegacyLanguageFolders { {
    { "en", "English" },
    { "ja", "Japanese" },
    { "de", "German" },
    { "fr", "French" },
    { "it", "Italian" },
    { "es", "Spanish" },
    { "nl", "Dutch" },
    { "ko", "Korean" },
    { "pt", "Portuguese" },
} };

bool pathExists(const fs::path& path)
{
    std::error_code ec;
    return fs::exists(path, ec);
}

fs::path canonicalOrAbsolute(const fs::path& path)
{
    std::error_code ec;
    fs::path result = fs::canonical(path, ec);
    if (!ec)
        return result;
    result = fs::absolute(path, ec);
    return ec ? path.lexically_normal() : result.lexically_normal();
}

// Localised folders to try, best first: "<lang>.lproj", or the legacy name
// when a bundle has no folder under the code.
std::vector<fs::path> localizedFolders(const fs::path& base, const std::vector<std::string>& languages)
{
    std::vector<fs::path> folders;
    for (const std::string& language : languages) {
        fs::path folder = base / (language + ".lproj");
        if (!pathExists(folder)) {
            for (const auto& [code, legacy] : kLegacyLanguageFolders) {
                if (code == language) {
                    folder = base / (std::string(legacy) + ".lproj");
                    break;
                }
            }
        }
        if (pathExists(folder))
            folders.push_back(std::move(folder));
    }
    return folders;
}

// A locale name ("ja_JP.UTF-8@euro", "C", "POSIX") as lproj names, most
// specific first.
void appendLocaleLanguages(std::string_view locale, std::vector<std::string>& languages)
{
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty())
        return;
    std::string name(locale);
    std::replace(name.begin(), name.end(), '-', '_');
    if (name == "C" || name == "POSIX")
        name = "en";
    auto add = [&languages](std::string language) {
        if (!language.empty() && std::find(languages.begin(), languages.end(), language) == languages.end())
            languages.push_back(std::move(language));
    };
    const auto underscore = name.find('_');
    add(name);
    if (underscore != std::string::npos)
        add(name.substr(0, underscore));
}

std::mutex& registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Opened bundles by canonical path. Weak, so an unused bundle goes away;
// a loaded bundle is pinned in loadedBundles() because its code never leaves.
std::map<fs::path, std::weak_ptr<Bundle>>& openBundles()
{
    static auto* bundles = new std::map<fs::path, std::weak_ptr<Bundle>>;
    return *bundles;
}

std::vector<std::shared_ptr<Bundle>>& loadedBundles()
{
    static auto* bundles = new std::vector<std::shared_ptr<Bundle>>;
    return *bundles;
}

// The variables the preferred languages come from stand for them in the keys
// of look-ups kept for later: the list itself is made only when files are
// looked for.
std::string languageSettingsKey()
{
    std::string key;
    for (const char* variable : kLanguageVariables) {
        const char* setting = std::getenv(variable);
        key.append(1, '\0').append(setting ? setting : "");
    }
    return key;
}

void setError(std::string* error, std::string text)
{
    if (error)
        *error = std::move(text);
}

} // namespace

struct Bundle::Private {
    fs::path path;
    PlistDict info;

    mutable std::mutex mutex;
    // Held across dlopen, whose initialisers may use this very bundle (its
    // strings, its path) from the same thread: so never the mutex above.
    std::recursive_mutex loadMutex;
    // The library is never closed: objects made from it may live anywhere,
    // and unloading Qt-using code is not safe.
    void* handle = nullptr;
    std::weak_ptr<Bundle> self;

    // Strings tables by file, parsed once; nullopt for a broken file.
    mutable std::map<fs::path, std::optional<PlistDict>> tables;
    // Tables already reported as missing or broken.
    mutable std::set<std::string> reported;
    // The existing files of a strings table, best language first, each with
    // its parsed table once it was needed, by table name and the language
    // settings they were found for: the look-ups of a pane's many texts ask
    // the file system once and never search the tables by path.
    struct TableFile {
        fs::path path;
        const std::optional<PlistDict>* strings = nullptr; // in tables, once read
    };
    mutable std::map<std::string, std::vector<TableFile>, std::less<>> tableFiles;
    // Where each resource was found (empty: nowhere), by the language
    // settings and the name asked for: a pane asks for its images and files
    // again and again, and a bundle's files do not change while it is open.
    mutable std::map<std::string, fs::path, std::less<>> resourcePaths;

    const PlistString* infoString(std::string_view key) const
    {
        const PlistValue* value = info.find(key);
        return value ? value->asString() : nullptr;
    }

    const std::optional<PlistDict>& table(const fs::path& file) const;
};

const std::optional<PlistDict>& Bundle::Private::table(const fs::path& file) const
{
    auto it = tables.find(file);
    if (it == tables.end()) {
        std::string reason;
        std::optional<PlistDict> parsed;
        if (auto value = PlistValue::fromFile(file, &reason)) {
            if (auto* dict = value->asDictionary())
                parsed = std::move(*dict);
            else
                reason = file.string() + ": not a dictionary";
        }
        if (!parsed && reported.insert(file.string()).second)
            Log::write("###Error:strings table unreadable: " + reason);
        it = tables.emplace(file, std::move(parsed)).first;
    }
    return it->second;
}

Bundle::Bundle(std::unique_ptr<Private> d)
    : d(std::move(d))
{
}

Bundle::~Bundle() = default;

std::shared_ptr<Bundle> Bundle::open(const fs::path& path, std::string* error)
{
    std::error_code ec;
    if (path.empty() || !fs::is_directory(path, ec)) {
        setError(error, "bundle folder not found: " + path.string());
        return nullptr;
    }
    const fs::path canonical = canonicalOrAbsolute(path);

    std::lock_guard lock(registryMutex());
    auto& bundles = openBundles();
    if (auto it = bundles.find(canonical); it != bundles.end()) {
        if (auto existing = it->second.lock())
            return existing;
        bundles.erase(it);
    }

    const fs::path infoPath = canonical / "Contents" / "Info.plist";
    if (!pathExists(infoPath)) {
        setError(error, "bundle has no Contents/Info.plist: " + canonical.string());
        return nullptr;
    }
    std::string reason;
    auto info = PlistValue::fromFile(infoPath, &reason);
    if (!info) {
        setError(error, "broken Info.plist: " + reason);
        return nullptr;
    }
    if (!info->isDictionary()) {
        setError(error, "broken Info.plist: " + infoPath.string() + ": not a dictionary");
        return nullptr;
    }

    auto p = std::make_unique<Private>();
    p->path = canonical;
    p->info = std::move(*info->asDictionary());
    std::shared_ptr<Bundle> bundle(new Bundle(std::move(p)));
    bundle->d->self = bundle;
    bundles[canonical] = bundle;
    return bundle;
}

const fs::path& Bundle::bundlePath() const
{
    return d->path;
}

fs::path Bundle::resourcePath() const
{
    return d->path / "Contents" / "Resources";
}

fs::path Bundle::plugInsPath() const
{
    return d->path / "Contents" / "PlugIns";
}

fs::path Bundle::executablePath() const
{
    const auto* name = d->infoString(kExecutableKey);
    if (!name || name->empty())
        return {};
    return d->path / "Contents" / "Linux" / name->str();
}

const PlistDict& Bundle::infoDictionary() const
{
    return d->info;
}

const PlistValue* Bundle::objectForInfoDictionaryKey(std::string_view key) const
{
    return d->info.find(key);
}

std::string Bundle::bundleIdentifier() const
{
    const auto* identifier = d->infoString(kIdentifierKey);
    return identifier ? identifier->str() : std::string();
}

fs::path Bundle::pathForResource(std::string_view name, std::string_view type) const
{
    return pathForResource(name, type, {});
}

fs::path Bundle::pathForResource(
    std::string_view name, std::string_view type, std::string_view subdirectory) const
{
    if (name.empty())
        return {};
    if (!type.empty() && type.front() == '.')
        type.remove_prefix(1);
    std::string file(name);
    if (!type.empty())
        file.append(".").append(type);
    std::string cacheKey = languageSettingsKey();
    cacheKey.append(1, '\0').append(subdirectory).append(1, '\0').append(file);
    std::lock_guard lock(d->mutex);
    if (auto known = d->resourcePaths.find(cacheKey); known != d->resourcePaths.end())
        return known->second;
    fs::path found;
    const fs::path resources = resourcePath();
    for (const fs::path& folder : localizedFolders(resources, preferredLanguages())) {
        if (fs::path candidate = folder / subdirectory / file; pathExists(candidate)) {
            found = std::move(candidate);
            break;
        }
    }
    if (found.empty()) {
        if (fs::path candidate = resources / subdirectory / file; pathExists(candidate))
            found = std::move(candidate);
    }
    d->resourcePaths.emplace(std::move(cacheKey), found);
    return found;
}

std::string Bundle::localizedString(
    std::string_view key, std::string_view value, std::string_view table) const
{
    if (table.empty())
        table = "Localizable";
    std::string cacheKey(table);
    cacheKey.append(languageSettingsKey());

    std::lock_guard lock(d->mutex);
    auto files = d->tableFiles.find(cacheKey);
    if (files == d->tableFiles.end()) {
        // Every preferred language in turn, then the unlocalised table: a key
        // a translation lacks shows in the next language rather than as a raw key.
        const std::string file = std::string(table) + ".strings";
        const fs::path resources = resourcePath();
        std::vector<Private::TableFile> existing;
        for (const fs::path& folder : localizedFolders(resources, preferredLanguages()))
            if (fs::path candidate = folder / file; pathExists(candidate))
                existing.push_back({ std::move(candidate) });
        if (fs::path candidate = resources / file; pathExists(candidate))
            existing.push_back({ std::move(candidate) });
        files = d->tableFiles.emplace(std::move(cacheKey), std::move(existing)).first;
    }
    for (Private::TableFile& candidate : files->second) {
        if (!candidate.strings) // a later file is read only when an earlier one lacks a key
            candidate.strings = &d->table(candidate.path);
        if (const std::optional<PlistDict>& strings = *candidate.strings) {
            if (const PlistValue* text = strings->find(key); text && text->isString())
                return *text->asString();
        }
    }
    if (files->second.empty() && d->reported.insert(std::string(table)).second)
        Log::write("###Error:strings table " + std::string(table) + ".strings not found in "
            + resourcePath().string());
    return std::string(value.empty() ? key : value);
}

bool Bundle::load(std::string* error)
{
    std::lock_guard loadLock(d->loadMutex);
    if (isLoaded())
        return true;
    const auto* name = d->infoString(kExecutableKey);
    if (!name || name->empty()) {
        setError(error, "bundle has no CFBundleExecutable: " + d->path.string());
        return false;
    }
    // The executable is a file inside Contents/Linux, never a path elsewhere.
    if (name->find('/') != std::string::npos || *name == "." || *name == "..") {
        setError(error, "CFBundleExecutable is not a file name: " + *name);
        return false;
    }
    const fs::path executable = executablePath();
    std::error_code ec;
    if (!fs::is_regular_file(executable, ec)) {
        setError(error, "bundle executable not found: " + executable.string());
        return false;
    }
    dlerror();
    // Functions bind on first call, as Qt's plug-ins do: a bundle calls few of
    // the many it links, and its data and classes still bind here. The build
    // links every bundle without undefined symbols.
    void* handle = dlopen(executable.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        setError(error, "cannot load " + executable.string() + ": " + (reason ? reason : "unknown error"));
        return false;
    }
    {
        std::lock_guard lock(d->mutex);
        d->handle = handle;
    }
    // A loaded bundle lives as long as its code: for the rest of the process.
    if (auto self = d->self.lock()) {
        std::lock_guard registryLock(registryMutex());
        loadedBundles().push_back(std::move(self));
    }
    return true;
}

bool Bundle::isLoaded() const
{
    std::lock_guard lock(d->mutex);
    return d->handle != nullptr;
}

std::unique_ptr<PrincipalObject> Bundle::createPrincipalObject(std::string* error)
{
    const auto* principalClass = d->infoString(kPrincipalClassKey);
    if (!principalClass || principalClass->empty()) {
        setError(error, "bundle has no NSPrincipalClass: " + d->path.string());
        return nullptr;
    }
    if (!load(error))
        return nullptr;
    auto factory = reinterpret_cast<PrincipalFactory>(symbol(kPrincipalFactorySymbol));
    if (!factory) {
        setError(error,
            std::string("bundle executable exports no ") + kPrincipalFactorySymbol + ": "
                + executablePath().string());
        return nullptr;
    }
    PrincipalObject* object = nullptr;
    try {
        object = factory(principalClass->c_str());
    } catch (const std::exception& e) {
        setError(error, "principal class " + *principalClass + " failed: " + e.what());
        return nullptr;
    } catch (...) {
        setError(error, "principal class " + *principalClass + " failed");
        return nullptr;
    }
    if (!object) {
        setError(error, "bundle made no object of its principal class " + *principalClass);
        return nullptr;
    }
    return std::unique_ptr<PrincipalObject>(object);
}

void* Bundle::symbol(const char* name) const
{
    if (!name)
        return nullptr;
    std::lock_guard lock(d->mutex);
    return d->handle ? dlsym(d->handle, name) : nullptr;
}

std::shared_ptr<Bundle> Bundle::bundleContainingAddress(const void* address)
{
    Dl_info info {};
    if (!address || !dladdr(address, &info) || !info.dli_fname || !*info.dli_fname)
        return nullptr;
    const fs::path executable = canonicalOrAbsolute(info.dli_fname);
    const fs::path linuxFolder = executable.parent_path();
    const fs::path contents = linuxFolder.parent_path();
    if (linuxFolder.filename() != "Linux" || contents.filename() != "Contents")
        return nullptr;
    auto bundle = open(contents.parent_path());
    if (!bundle || canonicalOrAbsolute(bundle->executablePath()) != executable)
        return nullptr;
    return bundle;
}

std::vector<std::string> preferredLanguages()
{
    std::vector<std::string> languages;
    for (const char* variable : kLanguageVariables) {
        const char* value = std::getenv(variable);
        if (!value || !*value)
            continue;
        std::string_view list(value);
        while (!list.empty()) {
            const auto colon = list.find(':');
            appendLocaleLanguages(list.substr(0, colon), languages);
            list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
        }
        if (!languages.empty())
            break;
    }
    if (std::find(languages.begin(), languages.end(), "en") == languages.end())
        languages.emplace_back("en");
    return languages;
}

} // namespace vorn
