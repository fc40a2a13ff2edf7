// The one pane plug-in manager of the extension: loads the pane bundles and
// the panes tree, owns every option control through its rule engine, reads
// and writes option values, answers the device lists through the panel
// controller and checks the whole print option before it is accepted.
//
// Lifetime: sharedInstance() makes the manager on first use and keeps only a
// weak reference; owners (the panel controller) hold the shared pointer. When
// the last owner lets go, the manager releases its panes and unloads the
// encryption library, and the next sharedInstance() makes a fresh one.
// Everything runs on the thread that drives the print dialog.
#pragma once

#include "panes/vorn_panes_export.h"
#include "panes/PanePlugInInterface.h"
#include "controls/VornKRMQMgr.h"
#include "platform/Bundle.h"
#include "platform/PlistValue.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QObject;
class QWidget;

namespace vorn {

class VornKRMQUI;
class VornPpdFileExt;

// The object that answers the device lists by name: the panel controller.
class VORN_PANES_EXPORT VornPaneCommandTarget {
public:
    virtual ~VornPaneCommandTarget() = default;
    // The property list read for the list name, or nullopt.
    virtual std::optional<PlistValue> sendCommand(const std::string& listName) = 0;
};

class VORN_PANES_EXPORT VornPanePlugInMgr : public VornKRMQMgrOwner {
public:
    // One loaded pane: the principal object (owned) and its bundle.
    struct PlugInEntry {
        std::unique_ptr<PanePlugInInterface> controller;
        std::shared_ptr<Bundle> bundle;
    };

    static std::shared_ptr<VornPanePlugInMgr> sharedInstance();
    ~VornPanePlugInMgr() override;
    VornPanePlugInMgr(const VornPanePlugInMgr&) = delete;
    VornPanePlugInMgr& operator=(const VornPanePlugInMgr&) = delete;

    // Configuration.
    void setPDEObject(VornPaneCommandTarget* object) { m_PDEObject = object; }
    void setDelegate(const void* delegate) { m_delegate = delegate; }
    void setHostName(const std::optional<std::string>& hostName) { m_hostName = hostName; }
    const std::optional<std::string>& getHostName() const { return m_hostName; }
    std::optional<std::filesystem::path> getUIFilePath() const { return m_uiFilePath; }
    const std::optional<std::string>& isPOD() const { return m_uiPOD; }
    bool getTabTreeView() const { return m_uiTabTreeView; }
    bool isHiddenNumCopies() const { return m_isHiddenNumCopies; }
    bool isHiddenDuplex() const { return m_isHiddenDuplex; }
    bool isHiddenCollate() const { return m_isHiddenCollate; }
    bool isForPDE() const { return true; }
    void setInitializedNetworkData(bool initialized) { m_isInitializedNetworkData = initialized; }
    bool isInitializedNetworkData() const override { return m_isInitializedNetworkData; }
    void setParentWindow(QWidget*) { }
    VornKRMQMgr* krmqMgr() const { return m_krmqMgr.get(); }

    // Panes.
    bool loadPlugIns();
    const PlistDict* panesTreeDictionary();
    std::optional<std::string> panelNameOfBundleName(const std::string& plugInKey);
    QWidget* panelViewOfBundleName(const std::string& plugInKey);
    PanePlugInInterface* paneControllerOfBundleName(const std::string& plugInKey);
    std::optional<std::string> roleName(const PanePlugInInterface* controller) const;
    // Plug-in keys in the table's order.
    std::vector<std::string> plugInKeys() const;
    void willShowAllBundle();
    QWidget* safeInvokePanelViewFor(PanePlugInInterface* controller);
    bool loadPanelView();
    bool rebuildPanes(const std::string& ppdResourceName, const std::string& panesTreeName);
    PlistDict resolveItem(const PlistDict& item) const { return item; }
    PlistDict resolveItem(const PlistDict& item, bool /*expandDependency*/) const { return item; }
    // A panes-tree node against a print option: a node that names a loaded
    // pane and has no items gets one item per setting of the pane's controls
    // ("itemName" the keyword, "mainAlias" the setting's and value's names,
    // "differedWithDefault" when the value is not the default's).
    PlistDict resolveItem(const PlistDict& item, const PlistDict& printOption, const PlistDict& defaults);
    void buildPaneUi(PanePlugInInterface* controller, std::shared_ptr<Bundle> bundle);
    void setKrmqUiToKrmqMgr(VornKRMQUI* control);

