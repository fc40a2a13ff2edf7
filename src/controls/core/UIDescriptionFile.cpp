/*
 * Finds and reads a bundle's description property list. The path from descriptionPathForBundle can
 * be given to load, which keeps parsed dictionaries in a process-wide cache keyed by path. An
 * entry is used while the file's time and size are unchanged, and callers then share the same
 * immutable dictionary.
 */
#include "UIDescriptionFile.h"

#include <map>
#include <mutex>
#include <system_error>

namespace vorn {

namespace fs = std::filesystem;

namespace {

struct CachedFile {
    fs::file_time_type modified;
    std::uintmax_t size = 0;
    std::shared_ptr<const PlistDict> root;
};

std::mutex& cacheMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Never destroyed, so it stays usable while the process exits. Hold cacheMutex while using the
// reference.
std::map<fs::path, CachedFile>& cache()
{
    static auto* files = new std::map<fs::path, CachedFile>;
    return *files;
}

} // namespace

fs::path UIDescriptionFile::getUIFilePath(const fs::path& bundlePath)
{
    std::string path = bundlePath.string();
    if (path.empty())
        return {};
    // Cuts from there to the end: "/A.bundle/Contents/PlugIns/B.plugin" becomes "/A.bundle/", the
    // enclosing bundle.
    if (auto cut = path.find("Contents/PlugIns"); cut != std::string::npos)
        path.erase(cut);
    fs::path root(path);
    auto info = PlistValue::fromFile(root / "Contents" / "Info.plist");
    if (!info)
        return {};
    const PlistValue* name = info->get("QVPOD");
    if (!name || !name->asString() || name->asString()->empty())
        return {};
    fs::path file = root / "Contents" / "Resources" / (*name->asString() + ".plist");
    std::error_code ec;
    return fs::is_regular_file(file, ec) ? file : fs::path();
}

fs::path UIDescriptionFile::descriptionPathForBundle(const Bundle& bundle)
{
    fs::path path = getUIFilePath(bundle.bundlePath());
    if (!path.empty())
        return path;
    return bundle.pathForResource("UI", "plist");
}

std::shared_ptr<const PlistDict> UIDescriptionFile::load(const fs::path& path, std::string* error)
{
    std::error_code ec;
    // Time and size are taken before reading, so a file changed meanwhile no longer matches its
    // stamp and is read again. If the time fails, the size is not asked for, as that would
    // overwrite ec.
    auto modified = fs::last_write_time(path, ec);
    auto size = ec ? 0 : fs::file_size(path, ec);
    if (ec) {
        if (error)
            *error = "cannot read " + path.string() + ": " + ec.message();
        return nullptr;
    }
    {
        std::lock_guard lock(cacheMutex());
        auto it = cache().find(path);
        if (it != cache().end() && it->second.modified == modified && it->second.size == size)
            return it->second.root;
    }
    // Parsing runs unlocked; two threads may both read the file, and the later store wins while
    // both results stay valid.
    std::string reason;
    auto value = PlistValue::fromFile(path, &reason);
    if (!value) {
        if (error) // the reader's reason names the file
            *error = reason.empty() ? "cannot read " + path.string() : reason;
        return nullptr;
    }
    if (!value->isDictionary()) {
        if (error)
            *error = path.string() + " does not hold a dictionary";
        return nullptr;
    }
    auto root = std::make_shared<const PlistDict>(std::move(*value->asDictionary()));
    std::lock_guard lock(cacheMutex());
    cache()[path] = CachedFile { modified, size, root };
    return root;
}

// A checkbox needs a default of exactly "True" or "False" and two choices, whose content is not
// checked.
std::string UIDescriptionFile::getMainKeywordType(const PlistDict& uiDescription, std::string_view key)
{
    const PlistValue* entry = uiDescription.find(key);
    if (!entry || !entry->isDictionary())
        return "unknown";
    const PlistValue* defchoice = entry->get("defchoice");
    const PlistValue* choices = entry->get("choices");
    bool booleanDefault = defchoice && defchoice->asString()
        && (*defchoice->asString() == "True" || *defchoice->asString() == "False");
    if (booleanDefault && choices && choices->asArray() && choices->asArray()->size() == 2)
        return "checkbox";
    return "unknown";
}

} // namespace vorn
