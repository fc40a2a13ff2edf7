/*
 * Stores data in a PPD as numbered Base64 pieces of one zlib stream and reads it back. Reading
 * finds the pieces one after another through libcups and feeds them to a single inflater, whose
 * output collects in a growing buffer. Writing compresses and cuts the data, then copies the PPD
 * text line by line and swaps the old pieces for the new. Both directions take their attribute
 * names from pieceName. Parsed lists are cached under a mutex, but only for records announced with
 * keepEmbeddedListsOf, until forgetEmbeddedListsOf drops them.
 */
#include "ppd/EmbeddedData.h"

#include "ppd/EmbeddedData_p.h"

#include <cups/cups.h>
#include <cups/ppd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <stdexcept>

namespace vorn {

namespace {

constexpr std::size_t kMaxAttributeName = 40;
// As many pieces as four hex digits can number, 0000 to FFFF.
constexpr unsigned kMaxPieces = 0x10000;
constexpr std::size_t kInitialCapacity = 256;
constexpr std::size_t kGrowthStopsAbove = 16777215;

std::string pieceName(std::string_view name, unsigned piece)
{
    char number[8];
    std::snprintf(number, sizeof number, "%04X", piece);
    std::string attribute(name);
    attribute += number;
    // Piece 26 of a list named List is List001A. A 38-byte name keeps only two of its digits, so
    // its pieces 0 to 255 would share one name.
    if (attribute.size() > kMaxAttributeName)
        attribute.resize(kMaxAttributeName);
    return attribute;
}

// Bytes a Base64 text stands for, counting only alphabet characters as
// httpDecode64_2 does.
std::size_t base64Payload(const char* text)
{
    std::size_t symbols = 0;
    for (const char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '=')
            break;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+'
            || c == '/')
            ++symbols;
    }
    // Each symbol carries six bits: 208 symbols stand for 156 bytes, and 212 for 159, one more
    // than the decode buffer can deliver.
    return symbols * 3 / 4;
}

// The output buffer keeps the reader's growth rule for the room it offers the
// inflater (256 bytes, doubling below 2048, then 2048 more at a time, no
// growth above 16777215), but the memory behind it grows geometrically so that
// a large list is not copied thousands of times.
class OutputBuffer {
public:
    OutputBuffer()
        : m_capacity(kInitialCapacity)
    {
        m_bytes.resize(kInitialCapacity + 1);
    }

    bool full() const { return m_size == m_capacity; }
    // False when the rule allows no more growth.
    bool grow()
    {
        // From 2048 on the capacity is a multiple of 2048, so the last growth goes from 16775168
        // to exactly 16777216, and the next call is refused.
        if (m_capacity > kGrowthStopsAbove)
            return false;
        m_capacity = m_capacity < 2048 ? m_capacity * 2 : m_capacity + 2048;
        // Keeps m_bytes longer than m_capacity. When the capacity goes from 4096 to 6144 the
        // string grows from 4127 to 8255 bytes, so the step to 8192 needs no resize.
        if (m_bytes.size() < m_capacity + 1)
            m_bytes.resize(std::min(std::max(m_capacity, m_bytes.size() * 2), kEmbeddedDataLimit) + 1);
        return true;
    }
    unsigned char* free() { return reinterpret_cast<unsigned char*>(m_bytes.data()) + m_size; }
    std::size_t room() const { return m_capacity - m_size; }
    void produced(std::size_t bytes) { m_size += bytes; }
    std::string take()
    {
        m_bytes.resize(m_size);
        return std::move(m_bytes);
    }

private:
    std::string m_bytes;
    std::size_t m_capacity;
    std::size_t m_size = 0;
};

// One inflater serves all pieces of a read, because zlib must carry its state from one cut to the
// next. The stream starts zeroed, as inflateInit reads its allocator fields, and ready keeps
// inflateEnd away from a stream that was never set up.
struct Inflater {
    z_stream stream {};
    bool ready = false;
    Inflater() { ready = inflateInit(&stream) == Z_OK; }
    ~Inflater()
    {
        if (ready)
            inflateEnd(&stream);
    }
};

