// C functions for outside callers: malloc'd UTF-8 strings and new plist_t
// dictionaries that the caller frees; NULL where there is no answer.
#include "favorites/VornFavoriteFile.h"
#include "platform/Log.h"

#include <plist/plist.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#define VORN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

char* copyString(const std::string& text)
{
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy)
        std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// The favourite at path; a refused file is logged with its reason, since a
// C caller gets only NULL.
vorn::VornFavoriteFile readFavorite(const char* path)
{
    std::string error;
    auto file = vorn::VornFavoriteFile::favoriteFileWithContentsOfFile(std::string(path), &error);
    if (!file.isValid())
        vorn::Log::writef("##### Favourite \"%s\" not read (%s)", path, error.c_str());
    return file;
}

} // namespace

VORN_EXPORT char* FavoriteNameAppendingClassic(const char* name)
{
    if (!name)
        return nullptr;
    try {
        return copyString(vorn::VornFavoriteFile::nameAppendingClassic(name));
    } catch (const std::exception&) {
        return nullptr;
    }
}

VORN_EXPORT char* FavoriteNameWithPath(const char* path)
{
    if (!path)
        return nullptr;
    try {
        return copyString(vorn::VornFavoriteFile::nameWithPath(path));
    } catch (const std::exception&) {
        return nullptr;
    }
}

VORN_EXPORT char* FavoriteCommentWithContentsOfFile(const char* path)
{
    if (!path)
        return nullptr;
    try {
        const auto file = readFavorite(path);
        return file.comment() ? copyString(*file.comment()) : nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

VORN_EXPORT plist_t FavoriteDictionaryWithContentsOfFile(const char* path)
{
    if (!path)
        return nullptr;
    try {
        const auto file = readFavorite(path);
        if (!file.options())
            return nullptr;
        return vorn::PlistValue(*file.options()).toPlist();
    } catch (const std::exception&) {
        return nullptr;
    }
}
