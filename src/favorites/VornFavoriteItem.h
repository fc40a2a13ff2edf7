// Rules for favourite names and comments: each check answers nullopt for a
// valid text or the localised message for an invalid one.
#pragma once

#include "favorites/vorn_favorites_export.h"

#include <optional>
#include <string>

namespace vorn {

class VORN_FAVORITES_EXPORT VornFavoriteItem {
public:
    // Limits in bytes of the default C-string encoding.
    static constexpr unsigned maxNameLength() { return 27; }
    static constexpr unsigned maxCommentLength() { return 255; }

    static std::optional<std::string> checkName(const std::optional<std::string>& name);
    static std::optional<std::string> checkComment(const std::optional<std::string>& comment);
    static bool isEqualToDefaultFavoriteName(const std::string& name);
};

} // namespace vorn
