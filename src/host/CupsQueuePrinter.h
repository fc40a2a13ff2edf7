// A CUPS queue: its PPD and device URI come from the CUPS server, jobs and
// printer commands go to it.
#pragma once

#include "host/vorn_host_export.h"
#include "host/HostPrinter.h"

#include <memory>
#include <optional>
#include <string>

namespace vorn {

class HostPpd;

class VORN_HOST_EXPORT CupsQueuePrinter : public HostPrinter {
public:
    // Finds the queue on the CUPS server (CUPS_SERVER and client.conf apply)
    // and opens its PPD; nullptr with a reason when either fails.
    static std::unique_ptr<CupsQueuePrinter> open(
        const std::string& queue, std::unique_ptr<HostPpd>* ppd, std::string* error);

    std::string name() const override { return m_queue; }
    std::optional<std::string> deviceURI() const override { return m_deviceURI; }
    int sendCommand(const std::string& command, const std::string& jobTitle) override;
    std::string description() const override;
    Submission submit(
        const std::filesystem::path& document, const std::string& title, const JobOptions& options) override;

private:
    CupsQueuePrinter(std::string queue, std::optional<std::string> deviceURI, std::string info);

    std::string m_queue;
    std::optional<std::string> m_deviceURI;
    std::string m_info;
};

} // namespace vorn
