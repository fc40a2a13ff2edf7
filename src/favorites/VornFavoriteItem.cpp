#include "favorites/VornFavoriteItem.h"

#include "platform/VornTextEncoding.h"
#include "platform/LocalizedStrings.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <string_view>
#include <vector>

namespace vorn {

namespace {

constexpr const char* kInvalidCharactersKey = "characterSet_InvalidCharsForFavorite";

std::vector<UChar32> codePoints(std::string_view utf8)
{
    std::vector<UChar32> points;
    int32_t i = 0;
    const auto length = static_cast<int32_t>(utf8.size());
    while (i < length) {
        UChar32 c;
        U8_NEXT(utf8.data(), i, length, c);
        points.push_back(c); // a malformed sequence gives a negative value
    }
    return points;
}

// The characters a name may not hold: the localised set, plus the ones that
// would make the name a path ("/") or cut it short (NUL) whatever the table says.
bool isInvalidNameCharacter(UChar32 c, const std::vector<UChar32>& localised)
{
    if (c < 0 || c == '/' || c == 0)
        return true;
    for (UChar32 invalid : localised)
        if (invalid == c)
            return true;
    return false;
}

} // namespace

std::optional<std::string> VornFavoriteItem::checkName(const std::optional<std::string>& name)
{
    if (!name)
        return std::nullopt;
    const std::string invalidMessage = BSLocalizedString("Invalid favorite name");
    if (name->empty() || VornTextEncoding::defaultCStringByteCount(*name) > maxNameLength())
        return invalidMessage;

    std::string invalidCharacters = BSLocalizedString(kInvalidCharactersKey);
    if (invalidCharacters == kInvalidCharactersKey)
        invalidCharacters.clear(); // no table: only the built-in characters
    const auto invalid = codePoints(invalidCharacters);
    bool onlyWhiteSpace = true;
    for (UChar32 c : codePoints(*name)) {
        if (isInvalidNameCharacter(c, invalid))
            return invalidMessage;
        if (!u_isUWhiteSpace(c))
            onlyWhiteSpace = false;
    }
    // A name beginning with a dot would be a hidden file that the list never shows.
    if (onlyWhiteSpace || name->front() == '.')
        return invalidMessage;
    if (isEqualToDefaultFavoriteName(*name))
        return BSLocalizedString("Invalid favorite name2");
    return std::nullopt;
}

std::optional<std::string> VornFavoriteItem::checkComment(const std::optional<std::string>& comment)
{
    if (comment && VornTextEncoding::defaultCStringByteCount(*comment) > maxCommentLength())
        return BSLocalizedString("Invalid favorite comment");
    return std::nullopt;
}

bool VornFavoriteItem::isEqualToDefaultFavoriteName(const std::string& name)
{
    return name == BSLocalizedString("DefaultFavorite");
}

} // namespace vorn
