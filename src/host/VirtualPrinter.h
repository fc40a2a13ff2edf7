// A printer made from a PPD file alone: its jobs go to a folder, as the
// document plus job.options (one name=value line per CUPS job option).
#pragma once

#include "host/vorn_host_export.h"
#include "host/HostPrinter.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace vorn {

class VORN_HOST_EXPORT VirtualPrinter : public HostPrinter {
public:
    VirtualPrinter(
        std::string name, std::optional<std::string> deviceURI, std::filesystem::path outputFolder);

    static constexpr const char* kOptionsFileName = "job.options";

    std::string name() const override { return m_name; }
    std::optional<std::string> deviceURI() const override { return m_deviceURI; }
    // Writes the command job (a CUPS command file) into the output folder.
    int sendCommand(const std::string& command, const std::string& jobTitle) override;
    std::string description() const override;
    Submission submit(
        const std::filesystem::path& document, const std::string& title, const JobOptions& options) override;
    const std::filesystem::path& outputFolder() const { return m_outputFolder; }

private:
    // Creates the folder; refuses one that holds other files than an earlier job.
    bool prepareFolder(std::string* error) const;

    std::string m_name;
    std::optional<std::string> m_deviceURI;
    std::filesystem::path m_outputFolder;
    int m_commandCount = 0;
};

} // namespace vorn