enum class PieceResult { Consumed, StreamEnd, Error, OverLimit };

// Feeds one decoded piece to the stream, going round again whenever the output room runs out
// before the input does. Error gives up the rest of this piece only, while OverLimit makes the
// caller discard the whole read.
PieceResult inflatePiece(Inflater& inflater, OutputBuffer& out, unsigned char* data, std::size_t size)
{
    z_stream& zs = inflater.stream;
    zs.next_in = data;
    zs.avail_in = static_cast<uInt>(size);
    while (zs.avail_in > 0) {
        if (out.full() && !out.grow())
            return PieceResult::OverLimit;
        zs.next_out = out.free();
        zs.avail_out = static_cast<uInt>(out.room());
        const int status = inflate(&zs, Z_NO_FLUSH);
        // room() still answers what was offered, as m_size has not moved yet: 256 offered and 56
        // left means 200 produced. Counting before the status checks keeps the bytes of a final or
        // failing call.
        out.produced(out.room() - zs.avail_out);
        if (status == Z_STREAM_END)
            return PieceResult::StreamEnd;
        if (status != Z_OK) {
            std::fprintf(
                stderr, "ERROR: inflate returned %d (%s)\n", status, zs.msg ? zs.msg : zError(status));
            return PieceResult::Error;
        }
    }
    return PieceResult::Consumed;
}

std::string lineEnding(std::string_view text)
{
    // The first line break decides for the whole text; a text without one gets a plain line feed.
    const auto newline = text.find('\n');
    return newline != std::string_view::npos && newline > 0 && text[newline - 1] == '\r' ? "\r\n" : "\n";
}

bool isUpperHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// "*<name>XXXX:" opening a line, XXXX four upper-case hex digits.
bool isPieceLine(std::string_view line, std::string_view name)
{
    const std::size_t prefix = 1 + name.size();
    // Four digits and the colon follow the prefix, so for the name List a line needs at least 10
    // bytes. This check keeps the indexing below within the line.
    if (line.size() < prefix + 5 || line[0] != '*' || line.substr(1, name.size()) != name)
        return false;
    for (std::size_t i = prefix; i < prefix + 4; ++i)
        if (!isUpperHex(line[i]))
            return false;
    return line[prefix + 4] == ':';
}

// The value is one quoted string closed on the same line, or no quoted string.
bool endsOnItsLine(std::string_view line)
{
    // Needs a line that isPieceLine accepted, which is sure to have a colon. A value with its
    // closing quote missing counts one quote, which is odd.
    const auto colon = line.find(':');
    return std::count(line.begin() + static_cast<std::ptrdiff_t>(colon), line.end(), '"') % 2 == 0;
}

std::string compressed(std::string_view data)
{
    // Goes in as the room available and comes back as the length used, hence the second resize.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
            static_cast<uLong>(data.size()), Z_BEST_COMPRESSION)
        != Z_OK)
        throw std::runtime_error("zlib could not compress the data");
    out.resize(size);
    return out;
}

} // namespace

std::optional<std::string> readEmbeddedData(ppd_file_t* ppd, std::string_view name)
{
    return readEmbeddedData(ppd, name, nullptr);
}

