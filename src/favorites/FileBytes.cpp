#include "favorites/FileBytes_p.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vorn {

bool readFileBytes(const std::string& path, std::string& bytes, std::string* error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    auto fail = [&](int code) {
        bytes.clear();
        if (error)
            *error = std::strerror(code);
        return false;
    };
    if (fd < 0)
        return fail(errno);
    // Straight into the string: the size the file has now, then more while
    // it keeps growing (a pipe or a file being written has no final size).
    // What the string already holds is overwritten, not cleared first: a
    // buffer kept between calls needs no zero-filling again.
    struct stat st { };
    std::size_t capacity = 4096;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        capacity = static_cast<std::size_t>(st.st_size) + 1; // a byte more: reaching the end needs no growth
    std::size_t size = 0;
    try {
        if (bytes.size() < capacity)
            bytes.resize(capacity);
        while (true) {
            if (size == bytes.size())
                bytes.resize(bytes.size() * 2);
            const ssize_t got = ::read(fd, bytes.data() + size, bytes.size() - size);
            if (got == 0)
                break;
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                const int code = errno;
                ::close(fd);
                return fail(code);
            }
            size += static_cast<std::size_t>(got);
        }
    } catch (...) {
        ::close(fd);
        bytes.clear();
        throw;
    }
    bytes.resize(size);
    ::close(fd);
    return true;
}

} // namespace vorn
