// The principal object of every pane bundle made from data: the bundle holds
// an interface file, its strings tables and images, and its Info.plist says
// which file to load, the panel's name and, optionally, the profile slots and
// the automatic-tray settings the pane shows. The code is the same for every
// such pane: the extension's panes share one executable, whose code the
// process maps once, so the class keeps no state outside its instances.
#pragma once

#include "controls/core/DeviceListChoices.h"
#include "panes/PanePlugInInterface.h"
#include "platform/Bundle.h"
#include "platform/PlistValue.h"

#include <QPointer>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace vorn {

class VornKRMQUI;
class VornPanePlugInMgr;

class VornDataPaneController final : public PanePlugInInterface {
public:
    static constexpr const char* kPrincipalClass = "VornDataPaneController";
    // Info.plist keys of a data pane.
    static constexpr const char* kInterfaceFileKey = "VornPaneInterfaceFile";
    static constexpr const char* kPanelNameKey = "VornPanelName";
    static constexpr const char* kProfileUiInformationsKey = "VornProfileUiInformations";
    static constexpr const char* kAutomaticTraySelectionKey = "VornAutomaticTraySelection";

    VornDataPaneController() = default;
    ~VornDataPaneController() override;
    VornDataPaneController(const VornDataPaneController&) = delete;
    VornDataPaneController& operator=(const VornDataPaneController&) = delete;

    bool initializePanel(std::shared_ptr<Bundle> bundle, VornPanePlugInMgr* callback) override;
    QWidget* panelView() override;
    std::string panelName() override;
    void willShow() override;
    std::vector<VornKRMQUI*> getListKRMQUI() override;

    std::optional<ProfileUiInformations> profileUiInformations() override;
    bool respondsToWriteAutomaticPapaerTraySelection() const override;
    void writeAutomaticPapaerTraySelection() override;
    void updateDeviceLists() override;

private:
    bool _loadPanelView();
    QWidget* _loadInterfaceFile(const std::string& name) const;
    void _localizeTexts(QWidget* root) const;
    std::shared_ptr<const PlistDict> _uiDescription() const;
    void _bindControls(QWidget* view);
    VornKRMQUI* _boundControl(const std::string& controlKey) const;
    void _fillDeviceListPopups();
    void _fillDeviceListPopup(const std::string& controlKey, VornKRMQUI& control);
    std::optional<std::string> _deviceListOf(const std::string& controlKey, const VornKRMQUI& control) const;
    const DeviceListSelector* _listSelectorOf(const std::string& controlKey) const;
    void _readListSelectors();
    void _observeListPartners();
    void _refillChangedLists();
    void _limitToDevice();
    void _announceConditionsOnThisPane();
    void _showCurrentValues(const std::vector<std::string>& mainKeywords);
    std::vector<std::string> _automaticTraySelectionKeywords() const;
    std::string _paneName() const;

    std::shared_ptr<Bundle> m_bundle;
    VornPanePlugInMgr* m_callback = nullptr;
    QPointer<QWidget> m_view;
    bool m_viewFailed = false;
    // Bound option controls with their control keys, in the interface file's order.
    std::vector<std::pair<std::string, QPointer<VornKRMQUI>>> m_controls;
    // The device list each list pop-up shows now (nullopt: its fixed choices only).
    std::map<std::string, std::optional<std::string>> m_shownLists;
    // Pop-ups whose device list another control's value chooses, by control key.
    std::map<std::string, DeviceListSelector> m_listSelectors;
};

} // namespace vorn
