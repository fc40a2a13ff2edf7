/*
 * Looks up per-application names in the bundle's "miscellaneous" property list and builds the
 * favourites path from them under the user's configuration folder. The name getters all go through
 * miscellaneousValue(), which asks bundle() for the bundle and picks the dictionary of the
 * application type. favoriteFolderPathArray() joins the configuration folder, a fixed company
 * folder, the product and sub folder names and "favorite"; a missing name shortens the path
 * instead of failing.
 */
#include "platform/VornApplicationFolders.h"

#include "platform/Bundle.h"
#include "platform/LocalizedStrings.h"
#include "platform/Log.h"
#include "platform/PlistValue.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

namespace vorn {

namespace {

constexpr const char* kCompanyFolderName = "Tessel Arko";
constexpr const char* kFavoriteFolderName = "favorite";
constexpr const char* kMiscellaneousResource = "miscellaneous";

// An empty variable counts as unset, so callers move on to their next source.
std::optional<std::string> environment(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || !*value)
        return std::nullopt;
    return std::string(value);
}

// The directory is copied out because a later getpwuid() call may overwrite the entry.
std::optional<std::string> passwordHome()
{
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir)
        return std::string(entry->pw_dir);
    return std::nullopt;
}

// Flatpak gives an application ~/.var/app/<id>/config, Snap ~/snap/<name>/<revision>/.config;
// the favourites belong in the user's own folder, shared by every application.
std::filesystem::path traceOutOfSandbox(const std::filesystem::path& folder)
{
    const std::string text = folder.generic_string();
    for (const char* marker : { "/.var/app/", "/snap/" }) {
        const auto at = text.find(marker);
        if (at == std::string::npos || at == 0)
            continue;
        // The private folder has at least two levels below the marker.
        const std::string rest = text.substr(at + std::char_traits<char>::length(marker));
        // For /home/ann/.var/app/org.x/config the rest is "org.x/config", so the answer is
        // /home/ann/.config; for /home/ann/snap/tool it is "tool", without a slash, and the path
        // stays as it is.
        if (rest.find('/') == std::string::npos)
            continue;
        return std::filesystem::path(text.substr(0, at)) / ".config";
    }
    return folder;
}

} // namespace

VornApplicationFolders::VornApplicationFolders(std::shared_ptr<const Bundle> bundle)
    : m_bundle(std::move(bundle))
{
}

// The principal bundle is looked up at each call, not stored by the constructor; callers check the
// result for null.
std::shared_ptr<const Bundle> VornApplicationFolders::bundle() const
{
    if (m_bundle)
        return m_bundle;
    return BSPrincipalBundle();
}

// The property list maps an application type to a dictionary in which key is looked up. A missing
// bundle, type, file or dictionary is logged and gives nullopt; a key that is absent or not a
// string gives nullopt without a log line.
std::optional<std::string> VornApplicationFolders::miscellaneousValue(
    const char* key, const std::optional<std::string>& appName) const
{
    const auto principal = bundle();
    std::optional<std::string> type = appName;
    // Points into information, which therefore has to stay alive until the value is copied out.
    const PlistDict* names = nullptr;
    std::optional<PlistValue> information;
    if (principal) {
        if (!type) {
            if (const PlistValue* name = principal->objectForInfoDictionaryKey("CFBundleName");
                name && name->isString())
                type = *name->asString();
        }
        const auto path = principal->pathForResource(kMiscellaneousResource, "plist");
        if (type && !path.empty())
            information = PlistValue::fromFile(path);
        // information is filled only when type is set, so type can be dereferenced here.
        if (information)
            if (const PlistValue* entry = information->get(*type))
                names = entry->asDictionary();
    }
    if (!names) {
        Log::write("##### fail to retrieve infomations dictionary");
        return std::nullopt;
    }
    const PlistValue* value = names->find(key);
    if (!value || !value->isString())
        return std::nullopt;
    return *value->asString();
}

std::optional<std::string> VornApplicationFolders::ppdFileNameWithAppName(
    const std::optional<std::string>& appName) const
{
    return miscellaneousValue("ppdFileName", appName);
}

