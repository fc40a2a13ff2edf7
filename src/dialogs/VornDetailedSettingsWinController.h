// The detailed settings window: every pane of the extension at once, one tab
// per pane of the panes tree, or the tree of panes beside tab-less pages. It
// edits the live controls of the pane manager and is left with "Setting"
// (accepted only once text editing has ended and the whole print option
// passes the consistency check) or "Cancel".
//
// Lifetime: sharedInstance() makes the controller on first use and keeps
// only a weak reference; the panel controllers own it. The window is loaded
// with the controller and shown only through showAsModalDialog(). Its frame
// is kept under "DetailedSettingsDialog" between showings.
#pragma once

#include "controls/tabtree/DataSource.h"
#include "dialogs/VornTDWindowController.h"
#include "platform/PlistValue.h"

#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTreeView>

#include <memory>
#include <optional>
#include <string>

namespace vorn {

class VornPanePlugInMgr;

class VornDetailedSettingsWinController : public VornTDWindowController {
public:
    static constexpr const char* kFrameAutosaveName = "DetailedSettingsDialog";

    static std::shared_ptr<VornDetailedSettingsWinController> sharedInstance();
    ~VornDetailedSettingsWinController() override;

    // 1 accepted (printOption replaced by the gathered option), 0 cancelled
    // (printOption untouched).
    int showAsModalDialog(vorn::PlistDict& printOption);
    // Completes a print option from the controls; the caller's entries win.
    void reformatPrintOption(vorn::PlistDict& printOption);

    // "Setting": ends text editing, gathers and checks the print option and
    // closes the window with 1 only when both pass.
    void okButton();
    void cancelButton();
    // The manager's defaults into the controls; the caller's dictionary
    // changes only when "Setting" is accepted afterwards.
    void clickedRevertToDefault();
    void clickedVersionInfo();
    // Enabled states of every control, or of one pane's controls.
    void _updateEnabledStates(const std::optional<std::string>& bundleName = std::nullopt);
    // Applies the view style of the pop-up's selected item (tag 1 tabs,
    // tag 2 tree).
    void setupViewStylePopupButton();
    // The editor a field uses while edited: its own for a field that is
    // exactly a VornNoEmptyTextField or VornMailAddressTextField, nullptr
    // (the window's default) for anything else.
    QObject* windowWillReturnFieldEditor(QObject* object) const;

    QDialog* window() const { return m_window; }
    QTabWidget* tabView() const { return m_tabView; }
    QTreeView* outlineView() const { return m_outlineview; }
    QComboBox* viewStyle() const { return m_viewStyle; }
    QScrollArea* scrollView() const { return m_scrollView; }
    DataSource* dataSource() const { return m_dataSource; }

private:
    VornDetailedSettingsWinController();
    void windowDidLoad() override;
    void awakeFromNib();
    void takeBackPaneViews();
    void addPaneTabs();
    bool endEditing();
    QSize aroundScrollView(); // clears the scroll view's minimum to measure
    void fitContentToPanes();

    std::shared_ptr<VornPanePlugInMgr> m_panePlugInMgr;
    QPointer<QDialog> m_window;
    QPointer<QTabWidget> m_tabView;
    QPointer<QTreeView> m_outlineview;
    QPointer<QComboBox> m_viewStyle;
    QPointer<QScrollArea> m_scrollView;
    QPointer<QWidget> m_contentView;
    QPointer<QPushButton> m_okButton;
    QPointer<QPushButton> m_cancelButton;
    QPointer<QPushButton> m_revertToDefaultButton;
    QPointer<QPushButton> m_versionInfoButton;
    QPointer<DataSource> m_dataSource;
    std::optional<std::string> m_prevSelectedProfileName;
    // The option gathered by an accepted "Setting".
    std::optional<PlistDict> m_accepted;
};

} // namespace vorn
