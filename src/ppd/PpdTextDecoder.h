// Turns the byte strings of a PPD into UTF-8 text by the PPD's text encoding.
#pragma once

#include "ppd/vorn_ppd_export.h"

#include <optional>
#include <string>
#include <string_view>

namespace vorn {

enum class PpdStringEncoding { Ascii, Utf8, MacRoman, MacJapanese, MacSimplifiedChinese };

class VORN_PPD_EXPORT PpdTextDecoder {
public:
    explicit PpdTextDecoder(PpdStringEncoding encoding = PpdStringEncoding::Ascii);
    ~PpdTextDecoder();
    PpdTextDecoder(const PpdTextDecoder&) = delete;
    PpdTextDecoder& operator=(const PpdTextDecoder&) = delete;

    // The encoding a PPD's texts are written in, from its *LanguageEncoding
    // and *LanguageVersion values.
    static PpdStringEncoding encodingFor(std::string_view languageEncoding, std::string_view languageVersion);
    static const char* name(PpdStringEncoding encoding);

    PpdStringEncoding encoding() const { return m_encoding; }

    // UTF-8 text, or nullopt when the bytes are not valid in the encoding.
    std::optional<std::string> decode(std::string_view bytes) const;

    static bool isValidUtf8(std::string_view bytes);

private:
    std::optional<std::string> convertRun(std::string_view bytes) const;
    std::optional<std::string> decodeMacDoubleByte(std::string_view bytes) const;

    PpdStringEncoding m_encoding;
    void* m_converter = nullptr; // iconv_t, opened once per decoder
};

} // namespace vorn
