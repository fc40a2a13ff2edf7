// Scaffold: replaced by the print settings work.
#include "pde/VornDtpuPDEByCocoa.h"

namespace vorn {

bool VornDtpuPDEByCocoa::saveValues(std::string*)
{
    return true;
}
bool VornDtpuPDEByCocoa::restoreValues(std::string*)
{
    return true;
}
int VornDtpuPDEByCocoa::_customTicketSetString(const std::string&, const std::optional<std::string>&)
{
    return kStatusParamErr;
}
int VornDtpuPDEByCocoa::_customTicketGetString(const std::string&, std::string*)
{
    return kStatusParamErr;
}
void VornDtpuPDEByCocoa::_storePrintOptionEntry(const std::string&, const std::string&) { }
void VornDtpuPDEByCocoa::setQVInputSlot(const std::optional<std::string>&) { }
std::optional<std::string> VornDtpuPDEByCocoa::getCopies()
{
    return std::nullopt;
}
void VornDtpuPDEByCocoa::setCopies(const std::optional<std::string>&) { }
std::optional<std::string> VornDtpuPDEByCocoa::getCollate()
{
    return std::nullopt;
}
void VornDtpuPDEByCocoa::setCollate(bool) { }
QWidget* VornDtpuPDEByCocoa::getCocoaPDEsControl(QWidget*, const std::string&)
{
    return nullptr;
}

} // namespace vorn
