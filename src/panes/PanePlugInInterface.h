// The protocol of a pane bundle's principal object. The manager makes one
// instance per role, checks conformance with dynamic_cast before any use and
// from then on is the pane's only way back into the extension.
#pragma once

#include "panes/vorn_panes_export.h"
#include "platform/Bundle.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QWidget;

namespace vorn {

class VornKRMQUI;
class VornPanePlugInMgr;

// One entry of a pane's profile information: the numbered slots of a pop-up
// whose names the user keeps in a profile file.
struct ProfileUiInformation {
    std::optional<std::string> fmtOptionKeywod; // option keyword pattern ending in "%d"
    std::optional<long long> profileNo_Max; // number of the last slot
    QPointer<QComboBox> profileUiControl; // the menu to extend
    std::optional<std::string> fmtProfileLeftValue; // profile file key pattern with "%d"
};
// By main keyword, in the pane's order.
using ProfileUiInformations = std::vector<std::pair<std::string, ProfileUiInformation>>;

class VORN_PANES_EXPORT PanePlugInInterface : public PrincipalObject {
public:
    // Once, right after the object was made; false rejects the pane. The
    // callback outlives the pane.
    virtual bool initializePanel(std::shared_ptr<Bundle> bundle, VornPanePlugInMgr* callback) = 0;
    // The pane's root view; the manager asks only through safeInvokePanelViewFor.
    virtual QWidget* panelView() = 0;
    virtual std::string panelName() = 0;
    virtual void willShow() = 0;
    virtual std::vector<VornKRMQUI*> getListKRMQUI() = 0;

    // Whether the pane answers to the optional parts of the protocol.
    virtual bool respondsToWillShow() const { return true; }
    virtual bool respondsToGetListKRMQUI() const { return true; }
    // nullopt: the pane does not answer to it.
    virtual std::optional<ProfileUiInformations> profileUiInformations() { return std::nullopt; }
    // Only the pane filed as "Page" is asked, while a print option is restored.
    virtual bool respondsToWriteAutomaticPapaerTraySelection() const { return false; }
    virtual void writeAutomaticPapaerTraySelection() { }
    // The device lists were read again (another printer): controls filled
    // from them take the new rows.
    virtual void updateDeviceLists() { }
};

} // namespace vorn
