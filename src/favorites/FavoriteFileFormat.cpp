#include "favorites/FavoriteFileFormat_p.h"

#include "favorites/FavoriteTokenScanner_p.h"
#include "platform/VornTextEncoding.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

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

// Settings end in two tabs; counting them in the first kilobytes and scaling
// by the size spares the dictionary growing step by step without a pass over
// the whole file. Capped, so a file of tabs cannot reserve much.
std::size_t expectedSettings(std::string_view bytes)
{
    constexpr std::size_t kSample = 4096;
    constexpr std::size_t kMostReserved = 4096;
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    constexpr std::uint64_t kTabs = 0x0909090909090909ULL;
    const std::string_view sample = bytes.substr(0, kSample);
    std::size_t tabs = 0;
    std::size_t i = 0;
    for (; i + 8 <= sample.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, sample.data() + i, 8);
        const std::uint64_t x = word ^ kTabs; // a zero byte where a tab was
        const std::uint64_t marks = ~(((x & kLow7) + kLow7) | x | kLow7) >> 7; // 1 in each such byte
        tabs += static_cast<std::size_t>((marks * 0x0101010101010101ULL) >> 56);
    }
    for (; i < sample.size(); ++i)
        tabs += sample[i] == '\t';
    std::size_t settings = tabs / 2 + 1;
    if (bytes.size() > sample.size()) // an eighth more, for longer settings further on
        settings = settings * (bytes.size() / sample.size() + 1) + settings / 8;
    return std::min(settings, kMostReserved);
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

std::optional<FavoriteFileFormat::Contents> parseContents(std::string_view bytes, std::string* reason)
{
    auto refuse = [reason](std::string why) -> std::optional<FavoriteFileFormat::Contents> {
        if (reason)
            *reason = std::move(why);
        return std::nullopt;
    };
    if (bytes.empty())
        return refuse("not a favourite file: it is empty");
    FavoriteTokenScanner reader(bytes);
    FavoriteFileFormat::Contents parsed;

    auto version = reader.read('\n', kHeaderLimit, encoding::kAscii);
    if (!version.text || version.atEnd || version.text->size() != 1 || !isDigit(version.text->front()))
        return refuse("not a favourite file: no version number on the first line");
    parsed.version = version.text->front() - '0';
    if (parsed.version > VornFavoriteFile::kHighestVersion)
        return refuse(
            "favourite file version " + std::to_string(parsed.version) + " is newer than this program reads");

    auto iotType = reader.read('\n', kHeaderLimit, encoding::kAscii);
    if (!iotType.text || iotType.atEnd)
        return refuse("not a favourite file: no device type on the second line");
    parsed.iotType = kFavoriteFile_UnknownIotType;
    if (iotType.text->size() <= 2 && isDigit(iotType.text->front()))
        parsed.iotType = leadingNumber(*iotType.text);
    if (parsed.iotType != VornFavoriteFile::kIotType)
        return refuse("not a favourite of this printer: device type " + *iotType.text + ", not "
            + std::to_string(VornFavoriteFile::kIotType));

    const char* textEncoding = FavoriteFileFormat::textEncodingForLanguageCode(kFavoriteFile_UnknownEncoding);
    if (parsed.version > 1) {
        auto code = reader.read('\n', kHeaderLimit, encoding::kAscii);
        if (!code.text || code.atEnd || code.text->size() != 1 || !isDigit(code.text->front()))
            return refuse("not a favourite file: no language code on the third line");
        parsed.encoding = code.text->front() - '0';
        textEncoding = FavoriteFileFormat::textEncodingForLanguageCode(parsed.encoding);
    }

    const std::size_t beforeComment = reader.position();
    auto label = reader.read('=', kHeaderLimit, encoding::kAscii);
    if (!label.text || label.atEnd)
        return refuse("not a favourite file: it ends before its settings");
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
        PlistValue* slot = nullptr;
        if (key.ascii) {
            slot = &parsed.options.valueFor(key.bytes);
        } else {
            auto keyText = VornTextEncoding::decode(key.bytes, textEncoding);
            if (!keyText)
                break;
            slot = &parsed.options.valueFor(*keyText);
        }
        const auto value = reader.next('\t', kValueLimit);
        if (value.atEnd)
            slot->setString({});
        else if (value.ascii)
            slot->setString(value.bytes);
        else // a value that does not decode reads as empty
            slot->setString(VornTextEncoding::decode(value.bytes, textEncoding).value_or(std::string()));
        if (reader.next('\t', 1).atEnd)
            break;
    }
    if (parsed.options.empty())
        return refuse("not a favourite file: it holds no settings");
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
    if (const auto* s = value.asString())
        return std::string_view(*s);
    if (const PlistDate* date = value.asDate())
        return formatted(buffer,
            std::to_chars(first, last, static_cast<std::int64_t>(std::floor(date->secondsSince1970))));
    return std::nullopt;
}

