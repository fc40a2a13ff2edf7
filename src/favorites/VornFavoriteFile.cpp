#include "favorites/VornFavoriteFile.h"

#include "favorites/FileBytes_p.h"
#include "favorites/VornTextEncoding.h"
#include "platform/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace vorn {

namespace {

constexpr std::size_t kHeaderLimit = 32;
constexpr std::size_t kCommentLimit = 255;
constexpr std::size_t kKeyLimit = 128;
constexpr std::size_t kValueLimit = 512;

// Language codes. 5 and 6 are ours: the table readers know has no code for
// Traditional Chinese or Korean, and writing those as 0 (read as Shift JIS)
// would give back other characters than were saved.
constexpr std::int32_t kCodeShiftJis = 0;
constexpr std::int32_t kCodeEucJp = 2;
constexpr std::int32_t kCodeWindowsLatin1 = 3;
constexpr std::int32_t kCodeSimplifiedChinese = 4;
constexpr std::int32_t kCodeTraditionalChinese = 5;
constexpr std::int32_t kCodeKorean = 6;

struct FileEncoding {
    const char* name;
    std::int32_t code;
};

constexpr FileEncoding kWesternFile { encoding::kWindowsLatin1, kCodeWindowsLatin1 };
constexpr FileEncoding kJapaneseFile { encoding::kWindowsJapanese, kCodeShiftJis };
constexpr FileEncoding kSimplifiedChineseFile { encoding::kWindowsSimplifiedChinese, kCodeSimplifiedChinese };
constexpr FileEncoding kTraditionalChineseFile { encoding::kWindowsTraditionalChinese,
    kCodeTraditionalChinese };
constexpr FileEncoding kKoreanFile { encoding::kWindowsKorean, kCodeKorean };

FileEncoding preferredFileEncoding(ApplicationTextEncoding applicationEncoding)
{
    switch (applicationEncoding) {
    case ApplicationTextEncoding::MacJapanese:
        return kJapaneseFile;
    case ApplicationTextEncoding::MacTraditionalChinese:
        return kTraditionalChineseFile;
    case ApplicationTextEncoding::MacKorean:
        return kKoreanFile;
    case ApplicationTextEncoding::MacSimplifiedChinese:
        return kSimplifiedChineseFile;
    case ApplicationTextEncoding::MacRoman:
        break;
    }
    return kWesternFile;
}

// Settings are mostly ASCII, which every encoding here keeps as it is.
bool decodeInto(std::string& text, std::string_view bytes, const char* encodingName)
{
    if (VornTextEncoding::isAscii(bytes)) {
        text = std::string(bytes); // constructing is quicker than assign()
        return true;
    }
    auto decoded = VornTextEncoding::decode(bytes, encodingName);
    if (!decoded)
        return false;
    text = std::move(*decoded);
    return true;
}

// Reads tokens the way every reader of these files does: byte by byte up to a
// delimiter, the end, or one byte past the limit (then the delimiter stays).
class TokenReader {
public:
    explicit TokenReader(std::string_view bytes)
        : m_bytes(bytes)
    {
    }

    struct Token {
        std::optional<std::string> text;
        bool atEnd = false;
    };

    // The bytes of the next token, undecoded.
    struct Span {
        std::string_view bytes;
        bool atEnd = false;
    };

    Span next(char delimiter, std::size_t limit)
    {
        Span span;
        const std::size_t start = m_position;
        const std::size_t remaining = m_bytes.size() - m_position;
        const std::size_t window = std::min(remaining, limit + 1);
        std::size_t length;
        if (const char* found = find(m_bytes.data() + start, delimiter, window)) {
            length = static_cast<std::size_t>(found - (m_bytes.data() + start));
            m_position += length + 1;
        } else if (window == remaining && remaining <= limit) {
            length = remaining; // the end came first
            m_position = m_bytes.size();
            span.atEnd = true;
        } else {
            length = limit + 1; // one past the limit: the delimiter stays for the next token
            m_position += length;
        }
        span.bytes = m_bytes.substr(start, length);
        return span;
    }

    Token read(char delimiter, std::size_t limit, const char* encodingName)
    {
        const Span span = next(delimiter, limit);
        Token token;
        token.atEnd = span.atEnd;
        if (!span.bytes.empty())
            token.text = VornTextEncoding::decode(span.bytes, encodingName);
        return token;
    }

