// The favourites window: the current setting, the default favourite and the
// favourite files, each with its settings as a tree; rename, comment edit,
// delete, import and export. Nothing on disk changes before OK; then every
// change is carried out, each safely (see VornFavoriteChanges).
//
// Lifetime: one instance for the process, made on first use and kept.
#pragma once

#include "dialogs/VornFavoriteChanges.h"
#include "dialogs/VornPrintOptionTreeDataSource.h"
#include "dialogs/VornTDWindowController.h"
#include "platform/PlistValue.h"

#include <QDialog>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeView>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

class VornFavoriteWindowController : public VornTDWindowController {
public:
    static VornFavoriteWindowController& sharedInstance();
    ~VornFavoriteWindowController() override;

    // profilePath is handed to the settings tree; printOption (PPD keyword
    // form) is the current setting, none for the panes' current values.
    // Answers kModalOK or kModalCancel.
    int showAsModalDialog(
        const std::optional<std::string>& profilePath, const std::optional<PlistDict>& printOption);

    // Actions.
    void okButton();
    void cancelButton();
    void deleteButton();
    void importButton();
    void exportButton();
    // What the import and export buttons do once a file is chosen; false
    // after an alert with the reason.
    bool importFavoriteFile(const std::string& path);
    bool exportFavoriteFile(const std::string& path);
    // Editing of the name field ended; returnKey when by Enter or Return.
    void nameEditFieldDidEndEditing(bool returnKey);
    // Selects a row as a click does: refused (false) when the selected row
    // does not validate.
    bool selectRow(int row);
    // Validates the selected row and takes over its name and comment.
    bool _checkValid();

    // Chooses a file for import (folder to start in) or export (proposed
    // path); none when cancelled. Tests and --batch replace the dialogs.
    using FileChooser = std::function<std::optional<std::string>(const std::string&)>;
    void setOpenPanel(FileChooser chooser) { m_openPanel = std::move(chooser); }
    void setSavePanel(FileChooser chooser) { m_savePanel = std::move(chooser); }

    const std::vector<VornFavoriteRow>& favoriteItemArray() const { return m_favoriteItemArray; }
    const std::vector<VornFavoriteRow>& removedItemArray() const { return m_removedItemArray; }
    // The favourites folder the window lists and writes to.
    std::string favoriteFolder() const;

    QDialog* window() const { return m_window; }
    QTableWidget* favoriteListView() const { return m_favoriteListView; }
    QTreeView* treeView() const { return m_treeView; }
    QLineEdit* nameEditField() const { return m_nameEditField; }
    QLineEdit* commentEditField() const { return m_commentEditField; }
    QPushButton* deleteButtonWidget() const { return m_deleteButton; }
    QPushButton* exportButtonWidget() const { return m_exportButton; }
    VornPrintOptionTreeDataSource* dataSource() const { return m_dataSource; }

private:
    VornFavoriteWindowController();
    void windowDidLoad() override;
    void buildRows();
    void reloadData();
    void selectionDidChange();
    int selectedRow() const;
    void sortRows();
    std::optional<PlistDict> printOptionOfRow(const VornFavoriteRow& row);
    void finish(int code);
    void alert(const std::string& message, QLineEdit* focus);

    QPointer<QDialog> m_window;
    QPointer<QPushButton> m_cancelButton;
    QPointer<QPushButton> m_okButton;
    QPointer<QLineEdit> m_commentEditField;
    QPointer<QLabel> m_commentTitle;
    QPointer<QPushButton> m_deleteButton;
    QPointer<QPushButton> m_exportButton;
    QPointer<QTableWidget> m_favoriteListView;
    QPointer<QPushButton> m_importButton;
    QPointer<QLineEdit> m_nameEditField;
    QPointer<QLabel> m_nameTitle;
    QPointer<QLabel> m_titleFavoriteList;
    QPointer<QLabel> m_titleSettingList;
    QPointer<QTreeView> m_treeView;
    std::vector<VornFavoriteRow> m_favoriteItemArray;
    std::vector<VornFavoriteRow> m_removedItemArray;
    std::optional<std::string> m_profilePath;
    QPointer<VornPrintOptionTreeDataSource> m_dataSource;
    std::optional<PlistDict> m_currentPrintOption;
    bool m_isOccurEnterOrReturnKeyEventOnNameEditField = false;
    QIcon m_normalItemIcon;
    QIcon m_classicIcon;
    int m_selectedRow = 0;
    bool m_reloading = false;
    FileChooser m_openPanel;
    FileChooser m_savePanel;
};

} // namespace vorn