    // Binding a pane's controls.
    static std::vector<VornKRMQUI*> getKRMQUIControls(QWidget* view);
    bool setupKRMQUIControls(const std::vector<VornKRMQUI*>& controls, const PlistDict* controlDictionary,
        std::map<std::string, VornKRMQUI*>* outputDictionary, std::shared_ptr<Bundle> bundle);
    // The same for a description the caller shares: each control keeps its
    // own part of it rather than a copy.
    bool setupKRMQUIControls(const std::vector<VornKRMQUI*>& controls,
        const std::shared_ptr<const PlistDict>& controlDictionary,
        std::map<std::string, VornKRMQUI*>* outputDictionary, std::shared_ptr<Bundle> bundle);
    static VornKRMQUI* getKRMQUIOneControl(const std::vector<VornKRMQUI*>& controls, const std::string& key);

    // Option values by main keyword, through the rule engine.
    std::optional<std::string> getStringValueFromKey(const std::string& key) const;
    void setStringValue(const std::optional<std::string>& value, const std::string& key);
    std::optional<std::vector<std::string>> setStringValueWithRestoreConfliction(
        const std::string& value, const std::string& key);
    bool validateBeforeChange(
        const std::string& mainKeyword, const std::string& value, const std::optional<std::string>& name);
    void updateOldValue(const std::string& mainKeyword);

    // The whole print option.
    std::optional<PlistDict> gatherPrintOptionValues(const void* object, int fileType, bool useServerSetting,
        bool sameSettingForNext, int unifiedFileType) const;
    bool restorePrintOptionValues(const std::optional<PlistDict>& printOption);
    std::optional<PlistDict> defaultSettings();
    void updateEnabledStates(
        int fileType, int unifiedFileType, bool useServerSetting, bool sameSettingForNext);
    void updateEnabledStatesByBundleName(const std::string& plugInKey, int fileType, int unifiedFileType,
        bool useServerSetting, bool sameSettingForNext);

    // PPD and aliases.
    VornPpdFileExt* ppdInformation();
    bool isExistsInPpd(
        const std::optional<std::string>& mainKeyword, const std::optional<std::string>& optionKeyword);
    void getAlias(std::optional<std::string>* mainAlias, std::optional<std::string>* optionAlias,
        const std::optional<std::string>& mainKeyword, const std::optional<std::string>& optionKeyword);
    std::optional<std::string> selectedOptionKeyword(const std::string& mainKeyword);
    std::optional<PlistDict> summaryInfoFromPrintOption(const std::optional<PlistDict>& printOption);

    // Binding layer for plain Qt controls (pop-up = QComboBox, slider =
    // QSlider, check box = QCheckBox, text field = QLineEdit, secure when its
    // echo mode is Password, radio matrix = QButtonGroup).
    void setupControl(
        QObject* control, const std::string& mainKeyword, const std::optional<std::string>& title);
    std::optional<PlistValue> getValueFromControl(QObject* control) const;
    void setValue(const PlistValue& value, QObject* control) const;
    void addMenuItem(QComboBox* menu, const std::string& mainKeyword, const std::string& optionAlias,
        const std::string& optionKeyword) const;
    void setMenuItem(QComboBox* menu, int item, const std::optional<std::string>& mainKeyword,
        const std::optional<std::string>& optionAlias, const std::optional<std::string>& optionKeyword) const;
    std::optional<PlistValue> representedObjectOfMenuItem(
        QComboBox* menu, int item, const std::string& key) const;
    std::optional<PlistValue> representedObject(QObject* control, const std::string& key) const;
    void setHidden(bool hidden, const std::vector<QWidget*>& conrtols) const;
    void setEnabled(bool enabled, const std::vector<QWidget*>& dependentConrtols) const;
    std::optional<std::filesystem::path> imageWithName(
        const std::string& name, const std::shared_ptr<Bundle>& bundle) const;
    void delayedAction(QObject* sender) const;

