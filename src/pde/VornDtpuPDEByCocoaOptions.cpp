// Scaffold: replaced by the command-line options work.
#include "pde/VornDtpuPDEByCocoa.h"

namespace vorn {

PDEPanelOptions::Result VornDtpuPDEByCocoa::setOptionAsUser(const std::string&, const std::string&)
{
    return {};
}

} // namespace vorn
