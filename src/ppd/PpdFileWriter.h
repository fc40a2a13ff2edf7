// Reads and writes PPD files as bytes, plain or gzip-compressed. A file is
// replaced only when libcups reads the new bytes and the caller's check
// accepts what it read, and then whole, through the platform file layer.
#pragma once

#include "ppd/vorn_ppd_export.h"

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace vorn {

class VornPpdFile;

struct PpdBytes {
    std::string text;
    bool gzipped = false;
};

class VORN_PPD_EXPORT PpdFileWriter {
public:
    // PPD files, and the text a compressed one inflates to, are refused
    // beyond this size: the largest real PPDs are a few hundred kilobytes.
    static constexpr std::size_t kMaxFileBytes = std::size_t(64) << 20;

    // Looks at the PPD as libcups read it from the new bytes; false with a
    // reason keeps the file as it was.
    using Check = std::function<bool(const VornPpdFile& written, std::string* reason)>;

    // The uncompressed bytes of a regular file; nullopt with a one-line reason.
    static std::optional<PpdBytes> readBytes(const std::filesystem::path& path, std::string* error);

    // A symlink at path is followed and its target replaced.
    explicit PpdFileWriter(std::filesystem::path path);

    void setGzipped(bool gzipped) { m_gzipped = gzipped; }
    // Mode of the file when it does not exist yet; an existing file keeps its own.
    void setNewFileMode(std::optional<mode_t> mode) { m_newFileMode = mode; }

    // Replaces the file with text; false with a one-line reason leaves it untouched.
    bool write(const std::string& text, const Check& check, std::string* error) const;

private:
    std::filesystem::path m_path;
    bool m_gzipped = false;
    std::optional<mode_t> m_newFileMode;
};

} // namespace vorn
