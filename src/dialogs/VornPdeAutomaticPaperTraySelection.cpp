// Scaffold: replaced by the device work.
#include "dialogs/VornPdeAutomaticPaperTraySelection.h"

#include <QDialog>
#include <QFrame>
#include <QPushButton>

namespace vorn {

VornPdeAutomaticPaperTraySelection::VornPdeAutomaticPaperTraySelection() = default;
VornPdeAutomaticPaperTraySelection::~VornPdeAutomaticPaperTraySelection() = default;
bool VornPdeAutomaticPaperTraySelection::initializePanel(
    std::shared_ptr<vorn::Bundle>, bool bypassFlag, VornPanePlugInMgr*)
{
    m_bypassFlag = bypassFlag;
    return true;
}
void VornPdeAutomaticPaperTraySelection::setPaperTypeCustomList(const VornKRMQUI::PopupList&) { }
std::map<std::string, std::string> VornPdeAutomaticPaperTraySelection::getTextFieldStringDictionary()
{
    return {};
}
void VornPdeAutomaticPaperTraySelection::modalWindow(std::function<void()>) { }
void VornPdeAutomaticPaperTraySelection::clickButtonClose() { }
void VornPdeAutomaticPaperTraySelection::initCtrl() { }
void VornPdeAutomaticPaperTraySelection::shrinkWindow() { }

} // namespace vorn
