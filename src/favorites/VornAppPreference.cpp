#include "favorites/VornAppPreference.h"

#include "favorites/FileBytes_p.h"
#include "favorites/VornFavoriteFile.h"
#include "favorites/VornNamedException.h"
#include "favorites/VornTextEncoding.h"
#include "platform/Bundle.h"
#include "platform/LocalizedStrings.h"
#include "platform/Log.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace vorn {

namespace {

constexpr const char* kCompanyFolderName = "Tessel Arko";
constexpr const char* kFavoriteFolderName = "favorite";
constexpr const char* kMiscellaneousResource = "miscellaneous";

std::optional<std::string> environment(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || !*value)
        return std::nullopt;
    return std::string(value);
}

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
        if (rest.find('/') == std::string::npos)
            continue;
        return std::filesystem::path(text.substr(0, at)) / ".config";
    }
    return folder;
}

} // namespace

VornAppPreference& VornAppPreference::sharedInstance()
{
    static VornAppPreference instance;
    return instance;
}

VornAppPreference::VornAppPreference(std::shared_ptr<const Bundle> bundle)
    : m_bundle(std::move(bundle))
{
}

std::shared_ptr<const Bundle> VornAppPreference::bundle() const
{
    if (m_bundle)
        return m_bundle;
    return BSPrincipalBundle();
}

std::optional<std::string> VornAppPreference::miscellaneousValue(
    const char* key, const std::optional<std::string>& appName) const
{
    const auto principal = bundle();
    std::optional<std::string> type = appName;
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

std::optional<std::string> VornAppPreference::ppdFileNameWithAppName(
    const std::optional<std::string>& appName) const
{
    return miscellaneousValue("ppdFileName", appName);
}

std::optional<std::string> VornAppPreference::panesTreeFileNameWithAppName(
    const std::optional<std::string>& appName) const
{
    return miscellaneousValue("panesTreeFileName", appName);
}

std::optional<std::string> VornAppPreference::convertTableFileNameWithAppName(
    const std::optional<std::string>& appName) const
{
    return miscellaneousValue("convertTableFileName", appName);
}

std::optional<std::string> VornAppPreference::_productFolderNameWithAppName(
    const std::optional<std::string>& appName) const
{
    return miscellaneousValue("productFolderName", appName);
}

std::optional<std::string> VornAppPreference::_subFolderNameWithAppName(
    const std::optional<std::string>& appName) const
{
    return miscellaneousValue("subFolderName", appName);
}

std::filesystem::path VornAppPreference::userConfigurationFolder()
{
    return userConfigurationFolder(
        environment("XDG_CONFIG_HOME"), environment("HOME") ? environment("HOME") : passwordHome());
}

std::filesystem::path VornAppPreference::userConfigurationFolder(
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
    return traceOutOfSandbox(folder.lexically_normal());
}

std::vector<std::string> VornAppPreference::favoriteFolderPathArray(bool createIfNeeded) const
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
        for (const auto& component : folder) {
            walked /= component;
            std::error_code ec;
            if (std::filesystem::is_directory(walked, ec))
                continue;
            if (::mkdir(walked.c_str(), 0775) == 0)
                ::chmod(walked.c_str(), 0775); // the umask must not narrow the shared folder
        }
    }
    return { folder.string() };
}

std::vector<std::string> VornAppPreference::favoriteFilesInFolder(const std::filesystem::path& folder)
{
    std::vector<std::string> paths;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) {
        Log::writef("##### Fail to list \"%s\" (%s)", folder.c_str(), ec.message().c_str());
        return {};
    }
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec) {
            Log::writef("##### Fail to list \"%s\" (%s)", folder.c_str(), ec.message().c_str());
            return {};
        }
        const std::string name = it->path().filename().string();
        if (name.empty() || name.front() == '.' || !VornFavoriteFile::hasExtension(name))
            continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
        paths.push_back(it->path().string());
    }
    // Directory order on Linux is arbitrary; the user finds a name faster in order.
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::vector<std::string> VornAppPreference::arrayForFavoritePath() const
{
    const auto folders = favoriteFolderPathArray(false);
    if (folders.empty())
        return {};
    return favoriteFilesInFolder(folders.front());
}

std::optional<std::string> VornAppPreference::saveFavoriteOnFavoriteDirectory(
    const std::optional<std::string>& name, const std::optional<std::string>& comment,
    const PlistDict* content) const
{
    if (!name || !content)
        return std::nullopt;
    const auto folders = favoriteFolderPathArray(true);
    if (folders.empty())
        return std::nullopt;
    const auto path = VornFavoriteFile::pathWithName(name, folders.front());
    if (!path)
        return std::nullopt;
    VornFavoriteFile file;
    file.setComment(comment);
    file.setOptions(*content);
    if (!file.writeToFile(*path))
        return std::nullopt;
    return path;
}

bool VornAppPreference::isJapaneseLanguage(const std::string& language)
{
    return language == "Japanese" || language == "ja" || language.rfind("ja_", 0) == 0
        || language.rfind("ja-", 0) == 0;
}

bool VornAppPreference::isJapanesePreferred() const
{
    static std::once_flag once;
    static bool japanese = false;
    std::call_once(once, [] {
        const auto languages = preferredLanguages();
        japanese = !languages.empty() && isJapaneseLanguage(languages.front());
    });
    return japanese;
}

PlistDict VornAppPreference::profileDictionaryWithText(std::string_view text)
{
    PlistDict dictionary;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::string_view line
            = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        start = end == std::string_view::npos ? text.size() : end + 1;
        // Lines end in CR LF; drop just the line ending, so a last line
        // without one keeps its value whole.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const auto first = line.find_first_not_of(" \t\v\f\r");
        if (first == std::string_view::npos)
            continue;
        line.remove_prefix(first);
        const auto equals = line.find('=');
        if (equals == std::string_view::npos || equals == 0)
            continue;
        dictionary.set(std::string(line.substr(0, equals)), PlistValue(std::string(line.substr(equals + 1))));
    }
    return dictionary;
}

std::optional<PlistDict> VornAppPreference::profileDictionaryWithContentsOfFile(
    const std::optional<std::string>& path)
{
    if (!path || path->empty())
        return std::nullopt;
    std::error_code ec;
    if (!std::filesystem::exists(*path, ec))
        throw VornNamedException("File not found", *path + " not found");
    std::string bytes;
    std::string readError;
    std::optional<PlistDict> dictionary;
    if (readFileBytes(*path, bytes, &readError)) {
        dictionary = profileDictionaryWithBytes(bytes);
        if (!dictionary)
            readError = "the text is neither UTF-8 nor code page 850";
    }
    if (!dictionary)
        // 4 is the UTF-8 encoding's number in the system's own numbering.
        Log::writef("##### fail to read \"%s\" (encoding=%d, error=%s)",
            std::filesystem::path(*path).filename().c_str(), 4, readError.c_str());
    return dictionary;
}

std::optional<PlistDict> VornAppPreference::profileDictionaryWithBytes(std::string_view bytes)
{
    auto text = VornTextEncoding::decode(bytes, encoding::kUtf8);
    if (!text)
        text = VornTextEncoding::decode(bytes, encoding::kDosLatin1);
    if (!text)
        return std::nullopt;
    return profileDictionaryWithText(*text);
}

std::filesystem::path VornAppPreference::clasicIcon() const
{
    const auto principal = bundle();
    if (!principal)
        return {};
    for (const char* type : { "icns", "png", "svg" })
        if (auto path = principal->pathForResource("Classic", type); !path.empty())
            return path;
    return {};
}

} // namespace vorn
