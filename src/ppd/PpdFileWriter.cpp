/*
 * Carries a PPD between disk and memory: reading undoes gzip when the first bytes show it, and
 * writing runs compress, check and replace in that order. The check works on the final bytes,
 * compressed if asked for, so the file at the path is not touched until they have passed. The size
 * limit bounds the file read and, separately, the text it inflates to. Helpers put their reason in
 * a local string, since the caller's error pointer may be null.
 */
#include "ppd/PpdFileWriter.h"

#include "platform/FileIO.h"
#include "ppd/VornPpdFile.h"

#include <cups/ppd.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

// libcups offers no other reader of PPD files.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace vorn {

namespace {

// zlib counts in unsigned int; larger texts go through in pieces.
constexpr std::size_t kZlibChunk = std::size_t(1) << 30;

bool isGzip(std::string_view bytes)
{
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f
        && static_cast<unsigned char>(bytes[1]) == 0x8b;
}

std::string tooLarge()
{
    return "larger than " + std::to_string(PpdFileWriter::kMaxFileBytes) + " bytes when uncompressed";
}

// Every gzip member in turn, as libcups reads them; bytes after the last
// member that start no new one are ignored, as libcups does.
std::optional<std::string> inflateGzip(std::string_view in, std::string* error)
{
    z_stream stream {};
    // Adding 16 to the window bits makes zlib expect the gzip wrapper instead of its own;
    // deflateGzip uses the same value to write one.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
        *error = "zlib cannot start";
        return std::nullopt;
    }
    std::unique_ptr<z_stream, int (*)(z_stream*)> owner(&stream, inflateEnd);
    std::string out;
    char buffer[65536];
    std::size_t offset = 0;
    while (true) {
        // Each pass offers the input from offset on and produces at most 64 KiB, so input left
        // unread because the buffer filled up is offered once more; offset moves only by what zlib
        // consumed.
        const std::size_t piece = std::min(in.size() - offset, kZlibChunk);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data() + offset));
        stream.avail_in = static_cast<uInt>(piece);
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        const int status = inflate(&stream, Z_NO_FLUSH);
        offset += piece - stream.avail_in;
        out.append(buffer, sizeof buffer - stream.avail_out);
        // Tested after each piece of output, so a small file that inflates enormously is stopped
        // at most 64 KiB past the limit.
        if (out.size() > PpdFileWriter::kMaxFileBytes) {
            *error = tooLarge();
            return std::nullopt;
        }
        if (status == Z_STREAM_END) {
            if (!isGzip(in.substr(offset)))
                return out;
            // Keeps the gzip setting and clears the rest for the next member; out goes on growing,
            // so the texts of the members are joined.
            inflateReset(&stream);
            continue;
        }
        // Z_BUF_ERROR means that no progress was possible. With all input consumed and no stream
        // end seen, the rest of the data is missing.
        if (status == Z_BUF_ERROR && offset == in.size()) {
            *error = "the compressed data ends early";
            return std::nullopt;
        }
        if (status != Z_OK && status != Z_BUF_ERROR) {
            *error = std::string("the compressed data is damaged") + (stream.msg ? ": " : "")
                + (stream.msg ? stream.msg : "");
            return std::nullopt;
        }
    }
}

std::optional<std::string> deflateGzip(std::string_view in, std::string* error)
{
    z_stream stream {};
    if (deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        *error = "zlib cannot start";
        return std::nullopt;
    }
    std::unique_ptr<z_stream, int (*)(z_stream*)> owner(&stream, deflateEnd);
    std::string out;
    char buffer[65536];
    std::size_t offset = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        const std::size_t piece = std::min(in.size() - offset, kZlibChunk);
        // Z_FINISH may be given only once the rest of the text fits in one piece: with 1.5 GiB
        // left, the piece ends at 1 GiB and more must follow. An empty text is finished at once
        // and still gives a valid gzip stream.
        const bool last = offset + piece == in.size();
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data() + offset));
        stream.avail_in = static_cast<uInt>(piece);
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
        if (status == Z_STREAM_ERROR) {
            *error = "zlib cannot compress the PPD";
            return std::nullopt;
        }
        offset += piece - stream.avail_in;
        out.append(buffer, sizeof buffer - stream.avail_out);
    }
    return out;
}