    std::size_t position() const { return m_position; }
    void seek(std::size_t position) { m_position = position; }

private:
    // A call to memchr costs more than it saves on the short windows between settings.
    static const char* find(const char* bytes, char delimiter, std::size_t window)
    {
        if (window > 8)
            return static_cast<const char*>(std::memchr(bytes, delimiter, window));
        for (std::size_t i = 0; i < window; ++i)
            if (bytes[i] == delimiter)
                return bytes + i;
        return nullptr;
    }

    std::string_view m_bytes;
    std::size_t m_position = 0;
};

// Settings end in two tabs; counting them spares the dictionary growing
// step by step. Capped, so a file of tabs cannot reserve much.
std::size_t expectedSettings(std::string_view bytes)
{
    constexpr std::size_t kMostReserved = 4096;
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    constexpr std::uint64_t kTabs = 0x0909090909090909ULL;
    std::size_t tabs = 0;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        const std::uint64_t x = word ^ kTabs; // a zero byte where a tab was
        const std::uint64_t marks = ~(((x & kLow7) + kLow7) | x | kLow7) >> 7; // 1 in each such byte
        tabs += static_cast<std::size_t>((marks * 0x0101010101010101ULL) >> 56);
    }
    for (; i < bytes.size(); ++i)
        tabs += bytes[i] == '\t';
    return std::min(tabs / 2 + 1, kMostReserved);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Digits at the start of the text, as the system's integer reading does.
int leadingNumber(const std::string& text)
{
    int value = 0;
    for (char c : text) {
        if (!isDigit(c))
            break;
        value = value * 10 + (c - '0');
    }
    return value;
}

struct Parsed {
    std::int32_t version = kFavoriteFile_UnknownVersion;
    std::int32_t iotType = kFavoriteFile_UnknownIotType;
    std::int32_t encoding = kFavoriteFile_UnknownEncoding;
    std::optional<std::string> comment;
    PlistDict options;
};

std::optional<Parsed> parse(std::string_view bytes)
{
    TokenReader reader(bytes);
    Parsed parsed;

    auto version = reader.read('\n', kHeaderLimit, encoding::kAscii);
    if (!version.text || version.atEnd || version.text->size() != 1 || !isDigit(version.text->front()))
        return std::nullopt;
    parsed.version = version.text->front() - '0';
    if (parsed.version > VornFavoriteFile::kHighestVersion)
        return std::nullopt;

    auto iotType = reader.read('\n', kHeaderLimit, encoding::kAscii);
    if (!iotType.text || iotType.atEnd)
        return std::nullopt;
    parsed.iotType = kFavoriteFile_UnknownIotType;
    if (iotType.text->size() <= 2 && isDigit(iotType.text->front()))
        parsed.iotType = leadingNumber(*iotType.text);
    if (parsed.iotType != VornFavoriteFile::kIotType)
        return std::nullopt;

    const char* textEncoding = VornFavoriteFile::textEncodingForLanguageCode(kFavoriteFile_UnknownEncoding);
    if (parsed.version > 1) {
        auto code = reader.read('\n', kHeaderLimit, encoding::kAscii);
        if (!code.text || code.atEnd || code.text->size() != 1 || !isDigit(code.text->front()))
            return std::nullopt;
        parsed.encoding = code.text->front() - '0';
        textEncoding = VornFavoriteFile::textEncodingForLanguageCode(parsed.encoding);
    }

    const std::size_t beforeComment = reader.position();
    auto label = reader.read('=', kHeaderLimit, encoding::kAscii);
    if (!label.text || label.atEnd)
        return std::nullopt;
    if (*label.text == "Comment") {
        auto comment = reader.read('\n', kCommentLimit, textEncoding);
        parsed.comment = (comment.text && !comment.atEnd) ? *comment.text : std::string();
    } else {
        reader.seek(beforeComment);
    }

    parsed.options.reserve(expectedSettings(bytes.substr(reader.position())));
    while (true) {
        const auto key = reader.next('=', kKeyLimit);
        if (key.bytes.empty() || key.atEnd)
            break;
        std::string keyText;
        if (!decodeInto(keyText, key.bytes, textEncoding))
            break;
        const auto value = reader.next('\t', kValueLimit);
        std::string valueText;
        if (!value.atEnd && !decodeInto(valueText, value.bytes, textEncoding))
            valueText.clear(); // a value that does not decode reads as empty
        parsed.options.set(std::move(keyText), PlistValue(std::move(valueText)));
        if (reader.next('\t', 1).atEnd)
            break;
    }
    if (parsed.options.empty())
        return std::nullopt;
    return parsed;
}

using NumberText = std::array<char, 32>;

std::string_view formatted(const NumberText& buffer, const std::to_chars_result& result)
{
    return std::string_view(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
}

// The text of a setting's value as the file holds it, a number formatted in
// buffer; nullopt for values that have no text form here.
std::optional<std::string_view> valueText(const PlistValue& value, NumberText& buffer)
{
    char* const first = buffer.data();
    char* const last = buffer.data() + buffer.size();
    if (const bool* b = value.asBoolean())
        return std::string_view(*b ? "1" : "0");
    if (const std::int64_t* i = value.asInteger())
        return formatted(buffer, std::to_chars(first, last, *i));
    if (const double* d = value.asReal()) {
        if (!std::isfinite(*d))
            return std::nullopt;
        // Whole numbers as integers; a fraction keeps its digits instead of being cut off.
        if (std::trunc(*d) == *d && std::fabs(*d) < 9.2e18)
            return formatted(buffer, std::to_chars(first, last, static_cast<std::int64_t>(*d)));
        const auto result = std::to_chars(first, last, *d);
        if (result.ec != std::errc())
            return std::nullopt;
        return formatted(buffer, result);
    }
    if (const std::string* s = value.asString())
        return std::string_view(*s);
    if (const PlistDate* date = value.asDate())
        return formatted(buffer,
            std::to_chars(first, last, static_cast<std::int64_t>(std::floor(date->secondsSince1970))));
    return std::nullopt;
}

// Appends the text in the encoding; false when a character has no form in it.
// Most settings are ASCII, which every encoding here keeps as it is.
bool appendEncoded(std::string& out, std::string_view text, const char* encodingName, std::size_t* length)
{
    if (VornTextEncoding::isAscii(text)) {
        out.append(text);
        *length = text.size();
        return true;
    }
    auto encoded = VornTextEncoding::encode(text, encodingName);
    if (!encoded)
        return false;
    out += *encoded;
    *length = encoded->size();
    return true;
}

// Encodes every text of settings checked by fileBytes; nullopt when one
// character has no form in the encoding or a text is too long to be read back.
std::optional<std::string> encodeAll(const std::string& comment, const PlistDict& options,
    std::size_t estimate, const FileEncoding& fileEncoding, std::int32_t* overLimit, std::string* error)
{
    auto fail = [&](const std::string& reason) -> std::optional<std::string> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    std::string out;
    out.reserve(estimate);
    out += std::to_string(VornFavoriteFile::kWrittenVersion) + "\n";
    out += std::to_string(VornFavoriteFile::kIotType) + "\n";
    out += std::to_string(fileEncoding.code) + "\n";
    out += "Comment=";
    std::size_t length = 0;
    if (!appendEncoded(out, comment, fileEncoding.name, &length))
        return fail("the comment cannot be written in this encoding");
    if (length > kCommentLimit) {
        *overLimit = 1;
        return fail("the comment is longer than " + std::to_string(kCommentLimit) + " bytes");
    }
    out += '\n';
    NumberText buffer;
    for (const auto& [key, value] : options) {
        std::size_t keyLength = 0;
        std::size_t valueLength = 0;
        if (!appendEncoded(out, key, fileEncoding.name, &keyLength))
            return fail("the setting " + key + " cannot be written in this encoding");
        out += '=';
        if (!appendEncoded(out, *valueText(value, buffer), fileEncoding.name, &valueLength))
            return fail("the setting " + key + " cannot be written in this encoding");
        if (keyLength > kKeyLimit || valueLength > kValueLimit) {
            *overLimit = 1;
            return fail("the setting " + key + " is too long to be read back");
        }
        out += "\t\t";
    }
    return out;
}

// Mode of a new file as open() would give it: 0666 less the umask, read
// without changing the process's umask.
mode_t newFileMode()
{
    mode_t mask = 022;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0) {
            mask = static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
            break;
        }
    return 0666 & ~mask;
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Writes through a temporary file beside the target and a rename, so the old
// favourite stays whole until the new one is complete.
bool replaceFile(const std::string& path, std::string_view bytes, std::string* error)
{
    const std::filesystem::path target(path);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        if (error)
            *error = std::string("cannot create a file in ") + folder.string() + ": " + std::strerror(errno);
        return false;
    }
    struct stat existing { };
    const mode_t mode = ::stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : newFileMode();
    bool ok = writeAll(fd, bytes);
    int savedErrno = errno;
    ::fchmod(fd, mode);
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        if (error)
            *error = "cannot write " + path + ": " + std::strerror(savedErrno);
    }
    return ok;
}

} // namespace

