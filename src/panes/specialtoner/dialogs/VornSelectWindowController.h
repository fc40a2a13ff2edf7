// The pattern file dialog: a table of the press's special-toner pattern
// files (name, comment, date), refreshed from the list source by the update
// button. OK needs a selected row.
#pragma once

#include "panes/specialtoner/dialogs/SpotListSource.h"
#include "panes/specialtoner/dialogs/SpecialTonerLists.h"
#include "platform/Bundle.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace vorn {

class VornSelectWindowController {
public:
    static constexpr int kOKTag = 1;
    static constexpr int kCancelTag = 0;

    VornSelectWindowController();
    ~VornSelectWindowController();
    VornSelectWindowController(const VornSelectWindowController&) = delete;
    VornSelectWindowController& operator=(const VornSelectWindowController&) = delete;

    // Loads "SelectWindow.ui" of the bundle and keeps the arguments; the
    // initial list is both the default and the current list. False with a
    // log line when the interface cannot be loaded (runModal then answers
    // Cancel at once).
    bool initializeWindow(const std::optional<PlistValue>& initialList, std::shared_ptr<Bundle> plugInBundle,
        SpotListSource listSource);

    // Runs the dialog modally; answers the tag of the button that ended it
    // (kOKTag or kCancelTag).
    int runModal();
    // Name (first field) of the selected row; none without a selection.
    std::optional<std::string> selectedFile() const;

    // The update button: asks the list source again; a list replaces the
    // current one, none keeps it.
    void updateFileList();
    // OK and Cancel: OK without a selected row alerts and keeps the dialog open.
    void stopModal(int tag);

    const ListRows& currentList() const { return m_currentList; }
    QDialog* window() const { return m_window; }
    QTableWidget* tableView() const { return m_table; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* updateButton() const { return m_updateButton; }

private:
    void loadWindow();
    void setTexts();
    void reloadData();

    std::shared_ptr<Bundle> m_plugInBundle;
    SpotListSource m_listSource;
    ListRows m_defaultList;
    ListRows m_currentList;
    std::vector<std::string> m_columnIdentifiers;
    QPointer<QDialog> m_window;
    QPointer<QTableWidget> m_table;
    QPointer<QPushButton> m_okButton;
    QPointer<QPushButton> m_cancelButton;
    QPointer<QPushButton> m_updateButton;
};

} // namespace vorn
