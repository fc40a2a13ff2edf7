/*
 * Keeps the bundle given to initWithBundle and shares it with every panel built later; a panel
 * requested before that call gets a null bundle pointer instead.
 */
#include "pde/VornDtpuPDEPlugIn.h"

#include "pde/VornDtpuPDEByCocoa.h"

namespace vorn {

bool VornDtpuPDEPlugIn::initWithBundle(std::shared_ptr<Bundle> bundle)
{
    m_plugInBundle = std::move(bundle);
    return true;
}

std::vector<std::unique_ptr<PDEPanel>> VornDtpuPDEPlugIn::PDEPanelsForType(
    const std::string& type, PrintHostCallback* hostInfo)
{
    std::vector<std::unique_ptr<PDEPanel>> panels;
    if (type == kPrinterModuleDialogType)
        panels.push_back(std::make_unique<VornDtpuPDEByCocoa>(hostInfo, m_plugInBundle));
    return panels;
}

} // namespace vorn
