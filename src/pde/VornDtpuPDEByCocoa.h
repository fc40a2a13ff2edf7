// The panel controller of the "Tavric Print Server" panel: holds the job's
// print option, answers the print dialog's panel protocol and reads the
// device lists that the shared pane manager asks for from the printer's PPD.
#pragma once

#include "panes/VornPanePlugInMgr.h"
#include "platform/PlistValue.h"
#include "platform/qt/PDEInterfaces.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

namespace vorn {

struct Notification;
struct SummaryEntryAt;
class VornDetailedSettingsWinController;
class VornKRMQUI;
class VornPdeAutomaticPaperTraySelection;
class VornPpdFile;

// The class is spread over several sources by concern:
//   VornDtpuPDEByCocoa.cpp        construction, panel protocol, notifications
//   VornDtpuPDEByCocoaBuild.cpp   building the panel, gathering, restoring, buttons
//   VornDtpuPDEByCocoaDevice.cpp  choices limited to what the press has
//   VornDtpuPDEByCocoaTicket.cpp  print settings, standard Copies & Pages controls
//   VornDtpuPDEByCocoaOptions.cpp options the host sets from its command line,
//                                 the check before a job goes out
//   VornDtpuPDEByCocoaFavorites.cpp the favourites pop-up and its buttons
class VornDtpuPDEByCocoa : public vorn::PDEPanel,
                           public vorn::PDEPanelInspection,
                           public vorn::PDEPanelOptions,
                           public vorn::PDEPanelConsistency,
                           public vorn::PDEPanelFavorites,
                           public VornPaneCommandTarget {
public:
    static constexpr const char* kPanelName = "Tavric Print Server";
    static constexpr const char* kPanelKind = "com.tavric.print.pde.main";
    static constexpr const char* kPanelNibName = "PDE_UI_ByCocoa";
    // Before this system version the printer is asked to report its levels
    // before a device list is read from its PPD.
    static constexpr std::pair<int, int> kReportLevelsUntilSystem { 10, 9 };
    static constexpr const char* kReportLevelsCommand = "ReportLevels";

    VornDtpuPDEByCocoa(vorn::PrintHostCallback* callback, std::shared_ptr<vorn::Bundle> bundle);
    ~VornDtpuPDEByCocoa() override;
    VornDtpuPDEByCocoa(const VornDtpuPDEByCocoa&) = delete;
    VornDtpuPDEByCocoa& operator=(const VornDtpuPDEByCocoa&) = delete;

    QWidget* panelView() override;
    std::string panelName() const override { return kPanelName; }
    std::string panelKind() const override { return kPanelKind; }
    void willShow() override;
    bool shouldHide() override;
    bool saveValues(std::string* error) override;
    bool restoreValues(std::string* error) override;
    vorn::PlistDict summaryInfo() override;
    std::optional<vorn::PlistArray> supportedPPDOptionKeys() const override;
    void PPDOptionKeyValueDidChange(const std::string& mainKeyword, const std::string& choice) override;
    std::optional<std::string> printServerHostName() const override { return m_hostName; }

    // The device list embedded in the host's PPD under the list name, as the
    // pane manager asks for it; nullopt when the PPD has none or it does not parse.
    std::optional<vorn::PlistValue> sendCommand(const std::string& listName) override;

    std::vector<Pane> loadedPanes() override;
    std::optional<vorn::PlistValue> listForCommand(const std::string& command) override;
    Result setOptionAsUser(const std::string& key, const std::string& value) override;
    Result finishOptions() override;
    std::vector<std::string> inconsistentSettings() override;
    bool checkConsistency() override;

    // Favourites (the pop-up is kept even while its row is hidden: its
    // selection is what the print option is compared with).
    static constexpr int kNotFound = -1;
    int _currentFavoriteIndex() const;
    std::optional<std::string> _currentFavoritePath() const;
    std::optional<std::string> _currentFavoriteName() const;
    int _indexOfChangePreset() const;
    int _removeChangeingPreset();
    void _removeChangedPresetTitleFromFavoritePopup();
    int _insertChangingPreset(std::string* title);
    // The settings the print option is compared with: the favourite's
    // settings in PPD keyword form, or the canonical form of printOption for
    // the default favourite; nullopt when the file cannot be read.
    std::optional<vorn::PlistDict> _currentFavoriteDictionary(const vorn::PlistDict& printOption);
    bool _isDifferFromCurrentFavorite(const std::optional<vorn::PlistDict>& printOption);
    void _checkDifferenceFromCurrentFavorite(bool complete);
    void _reflectCurrentFavoriteToUi();
    void selectFavorite();
    static bool selectItem(QComboBox* popup, const std::optional<std::string>& object);
    void clickedSaveFavoriteButton();
    void clickedDeleteFavoriteButton();
    void clickedBrowseFavoriteButton();
    void clickedJobNameButton();
    QComboBox* favoritePopup() const;
    QPushButton* deleteFavoriteButton() const;
    const std::string& selectedFavorite() const { return m_selectedFavorite; }
    const std::string& backupFavoriteName() const { return m_backupFavoriteName; }

    // The modal dialogs the favourite buttons open; tests and hosts without
    // windows put their own in. Each answers 1 for OK.
    struct FavoriteDialogs {
        // Name and comment: proposals in, the user's answers out.
        std::function<int(std::string& name, std::string& comment)> saveFavorite;
        std::function<int(const std::string& profilePath, const vorn::PlistDict& printOption)> favorites;
        // Mode, escaped job name and job name: current values in, answers out.
        std::function<int(std::string& mode, std::string& escapedName, std::string& name)> jobName;
    };
    void setFavoriteDialogs(FavoriteDialogs dialogs) { m_favoriteDialogs = std::move(dialogs); }
    static FavoriteDialogs extensionFavoriteDialogs();

    std::vector<Item> favoriteItems(int* selected) override;
    bool chooseFavorite(
        const std::string& path, std::string* error, std::vector<std::string>* ignored = nullptr) override;
    std::pair<std::string, std::string> favoriteProposal() override;
    std::optional<std::string> saveFavorite(
        const std::string& name, const std::string& comment, std::string* error) override;
    vorn::PlistDict favoritesPrintOption(std::string* profilePath) override;
    void favoritesFolderChanged() override;
    void setFavoritesObserver(std::function<void()> observer) override
    {
        m_favoritesObserver = std::move(observer);
        m_notifiedFavorites.reset();
    }

    // Change notifications of the panel's own controls.
    void keyChangeNotification(const vorn::Notification& notification);
    void configuringNotification(bool observe);

    // Choices limited to what the press reports it has.
    void checkDevice();
    void updateOutputTrayList();
    void updateInputSlotList();
    void updateInputSlotList(const vorn::PlistValue& feederList);

    void _updatePaneFromModel();

    // Building, gathering and restoring.
    void _buildUi();
    void _gatherValuesFromPane(vorn::PlistDict& printOption);
    void _restoreValuesToPane(const std::optional<vorn::PlistDict>& printOption);
    void _updateJobNameUI();
    // tag 0: the automatic tray dialog; any other tag: the bypass one.
    void clickedSelectPaperTraySelectionButton(int tag);
    void automaticPapaerTraySelectionDidEnd();
    void clickedShowDetailedSettingsButton();
    void clickedRevertToDefaultSettings();

    // Print settings: entries of the panel's own under kCustomTicketPrefix,
    // values escaped; statuses as the host's settings functions answer them.
    static constexpr const char* kCustomTicketPrefix = "com.tavric.print.PrintSettingsTicket.";
    int _customTicketSetString(const std::string& key, const std::optional<std::string>& value);
    int _customTicketGetString(const std::string& key, std::string* value);
    // Marks a PPD choice or writes a custom entry for one print-option entry.
    void _storePrintOptionEntry(const std::string& mainKeyword, const std::string& value);
    void setQVInputSlot(const std::optional<std::string>& inputSlot);
    // The standard Copies & Pages controls of the window that holds the panel.
    std::optional<std::string> getCopies();
    void setCopies(const std::optional<std::string>& copies);
    std::optional<std::string> getCollate();
    void setCollate(bool collate);
    static QWidget* getCocoaPDEsControl(QWidget* view, const std::string& key);

    // Copies the pane manager's defaults into both print options; keeps them
    // when the manager answers none.
    void _setDefaults();

    // The host's PPD, wrapped on first use; none on a host without constraint handling.
    vorn::VornPpdFile* _PPD();

    bool isShown() const { return m_isMyPluginPDE; }
    bool isInitializedUi() const { return m_isInitializedUi; }
    bool usesConstraintHandling() const { return m_useConstraintHandling; }
    const std::optional<vorn::PlistDict>& printOption() const { return m_printOption; }
    const std::string& specificJobNameValue() const { return m_specificJobNameValue; }
    const std::string& escapedJobNameValue() const { return m_escapedJobNameValue; }
    const std::string& jobNameValue() const { return m_jobNameValue; }

private:
    // Loaded plug-in keys, those of the panes tree first and in its order.
    std::vector<std::string> _plugInKeysInPanesTreeOrder(bool treeOnly);
    void _findHostName();
    bool _loadPanelView();
    void _cutFavoritesRow();
    void _connectFavoriteButtons(QObject* actions);
    void _rebuildFavoritePopup();
    void _favoritesChanged();
    // Tells the observer only when the items or the selection changed since
    // it was last told: a user change mostly leaves the pop-up as it was.
    void _favoritesChangedIfNew();
    // What re-evaluating needs of the pop-up, worked out again only when its
    // items or its selection changed.
    struct FavoritePopupState {
        std::uint64_t revision = 0;
        int selected = -1;
        std::optional<std::string> path;
        int changedItem = kNotFound;
    };
    const FavoritePopupState& _favoritePopupState();
    bool _differsFromFavorite(const vorn::PlistDict& printOption, const std::optional<std::string>& path);
    // Selects the favourite a job's settings name, without applying it: the
    // settings restored are the job's, and the comparison shows whether
    // they still match it.
    void _selectRestoredFavorite(const std::string& path);
    // Options set from the host's command line.
    Result _setUserValue(const std::string& mainKeyword, const std::string& value, const std::string& asked);
    Result _setJoinedPart(const std::string& part, const std::string& value);
    void _followUserChange(const vorn::PlistDict& before);
    // Every pane's view, so that all its controls are registered.
    void _loadPaneViews();
    // Forgets the engine's controls kept for gathering when its registrations
    // changed; false without an engine.
    bool _refreshGatheredControls();
    // The engine's value for the main keyword kept at slot.
    const std::string* _gatheredValue(std::size_t slot, const std::string& name);
    // The whole print option from every control, as the detailed settings
    // window gathers it before its check.
    vorn::PlistDict _gatherForConsistencyCheck();
    // The panel's own settings the summary shows although the PPD names only
    // their parts.
    std::vector<SummaryEntryAt> _joinedSummaryEntries(
        const vorn::PlistDict& printOption, const vorn::VornPpdFile* ppd) const;

    // Interface outlets of the panel layout.
    QPointer<QPushButton> m_deleteFavoriteButton;
    QPointer<QComboBox> m_favorite;
    QPointer<QLabel> m_jobName;
    QPointer<QPushButton> m_jobNameButton;
    QPointer<QPushButton> m_revertToDefaultSettingsButton;
    QPointer<QPushButton> m_saveFavoriteButton;
    QPointer<QPushButton> m_showDetailedSettingsButton;
    QPointer<QLabel> m_titleFavorite;
    QPointer<QWidget> m_view;
    QPointer<QPushButton> m_automaticPaperTraySelectionButton;
    QPointer<QPushButton> m_bypassPaperTraySelectionButton;
    // The ten option controls placed on the panel, named after their main keywords.
    QPointer<VornKRMQUI> m_krmq_AutoTraySettingToBypass;
    QPointer<VornKRMQUI> m_krmq_DuplexMode;
    QPointer<VornKRMQUI> m_krmq_PagePrintOnCenter;
    QPointer<VornKRMQUI> m_krmq_ColorMode;
    QPointer<VornKRMQUI> m_krmq_StapleMode;
    QPointer<VornKRMQUI> m_krmq_Punch_PunchHoles;
    QPointer<VornKRMQUI> m_krmq_Fold;
    QPointer<VornKRMQUI> m_krmq_OutputTray;
    QPointer<VornKRMQUI> m_krmq_OffsetMode;
    QPointer<VornKRMQUI> m_krmq_QVInputSlot;
    std::unique_ptr<VornPdeAutomaticPaperTraySelection> m_AutomaticPaperTraySelection;
    std::unique_ptr<VornPdeAutomaticPaperTraySelection> m_BypassPaperTraySelection;

    vorn::PrintHostCallback* m_pdePluginCallbackObject = nullptr;
    std::shared_ptr<vorn::Bundle> m_plugInBundle;
    std::unique_ptr<vorn::VornPpdFile> m_ppdFile;
    std::optional<vorn::PlistDict> m_defaultPrintOption;
    std::optional<vorn::PlistDict> m_printOption;
    // The rule engine's controls of each gathered keyword, looked up again
    // only when the engine's registrations change: a user change gathers
    // every keyword.
    std::vector<const std::vector<QPointer<VornKRMQUI>>*> m_gatheredControls;
    std::uint64_t m_gatheredStamp = 0;
    std::vector<std::size_t> m_gatheredPositions;
    std::optional<std::string> m_hostName;
    std::string m_selectedProfilePath;
    std::string m_specificJobNameValue;
    std::string m_escapedJobNameValue;
    std::string m_jobNameValue;
    bool m_isInitializedUi = false;
    bool m_isMyPluginPDE = false;
    // Settings were restored while the panel was not built yet.
    bool m_restoredBeforeBuilt = false;
    bool m_useConstraintHandling = false;
    bool m_isHiddenNumCopies = false;
    bool m_isHiddenDuplex = false;
    bool m_isHiddenCollate = false;
    std::string m_selectedFavorite;
    std::string m_backupFavoriteName;
    FavoriteDialogs m_favoriteDialogs;
    // The selected favourite's settings in internal form, read again only
    // when its file changes: every change of the panel compares with them.
    struct FavoriteReference {
        std::string path;
        std::int64_t modified = 0;
        std::uintmax_t size = 0;
        PlistDict settings;
    };
    std::optional<FavoriteReference> m_favoriteReference;
    // Counts the changes of the pop-up's items (its model tells them).
    std::uint64_t m_favoritePopupRevision = 0;
    std::optional<FavoritePopupState> m_favoritePopupState;
    // The revision and selection the observer was last told of.
    std::optional<std::pair<std::uint64_t, int>> m_notifiedFavorites;
    std::function<void()> m_favoritesObserver;
    std::shared_ptr<VornPanePlugInMgr> m_panePlugInMgr;
    std::shared_ptr<VornDetailedSettingsWinController> m_detailedSettingsWinController;
    // Parts of joined settings asked for on the command line whose partners
    // do not yet make a choice the panel offers, in the order asked.
    std::vector<std::pair<std::string, std::string>> m_pendingParts;
};

} // namespace vorn
