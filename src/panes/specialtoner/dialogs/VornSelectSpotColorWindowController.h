// The spot colour dialog: the press's spot colour libraries in a table
// (category, a colour cell, name), filtered by the category pop-up, with
// the count of rows shown. OK needs a selected row.
#pragma once

#include "panes/specialtoner/dialogs/SpotListSource.h"
#include "panes/specialtoner/dialogs/SpecialTonerLists.h"
#include "platform/Bundle.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QDialog>

namespace vorn {

class VornSelectSpotColorWindowController {
public:
    static constexpr int kOKTag = 1;
    static constexpr int kCancelTag = 0;

    VornSelectSpotColorWindowController();
    ~VornSelectSpotColorWindowController();
    VornSelectSpotColorWindowController(const VornSelectSpotColorWindowController&) = delete;
    VornSelectSpotColorWindowController& operator=(const VornSelectSpotColorWindowController&) = delete;

    // Loads "SelectSpotColorWindow.ui" of the bundle, fills the category
    // pop-up with every library and keeps the arguments; the initial list is
    // the default, full and current list. False with a log line when the
    // interface cannot be loaded (runModal then answers Cancel at once).
    bool initializeWindow(const std::optional<PlistValue>& initialList, std::shared_ptr<Bundle> plugInBundle,
        SpotListSource listSource);

    // Runs the dialog modally; answers the tag of the button that ended it.
    int runModal();
    // Spot name of the selected row; none without a selection.
    std::optional<std::string> selectedFile() const;
    // Spot data of every row of the full list by spot name; none without a list.
    std::optional<SpotDataDictionary> spotDataDictionary() const;

    // The update button: asks the list source; a list becomes the full list,
    // the pop-up is rebuilt from its categories and "All" is shown.
    void updateFileList();
    // The category pop-up: shows the rows of the chosen category.
    void changeCategory();
    void stopModal(int tag);

    const ListRows& fullList() const { return m_fullList; }
    const ListRows& currentList() const { return m_currentList; }
    // Category keys of the pop-up's items in order (the texts are localised).
    std::vector<std::string> categoryKeys() const;
    // Selects the pop-up item of a category key and filters; false when absent.
    bool selectCategory(const std::string& key);

    QDialog* window() const { return m_window; }
    QComboBox* categoryPopUp() const { return m_categoryPopUp; }
    QTableWidget* tableView() const { return m_table; }
    QLineEdit* colorCountField() const { return m_colorCountField; }
    QLabel* colorCountLabel() const { return m_colorCountLabel; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* updateButton() const { return m_updateButton; }

private:
    void loadWindow();
    void initCtrl();
    void setTexts();
    void setCategoryItems(const std::vector<std::string>& keys);
    void reloadData();

    std::shared_ptr<Bundle> m_plugInBundle;
    SpotListSource m_listSource;
    ListRows m_defaultList;
    ListRows m_fullList;
    ListRows m_currentList;
    bool m_hasList = false;
    std::vector<std::string> m_columnIdentifiers;
    QPointer<QDialog> m_window;
    QPointer<QLabel> m_label;
    QPointer<QComboBox> m_categoryPopUp;
    QPointer<QTableWidget> m_table;
    QPointer<QLabel> m_colorCountLabel;
    QPointer<QLineEdit> m_colorCountField;
    QPointer<QPushButton> m_okButton;
    QPointer<QPushButton> m_cancelButton;
    QPointer<QPushButton> m_updateButton;
};

} // namespace vorn