// Hands the bytes to libcups through a file in memory, so that what is
// checked is exactly what will be on disk, and nothing is on disk before.
bool checkAsLibcupsReadsIt(std::string_view bytes, const PpdFileWriter::Check& check, std::string* error)
{
    const int memory = ::memfd_create("vorn-ppd", MFD_CLOEXEC);
    if (memory < 0) {
        *error = std::string("cannot hold the new PPD: ") + std::strerror(errno);
        return false;
    }
    std::unique_ptr<int, void (*)(int*)> owner(new int(memory), [](int* fd) {
        ::close(*fd);
        delete fd;
    });
    // The rewind matters because a duplicated descriptor shares its offset with this one: without
    // it libcups would start at the end and read nothing.
    if (!writeAll(memory, bytes) || ::lseek(memory, 0, SEEK_SET) != 0) {
        *error = std::string("cannot hold the new PPD: ") + std::strerror(errno);
        return false;
    }
    // libcups closes the descriptor it is given.
    const int forCups = ::fcntl(memory, F_DUPFD_CLOEXEC, 0);
    ppd_file_t* ppd = forCups < 0 ? nullptr : ppdOpenFd(forCups);
    if (!ppd) {
        *error = "libcups cannot read the new PPD: " + VornPpdFile::lastOpenError();
        return false;
    }
    std::unique_ptr<ppd_file_t, void (*)(ppd_file_t*)> closer(ppd, ppdClose);
    // This wrapper does not own the record, so closer closes it; being declared later, the wrapper
    // is destroyed first.
    const std::unique_ptr<VornPpdFile> written = VornPpdFile::initWithPpdFile(ppd);
    return !check || check(*written, error);
}

} // namespace

std::optional<PpdBytes> PpdFileWriter::readBytes(const std::filesystem::path& path, std::string* error)
{
    FileReadResult file = readFile(path, kMaxFileBytes);
    if (!file.bytes) {
        if (error)
            *error = file.error;
        return std::nullopt;
    }
    PpdBytes bytes;
    bytes.gzipped = isGzip(*file.bytes);
    if (!bytes.gzipped) {
        bytes.text = std::move(*file.bytes);
        return bytes;
    }
    std::string reason;
    std::optional<std::string> text = inflateGzip(*file.bytes, &reason);
    if (!text) {
        if (error)
            *error = reason;
        return std::nullopt;
    }
    bytes.text = std::move(*text);
    return bytes;
}

PpdFileWriter::PpdFileWriter(std::filesystem::path path)
    : m_path(std::move(path))
{
}

bool PpdFileWriter::write(const std::string& text, const Check& check, std::string* error) const
{
    std::string reason;
    std::optional<std::string> compressed;
    if (m_gzipped && !(compressed = deflateGzip(text, &reason))) {
        if (error)
            *error = reason;
        return false;
    }
    // The view borrows from compressed or text, and both outlive the check and the replacement.
    const std::string_view bytes = compressed ? std::string_view(*compressed) : std::string_view(text);
    if (!checkAsLibcupsReadsIt(bytes, check, &reason)) {
        if (error)
            *error = reason;
        return false;
    }
    ReplaceOptions options;
    options.durable = true; // the printer's PPD: a lost write leaves no printer
    options.newFileMode = m_newFileMode;
    if (!replaceFileAtomically(m_path, bytes, options, &reason)) {
        if (error)
            *error = "cannot write " + m_path.string() + ": " + reason;
        return false;
    }
    return true;
}

} // namespace vorn
