// The shared test helpers under the names the favourites tests use, and a
// small extension bundle.
#pragma once

#include "favorites/VornFavoriteFile.h"
#include "platform/Bundle.h"
#include "support/FileBytes.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"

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

using TempDir = vorn::test::TemporaryFolder;
using ScopedEnv = vorn::test::ScopedEnvironment;
using vorn::test::readBytes;
using vorn::test::writeBytes;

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