std::optional<std::string> VornApplicationFolders::panesTreeFileNameWithAppName(
    const std::optional<std::string>& appName) const
{
    return miscellaneousValue("panesTreeFileName", appName);
}

std::optional<std::string> VornApplicationFolders::convertTableFileNameWithAppName(
    const std::optional<std::string>& appName) const
{
    return miscellaneousValue("convertTableFileName", appName);
}

std::optional<std::string> VornApplicationFolders::_productFolderNameWithAppName(
    const std::optional<std::string>& appName) const
{
    return miscellaneousValue("productFolderName", appName);
}

std::optional<std::string> VornApplicationFolders::_subFolderNameWithAppName(
    const std::optional<std::string>& appName) const
{
    return miscellaneousValue("subFolderName", appName);
}

std::filesystem::path VornApplicationFolders::userConfigurationFolder()
{
    // HOME wins over the password database, which serves a process started without one.
    return userConfigurationFolder(
        environment("XDG_CONFIG_HOME"), environment("HOME") ? environment("HOME") : passwordHome());
}

std::filesystem::path VornApplicationFolders::userConfigurationFolder(
    const std::optional<std::string>& xdgConfigHome, const std::optional<std::string>& home)
{
    std::filesystem::path folder;
    // A relative XDG_CONFIG_HOME is invalid and is to be ignored.
    if (xdgConfigHome && !xdgConfigHome->empty() && xdgConfigHome->front() == '/')
        folder = *xdgConfigHome;
    else if (home && !home->empty())
        folder = std::filesystem::path(*home) / ".config";
    else
        return {};
    // Normalising first removes doubled slashes and dot segments, so the marker search sees one
    // spelling of the path.
    return traceOutOfSandbox(folder.lexically_normal());
}

// An empty list means that no configuration folder was found. Otherwise the path is returned
// whether or not the folder exists or could be made.
std::vector<std::string> VornApplicationFolders::favoriteFolderPathArray(bool createIfNeeded) const
{
    std::filesystem::path folder = userConfigurationFolder();
    if (folder.empty())
        return {};
    folder /= kCompanyFolderName;
    if (auto product = _productFolderNameWithAppName(); product && !product->empty())
        folder /= *product;
    if (auto sub = _subFolderNameWithAppName(); sub && !sub->empty())
        folder /= *sub;
    folder /= kFavoriteFolderName;

    if (createIfNeeded) {
        std::filesystem::path walked;
        // mkdir() makes one level at a time, so the path is walked from the root down: /, /home,
        // /home/ann and so on.
        for (const auto& component : folder) {
            walked /= component;
            std::error_code ec;
            if (std::filesystem::is_directory(walked, ec))
                continue;
            // Only a level made by this call gets the chmod; folders that were there before keep
            // their mode.
            if (::mkdir(walked.c_str(), 0775) == 0)
                ::chmod(walked.c_str(), 0775); // the umask must not narrow the shared folder
        }
    }
    return { folder.string() };
}

// The separator is part of the match, so "ja_JP" and "ja-JP" pass but "jav" does not.
bool VornApplicationFolders::isJapaneseLanguage(const std::string& language)
{
    return language == "Japanese" || language == "ja" || language.rfind("ja_", 0) == 0
        || language.rfind("ja-", 0) == 0;
}

bool VornApplicationFolders::isJapanesePreferred()
{
    static std::once_flag once;
    static bool japanese = false;
    // Threads that arrive during the first call wait for its answer; a preference changed later is
    // not seen by this process.
    std::call_once(once, [] {
        const auto languages = preferredLanguages();
        japanese = !languages.empty() && isJapaneseLanguage(languages.front());
    });
    return japanese;
}

std::filesystem::path VornApplicationFolders::clasicIcon() const
{
    const auto principal = bundle();
    if (!principal)
        return {};
    // The order is the preference: an icns image wins over a png, and a png over an svg.
    for (const char* type : { "icns", "png", "svg" })
        if (auto path = principal->pathForResource("Classic", type); !path.empty())
            return path;
    return {};
}

} // namespace vorn
