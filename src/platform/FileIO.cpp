#include "platform/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace vorn {

namespace {

namespace fs = std::filesystem;

// Links followed before giving up, as the kernel does.
constexpr int kMaxLinkHops = 40;

std::string errnoText(int code)
{
    return std::strerror(code);
}

std::string tooLarge(std::size_t maxBytes)
{
    return "larger than " + std::to_string(maxBytes) + " bytes";
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    // Closes now, so that a failing close is seen (NFS reports write errors there).
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// The umask without changing it: umask() sets as it reads, which races with
// other threads creating files.
mode_t currentUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// The file a write to path lands in: a symlink is followed (a chain of them
// too), so that the link stays a link and its target gets the new bytes.
std::optional<fs::path> resolveLinks(const fs::path& path, std::string* error)
{
    fs::path current = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st { };
        if (::lstat(current.c_str(), &st) != 0) {
            if (errno == ENOENT)
                return current; // a new file, or the missing target of a link
            *error = errnoText(errno);
            return std::nullopt;
        }
        if (!S_ISLNK(st.st_mode))
            return current;
        std::string target(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : PATH_MAX, '\0');
        const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n < 0) {
            *error = errnoText(errno);
            return std::nullopt;
        }
        target.resize(static_cast<std::size_t>(n));
        const fs::path next(target);
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    *error = errnoText(ELOOP);
    return std::nullopt;
}

void syncFolder(const fs::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

FileReadResult readFile(const fs::path& path, std::size_t maxBytes)
{
    FileReadResult result;
    // Looked at before opening, so that a device is not even opened; checked
    // again on the open descriptor in case the path changed in between.
    struct stat st { };
    if (::stat(path.c_str(), &st) != 0) {
        result.error = errnoText(errno);
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.error = "not a regular file";
        return result;
    }
    // Non-blocking, so that a FIFO swapped in after the stat cannot hang the open.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        result.error = errnoText(errno);
        return result;
    }
    if (::fstat(fd.get(), &st) != 0) {
        result.error = errnoText(errno);
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.error = "not a regular file";
        return result;
    }
    if (st.st_size < 0 || static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        result.error = tooLarge(maxBytes);
        return result;
    }

    // The size now, plus a byte so that reaching the end needs no growth; a
    // file still growing is read until the limit and then refused.
    std::string bytes(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t size = 0;
    while (true) {
        if (size == bytes.size()) {
            if (size > maxBytes) {
                result.error = tooLarge(maxBytes);
                return result;
            }
            // One byte past the limit tells a file that grew beyond it.
            const std::size_t ceiling = maxBytes < SIZE_MAX ? maxBytes + 1 : maxBytes;
            bytes.resize(std::min(bytes.size() * 2, ceiling));
        }
        const ssize_t got = ::read(fd.get(), bytes.data() + size, bytes.size() - size);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            result.error = errnoText(errno);
            return result;
        }
        size += static_cast<std::size_t>(got);
    }
    if (size > maxBytes) {
        result.error = tooLarge(maxBytes);
        return result;
    }
    bytes.resize(size);
    result.bytes = std::move(bytes);
    return result;
}

bool replaceFileAtomically(
    const fs::path& path, std::string_view bytes, const ReplaceOptions& options, std::string* error)
{
    std::string reason;
    auto fail = [&](std::string text) {
        if (error)
            *error = std::move(text);
        return false;
    };
    if (path.empty())
        return fail(errnoText(ENOENT));

    const std::optional<fs::path> resolved = resolveLinks(path, &reason);
    if (!resolved)
        return fail(reason);
    const fs::path& target = *resolved;

    mode_t mode = options.newFileMode ? *options.newFileMode : (0666 & ~currentUmask());
    bool keepOwner = false;
    struct stat existing { };
    if (::stat(target.c_str(), &existing) == 0) {
        // A rename over a folder, a FIFO or a device would replace something
        // that is not a file of ours.
        if (!S_ISREG(existing.st_mode))
            return fail("not a regular file");
        mode = existing.st_mode & 07777;
        keepOwner = existing.st_uid != ::geteuid() || existing.st_gid != ::getegid();
    } else if (errno != ENOENT) {
        return fail(errnoText(errno));
    }

    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // Appended piece by piece: GCC 12 at -O3 reports a false overlap for "." + name + ".XXXXXX".
    std::string name = ".";
    name.append(target.filename().string()).append(".XXXXXX");
    std::string temporary = (folder / name).string();
    FileDescriptor fd(::mkstemp(temporary.data()));
    if (fd.get() < 0)
        return fail(errnoText(errno));

    auto failRemoving = [&](int code) {
        ::unlink(temporary.c_str());
        return fail(errnoText(code));
    };
    // Owner first: changing it may clear set-id bits that fchmod then sets
    // again. Failing to keep the owner is not an error; only root can.
    if (keepOwner && ::fchown(fd.get(), existing.st_uid, existing.st_gid) != 0) {
        // Keep the group at least where we are a member of it.
        if (::fchown(fd.get(), static_cast<uid_t>(-1), existing.st_gid) != 0) { }
    }
    if (::fchmod(fd.get(), mode) != 0)
        return failRemoving(errno);
    if (!writeAll(fd.get(), bytes))
        return failRemoving(errno);
    if (options.durable && ::fsync(fd.get()) != 0)
        return failRemoving(errno);
    if (!fd.close())
        return failRemoving(errno);
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return failRemoving(errno);
    if (options.durable)
        syncFolder(folder);
    return true;
}

bool writeAll(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace vorn