    // Profiles.
    void _setProfilePath(const std::optional<std::string>& path);
    void updateProfilesOfAllBundles(const std::optional<std::string>& path);
    void updateProfileByBundleName(const std::string& plugInKey, const std::optional<std::string>& path);
    const std::optional<std::string>& currentProfilePath() const { return m_currentProfilePath; }
    std::optional<PlistDict> dictionaryOfCurrentProfile() const;
    void _addProfileItem(const std::string& mainKeyword, QComboBox* control, long long lastNo,
        const std::string& option, const std::shared_ptr<Bundle>& bundle);
    std::optional<std::string> _optionAliasForProfile(const std::optional<std::string>& mainKeyword,
        const std::optional<std::string>& optionKeyword, const std::optional<std::string>& optionAlias,
        const std::shared_ptr<Bundle>& bundle, PanePlugInInterface* paneController,
        const ProfileUiInformations* profileUiInfo, const PlistDict* profileDictionary);

    // Consistency check of a print option in internal form; false after the
    // alert listing every violated rule was closed.
    bool isPrintOptionConsistencyCheck(const PlistDict& printOption);
    static int checkPageRangeForSpecialToner(const std::string& pageRange);
    PlistDict resloveConflictAlertDuplex(const void* duplex, const void* mediaType, const void* order) const;

    // Device lists, each the answer of the panel controller's sendCommand.
    std::optional<PlistValue> getStackerInfoList();
    std::optional<PlistValue> getFeederInfoList();
    std::optional<PlistValue> getDeviceList();
    std::optional<PlistValue> getJobFolderList();
    std::optional<PlistValue> getPrePostDeviceList();
    std::optional<PlistValue> getCmsSpotGetAllListData();
    std::optional<PlistValue> getColorSubstList();
    std::optional<PlistValue> getColorPatchFileList();
    std::optional<PlistValue> getNoteFileList();
    std::optional<PlistValue> getCustomNoteFileList();
    std::optional<PlistValue> getPagenationFileList();
    std::optional<PlistValue> getFormFileList();
    std::optional<PlistValue> getSpecialTonerFileList();
    std::optional<PlistValue> getWaterMarkFileList();
    std::optional<PlistValue> getTrappingFileList();
    std::optional<PlistValue> getNormalizerFileList();
    std::optional<PlistValue> getImpositionFileList();
    std::optional<PlistValue> getFontList();
    std::optional<PlistValue> getOutputProfileFileList(int kind);
    std::optional<PlistValue> getCMYKInputProfileFileList(int kind);
    std::optional<PlistValue> getDensityAdjustProfileList();
    std::optional<PlistValue> getUserTrcProfileList();
    std::optional<PlistValue> getRGBInputProfileFileList();
    std::optional<PlistValue> getDeviceLinkFileList();
    std::optional<PlistValue> getCalibFileList();
    // Any list by its command name (the tools ask this way).
    std::optional<PlistValue> listForCommand(const std::string& command);
    void getAllList();
    const std::optional<std::string>& destinationAddress() const { return m_hostName; }

private:
    VornPanePlugInMgr();

    std::unique_ptr<VornKRMQMgr> m_krmqMgr;
    std::optional<PlistDict> m_panesTreeDictionary;
    std::vector<std::pair<std::string, PlugInEntry>> m_plugInTable;
    std::unique_ptr<VornPpdFileExt> m_ppdFile;
    std::optional<PlistDict> m_defaultDictionary;
    std::optional<std::string> m_currentProfilePath;
    std::optional<std::string> m_hostName;
    std::optional<std::filesystem::path> m_uiFilePath;
    std::optional<std::string> m_uiPOD;
    bool m_uiTabTreeView = false;
    bool m_isHiddenNumCopies = false;
    bool m_isHiddenDuplex = false;
    bool m_isHiddenCollate = false;
    const void* m_delegate = nullptr;
    VornPaneCommandTarget* m_PDEObject = nullptr;
    bool m_isInitializedNetworkData = false;
};

} // namespace vorn
