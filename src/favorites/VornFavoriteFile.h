// A favourite file (".pfj"): version, device type, language code, comment and
// the settings as key=value pairs in the file's legacy text encoding.
#pragma once

#include "favorites/vorn_favorites_export.h"
#include "platform/PlistValue.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

inline constexpr std::int32_t kFavoriteFile_UnknownVersion = -1;
inline constexpr std::int32_t kFavoriteFile_UnknownIotType = 0;
inline constexpr std::int32_t kFavoriteFile_UnknownEncoding = -1;

// The classic script of the running application, which picks the encoding a
// favourite is written in; taken from the user's locale.
enum class ApplicationTextEncoding {
    MacRoman,
    MacJapanese,
    MacTraditionalChinese,
    MacKorean,
    MacSimplifiedChinese
};

class VORN_FAVORITES_EXPORT VornFavoriteFile {
public:
    static constexpr std::int32_t kWrittenVersion = 2;
    static constexpr std::int32_t kHighestVersion = 2;
    static constexpr std::int32_t kIotType = 3;
    static constexpr const char* kExtension = "pfj";
    // Far above any favourite (thousands of settings are tens of kilobytes);
    // a larger file is refused unread.
    static constexpr std::size_t kMaxFileBytes = std::size_t(16) << 20;

    VornFavoriteFile(); // empty, for writing

    // Reads a file; a missing, unreadable or invalid one gives the empty state
    // (version -1) and a one-line reason in error. Anything but a regular file
    // and files above kMaxFileBytes are refused before they are read.
    static VornFavoriteFile favoriteFileWithContentsOfFile(
        const std::optional<std::string>& path, std::string* error = nullptr);
    // Parses the bytes of a file; an invalid one gives the empty state and a reason.
    static VornFavoriteFile favoriteFileWithBytes(std::string_view bytes, std::string* error = nullptr);

    const std::optional<std::string>& comment() const { return m_comment; }
    void setComment(std::optional<std::string> comment) { m_comment = std::move(comment); }
    const std::optional<PlistDict>& options() const { return m_options; }
    void setOptions(std::optional<PlistDict> options); // none is ignored
    std::int32_t version() const { return m_version; }
    void setVersion(std::int32_t version) { m_version = version; }
    std::int32_t iotType() const { return m_iotType; }
    void setIotType(std::int32_t iotType) { m_iotType = iotType; }
    std::int32_t encoding() const { return m_encoding; }
    void setEncoding(std::int32_t encoding) { m_encoding = encoding; }
    bool isValid() const { return m_options.has_value(); }

    // Writes the file in the encoding of the user's locale, replacing an
    // existing file only once the new one is complete. False, with a reason,
    // when nothing was written: no path, a text the reader could not give back
    // (too long, a separator inside, no encoding holds it), or an I/O error.
    bool writeToFile(const std::string& path, std::string* error = nullptr) const;
    bool writeToFile(const std::string& path, ApplicationTextEncoding applicationEncoding,
        std::string* error = nullptr) const;
    // The bytes writeToFile would write; the language code chosen is stored in languageCode.
    std::optional<std::string> fileBytes(ApplicationTextEncoding applicationEncoding,
        std::int32_t* languageCode = nullptr, std::string* error = nullptr) const;

    static ApplicationTextEncoding applicationTextEncoding();
    // Text encoding (ICU name) a language code is read with.
    static const char* textEncodingForLanguageCode(std::int32_t code);

    // Names and paths.
    static std::string stringByAppendingExtension(const std::string& name);
    static bool hasExtension(std::string_view name);
    static std::optional<std::string> pathWithName(
        const std::optional<std::string>& name, const std::optional<std::string>& folder);
    static std::string nameWithPath(const std::string& path);
    static std::string nameAppendingClassic(const std::string& name);

private:
    std::int32_t m_version = kFavoriteFile_UnknownVersion;
    std::int32_t m_iotType = kFavoriteFile_UnknownIotType;
    std::int32_t m_encoding = kFavoriteFile_UnknownEncoding;
    std::optional<std::string> m_comment;
    std::optional<PlistDict> m_options;
};

} // namespace vorn
