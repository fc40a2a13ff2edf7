// The printers the dialog offers: the destinations of the CUPS server in
// effect (CUPS_SERVER, client.conf) and the bundled sample press.
#pragma once

#include "host/vorn_host_export.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vorn {

struct VORN_HOST_EXPORT PrinterChoice {
    enum class Kind { Queue, PpdFile };
    Kind kind = Kind::Queue;
    std::string name; // queue name, or the PPD file's stem
    std::filesystem::path ppd; // PpdFile only
    std::string text; // what the pop-up shows

    // Names the printer's last settings: "queue.NAME" or "ppd.STEM".
    std::string settingsKey() const;
    bool operator==(const PrinterChoice& other) const
    {
        return kind == other.kind && name == other.name && ppd == other.ppd;
    }
};

// A PPD file used as a virtual printer.
VORN_HOST_EXPORT PrinterChoice ppdPrinter(const std::filesystem::path& ppd);

// The CUPS destinations in the server's order (the default first when there
// is one), then the PPD printers given. A server that cannot be reached
// leaves only the PPD printers.
VORN_HOST_EXPORT std::vector<PrinterChoice> availablePrinters(const std::vector<PrinterChoice>& ppdPrinters);

} // namespace vorn
