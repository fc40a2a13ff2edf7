/*
 * Reads a PPD into memory through zlib, and writes a new one in two steps: a temporary file next
 * to the target, then a rename over it. The path that writeTemporaryBeside returns is what
 * replaceWith takes, so a caller can inspect the finished file in between. Failure reasons go out
 * through an optional error pointer, and no state is kept between calls.
 */
#include "PpdFileWriter.h"

#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace vorn {

namespace {

std::string systemError(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

bool writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    // write() may take fewer bytes than asked, so each round continues at done; an interrupted
    // call is repeated from the same offset.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool writeGzip(int fd, const std::string& text)
{
    // gzclose() closes the descriptor it was given, so zlib gets a duplicate and the caller's fd
    // stays open for fsync().
    const int own = ::dup(fd);
    if (own < 0)
        return false;
    gzFile gz = gzdopen(own, "wb9");
    if (!gz) {
        ::close(own);
        return false;
    }
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < text.size()) {
        // gzwrite() takes an unsigned length and returns an int, hence pieces of at most 1 MiB: a
        // text of 2.5 MiB goes out in three.
        const unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(text.size() - done, 1 << 20));
        ok = gzwrite(gz, text.data() + done, chunk) == static_cast<int>(chunk);
        done += chunk;
    }
    // gzclose() stands first so that it also runs after a failed write; it flushes pending output,
    // so its result counts too.
    return gzclose(gz) == Z_OK && ok;
}

} // namespace

std::optional<PpdBytes> readPpdBytes(const std::filesystem::path& path, std::string* error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = systemError("cannot open " + path.string());
        return std::nullopt;
    }
    PpdBytes bytes;
    unsigned char magic[2] = {};
    // pread() does not move the file offset, so zlib still starts at byte 0. A file shorter than
    // two bytes counts as plain.
    bytes.gzipped = ::pread(fd, magic, 2, 0) == 2 && magic[0] == 0x1f && magic[1] == 0x8b;
    gzFile gz = gzdopen(fd, "rb"); // reads plain files unchanged
    if (!gz) {
        ::close(fd);
        if (error)
            *error = "cannot read " + path.string();
        return std::nullopt;
    }
    char buffer[65536];
    int n;
    while ((n = gzread(gz, buffer, sizeof buffer)) > 0)
        bytes.text.append(buffer, static_cast<std::size_t>(n));
    int status = Z_OK;
    const char* message = n < 0 ? gzerror(gz, &status) : nullptr;
    // Copied because the message belongs to gz and is gone after gzclose(), which also closes fd.
    const std::string reason = message ? message : "";
    gzclose(gz);
    if (n < 0) {
        if (error)
            *error = "cannot read " + path.string() + ": " + reason;
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::filesystem::path> writeTemporaryBeside(const std::filesystem::path& path,
    const std::string& text, bool gzipped, const std::filesystem::path& modeFrom, std::string* error)
{
    const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : ".";
    // The same directory keeps the later rename within one file system. "a.ppd" gives
    // "./.a.ppd.XXXXXX", and mkstemp() puts the real name into pattern itself.
    std::string pattern = (dir / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        if (error)
            *error = systemError("cannot create a temporary file in " + dir.string());
        return std::nullopt;
    }
    struct stat st { };
    const mode_t mode = ::stat(modeFrom.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    // mkstemp() creates the file with mode 0600, so the mode is set explicitly. fsync() comes
    // last, once the data is written.
    bool ok
        = ::fchmod(fd, mode) == 0 && (gzipped ? writeGzip(fd, text) : writeAll(fd, text)) && ::fsync(fd) == 0;
    // Built before close() and unlink(), which can change errno.
    const std::string reason = systemError("cannot write " + pattern);
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(pattern.c_str());
        if (error)
            *error = reason;
        return std::nullopt;
    }
    return std::filesystem::path(pattern);
}

bool replaceWith(
    const std::filesystem::path& temporary, const std::filesystem::path& path, std::string* error)
{
    if (::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    if (error)
        *error = systemError("cannot replace " + path.string());
    ::unlink(temporary.c_str());
    return false;
}

} // namespace vorn
