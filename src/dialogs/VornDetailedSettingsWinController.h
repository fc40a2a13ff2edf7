// The detailed settings window: every pane of the extension at once, one tab
// per pane of the panes tree, editing the live controls of the pane manager.
// It is left with "Setting" (accepted only once the whole print option passes
// the consistency check) or "Cancel".
//
// Lifetime: sharedInstance() makes the controller on first use and keeps
// only a weak reference; the panel controllers own it. The window is made
// with the controller and shown only through showAsModalDialog().
#pragma once

#include "platform/PlistValue.h"

#include <QPointer>

#include <memory>

#include <QDialog>
class QPushButton;
class QTabWidget;

namespace vorn {

class VornPanePlugInMgr;

class VornDetailedSettingsWinController {
public:
    static std::shared_ptr<VornDetailedSettingsWinController> sharedInstance();
    ~VornDetailedSettingsWinController();
    VornDetailedSettingsWinController(const VornDetailedSettingsWinController&) = delete;
    VornDetailedSettingsWinController& operator=(const VornDetailedSettingsWinController&) = delete;

    // 1 accepted (printOption replaced by the gathered option), 0 cancelled
    // (printOption untouched).
    int showAsModalDialog(vorn::PlistDict& printOption);
    // Completes a print option from the controls; the caller's entries win.
    void reformatPrintOption(vorn::PlistDict& printOption);

    void okButton();
    void cancelButton();
    void clickedRevertToDefault();

    QDialog* window() const { return m_window; }

private:
    VornDetailedSettingsWinController();
    void awakeFromNib();
    void _updateEnabledStates();

    std::shared_ptr<VornPanePlugInMgr> m_panePlugInMgr;
    QPointer<QDialog> m_window;
    QPointer<QTabWidget> m_tabView;
    QPointer<QPushButton> m_okButton;
    QPointer<QPushButton> m_cancelButton;
    QPointer<QPushButton> m_revertToDefaultButton;
};

} // namespace vorn
