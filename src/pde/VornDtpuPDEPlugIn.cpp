#include "pde/VornDtpuPDEPlugIn.h"

#include "pde/VornDtpuPDEByCocoa.h"

bool VornDtpuPDEPlugIn::initWithBundle(std::shared_ptr<vorn::Bundle> bundle)
{
    _plugInBundle = std::move(bundle);
    return true;
}

std::vector<std::unique_ptr<vorn::PDEPanel>> VornDtpuPDEPlugIn::PDEPanelsForType(
    const std::string& type, vorn::PrintHostCallback* hostInfo)
{
    std::vector<std::unique_ptr<vorn::PDEPanel>> panels;
    if (type == vorn::kPrinterModuleDialogType)
        panels.push_back(std::make_unique<VornDtpuPDEByCocoa>(hostInfo, _plugInBundle));
    return panels;
}
