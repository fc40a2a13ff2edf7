// The principal object of the VornPDE bundle: the print dialog asks it for the
// panels it contributes.
#pragma once

#include "platform/qt/PDEInterfaces.h"

#include <memory>
#include <string>
#include <vector>

namespace vorn {

class VornDtpuPDEPlugIn : public PDEPlugIn {
public:
    bool initWithBundle(std::shared_ptr<Bundle> bundle) override;
    // One VornDtpuPDEByCocoa for the printer-module type, none for any other.
    std::vector<std::unique_ptr<PDEPanel>> PDEPanelsForType(
        const std::string& type, PrintHostCallback* hostInfo) override;

private:
    std::shared_ptr<Bundle> m_plugInBundle;
};

} // namespace vorn