VornFavoriteFile::VornFavoriteFile() = default;

VornFavoriteFile VornFavoriteFile::favoriteFileWithBytes(std::string_view bytes)
{
    VornFavoriteFile file;
    auto parsed = parse(bytes);
    if (!parsed)
        return file;
    file.m_version = parsed->version;
    file.m_iotType = parsed->iotType;
    file.m_encoding = parsed->encoding;
    file.m_comment = std::move(parsed->comment);
    file.m_options = std::move(parsed->options);
    return file;
}

VornFavoriteFile VornFavoriteFile::favoriteFileWithContentsOfFile(const std::optional<std::string>& path)
{
    if (!path || path->empty())
        return {};
    try {
        std::string bytes;
        if (!readFileBytes(*path, bytes))
            return {};
        return favoriteFileWithBytes(bytes);
    } catch (const std::exception&) {
        return {}; // a file too big to hold is no favourite
    }
}

void VornFavoriteFile::setOptions(std::optional<PlistDict> options)
{
    if (options)
        m_options = std::move(options);
}

const char* VornFavoriteFile::textEncodingForLanguageCode(std::int32_t code)
{
    switch (code) {
    case kCodeEucJp:
        return encoding::kEucJp;
    case kCodeWindowsLatin1:
        return encoding::kWindowsLatin1;
    case kCodeSimplifiedChinese:
        return encoding::kWindowsSimplifiedChinese;
    case kCodeTraditionalChinese:
        return encoding::kWindowsTraditionalChinese;
    case kCodeKorean:
        return encoding::kWindowsKorean;
    default:
        return encoding::kShiftJis;
    }
}