std::optional<std::string> readEmbeddedData(
    ppd_file_t* ppd, std::string_view name, EmbeddedReadReport* report)
{
    EmbeddedReadReport local;
    EmbeddedReadReport& r = report ? *report : local;
    // Clears a report used before, so the early returns leave it empty.
    r = {};
    if (!ppd || name.empty())
        return std::nullopt;
    const std::string first = pieceName(name, 0);
    const ppd_attr_t* attr = ppdFindAttr(ppd, first.c_str(), nullptr);
    if (!attr)
        return std::nullopt;

    try {
        OutputBuffer out;
        Inflater inflater;
        if (!inflater.ready)
            return std::nullopt;
        char decoded[kEmbeddedDecodeBufferSize];
        for (unsigned piece = 0; attr && piece < kMaxPieces;) {
            // httpDecode64_2 takes the buffer size here and overwrites it with the decoded length,
            // so it is set afresh for each piece.
            int length = sizeof decoded;
            // An undecodable piece ends the read like a missing one, and the bytes inflated so far
            // are still answered. Only streamComplete tells the caller that the end was not
            // reached.
            if (!attr->value || !httpDecode64_2(decoded, &length, attr->value) || length <= 0)
                break;
            if (base64Payload(attr->value) > kEmbeddedDecodeBufferSize - 1) {
                std::fprintf(stderr, "ERROR: %s holds more than %zu bytes; the rest is lost\n", attr->name,
                    kEmbeddedDecodeBufferSize - 1);
                r.oversizedPiece = true;
            }
            ++r.pieces;
            const auto result = inflatePiece(
                inflater, out, reinterpret_cast<unsigned char*>(decoded), static_cast<std::size_t>(length));
            if (result == PieceResult::OverLimit) {
                // A cut-off list is no list: answer none rather than a torso.
                std::fprintf(stderr, "ERROR: embedded data %.*s exceeds %zu bytes; not read\n",
                    static_cast<int>(name.size()), name.data(), kEmbeddedDataLimit);
                r.overLimit = true;
                return std::nullopt;
            }
            if (result == PieceResult::Error)
                ++r.inflateErrors;
            if (result == PieceResult::StreamEnd) {
                r.streamComplete = true;
                break;
            }
            // A name of more than 36 bytes loses piece digits to the cut at 40:
            // when the next piece has the same attribute name, there is none.
            const std::string next = pieceName(name, ++piece);
            attr = next != attr->name ? ppdFindAttr(ppd, next.c_str(), nullptr) : nullptr;
        }
        return out.take();
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

namespace {

// Lists of the records whose owner keeps them, by record and list name. The
// panes ask for the same lists many times while a print dialog is open.
struct KeptLists {
    std::mutex mutex;
    // A record's presence here, even with no lists yet, is what permits caching for it. The
    // transparent comparison lets find take a string_view.
    std::map<ppd_file_t*, std::map<std::string, PlistValue, std::less<>>> byRecord;
};

KeptLists& keptLists()
{
    // Never destroyed: records may close while statics go down.
    static auto* lists = new KeptLists;
    return *lists;
}

} // namespace

void keepEmbeddedListsOf(ppd_file_t* ppd)
{
    if (!ppd)
        return;
    KeptLists& kept = keptLists();
    std::lock_guard lock(kept.mutex);
    // Creates the entry, or empties one left from an earlier record at the same address.
    kept.byRecord[ppd].clear();
}

void forgetEmbeddedListsOf(ppd_file_t* ppd)
{
    KeptLists& kept = keptLists();
    std::lock_guard lock(kept.mutex);
    // Records are known by address alone, so this has to happen before the address can belong to
    // another record. An unknown one is ignored.
    kept.byRecord.erase(ppd);
}

std::optional<PlistValue> readEmbeddedPropertyList(ppd_file_t* ppd, std::string_view name)
{
    KeptLists& kept = keptLists();
    {
        // The lock is not held while reading and inflating, so two threads may read the same list
        // at once; emplace then keeps the first result.
        std::lock_guard lock(kept.mutex);
        if (const auto record = kept.byRecord.find(ppd); record != kept.byRecord.end())
            if (const auto list = record->second.find(name); list != record->second.end())
                return list->second;
    }
    EmbeddedReadReport report;
    const auto data = readEmbeddedData(ppd, name, &report);
    if (!data || data->empty())
        return std::nullopt;
    std::optional<PlistValue> list = PlistValue::fromMemory(*data);
    // Only a list read without complaint is kept: a damaged one is read, and
    // reported, again on every request, as before.
    if (list && report.streamComplete && !report.inflateErrors && !report.oversizedPiece) {
        std::lock_guard lock(kept.mutex);
        // Looked up again because the record may have been forgotten during the read; it must not
        // be entered anew.
        if (const auto record = kept.byRecord.find(ppd); record != kept.byRecord.end())
            record->second.emplace(std::string(name), *list);
    }
    return list;
}

std::vector<std::string> embeddedListNames(ppd_file_t* ppd)
{
    std::vector<std::string> names;
    if (!ppd)
        return names;
    for (int i = 0; i < ppd->num_attrs; ++i) {
        const std::string_view attribute = ppd->attrs[i]->name;
        // List0000 yields List, while List0001 is a later piece and is skipped. A bare 0000 has no
        // name in front of it.
        if (attribute.size() <= 4 || attribute.substr(attribute.size() - 4) != "0000")
            continue;
        std::string name(attribute.substr(0, attribute.size() - 4));
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    }
    return names;
}

bool isValidEmbeddedName(std::string_view name)
{
    if (name.empty() || name.size() > kEmbeddedNameMaxBytes)
        return false;
    for (char c : name)
        if (c < 0x21 || c > 0x7E || c == ':' || c == '/')
            return false;
    return true;
}

std::string embedData(std::string_view ppdText, std::string_view name, std::string_view data)
{
    if (!isValidEmbeddedName(name))
        throw std::invalid_argument("not a usable list name: it must be 1 to 36 printable ASCII characters "
                                    "without ':' or '/'");
    if (data.size() > kEmbeddedDataLimit)
        throw std::length_error("the list is larger than the 16 MiB a reader takes");
    const std::string stream = compressed(data);
    // Rounds up: 157 bytes make (157 + 155) / 156 = 2 pieces.
    if ((stream.size() + kEmbeddedPieceBytes - 1) / kEmbeddedPieceBytes > kMaxPieces)
        throw std::length_error("the compressed list needs more than 65536 pieces");

    const std::string eol = lineEnding(ppdText);
    std::string pieces;
    // 212 characters, where a full piece needs 208 and a terminating zero.
    char encoded[4 * kEmbeddedPieceBytes / 3 + 4];
    unsigned piece = 0;
    for (std::size_t offset = 0; offset < stream.size(); offset += kEmbeddedPieceBytes, ++piece) {
        const std::size_t size = std::min(kEmbeddedPieceBytes, stream.size() - offset);
        httpEncode64_2(encoded, sizeof encoded, stream.data() + offset, static_cast<int>(size));
        pieces += '*' + pieceName(name, piece) + ": \"" + encoded + '"' + eol;
    }

    std::string out;
    out.reserve(ppdText.size() + pieces.size());
    bool inserted = false;
    std::size_t start = 0;
    while (start < ppdText.size()) {
        auto end = ppdText.find('\n', start);
        // The line keeps its line feed, and a last line without one runs to the end of the text,
        // so lines copied to out stay byte for byte the same.
        end = end == std::string_view::npos ? ppdText.size() : end + 1;
        const std::string_view line = ppdText.substr(start, end - start);
        start = end;
        if (!isPieceLine(line, name)) {
            out += line;
            continue;
        }
        // Pieces are written one to a line. A piece whose value does not end on
        // its line is damage whose extent only a guess could tell.
        if (!endsOnItsLine(line))
            throw std::runtime_error("the earlier piece " + std::string(line.substr(1, name.size() + 4))
                + " does not end on its line; the PPD looks damaged there");
        // All new pieces go in at the first old one; later old pieces are dropped by not being
        // copied.
        if (!inserted) {
            out += pieces;
            inserted = true;
        }
    }
    if (!inserted) {
        // Ends an unfinished last line first, or the first piece would be glued to it.
        if (!out.empty() && out.back() != '\n')
            out += eol;
        out += pieces;
    }
    return out;
}

std::string embedPropertyList(std::string_view ppdText, std::string_view name, const PlistValue& list)
{
    // The size limit thus applies to the XML text, not to the compressed stream.
    return embedData(ppdText, name, list.serialize(PlistValue::Format::Xml));
}

} // namespace vorn
