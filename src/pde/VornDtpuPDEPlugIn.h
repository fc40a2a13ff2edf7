// The principal object of the VornPDE bundle: the print dialog asks it for the
// panels it contributes.
#pragma once

#include "platform/qt/PDEInterfaces.h"

#include <memory>
#include <string>
#include <vector>

class VornDtpuPDEPlugIn : public vorn::PDEPlugIn {
public:
    bool initWithBundle(std::shared_ptr<vorn::Bundle> bundle) override;
    // One VornDtpuPDEByCocoa for the printer-module type, none for any other.
    std::vector<std::unique_ptr<vorn::PDEPanel>> PDEPanelsForType(
        const std::string& type, vorn::PrintHostCallback* hostInfo) override;

private:
    std::shared_ptr<vorn::Bundle> _plugInBundle;
};
