// The automatic paper tray selection dialog: the paper attributes the press
// matches against what is loaded in its trays when the job asks for an
// automatic tray, or, as the bypass instance, those of the bypass tray. Every
// control is an option control that the main panel registers with the rule
// engine, so its values take part in the print option and its rules.
//
// Lifetime: the main panel makes one automatic and at most one bypass
// instance when it builds its controls and owns them; the window is made
// with the instance and never shown outside modalWindow().
#pragma once

#include "controls/VornKRMQUI.h"
#include "platform/Bundle.h"
#include "platform/PlistValue.h"

#include <QPointer>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QDialog>
class QFrame;
class QPushButton;

namespace vorn {

class VornPanePlugInMgr;

class VornPdeAutomaticPaperTraySelection {
public:
    VornPdeAutomaticPaperTraySelection();
    ~VornPdeAutomaticPaperTraySelection();
    VornPdeAutomaticPaperTraySelection(const VornPdeAutomaticPaperTraySelection&) = delete;
    VornPdeAutomaticPaperTraySelection& operator=(const VornPdeAutomaticPaperTraySelection&) = delete;

    // Loads the window ("AutomaticPaperTraySelection.ui" of the bundle) and
    // configures the controls of the instance from the UI description the
    // manager names. Always true, as the window exists even with nothing in it.
    bool initializePanel(std::shared_ptr<vorn::Bundle> bundle, bool bypassFlag, VornPanePlugInMgr* callback);

    // Control name (UI description key) to control, for the controls this
    // instance really uses.
    const std::map<std::string, QPointer<VornKRMQUI>>& getListKRMQUI() const { return m_krmquiList; }
    void setPaperTypeCustomList(const VornKRMQUI::PopupList& items);
    // The free-text and numeric controls' values by control name.
    std::map<std::string, std::string> getTextFieldStringDictionary();
    // One of those fields, as getTextFieldStringDictionary has it; null for
    // a name that is not one of this dialog's fields. The text lasts until
    // the field is read again.
    const std::string* textFieldString(std::string_view name);
    // Runs the dialog modally; didEnd is called when it closes.
    void modalWindow(std::function<void()> didEnd);
    void clickButtonClose();

    bool bypassFlag() const { return m_bypassFlag; }
    // The window, for tests and screenshots.
    QDialog* window() const { return m_window; }

private:
    void loadWindow();
    void initCtrl();
    void shrinkWindow();
    void packColumns();
    // Configures the outlet "_krmq_<outletEntry>" with the description entry
    // and lists it; an optional entry that is missing leaves it out.
    void configure(const std::string& outletEntry, const std::string& entryName, bool optional);
    VornKRMQUI* outlet(const std::string& entryName) const;
    VornKRMQUI* listed(const std::string& entryName) const;
    VornKRMQUI* paperTypeControl() const;
    bool hasEntry(const std::string& entryName) const;
    std::string localized(const char* key) const;

    bool m_bypassFlag = false;
    std::shared_ptr<vorn::Bundle> m_plugInBundle;
    std::filesystem::path m_uiFilePath;
    QPointer<QDialog> m_window;
    QPointer<QFrame> m_separator;
    QPointer<QPushButton> m_close;
    std::function<void()> m_parentDidEnd;
    std::map<std::string, QPointer<VornKRMQUI>> m_krmquiList;
    // The free-text and numeric fields this instance uses, found once when
    // the window is configured: gathering reads them at every change.
    std::vector<std::pair<std::string_view, QPointer<VornKRMQUI>>> m_textFields;
    std::shared_ptr<const vorn::PlistDict> m_uiDescription;
    bool m_closing = false;
};

} // namespace vorn
