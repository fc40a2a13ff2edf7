// Reading and replacing whole files. Every file the system reads or writes
// for the user goes through here, so that a FIFO, a device or a huge file is
// refused before it is read and a failed write never leaves half a file.
#pragma once

#include "platform/vorn_platform_export.h"

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

struct FileReadResult {
    std::optional<std::string> bytes;
    std::string error;
};

// Refuses anything but a regular file (FIFO, device, folder) and files
// larger than maxBytes, before reading; error is one line with the reason.
VORN_PLATFORM_EXPORT FileReadResult readFile(const std::filesystem::path& path, std::size_t maxBytes);

struct ReplaceOptions {
    bool durable = false; // fsync the file and its folder before and after the rename
    std::optional<mode_t> newFileMode; // otherwise 0666 less the umask, as a plain create
};

// Writes bytes to a mkstemp file in the same folder, keeps the mode of
// an existing file, fsyncs when durable, renames over the destination;
// a symlink at the destination is followed and its target replaced.
// On failure the destination is untouched, no temporary file is left and
// error (when given) holds one line with the reason.
VORN_PLATFORM_EXPORT bool replaceFileAtomically(const std::filesystem::path& path, std::string_view bytes,
    const ReplaceOptions& options, std::string* error);

// Writes every byte to the descriptor, going on after interruptions; false
// with errno set when the system refuses.
VORN_PLATFORM_EXPORT bool writeAll(int fd, std::string_view bytes);

} // namespace vorn
