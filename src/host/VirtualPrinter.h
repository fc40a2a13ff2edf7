// A printer made from a PPD file alone: its jobs go to a folder, as the
// document plus job.options (one name=value line per CUPS job option).
#pragma once

#include "host/HostPrinter.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace vorn {

class VirtualPrinter : public HostPrinter {
public:
    VirtualPrinter(
        std::string name, std::optional<std::string> deviceURI, std::filesystem::path outputFolder);

    static constexpr const char* kOptionsFileName = "job.options";
    // Left in every folder a job is written to, naming the files written
    // there: only a folder with it is used again, and only those files are
    // ever replaced.
    static constexpr const char* kMarkerFileName = ".vorn-print-job";
    // The document is copied through memory.
    static constexpr std::size_t kMaxDocumentBytes = std::size_t(1) << 30;

    // Whether a job may be written to folder: a new folder, an empty one or
    // one holding an earlier job. Changes nothing; the reason is one line.
    static bool canWriteJobTo(const std::filesystem::path& folder, std::string* error);

    std::string name() const override { return m_name; }
    std::optional<std::string> deviceURI() const override { return m_deviceURI; }
    // Writes the command job (a CUPS command file) into the output folder.
    int sendCommand(const std::string& command, const std::string& jobTitle) override;
    std::string description() const override;
    Submission submit(
        const std::filesystem::path& document, const std::string& title, const JobOptions& options) override;
    const std::filesystem::path& outputFolder() const { return m_outputFolder; }

private:
    // Creates the folder or takes an earlier job's; answers the files the
    // marker names.
    std::optional<std::set<std::string>> prepareFolder(std::string* error) const;
    // Replaces one file of the job, never a file the marker does not name.
    bool writeJobFile(const std::string& fileName, std::string_view bytes, std::string* error) const;

    std::string m_name;
    std::optional<std::string> m_deviceURI;
    std::filesystem::path m_outputFolder;
    int m_commandCount = 0;
};

} // namespace vorn