// The file's bytes, written through a cursor: no zero-filling and no
// capacity check per character.
class ByteBuffer {
public:
    explicit ByteBuffer(std::size_t capacity = 64)
        : m_data(new char[std::max<std::size_t>(capacity, 64)])
        , m_capacity(std::max<std::size_t>(capacity, 64))
    {
    }

    char* room(std::size_t count)
    {
        if (m_capacity - m_size < count)
            grow(count);
        return m_data.get() + m_size;
    }
    void advance(std::size_t count) { m_size += count; }
    void append(std::string_view text)
    {
        if (text.empty())
            return; // its data may be null, which memcpy must not see
        std::memcpy(room(text.size()), text.data(), text.size());
        m_size += text.size();
    }
    void clear() { m_size = 0; }
    void reserve(std::size_t capacity)
    {
        if (capacity > m_capacity)
            grow(capacity - m_size);
    }
    std::size_t capacity() const { return m_capacity; }
    std::string_view view() const { return std::string_view(m_data.get(), m_size); }

private:
    void grow(std::size_t count)
    {
        const std::size_t capacity = std::max(m_capacity * 2, m_size + count);
        std::unique_ptr<char[]> data(new char[capacity]);
        std::memcpy(data.get(), m_data.get(), m_size);
        m_data = std::move(data);
        m_capacity = capacity;
    }

