// A printer the host can print to: a CUPS queue or a virtual printer made
// from a PPD file whose jobs go to a folder.
#pragma once

#include "host/vorn_host_export.h"
#include "platform/PrintHost.h"

#include <filesystem>
#include <string>

namespace vorn {

class JobOptions;

struct Submission {
    bool ok = false;
    std::string where; // where the job went, for the user
    std::string error; // one line
};

class VORN_HOST_EXPORT HostPrinter : public Printer {
public:
    // What the printer line of the dialog shows.
    virtual std::string description() const = 0;
    virtual Submission submit(
        const std::filesystem::path& document, const std::string& title, const JobOptions& options)
        = 0;
};

} // namespace vorn
