// Scaffold: replaced by the panel work.
#include "pde/VornDtpuPDEByCocoa.h"

namespace vorn {

void VornDtpuPDEByCocoa::_buildUi() { }
void VornDtpuPDEByCocoa::_gatherValuesFromPane(vorn::PlistDict&) { }
void VornDtpuPDEByCocoa::_restoreValuesToPane(const std::optional<vorn::PlistDict>&) { }
void VornDtpuPDEByCocoa::_updateJobNameUI() { }
void VornDtpuPDEByCocoa::clickedSelectPaperTraySelectionButton(int) { }
void VornDtpuPDEByCocoa::automaticPapaerTraySelectionDidEnd() { }
void VornDtpuPDEByCocoa::clickedShowDetailedSettingsButton() { }
void VornDtpuPDEByCocoa::clickedRevertToDefaultSettings() { }

} // namespace vorn
