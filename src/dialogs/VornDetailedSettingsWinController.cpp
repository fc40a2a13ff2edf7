// Scaffold: replaced by the detailed settings work.
#include "dialogs/VornDetailedSettingsWinController.h"

#include "panes/VornPanePlugInMgr.h"

#include <QDialog>
#include <QPushButton>
#include <QTabWidget>

namespace vorn {

std::shared_ptr<VornDetailedSettingsWinController> VornDetailedSettingsWinController::sharedInstance()
{
    static std::weak_ptr<VornDetailedSettingsWinController> instance;
    std::shared_ptr<VornDetailedSettingsWinController> shared = instance.lock();
    if (!shared) {
        shared.reset(new VornDetailedSettingsWinController());
        instance = shared;
    }
    return shared;
}

VornDetailedSettingsWinController::VornDetailedSettingsWinController() = default;
VornDetailedSettingsWinController::~VornDetailedSettingsWinController() = default;
int VornDetailedSettingsWinController::showAsModalDialog(vorn::PlistDict&)
{
    return 0;
}
void VornDetailedSettingsWinController::reformatPrintOption(vorn::PlistDict&) { }
void VornDetailedSettingsWinController::okButton() { }
void VornDetailedSettingsWinController::cancelButton() { }
void VornDetailedSettingsWinController::clickedRevertToDefault() { }
void VornDetailedSettingsWinController::awakeFromNib() { }
void VornDetailedSettingsWinController::_updateEnabledStates() { }

} // namespace vorn
