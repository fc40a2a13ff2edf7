#include "ppd/VornPpdFile.h"

#include "ppd/EmbeddedData_p.h"
#include "ppd/VornPpdFile_p.h"

#include <cups/ppd.h>

#include <cstring>
#include <map>
#include <mutex>
#include <system_error>

namespace vorn {

namespace {

constexpr std::size_t kMaxKeywordBytes = 40;

// Keyword as libcups takes it: ASCII, NUL-free, at most 40 bytes.
std::optional<std::string> asciiKeyword(std::string_view keyword)
{
    if (keyword.empty() || keyword.size() > kMaxKeywordBytes)
        return std::nullopt;
    for (char c : keyword)
        if (c == '\0' || static_cast<unsigned char>(c) >= 0x80)
            return std::nullopt;
    return std::string(keyword);
}

// libcups keeps the name "Custom" for its own custom-value choice and loads a
// PPD choice of that name as "_Custom". The system knows the choice by the
// name the PPD gives it.
constexpr const char* kCustomChoice = "Custom";
constexpr const char* kCupsCustomChoice = "_Custom";

const ppd_choice_t* findChoice(const ppd_option_t* option, std::string_view keyword)
{
    const ppd_choice_t* renamed = nullptr;
    for (int i = 0; i < option->num_choices; ++i) {
        const char* name = option->choices[i].choice;
        if (keyword == name)
            return &option->choices[i];
        if (keyword == kCustomChoice && std::strcmp(name, kCupsCustomChoice) == 0)
            renamed = &option->choices[i];
    }
    return renamed;
}

// The options libcups marks in pairs: one unmarks the other.
bool marksAPartner(const char* keyword)
{
    for (const char* partner : { "PageSize", "PageRegion", "InputSlot", "ManualFeed" })
        if (std::strcmp(keyword, partner) == 0)
            return true;
    return false;
}

std::string_view choiceKeyword(const char* name)
{
    return std::strcmp(name, kCupsCustomChoice) == 0 ? std::string_view(kCustomChoice)
                                                     : std::string_view(name);
}

// libcups 2.4 converts the texts of most encodings to UTF-8 while it loads a
// PPD and then reports "UTF-8" as the language encoding. It leaves the texts
// of "None" and unknown encodings in their raw bytes; for those the PPD's own
// *LanguageEncoding still tells how to read them.
bool libcupsConvertsToUtf8(std::string_view languageEncoding)
{
    static const char* const converted[]
        = { "UTF-8", "ISOLatin1", "ISOLatin2", "ISOLatin5", "JIS83-RKSJ", "MacStandard", "WindowsANSI" };
    for (const char* name : converted)
        if (languageEncoding == name)
            return true;
    return false;
}

PpdStringEncoding encodingOf(ppd_file_t* ppd)
{
    std::string_view languageEncoding = ppd->lang_encoding ? ppd->lang_encoding : "";
    const std::string_view languageVersion = ppd->lang_version ? ppd->lang_version : "";
    if (languageEncoding == "UTF-8") {
        const ppd_attr_t* declared = ppdFindAttr(ppd, "LanguageEncoding", nullptr);
        if (declared && declared->value && !libcupsConvertsToUtf8(declared->value))
            languageEncoding = declared->value;
    }
    return PpdTextDecoder::encodingFor(languageEncoding, languageVersion);
}

// Records opened from files, by canonical path, with the file's time and
// size when it was opened and how many wrappers hold each.
struct OpenedRecord {
    ppd_file_t* ppd = nullptr;
    std::filesystem::file_time_type modified;
    std::uintmax_t size = 0;
    int holders = 0;
};

struct OpenedRecords {
    std::mutex mutex;
    std::map<std::filesystem::path, OpenedRecord> byPath;
};

OpenedRecords& openedRecords()
{
    // Never destroyed: wrappers may close records while statics go down.
    static auto* records = new OpenedRecords;
    return *records;
}

// The canonical path, time and size of a file; false when it cannot be told.
bool identify(const std::filesystem::path& path, std::filesystem::path& canonical,
    std::filesystem::file_time_type& modified, std::uintmax_t& size)
{
    std::error_code error;
    canonical = std::filesystem::canonical(path, error);
    if (!error)
        modified = std::filesystem::last_write_time(canonical, error);
    if (!error)
        size = std::filesystem::file_size(canonical, error);
    return !error;
}

} // namespace

void holdOpenedRecord(ppd_file_t* ppd, const std::filesystem::path& path)
{
    OpenedRecords& records = openedRecords();
    std::filesystem::path canonical;
    OpenedRecord record { ppd, {}, 0, 1 };
    std::lock_guard lock(records.mutex);
    // A record already filed under the path stays there for its holders; the
    // new one is then simply not shared.
    if (identify(path, canonical, record.modified, record.size) && !records.byPath.contains(canonical))
        records.byPath.emplace(canonical, record);
}

ppd_file_t* holdSharedRecord(const std::filesystem::path& path)
{
    OpenedRecords& records = openedRecords();
    std::filesystem::path canonical;
    std::filesystem::file_time_type modified;
    std::uintmax_t size = 0;
    if (!identify(path, canonical, modified, size))
        return nullptr;
    std::lock_guard lock(records.mutex);
    const auto it = records.byPath.find(canonical);
    if (it == records.byPath.end() || it->second.modified != modified || it->second.size != size)
        return nullptr;
    ++it->second.holders;
    return it->second.ppd;
}

bool releaseRecord(ppd_file_t* ppd)
{
    OpenedRecords& records = openedRecords();
    std::lock_guard lock(records.mutex);
    for (auto it = records.byPath.begin(); it != records.byPath.end(); ++it) {
        if (it->second.ppd != ppd)
            continue;
        if (--it->second.holders > 0)
            return false;
        records.byPath.erase(it);
        return true;
    }
    return true; // never shared
}

VornPpdFile::VornPpdFile()
    : m_decoder(std::make_unique<PpdTextDecoder>())
{
}

VornPpdFile::~VornPpdFile()
{
    if (m_ppdFile && m_isOpendBySelf && releaseRecord(m_ppdFile)) {
        forgetEmbeddedListsOf(m_ppdFile);
        ppdClose(m_ppdFile);
    }
}

std::unique_ptr<VornPpdFile> VornPpdFile::initWithContentsOfFile(const std::filesystem::path& path)
{
    std::unique_ptr<VornPpdFile> file(new VornPpdFile());
    if (!file->openFile(path))
        return nullptr;
    return file;
}

std::unique_ptr<VornPpdFile> VornPpdFile::initWithPpdFile(ppd_file_t* ppd)
{
    std::unique_ptr<VornPpdFile> file(new VornPpdFile());
    file->attach(ppd, false);
    return file;
}

std::string VornPpdFile::lastOpenError()
{
    int line = 0;
    const ppd_status_t status = ppdLastError(&line);
    std::string reason = ppdErrorString(status);
    if (status != PPD_OK && status != PPD_FILE_OPEN_ERROR && line > 0)
        reason += " on line " + std::to_string(line);
    return reason;
}

bool VornPpdFile::openFile(const std::filesystem::path& path)
{
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return false;
    ppd_file_t* ppd = ppdOpenFile(path.c_str());
    if (!ppd)
        return false;
    attach(ppd, true);
    // The record stays as it was read for as long as a wrapper holds it.
    keepEmbeddedListsOf(ppd);
    holdOpenedRecord(ppd, path);
    return true;
}

void VornPpdFile::attach(ppd_file_t* ppd, bool owned)
{
    m_ppdFile = ppd;
    m_isOpendBySelf = owned && ppd;
    if (ppd)
        m_decoder = std::make_unique<PpdTextDecoder>(encodingOf(ppd));
}

std::optional<std::string> VornPpdFile::decode(std::string_view bytes) const
{
    return m_decoder->decode(bytes);
}

std::optional<std::string> VornPpdFile::decodeText(const char* text) const
{
    const std::string_view bytes(text);
    auto decoded = decode(bytes);
    // libcups keeps at most 80 bytes of a text and may cut a character in two;
    // the cut is libcups's, so the whole characters before it are the text.
    if (decoded || bytes.size() != PPD_MAX_TEXT - 1)
        return decoded;
    for (std::size_t cut = 1; cut <= 3 && !decoded; ++cut)
        decoded = decode(bytes.substr(0, bytes.size() - cut));
    return decoded;
}

ppd_option_t* VornPpdFile::findOption(std::string_view mainKeyword) const
{
    if (!m_ppdFile)
        return nullptr;
    const auto keyword = asciiKeyword(mainKeyword);
    if (!keyword)
        return nullptr;
    return ppdFindOption(m_ppdFile, keyword->c_str());
}

bool VornPpdFile::isExists(std::string_view mainKeyword) const
{
    return findOption(mainKeyword) != nullptr;
}

bool VornPpdFile::isExists(std::string_view mainKeyword, std::string_view optionKeyword) const
{
    const ppd_option_t* option = findOption(mainKeyword);
    const auto choice = asciiKeyword(optionKeyword);
    return option && choice && findChoice(option, *choice);
}

std::optional<std::vector<std::string>> VornPpdFile::optionKeywords(std::string_view mainKeyword) const
{
    const ppd_option_t* option = findOption(mainKeyword);
    if (!option)
        return std::nullopt;
    std::vector<std::string> keywords;
    keywords.reserve(option->num_choices);
    for (int i = 0; i < option->num_choices; ++i)
        keywords.push_back(decode(choiceKeyword(option->choices[i].choice)).value_or("xxx"));
    return keywords;
}

std::optional<std::vector<std::string>> VornPpdFile::optionAliases(std::string_view mainKeyword) const
{
    const ppd_option_t* option = findOption(mainKeyword);
    if (!option)
        return std::nullopt;
    std::vector<std::string> aliases;
    aliases.reserve(option->num_choices);
    for (int i = 0; i < option->num_choices; ++i) {
        const ppd_choice_t& choice = option->choices[i];
        // A text that does not decode shows its keyword, as optionKeywords does.
        auto text = decodeText(choice.text);
        aliases.push_back(text ? std::move(*text) : decode(choiceKeyword(choice.choice)).value_or("xxx"));
    }
    return aliases;
}

std::optional<std::string> VornPpdFile::optionAlias(
    std::string_view mainKeyword, std::string_view optionKeyword) const
{
    const ppd_option_t* option = findOption(mainKeyword);
    const auto keyword = asciiKeyword(optionKeyword);
    if (!option || !keyword)
        return std::nullopt;
    const ppd_choice_t* choice = findChoice(option, *keyword);
    return choice ? decodeText(choice->text) : std::nullopt;
}

std::optional<std::string> VornPpdFile::mainAlias(std::string_view mainKeyword) const
{
    const ppd_option_t* option = findOption(mainKeyword);
    if (!option)
        return std::nullopt;
    return decodeText(option->text);
}

int VornPpdFile::uiType(std::string_view mainKeyword) const
{
    const ppd_option_t* option = findOption(mainKeyword);
    return option ? static_cast<int>(option->ui) : 0;
}

PlistValue VornPpdFile::findMarkedChoice(std::string_view mainKeyword) const
{
    const ppd_option_t* option = findOption(mainKeyword);
    if (!option)
        return {};
    const ppd_choice_t* marked = ppdFindMarkedChoice(m_ppdFile, option->keyword);
    if (!marked)
        return {};
    if (option->ui == PPD_UI_BOOLEAN)
        return PlistValue(std::strcmp(marked->choice, "True") == 0);
    auto keyword = decode(choiceKeyword(marked->choice));
    return keyword ? PlistValue(std::move(*keyword)) : PlistValue();
}

std::vector<std::string> VornPpdFile::mainKeywords() const
{
    std::vector<std::string> keywords;
    if (!m_ppdFile)
        return keywords;
    auto addGroup = [&](const ppd_group_t& group) {
        for (int i = 0; i < group.num_options; ++i)
            if (auto keyword = decode(group.options[i].keyword))
                keywords.push_back(std::move(*keyword));
    };
    for (int g = 0; g < m_ppdFile->num_groups; ++g) {
        const ppd_group_t& group = m_ppdFile->groups[g];
        addGroup(group);
        for (int s = 0; s < group.num_subgroups; ++s)
            addGroup(group.subgroups[s]);
    }
    return keywords;
}

std::optional<std::string> VornPpdFile::defaultChoice(std::string_view mainKeyword) const
{
    const ppd_option_t* option = findOption(mainKeyword);
    if (!option || !option->defchoice[0])
        return std::nullopt;
    return decode(choiceKeyword(option->defchoice));
}

void VornPpdFile::markDefaults()
{
    if (m_ppdFile)
        ppdMarkDefaults(m_ppdFile);
}

bool VornPpdFile::markOption(std::string_view mainKeyword, std::string_view optionKeyword)
{
    if (!isExists(mainKeyword, optionKeyword))
        return false;
    const ppd_option_t* option = findOption(mainKeyword);
    const ppd_choice_t* choice = findChoice(option, optionKeyword);
    // libcups weighs every constraint of the PPD on each mark, so a choice
    // that is marked already is left as it is. Marking the page size, the
    // input slot or their partners also unmarks the partner, which a second
    // mark of the same choice may still have to do.
    if (ppdFindMarkedChoice(m_ppdFile, option->keyword) == choice && !marksAPartner(option->keyword))
        return true;
    ppdMarkOption(m_ppdFile, option->keyword, choice->choice);
    return true;
}

int VornPpdFile::conflicts() const
{
    return m_ppdFile ? ppdConflicts(m_ppdFile) : 0;
}

} // namespace vorn
