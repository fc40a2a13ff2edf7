// The verbs of vorn-describe that work on a whole description file.
#pragma once

#include "platform/Bundle.h"

#include <filesystem>
#include <memory>

namespace vorn_describe {

// check FILE.plist: argc/argv hold the arguments after the verb.
// Exit status 0 nothing found, 1 something found, 2 unreadable file.
int runCheck(int argc, char** argv);

// simulate FILE.plist ...: argc/argv are the program's own (Qt reads them).
int runSimulate(int argc, char** argv);

// The bundle named by bundleRoot, else the one around file when file lies in
// <bundle>/Contents/Resources; none otherwise (texts then show their keys).
std::shared_ptr<vorn::Bundle> bundleAround(
    const std::filesystem::path& file, const std::filesystem::path& bundleRoot = {});

} // namespace vorn_describe
