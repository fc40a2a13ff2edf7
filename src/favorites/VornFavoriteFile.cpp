/*
 * Carries a favourite between its file and the object. Reading goes from path to a size-capped
 * read, then through FavoriteFileFormat::parse into the members; writing goes from comment and
 * options through FavoriteFileFormat::encode to an atomic replacement. The presence of options
 * marks an object as valid, so a failed read returns one without them and puts the reason in
 * error. The remaining functions choose an encoding from the locale and convert between favourite
 * names and paths.
 */
#include "favorites/VornFavoriteFile.h"

#include "favorites/FavoriteFileFormat_p.h"
#include "platform/FileIO.h"

#include <cstdlib>

namespace vorn {

VornFavoriteFile::VornFavoriteFile() = default;

VornFavoriteFile VornFavoriteFile::favoriteFileWithBytes(std::string_view bytes, std::string* error)
{
    VornFavoriteFile file;
    auto parsed = FavoriteFileFormat::parse(bytes, error);
    // Nothing has been assigned yet, so the caller gets version -1 and isValid() false.
    if (!parsed)
        return file;
    file.m_version = parsed->version;
    file.m_iotType = parsed->iotType;
    file.m_encoding = parsed->encoding;
    file.m_comment = std::move(parsed->comment);
    file.m_options = std::move(parsed->options);
    return file;
}

VornFavoriteFile VornFavoriteFile::favoriteFileWithContentsOfFile(
    const std::optional<std::string>& path, std::string* error)
{
    if (!path || path->empty()) {
        if (error)
            *error = "no path";
        return {};
    }
    // A FIFO, a device or a file far larger than any favourite is refused
    // before a byte is read: it would hang or fill the memory.
    FileReadResult file = readFile(*path, kMaxFileBytes);
    if (!file.bytes) {
        if (error)
            *error = std::move(file.error);
        return {};
    }
    return favoriteFileWithBytes(*file.bytes, error);
}

void VornFavoriteFile::setOptions(std::optional<PlistDict> options)
{
    // Passing nullopt keeps the options already held, so this setter cannot turn a valid favourite
    // into an invalid one.
    if (options)
        m_options = std::move(options);
}

const char* VornFavoriteFile::textEncodingForLanguageCode(std::int32_t code)
{
    return FavoriteFileFormat::textEncodingForLanguageCode(code);
}

ApplicationTextEncoding VornFavoriteFile::applicationTextEncoding()
{
    std::string locale;
    // The first variable that is set and not empty wins, in the POSIX order of precedence. With
    // LC_ALL empty, LC_CTYPE unset and LANG=ja_JP.UTF-8, the result is MacJapanese.
    for (const char* name : { "LC_ALL", "LC_CTYPE", "LANG" })
        if (const char* value = std::getenv(name); value && *value) {
            locale = value;
            break;
        }
    auto startsWith = [&](const char* prefix) { return locale.rfind(prefix, 0) == 0; };
    if (startsWith("ja"))
        return ApplicationTextEncoding::MacJapanese;
    if (startsWith("ko"))
        return ApplicationTextEncoding::MacKorean;
    // This test must precede the plain "zh" one, which would also match zh_TW and zh_Hant and make
    // them Simplified.
    if (startsWith("zh_TW") || startsWith("zh_HK") || startsWith("zh_MO")
        || locale.find("Hant") != std::string::npos)
        return ApplicationTextEncoding::MacTraditionalChinese;
    if (startsWith("zh"))
        return ApplicationTextEncoding::MacSimplifiedChinese;
    return ApplicationTextEncoding::MacRoman;
}

std::optional<std::string> VornFavoriteFile::fileBytes(
    ApplicationTextEncoding applicationEncoding, std::int32_t* languageCode, std::string* error) const
{
    return FavoriteFileFormat::encode(m_comment, m_options, applicationEncoding, languageCode, error);
}

bool VornFavoriteFile::writeToFile(const std::string& path, std::string* error) const
{
    return writeToFile(path, applicationTextEncoding(), error);
}

bool VornFavoriteFile::writeToFile(
    const std::string& path, ApplicationTextEncoding applicationEncoding, std::string* error) const
{
    if (path.empty()) {
        if (error)
            *error = "no path";
        return false;
    }
    // Encoding comes before any file access, so a text that cannot be encoded leaves an existing
    // favourite untouched.
    const auto bytes = FavoriteFileFormat::encode(m_comment, m_options, applicationEncoding, nullptr, error);
    if (!bytes)
        return false;
    // Favourites are the user's own work: on disk before the old one goes.
    ReplaceOptions options;
    options.durable = true;
    return replaceFileAtomically(path, *bytes, options, error);
}

std::string VornFavoriteFile::stringByAppendingExtension(const std::string& name)
{
    return name + "." + kExtension;
}

bool VornFavoriteFile::hasExtension(std::string_view name)
{
    constexpr std::string_view suffix = ".pfj";
    // The size test keeps the subtraction from wrapping on names shorter than four bytes. The
    // comparison is case-sensitive: "a.PFJ" does not match.
    return name.size() >= suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
}

std::optional<std::string> VornFavoriteFile::pathWithName(
    const std::optional<std::string>& name, const std::optional<std::string>& folder)
{
    if (!name || !folder)
        return std::nullopt;
    return *folder + "/" + stringByAppendingExtension(*name);
}

std::string VornFavoriteFile::nameWithPath(const std::string& path)
{
    // Example: "/a/b.c.pfj/" loses its trailing slash, then its folder, giving "b.c.pfj", and is
    // cut at the last dot to "b.c". A lone "/" stays as it is, and so does ".pfj".
    std::string_view last(path);
    while (last.size() > 1 && last.back() == '/')
        last.remove_suffix(1);
    if (const auto slash = last.rfind('/'); slash != std::string_view::npos && last.size() > 1)
        last.remove_prefix(slash + 1);
    // The extension is what follows the last dot, unless the dot starts the name.
    if (const auto dot = last.rfind('.'); dot != std::string_view::npos && dot > 0)
        last = last.substr(0, dot);
    return std::string(last);
}

std::string VornFavoriteFile::nameAppendingClassic(const std::string& name)
{
    return name + " (Classic)";
}

} // namespace vorn
