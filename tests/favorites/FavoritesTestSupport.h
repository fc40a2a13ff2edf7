// The shared test helpers under the names the favourites tests use, and a
// small extension bundle.
#pragma once

#include "platform/Bundle.h"
#include "support/FileBytes.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace favtest {

using TempDir = vorn::test::TemporaryFolder;
using ScopedEnv = vorn::test::ScopedEnvironment;
using vorn::test::readBytes;
using vorn::test::writeBytes;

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
