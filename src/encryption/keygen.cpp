// vorn-encryption-keygen FILE: writes a new random key for libencryption, or
// keeps the key that is already there (favourites and jobs sealed with it
// must stay readable).
#include <sodium.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2 || std::strcmp(argv[1], "--help") == 0) {
        std::fprintf(stderr,
            "usage: vorn-encryption-keygen FILE\n"
            "Writes a new key for libencryption to FILE unless FILE exists.\n");
        return argc == 2 ? 0 : 2;
    }
    const std::filesystem::path path(argv[1]);
    std::error_code error;
    if (std::filesystem::exists(path, error)) {
        // Refresh the time stamp so that a build sees the key as up to date.
        ::utimensat(AT_FDCWD, path.c_str(), nullptr, 0);
        return 0;
    }
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), error);
    if (sodium_init() < 0) {
        std::fprintf(stderr, "vorn-encryption-keygen: libsodium cannot start\n");
        return 1;
    }
    std::array<unsigned char, crypto_aead_xchacha20poly1305_ietf_KEYBYTES> key {};
    crypto_aead_xchacha20poly1305_ietf_keygen(key.data());
    std::array<char, 2 * key.size() + 1> hex {};
    sodium_bin2hex(hex.data(), hex.size(), key.data(), key.size());
    sodium_memzero(key.data(), key.size());

    // Readable by everyone who prints; only the owner may change it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::fprintf(
            stderr, "vorn-encryption-keygen: cannot create %s: %s\n", path.c_str(), std::strerror(errno));
        return 1;
    }
    ::fchmod(fd, 0644); // whatever the umask: everyone who prints reads it
    std::string line(hex.data());
    line += '\n';
    sodium_memzero(hex.data(), hex.size());
    const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    sodium_memzero(line.data(), line.size());
    if (::close(fd) != 0 || !written) {
        std::fprintf(stderr, "vorn-encryption-keygen: cannot write %s\n", path.c_str());
        ::unlink(path.c_str());
        return 1;
    }
    return 0;
}
