// The bytes of a favourite file: version, device type, language code,
// comment and the settings as key=value pairs in a legacy text encoding.
#pragma once

#include "favorites/VornFavoriteFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

class FavoriteFileFormat {
public:
    struct Contents {
        std::int32_t version = kFavoriteFile_UnknownVersion;
        std::int32_t iotType = kFavoriteFile_UnknownIotType;
        std::int32_t encoding = kFavoriteFile_UnknownEncoding;
        std::optional<std::string> comment;
        PlistDict options;
    };

    // The contents of a favourite, or nullopt with a one-line reason.
    static std::optional<Contents> parse(std::string_view bytes, std::string* reason = nullptr);
    // The bytes in the first encoding that holds all of it, the application's
    // first; the language code chosen is stored in languageCode. Nullopt with
    // a reason when the reader could not give the favourite back.
    static std::optional<std::string> encode(const std::optional<std::string>& comment,
        const std::optional<PlistDict>& options, ApplicationTextEncoding applicationEncoding,
        std::int32_t* languageCode, std::string* error);
    // Text encoding (ICU name) a language code is read with.
    static const char* textEncodingForLanguageCode(std::int32_t code);
};

} // namespace vorn
