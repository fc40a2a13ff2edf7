// Temporary folders, environment overrides and a small extension bundle for
// the favourites tests.
#pragma once

#include "favorites/VornFavoriteFile.h"
#include "platform/Bundle.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace favtest {

class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorn-fav-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value)
        : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_saved = old;
        set(value);
    }
    ~ScopedEnv() { set(m_saved); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void set(const std::optional<std::string>& value)
    {
        if (value)
            ::setenv(m_name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }
    std::string m_name;
    std::optional<std::string> m_saved;
};

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Files a favourite reader must refuse, each with a piece of the reason it
// gives: made in folder (a FIFO, a file over the limit, a folder) or the system's.
struct RefusedFile {
    std::filesystem::path path;
    std::string reason;
};

inline std::vector<RefusedFile> refusedFiles(const std::filesystem::path& folder)
{
    const auto fifo = folder / "Fifo.pfj";
    ::mkfifo(fifo.c_str(), 0600);
    const auto huge = folder / "Huge.pfj";
    writeBytes(huge, "2\n3\n3\nComment=c\nA=1\t\t");
    std::filesystem::resize_file(huge, vorn::VornFavoriteFile::kMaxFileBytes + 1); // sparse
    const auto subfolder = folder / "Folder.pfj";
    std::filesystem::create_directory(subfolder);
    return {
        { fifo, "not a regular file" },
        { "/dev/zero", "not a regular file" },
        { huge, "larger than " + std::to_string(vorn::VornFavoriteFile::kMaxFileBytes) + " bytes" },
        { subfolder, "not a regular file" },
    };
}

// Runs check in a child process and tells whether it returned true within
// seconds: a reader that hangs on a FIFO or reads a device without end fails
// here instead of stopping the test run.
inline bool finishesWithin(unsigned seconds, const std::function<bool()>& check)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(seconds);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A bundle folder with an Info.plist naming bundleName and, when given, the
// shipped "miscellaneous" information as its resource.
inline std::shared_ptr<vorn::Bundle> makeBundle(const std::filesystem::path& root,
    const std::optional<std::string>& bundleName, bool withMiscellaneous = true)
{
    const auto bundle = root / "Test.plugin";
    std::filesystem::create_directories(bundle / "Contents/Resources");
    std::string info = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                       "<key>CFBundleIdentifier</key><string>test.favorites</string>";
    if (bundleName)
        info += "<key>CFBundleName</key><string>" + *bundleName + "</string>";
    info += "</dict></plist>\n";
    writeBytes(bundle / "Contents/Info.plist", info);
    if (withMiscellaneous)
        std::filesystem::copy_file(
            std::filesystem::path(VORN_SOURCE_DIR) / "resources/misc/miscellaneous.plist",
            bundle / "Contents/Resources/miscellaneous.plist",
            std::filesystem::copy_options::overwrite_existing);
    std::string error;
    return vorn::Bundle::open(bundle, &error);
}

} // namespace favtest
