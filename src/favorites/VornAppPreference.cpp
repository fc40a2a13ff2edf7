/*
 * Lists and saves favourites in the first folder that favoriteFolderPathArray gives, and reads
 * profile text into dictionaries. Saving builds a path from the name, fills a VornFavoriteFile and
 * hands the path back only once the write has succeeded. Profile reading runs in three steps, from
 * file to bytes, bytes to decoded text, and text to key=value pairs, and the later steps can also
 * be called alone. The methods here keep no state of their own between calls.
 */
#include "favorites/VornAppPreference.h"

#include "favorites/VornFavoriteFile.h"
#include "favorites/VornNamedException.h"
#include "platform/FileIO.h"
#include "platform/Log.h"
#include "platform/VornTextEncoding.h"

#include <algorithm>

namespace vorn {

VornAppPreference& VornAppPreference::sharedInstance()
{
    // Built on the first call; the language makes that initialisation happen once even when
    // several threads arrive together.
    static VornAppPreference instance;
    return instance;
}

VornAppPreference::VornAppPreference(std::shared_ptr<const Bundle> bundle)
    : VornApplicationFolders(std::move(bundle))
{
}

// Returns paths that start with the folder as given. The sort compares bytes, so "B" comes before
// "a".
std::vector<std::string> VornAppPreference::favoriteFilesInFolder(const std::filesystem::path& folder)
{
    std::vector<std::string> paths;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    // No folder yet is the normal state before the first favourite is saved.
    if (ec == std::errc::no_such_file_or_directory)
        return {};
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
        // Follows symbolic links, so a link to a file is listed. With an error code passed in, a
        // dangling link gives false and is skipped instead of throwing.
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

// Nullopt covers a missing name or content, no folder, no usable path and a failed write alike. A
// missing comment does not stop the save.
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

PlistDict VornAppPreference::profileDictionaryWithText(std::string_view text)
{
    PlistDict dictionary;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::string_view line
            = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Moved on before any of the skips below, so a rejected line cannot be read again for
        // ever.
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
        // "=5" has no name and is skipped, while "A=" is kept with an empty value.
        if (equals == std::string_view::npos || equals == 0)
            continue;
        // Splits at the first "=" only: "  Size=a=b" gives "Size" and "a=b". Blanks before the "="
        // stay in the key, and blanks after it in the value.
        dictionary.set(std::string(line.substr(0, equals)), PlistValue(std::string(line.substr(equals + 1))));
    }
    return dictionary;
}

// Callers must handle two kinds of failure: a file that is not there throws, while an empty path,
// a failed read or undecodable text gives nullopt.
std::optional<PlistDict> VornAppPreference::profileDictionaryWithContentsOfFile(
    const std::optional<std::string>& path)
{
    if (!path || path->empty())
        return std::nullopt;
    std::error_code ec;
    if (!std::filesystem::exists(*path, ec))
        throw VornNamedException("File not found", *path + " not found");
    const FileReadResult file = readFile(*path, kMaxProfileFileBytes);
    std::string readError = file.error;
    std::optional<PlistDict> dictionary;
    if (file.bytes) {
        dictionary = profileDictionaryWithBytes(*file.bytes);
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
    // Code page 850 gives every byte a character, so it would take anything;
    // a NUL byte marks a file in another encoding (UTF-16, UTF-32) or no text.
    if (bytes.find('\0') != std::string_view::npos)
        return std::nullopt;
    // UTF-8 must come first because it can fail: a lone byte 0x82 is not valid UTF-8, so the text
    // falls through to code page 850, where it is "é".
    auto text = VornTextEncoding::decode(bytes, encoding::kUtf8);
    if (!text)
        text = VornTextEncoding::decode(bytes, encoding::kDosLatin1);
    if (!text)
        return std::nullopt;
    return profileDictionaryWithText(*text);
}

} // namespace vorn