ApplicationTextEncoding VornFavoriteFile::applicationTextEncoding()
{
    std::string locale;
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
    auto fail = [&](const std::string& reason) -> std::optional<std::string> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    if (!m_options || m_options->empty())
        return fail("a favourite needs at least one setting");

    const std::string comment = m_comment.value_or(std::string());
    if (comment.find('\n') != std::string::npos)
        return fail("the comment holds a line break");
    std::size_t estimate = 64 + comment.size();
    NumberText buffer;
    for (const auto& [key, value] : *m_options) {
        auto text = valueText(value, buffer);
        if (!text)
            return fail("the setting " + key + " has no text form");
        if (key.empty() || key.find('=') != std::string::npos)
            return fail("the setting name \"" + key + "\" is empty or holds \"=\"");
        if (text->find('\t') != std::string_view::npos)
            return fail("the value of " + key + " holds a tab");
        estimate += key.size() + text->size() + 3;
    }

    // The locale's encoding first; a text it cannot hold goes into the first
    // other encoding that holds everything, rather than being left out.
    const FileEncoding preferred = preferredFileEncoding(applicationEncoding);
    std::string reason;
    for (const FileEncoding& candidate : { preferred, kWesternFile, kJapaneseFile, kSimplifiedChineseFile,
             kTraditionalChineseFile, kKoreanFile }) {
        std::int32_t overLimit = 0;
        std::string candidateError;
        auto bytes = encodeAll(comment, *m_options, estimate, candidate, &overLimit, &candidateError);
        if (bytes) {
            if (languageCode)
                *languageCode = candidate.code;
            return bytes;
        }
        if (reason.empty() || overLimit)
            reason = candidateError;
        if (overLimit && candidate.code == preferred.code)
            break; // too long already in the user's own encoding
    }
    return fail(reason);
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
    auto bytes = fileBytes(applicationEncoding, nullptr, error);
    if (!bytes)
        return false;
    return replaceFile(path, *bytes, error);
}

std::string VornFavoriteFile::stringByAppendingExtension(const std::string& name)
{
    return name + "." + kExtension;
}

bool VornFavoriteFile::hasExtension(std::string_view name)
{
    constexpr std::string_view suffix = ".pfj";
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
