// Reads and writes PPD files as bytes, plain or gzip-compressed, replacing a
// file only through a complete temporary file and a rename.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vorn {

struct PpdBytes {
    std::string text;
    bool gzipped = false;
};

// The uncompressed bytes; nullopt with a reason when the file cannot be read.
std::optional<PpdBytes> readPpdBytes(const std::filesystem::path& path, std::string* error);

// Writes text to a new temporary file beside path (gzip-compressed when
// asked) and flushes it to disk; the file takes the mode of modeFrom when that
// exists. nullopt with a reason on failure, leaving nothing behind.
std::optional<std::filesystem::path> writeTemporaryBeside(const std::filesystem::path& path,
    const std::string& text, bool gzipped, const std::filesystem::path& modeFrom, std::string* error);

// Renames the temporary file over path; on failure removes it and path stays as it was.
bool replaceWith(
    const std::filesystem::path& temporary, const std::filesystem::path& path, std::string* error);

} // namespace vorn