    std::unique_ptr<char[]> m_data;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

// Appends the text in the encoding; false when a character has no form in it.
// Most settings are ASCII, which every encoding here keeps as it is.
bool appendEncoded(
    ByteBuffer& out, std::string_view text, bool ascii, const char* encodingName, std::size_t* length)
{
    if (ascii) {
        out.append(text);
        *length = text.size();
        return true;
    }
    auto encoded = VornTextEncoding::encode(text, encodingName);
    if (!encoded)
        return false;
    out.append(*encoded);
    *length = encoded->size();
    return true;
}

void appendNumber(ByteBuffer& out, std::int64_t number)
{
    constexpr std::size_t kDigits = 20;
    char* first = out.room(kDigits);
    out.advance(static_cast<std::size_t>(std::to_chars(first, first + kDigits, number).ptr - first));
}

enum class Outcome { Written, Invalid, Unencodable, OverLimit };

// Writes the comment and every setting in one pass, checking each setting on
// the way. A setting no encoding can write is reported before any text an
// encoding cannot hold, so after such a text the pass goes on checking only.
Outcome encodeAll(ByteBuffer& out, std::string_view comment, const PlistDict& options,
    const FileEncoding& fileEncoding, std::string& reason)
{
    Outcome outcome = Outcome::Written;
    auto failed = [&](Outcome failure, std::string why) {
        if (outcome == Outcome::Written) {
            outcome = failure;
            reason = std::move(why);
        }
    };
    out.clear();
    appendNumber(out, VornFavoriteFile::kWrittenVersion);
    out.append("\n");
    appendNumber(out, VornFavoriteFile::kIotType);
    out.append("\n");
    appendNumber(out, fileEncoding.code);
    out.append("\nComment=");
    std::size_t length = 0;
    if (!appendEncoded(out, comment, VornTextEncoding::isAscii(comment), fileEncoding.name, &length))
        failed(Outcome::Unencodable, "the comment cannot be written in this encoding");
    else if (length > kCommentLimit)
        failed(Outcome::OverLimit, "the comment is longer than " + std::to_string(kCommentLimit) + " bytes");
    out.append("\n");
    NumberText buffer;
    for (const auto& [key, value] : options) {
        const auto text = valueText(value, buffer);
        if (!text) {
            reason = "the setting " + key + " has no text form";
            return Outcome::Invalid;
        }
        // Both texts are copied in place as they are checked; the setting is
        // kept, the cursor moved past it, when both are ASCII, which every
        // encoding writes as it is. Otherwise they are encoded over the copy.
        const std::size_t settingSize = key.size() + 1 + text->size() + 2;
        char* const keyAt = out.room(settingSize);
        char* const valueAt = keyAt + key.size() + 1;
        const FavoriteTokenScanner::Scan keyScan = FavoriteTokenScanner::copyChecked(keyAt, key, '=');
        if (key.empty() || keyScan.found) {
            reason = "the setting name \"" + key + "\" is empty or holds \"=\"";
            return Outcome::Invalid;
        }
        const FavoriteTokenScanner::Scan valueScan = FavoriteTokenScanner::copyChecked(valueAt, *text, '\t');
        if (valueScan.found) {
            reason = "the value of " + key + " holds a tab";
            return Outcome::Invalid;
        }
        if (outcome != Outcome::Written)
            continue;
        if (keyScan.ascii && valueScan.ascii) {
            if (key.size() > kKeyLimit || text->size() > kValueLimit) {
                failed(Outcome::OverLimit, "the setting " + key + " is too long to be read back");
                continue;
            }
            keyAt[key.size()] = '=';
            valueAt[text->size()] = '\t';
            valueAt[text->size() + 1] = '\t';
            out.advance(settingSize);
            continue;
        }
        std::size_t keyLength = 0;
        std::size_t valueLength = 0;
        if (!appendEncoded(out, key, keyScan.ascii, fileEncoding.name, &keyLength)) {
            failed(Outcome::Unencodable, "the setting " + key + " cannot be written in this encoding");
            continue;
        }
        out.append("=");
        if (!appendEncoded(out, *text, valueScan.ascii, fileEncoding.name, &valueLength)) {
            failed(Outcome::Unencodable, "the setting " + key + " cannot be written in this encoding");
            continue;
        }
        if (keyLength > kKeyLimit || valueLength > kValueLimit) {
            failed(Outcome::OverLimit, "the setting " + key + " is too long to be read back");
            continue;
        }
        out.append("\t\t");
    }
    return outcome;
}

// The bytes of the favourite in the first encoding that holds all of it; the
// locale's encoding first, then the others rather than leaving a text out.
bool encodeFavorite(ByteBuffer& out, const std::optional<std::string>& comment,
    const std::optional<PlistDict>& options, ApplicationTextEncoding applicationEncoding,
    std::int32_t* languageCode, std::string* error)
{
    auto fail = [&](const std::string& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!options || options->empty())
        return fail("a favourite needs at least one setting");
    const std::string_view text = comment ? std::string_view(*comment) : std::string_view();
    if (text.find('\n') != std::string_view::npos)
        return fail("the comment holds a line break");

    out.reserve(64 + text.size() + options->size() * 48);
    const FileEncoding preferred = preferredFileEncoding(applicationEncoding);
    std::string reason;
    bool first = true;
    for (const FileEncoding& candidate : { preferred, kWesternFile, kJapaneseFile, kSimplifiedChineseFile,
             kTraditionalChineseFile, kKoreanFile }) {
        if (!first && candidate.code == preferred.code)
            continue; // tried first, with the same outcome
        first = false;
        std::string candidateError;
        const Outcome outcome = encodeAll(out, text, *options, candidate, candidateError);
        if (outcome == Outcome::Written) {
            if (languageCode)
                *languageCode = candidate.code;
            return true;
        }
        if (outcome == Outcome::Invalid)
            return fail(candidateError);
        if (reason.empty() || outcome == Outcome::OverLimit)
            reason = candidateError;
        if (outcome == Outcome::OverLimit && candidate.code == preferred.code)
            break; // too long already in the user's own encoding
    }
    return fail(reason);
}

} // namespace

const char* FavoriteFileFormat::textEncodingForLanguageCode(std::int32_t code)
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

std::optional<FavoriteFileFormat::Contents> FavoriteFileFormat::parse(
    std::string_view bytes, std::string* reason)
{
    return parseContents(bytes, reason);
}

std::optional<std::string> FavoriteFileFormat::encode(const std::optional<std::string>& comment,
    const std::optional<PlistDict>& options, ApplicationTextEncoding applicationEncoding,
    std::int32_t* languageCode, std::string* error)
{
    ByteBuffer bytes;
    if (!encodeFavorite(bytes, comment, options, applicationEncoding, languageCode, error))
        return std::nullopt;
    return std::string(bytes.view());
}

} // namespace vorn
