// Scaffold: replaced by the device work.
#include "pde/VornDtpuPDEByCocoa.h"

namespace vorn {

void VornDtpuPDEByCocoa::checkDevice() { }
void VornDtpuPDEByCocoa::updateOutputTrayList() { }
void VornDtpuPDEByCocoa::updateInputSlotList() { }
void VornDtpuPDEByCocoa::updateInputSlotList(const vorn::PlistValue&) { }

} // namespace vorn
