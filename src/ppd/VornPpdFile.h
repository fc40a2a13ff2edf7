// One PPD opened with libcups, answered in strings: options, choices, texts,
// user-interface types and marked choices. The only place that speaks the
// libcups PPD interface.
#pragma once

#include "ppd/vorn_ppd_export.h"
#include "platform/PlistValue.h"
#include "ppd/PpdTextDecoder.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef struct ppd_file_s ppd_file_t;
typedef struct ppd_option_s ppd_option_t;

namespace vorn {

class VORN_PPD_EXPORT VornPpdFile {
public:
    // User-interface types as libcups numbers them.
    enum UiType { Boolean = 0, PickOne = 1, PickMany = 2 };

    // Opens the file with libcups (plain or gzip-compressed); the instance owns
    // the PPD. nullptr when the file does not exist or libcups cannot read it.
    static std::unique_ptr<VornPpdFile> initWithContentsOfFile(const std::filesystem::path& path);
    // Wraps a PPD someone else opened; it is never closed here. ppd may be null.
    static std::unique_ptr<VornPpdFile> initWithPpdFile(ppd_file_t* ppd);
    // libcups's reason for the last file that did not open, with its line.
    static std::string lastOpenError();

    virtual ~VornPpdFile();
    VornPpdFile(const VornPpdFile&) = delete;
    VornPpdFile& operator=(const VornPpdFile&) = delete;

    ppd_file_t* ppdFile() const { return m_ppdFile; }
    PpdStringEncoding stringEncoding() const { return m_decoder->encoding(); }
    bool isOpenedBySelf() const { return m_isOpendBySelf; }

    // Keyword arguments are ASCII of at most 40 bytes; anything else, and an
    // empty keyword, is not found.
    bool isExists(std::string_view mainKeyword) const;
    bool isExists(std::string_view mainKeyword, std::string_view optionKeyword) const;
    std::optional<std::vector<std::string>> optionKeywords(std::string_view mainKeyword) const;
    std::optional<std::vector<std::string>> optionAliases(std::string_view mainKeyword) const;
    std::optional<std::string> optionAlias(
        std::string_view mainKeyword, std::string_view optionKeyword) const;
    std::optional<std::string> mainAlias(std::string_view mainKeyword) const;
    int uiType(std::string_view mainKeyword) const;
    // Boolean for boolean options ("True" is true), the choice keyword
    // otherwise; none when nothing is marked.
    PlistValue findMarkedChoice(std::string_view mainKeyword) const;

    // Main keywords of every option in PPD order (groups, then their subgroups).
    std::vector<std::string> mainKeywords() const;
    // The option's *Default choice keyword as written in the PPD.
    std::optional<std::string> defaultChoice(std::string_view mainKeyword) const;
    // Marks every option's default choice, as a print dialog does on opening.
    void markDefaults();
    // Marks a choice; false when the option or the choice does not exist.
    bool markOption(std::string_view mainKeyword, std::string_view optionKeyword);
    // Number of options in conflict under the PPD's constraints.
    int conflicts() const;

    // Decodes a byte string of this PPD.
    std::optional<std::string> decode(std::string_view bytes) const;

protected:
    VornPpdFile();
    bool openFile(const std::filesystem::path& path);
    void attach(ppd_file_t* ppd, bool owned);

private:
    // A text field of the PPD record (option or choice text).
    std::optional<std::string> decodeText(const char* text) const;
    ppd_option_t* findOption(std::string_view mainKeyword) const;

    ppd_file_t* m_ppdFile = nullptr;
    std::unique_ptr<PpdTextDecoder> m_decoder;
    bool m_isOpendBySelf = false;
};

} // namespace vorn
