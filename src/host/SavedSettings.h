// The settings a job leaves behind to start another from: every marked PPD
// choice, the print settings the panels wrote, copies, collation, pages and
// orientation. Written and read in the job.options form (one name=value a
// line), so that an earlier job's options file serves as well.
#pragma once

#include "host/vorn_host_export.h"
#include "host/JobOptions.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class CupsPrintHost;

class VORN_HOST_EXPORT SavedSettings {
public:
    static constexpr std::size_t kMaxFileBytes = std::size_t(1) << 20;

    // What the host holds now; options passed through from the command
    // line belong to that job alone and are left out.
    static SavedSettings capture(const CupsPrintHost& host);
    // nullopt with a one-line reason for text that is not a job's options:
    // copies and collation must be there, and every value the host reads
    // must be one it could have written.
    static std::optional<SavedSettings> parse(std::string_view text, std::string* error);
    // parse on a file, read through the file layer.
    static std::optional<SavedSettings> read(const std::filesystem::path& file, std::string* error);

    std::string toText() const { return m_options.toText(); }
    const JobOptions& options() const { return m_options; }

    // Marks the PPD choices, sets copies, collation, pages and orientation
    // and writes the rest into the print settings. A choice this printer's
    // PPD does not offer keeps the PPD's mark and adds a line to notes.
    void applyTo(CupsPrintHost& host, std::vector<std::string>* notes) const;

private:
    explicit SavedSettings(JobOptions options);
    JobOptions m_options;
};

} // namespace vorn
