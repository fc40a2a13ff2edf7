/*
 * Runs the modal favourites window on an in-memory list of rows that stands for the files until
 * the user confirms. showAsModalDialog builds and sorts the rows, fills the table, fields and
 * settings tree, runs the dialog and passes the result to finish, which hands the kept and removed
 * rows to applyFavoriteChanges after OK only. The row array and m_selectedRow are the truth, and
 * the table is redrawn from them after a change. Text in the two edit fields belongs to the
 * selected row but reaches it only through _checkValid, so that has to succeed before the
 * selection moves or OK closes the window. Export is the exception to the waiting: it writes its
 * target file at once.
 */
#include "dialogs/VornFavoriteWindowController.h"

#include "dialogs/ApplicationSingleton_p.h"
#include "dialogs/VornPrintOptionTreeDataSource.h"
#include "favorites/VornAppPreference.h"
#include "favorites/VornFavoriteFile.h"
#include "favorites/VornFavoriteItem.h"
#include "formatters/VornFormatString.h"
#include "formatters/qt/VornFormatterAttach.h"
#include "panes/VornPanePlugInMgr.h"
#include "platform/AlertSeam.h"
#include "platform/LocalizedStrings.h"
#include "platform/Log.h"
#include "ppd/conversion/VornPrintOptionConverter.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QStyle>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace vorn {

namespace {

constexpr const char* kNibName = "Favorite";
// Rows 0 and 1 are the current setting and the default favourite, which have no file. Code that
// edits, deletes or exports refuses indexes below this, so the sort order must keep those two in
// front.
constexpr int kFirstFileRow = 2;

QString localized(const char* key)
{
    return QString::fromStdString(BSLocalizedString(key));
}

// Entries of top win and keys found only in base survive: {A:1, B:2} overlaid with {B:3} gives
// {A:1, B:3}. The base is taken by value, so a caller can move its dictionary in.
PlistDict overlaid(PlistDict base, const PlistDict& top)
{
    for (const auto& [key, value] : top)
        base.set(key, value);
    return base;
}

bool isInsideHome(const std::string& path)
{
    const std::string home = QDir::homePath().toStdString();
    return !home.empty() && path.compare(0, home.size() + 1, home + "/") == 0;
}

} // namespace

VornFavoriteWindowController& VornFavoriteWindowController::sharedInstance()
{
    // The lambda sits inside this member function because the constructor it calls is private.
    static VornFavoriteWindowController* instance = nullptr;
    return applicationSingleton(instance, [] { return new VornFavoriteWindowController(); });
}

VornFavoriteWindowController::VornFavoriteWindowController()
    : VornTDWindowController(kNibName)
{
    // Called from this body rather than left to the base constructor: only once the base is
    // complete do virtual calls reach this class's windowDidLoad.
    loadWindow();
}

VornFavoriteWindowController::~VornFavoriteWindowController() = default;

// Binds the widgets of the loaded form, labels them and connects them. If the form holds no
// dialog, m_window stays null, and showAsModalDialog then answers kModalCancel without touching
// any row.
void VornFavoriteWindowController::windowDidLoad()
{
    auto* dialog = qobject_cast<QDialog*>(VornTDWindowController::window());
    if (!dialog) {
        Log::writef("###Error:%s.ui does not hold a dialog", kNibName);
        return;
    }
    m_window = dialog;
    // The type of the pointer passed in selects the widget class searched for, so a widget of the
    // right name but the wrong class also counts as absent. An absent widget is logged and left
    // null, which is why later uses test their pointers.
    const auto find = [dialog]<class T>(T*& out, const char* name) {
        out = dialog->findChild<T*>(QString::fromLatin1(name));
        if (!out)
            Log::writef("###Error:%s.ui has no %s", kNibName, name);
    };
    // Plain pointers are needed first because find binds a T*&, which a QPointer member cannot
    // supply. They are copied into the members below.
    QPushButton* cancel = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* remove = nullptr;
    QPushButton* import = nullptr;
    QPushButton* exportFile = nullptr;
    QLineEdit* commentField = nullptr;
    QLineEdit* nameField = nullptr;
    QLabel* commentTitle = nullptr;
    QLabel* nameTitle = nullptr;
    QLabel* listTitle = nullptr;
    QLabel* settingTitle = nullptr;
    QTableWidget* list = nullptr;
    QTreeView* tree = nullptr;
    find(cancel, "_cancelButton");
    find(ok, "_okButton");
    find(remove, "_deleteButton");
    find(import, "_importButton");
    find(exportFile, "_exportButton");
    find(commentField, "_commentEditField");
    find(nameField, "_nameEditField");
    find(commentTitle, "_commentTitle");
    find(nameTitle, "_nameTitle");
    find(listTitle, "_titleFavoriteList");
    find(settingTitle, "_titleSettingList");
    find(list, "_favoriteListView");
    find(tree, "_treeView");
    m_cancelButton = cancel;
    m_okButton = ok;
    m_deleteButton = remove;
    m_importButton = import;
    m_exportButton = exportFile;
    m_commentEditField = commentField;
    m_nameEditField = nameField;
    m_commentTitle = commentTitle;
    m_nameTitle = nameTitle;
    m_titleFavoriteList = listTitle;
    m_titleSettingList = settingTitle;
    m_favoriteListView = list;
    m_treeView = tree;

    dialog->setWindowTitle(localized("Favorite window title"));
    const std::pair<QLabel*, QString> labels[]
        = { { listTitle, localized("Favorite list") }, { settingTitle, localized("Setting list") },
              { nameTitle, localized("Name") + ":" }, { commentTitle, localized("Comment") + ":" } };
    for (const auto& [label, text] : labels)
        if (label)
            label->setText(text);
    // Pairs each button with its title key and the member function a click runs; a button absent
    // from the form is skipped.
    const std::tuple<QPushButton*, const char*, void (VornFavoriteWindowController::*)()> buttons[]
        = { { remove, "Delete", &VornFavoriteWindowController::deleteButton },
              { import, "Import", &VornFavoriteWindowController::importButton },
              { exportFile, "Export", &VornFavoriteWindowController::exportButton },
              { cancel, "Cancel", &VornFavoriteWindowController::cancelButton },
              { ok, "OK", &VornFavoriteWindowController::okButton } };
    for (const auto& [button, title, action] : buttons) {
        if (!button)
            continue;
        button->setText(localized(title));
        // The member pointer is copied into the lambda, so the connection does not depend on the
        // local table. With the dialog as context, the connection ends when the dialog is
        // destroyed.
        QObject::connect(
            button, &QPushButton::clicked, dialog, [this, action = action] { (this->*action)(); });
    }
    const QString placeholder = localized("Placeholder Max chars");
    attachMaxBytesFormatter(nameField, VornFavoriteItem::maxNameLength(), placeholder);
    attachMaxBytesFormatter(commentField, VornFavoriteItem::maxCommentLength(), placeholder);
    if (nameField) {
        // Return in the name field ends editing and then presses OK: that
        // OK only validates the name.
        QObject::connect(
            nameField, &QLineEdit::returnPressed, dialog, [this] { nameEditFieldDidEndEditing(true); });
        // QLineEdit emits editingFinished both for Return and when focus leaves. After Return the
        // field still has focus, so the flag set by returnPressed survives until OK is pressed;
        // once focus has moved elsewhere the flag is cleared, and the next OK closes the window.
        QObject::connect(nameField, &QLineEdit::editingFinished, dialog, [this] {
            if (QApplication::focusWidget() != m_nameEditField)
                nameEditFieldDidEndEditing(false);
        });
    }

    QStyle* style = QApplication::style();
    m_normalItemIcon = style->standardIcon(QStyle::SP_FileIcon);
    const fs::path classic = VornAppPreference::sharedInstance().clasicIcon();
    m_classicIcon = classic.empty() ? style->standardIcon(QStyle::SP_FileLinkIcon)
                                    : QIcon(QString::fromStdString(classic.string()));

    if (list) {
        list->setColumnCount(2);
        list->setHorizontalHeaderLabels({ localized("Name"), localized("Comment") });
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->verticalHeader()->hide();
        list->horizontalHeader()->setStretchLastSection(true);
        list->setIconSize(QSize(16, 16));
        list->setWordWrap(true);
        // reloadData moves the current row itself; without the m_reloading test each redraw would
        // come back here and enter selectRow as if the user had clicked.
        QObject::connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, dialog,
            [this](const QModelIndex& current) {
                if (!m_reloading && current.isValid())
                    selectRow(current.row());
            });
    }
    m_dataSource = new VornPrintOptionTreeDataSource(dialog);
    m_dataSource->setOutlineView(tree, true);
}

// Takes the first folder of the preference list. An empty string means there is none, and finish
// then changes nothing.
std::string VornFavoriteWindowController::favoriteFolder() const
{
    const std::vector<std::string> folders
        = VornAppPreference::sharedInstance().favoriteFolderPathArray(true);
    return folders.empty() ? std::string() : folders.front();
}

int VornFavoriteWindowController::showAsModalDialog(
    const std::optional<std::string>& profilePath, const std::optional<PlistDict>& printOption)
{
    if (!m_window)
        return kModalCancel;
    // Set before buildRows, because sortRows reads the selected index and follows that row to its
    // new place.
    m_selectedRow = 0;
    buildRows();
    m_profilePath = profilePath;
    const std::shared_ptr<VornPanePlugInMgr> manager = VornPanePlugInMgr::sharedInstance();
    manager->loadPlugIns();
    if (printOption) {
        // Settings the caller leaves out appear with their default values instead of being absent
        // from the tree.
        m_currentPrintOption = overlaid(manager->defaultSettings().value_or(PlistDict()), *printOption);
    } else {
        manager->updateEnabledStates(0, 0, false, false);
        m_currentPrintOption = manager->gatherPrintOptionValues(nullptr, 0, false, false, 0);
    }
    // Comes after m_currentPrintOption is set, since row 0 is selected and selectionDidChange
    // shows that dictionary at once.
    reloadData();
    selectionDidChange();
    // A Return left over from an earlier showing would otherwise make the first OK validate
    // without closing.
    m_isOccurEnterOrReturnKeyEventOnNameEditField = false;
    // Every result other than kModalOK is treated as a cancel.
    const int code = m_window->exec() == kModalOK ? kModalOK : kModalCancel;
    finish(code);
    return code;
}

// Starts from scratch, so edits and removals of an earlier showing cannot leak in. The missing
// path is what marks the two fixed rows; for the others, path stays the file's present location
// even after the name is edited.
void VornFavoriteWindowController::buildRows()
{
    m_favoriteItemArray.clear();
    m_removedItemArray.clear();
    m_favoriteItemArray.push_back({ currentSettingRowName(), std::nullopt, std::nullopt });
    m_favoriteItemArray.push_back({ defaultFavoriteRowName(), std::nullopt, std::nullopt });
    for (const std::string& path : VornAppPreference::sharedInstance().arrayForFavoritePath()) {
        std::string reason;
        const VornFavoriteFile file = VornFavoriteFile::favoriteFileWithContentsOfFile(path, &reason);
        // Listed even when unreadable, so the user can see and remove it.
        if (!file.isValid())
            Log::write("###favorites: " + path + " is listed without settings: " + reason);
        m_favoriteItemArray.push_back({ VornFavoriteFile::nameWithPath(path), file.comment(), path });
    }
    sortRows();
}

void VornFavoriteWindowController::sortRows()
{
    // A copy is taken because sorting moves the rows, after which the old index may point at a
    // different one.
    const std::optional<VornFavoriteRow> selected
        = m_selectedRow >= 0 && m_selectedRow < int(m_favoriteItemArray.size())
        ? std::optional(m_favoriteItemArray[std::size_t(m_selectedRow)])
        : std::nullopt;
    std::stable_sort(m_favoriteItemArray.begin(), m_favoriteItemArray.end(), favoriteRowLess);
    if (!selected)
        return;
    // Finds the selected row again by name and path. With rows current, default, B, C and C
    // selected at 3, an imported row that sorts before B pushes C to 4, and m_selectedRow becomes
    // 4.
    for (std::size_t i = 0; i < m_favoriteItemArray.size(); ++i) {
        const VornFavoriteRow& row = m_favoriteItemArray[i];
        if (row.name == selected->name && row.path == selected->path)
            m_selectedRow = int(i);
    }
}

// Redraws the whole table from the row array and m_selectedRow. It leaves the edit fields and the
// settings tree alone; selectionDidChange refreshes those.
void VornFavoriteWindowController::reloadData()
{
    if (!m_favoriteListView)
        return;
    m_reloading = true;
    m_favoriteListView->setRowCount(int(m_favoriteItemArray.size()));
    for (int i = 0; i < int(m_favoriteItemArray.size()); ++i) {
        const VornFavoriteRow& row = m_favoriteItemArray[std::size_t(i)];
        auto* name = new QTableWidgetItem(QString::fromStdString(row.name.value_or(std::string())));
        // Rows without a file and files under the home folder get the normal icon; files elsewhere
        // get the classic one.
        name->setIcon(!row.path || isInsideHome(*row.path) ? m_normalItemIcon : m_classicIcon);
        if (row.path)
            name->setToolTip(QString::fromStdString(*row.path));
        // The table takes ownership of the items and deletes the ones they replace, so repeated
        // redraws do not pile up.
        m_favoriteListView->setItem(i, 0, name);
        m_favoriteListView->setItem(
            i, 1, new QTableWidgetItem(QString::fromStdString(row.comment.value_or(std::string()))));
    }
    m_favoriteListView->selectRow(m_selectedRow);
    m_favoriteListView->setCurrentCell(m_selectedRow, 0);
    m_favoriteListView->resizeColumnToContents(0);
    m_reloading = false;
}

int VornFavoriteWindowController::selectedRow() const
{
    return m_selectedRow;
}

// Commits the edit fields to the old row before moving on. Choosing the row already selected
// succeeds without validating, so unfinished text stays in the fields.
bool VornFavoriteWindowController::selectRow(int row)
{
    if (row < 0 || row >= int(m_favoriteItemArray.size()))
        return false;
    if (row == m_selectedRow)
        return true;
    if (!_checkValid()) {
        reloadData(); // the selection goes back to the invalid row
        return false;
    }
    // _checkValid may have renamed the old row, but it does not sort, so the requested index still
    // means the row the user chose. A renamed row keeps its position until the next sort.
    m_selectedRow = row;
    reloadData();
    selectionDidChange();
    return true;
}

// Overwrites both edit fields from the row, losing any text not yet taken over. Callers therefore
// run _checkValid first, or no longer need the text, as after a deletion.
void VornFavoriteWindowController::selectionDidChange()
{
    const int row = selectedRow();
    const bool editable = row >= kFirstFileRow;
    for (QWidget* widget : std::initializer_list<QWidget*> { m_nameTitle, m_nameEditField, m_commentTitle,
             m_commentEditField, m_deleteButton, m_exportButton })
        if (widget)
            widget->setEnabled(editable);
    const VornFavoriteRow* item = row >= 0 && row < int(m_favoriteItemArray.size())
        ? &m_favoriteItemArray[std::size_t(row)]
        : nullptr;
    if (m_nameEditField)
        m_nameEditField->setText(
            QString::fromStdString(item ? item->name.value_or(std::string()) : std::string()));
    if (m_commentEditField)
        m_commentEditField->setText(
            QString::fromStdString(item ? item->comment.value_or(std::string()) : std::string()));
    if (m_dataSource && item) {
        m_dataSource->updatePrintOption(printOptionOfRow(*item), false);
        m_dataSource->updateProfilePath(m_profilePath.value_or(std::string()), true);
    }
}

// Picks one of three sources: the dictionary prepared by showAsModalDialog for the current
// setting, the plug-in defaults for the other row without a path, or the defaults overlaid with
// the file's options. The file is read anew at each call, and one without options shows plain
// defaults.
std::optional<PlistDict> VornFavoriteWindowController::printOptionOfRow(const VornFavoriteRow& row)
{
    // The path is tested first, so a favourite file that happens to carry the same name is not
    // mistaken for the current setting.
    if (!row.path && row.name == currentSettingRowName())
        return m_currentPrintOption;
    const std::shared_ptr<VornPanePlugInMgr> manager = VornPanePlugInMgr::sharedInstance();
    PlistDict defaults = manager->defaultSettings().value_or(PlistDict());
    if (!row.path)
        return defaults;
    const VornFavoriteFile file = VornFavoriteFile::favoriteFileWithContentsOfFile(*row.path);
    if (!file.options())
        return defaults;
    return overlaid(
        std::move(defaults), VornPrintOptionConverter::sharedInstance().toPpdKeywordFormat(&*file.options()));
}

// Focus is set after the alert returns, which puts the user back in the field to correct; pass
// null when no field is to blame.
void VornFavoriteWindowController::alert(const std::string& message, QLineEdit* focus)
{
    AlertRequest request;
    request.title = message;
    AlertSeam::current().runModal(request);
    if (focus)
        focus->setFocus();
}

bool VornFavoriteWindowController::_checkValid()
{
    const int row = selectedRow();
    // The two fixed rows have nothing to edit and pass, so OK and a selection change work from
    // them.
    if (row < kFirstFileRow || row >= int(m_favoriteItemArray.size()))
        return true;
    VornFavoriteRow& item = m_favoriteItemArray[std::size_t(row)];
    const std::string name = m_nameEditField ? m_nameEditField->text().toStdString() : std::string();
    if (auto message = VornFavoriteItem::checkName(name)) {
        alert(*message, m_nameEditField);
        return false;
    }
    // Passing the row's own index keeps it from clashing with itself when its name is unchanged.
    if (isSameNameExists(m_favoriteItemArray, row, name, item.path)) {
        alert(formatMessage(BSLocalizedString("There is same favorite name"), { name }), m_nameEditField);
        return false;
    }
    // Only the name changes here; path still gives the existing file, so a pending rename shows as
    // a difference between the two. The name is kept even if the comment is refused below.
    item.name = name;
    const std::string comment = m_commentEditField ? m_commentEditField->text().toStdString() : std::string();
    if (auto message = VornFavoriteItem::checkComment(comment)) {
        alert(*message, m_commentEditField);
        return false;
    }
    item.comment = comment;
    return true;
}

void VornFavoriteWindowController::nameEditFieldDidEndEditing(bool returnKey)
{
    m_isOccurEnterOrReturnKeyEventOnNameEditField = returnKey;
}

void VornFavoriteWindowController::okButton()
{
    if (!m_window)
        return;
    // Return in the name field sets the flag and then presses OK. That press clears the flag,
    // validates and redraws the list with the new name while the window stays open; a following
    // click on OK finds the flag clear, validates again and closes.
    if (m_isOccurEnterOrReturnKeyEventOnNameEditField) {
        m_isOccurEnterOrReturnKeyEventOnNameEditField = false;
        if (_checkValid())
            reloadData();
        return;
    }
    if (_checkValid())
        m_window->done(kModalOK);
}

// Nothing has to be undone: the pending edits live only in the row arrays, which finish discards.
void VornFavoriteWindowController::cancelButton()
{
    if (m_window)
        m_window->done(kModalCancel);
}

void VornFavoriteWindowController::finish(int code)
{
    if (m_window)
        m_window->hide();
    // The arrays must be handed over before they are cleared below. The clearing happens after a
    // cancel too, so no pending change outlives the window.
    if (code == kModalOK) {
        const std::string folder = favoriteFolder();
        if (folder.empty())
            Log::write("###favorites: no favourites folder; nothing changed");
        else
            applyFavoriteChanges(m_favoriteItemArray, m_removedItemArray, folder);
    }
    m_favoriteItemArray.clear();
    m_removedItemArray.clear();
    m_currentPrintOption.reset();
}

void VornFavoriteWindowController::deleteButton()
{
    const int row = selectedRow();
    if (row < kFirstFileRow || row >= int(m_favoriteItemArray.size()))
        return;
    AlertRequest request;
    // Names the row by its stored name; text typed in the name field but not yet taken over does
    // not appear.
    request.message = formatMessage(BSLocalizedString("fmtConfirmationOfDeleteFavorite"),
        { m_favoriteItemArray[std::size_t(row)].name.value_or(std::string()) });
    request.buttons = { BSLocalizedString("OK"), BSLocalizedString("Cancel") };
    if (AlertSeam::current().runModal(request) != kAlertFirstButtonReturn)
        return;
    // Copied before the erase, which shifts later rows into this index. The file itself is not
    // touched until finish runs after OK.
    m_removedItemArray.push_back(m_favoriteItemArray[std::size_t(row)]);
    m_favoriteItemArray.erase(m_favoriteItemArray.begin() + row);
    // The old index now means the next row or lies past the end: deleting row 3 of 4 leaves
    // indexes 0 to 2. Row 0 always exists, so the selection goes there before sortRows reads it.
    m_selectedRow = 0;
    sortRows();
    reloadData();
    selectionDidChange();
}

void VornFavoriteWindowController::importButton()
{
    const std::string folder = favoriteFolder();
    std::optional<std::string> path;
    // An installed chooser replaces the file dialog. Either way a cancelled choice leaves path
    // unset and nothing is imported.
    if (m_openPanel) {
        path = m_openPanel(folder);
    } else {
        const QString chosen
            = QFileDialog::getOpenFileName(m_window, QString(), QString::fromStdString(folder));
        if (!chosen.isEmpty())
            path = chosen.toStdString();
    }
    if (path)
        importFavoriteFile(*path);
}

// Adds a row that points at the chosen file where it lies; nothing is copied into the favourites
// folder here. A file that fails to load, a refused name or a duplicate name ends in an alert with
// the rows unchanged.
bool VornFavoriteWindowController::importFavoriteFile(const std::string& path)
{
    std::string reason;
    const VornFavoriteFile file = VornFavoriteFile::favoriteFileWithContentsOfFile(path, &reason);
    if (file.version() == kFavoriteFile_UnknownVersion || !file.isValid()) {
        Log::write("###favorites: " + path + " not imported: " + reason);
        alert(BSLocalizedString("Fail to loading favorite file"), nullptr);
        return false;
    }
    const std::string name = VornFavoriteFile::nameWithPath(path);
    // A name no favourite may have (a leading ".", the default's name) is
    // refused as typing it would be.
    if (auto message = VornFavoriteItem::checkName(name)) {
        alert(*message, nullptr);
        return false;
    }
    // The new file has no row yet, so -1 excludes none, and without a path the comparison is by
    // name alone.
    if (isSameNameExists(m_favoriteItemArray, -1, name, std::nullopt)) {
        alert(formatMessage(BSLocalizedString("There is same favorite name"), { name }), nullptr);
        return false;
    }
    m_favoriteItemArray.push_back({ name, file.comment(), path });
    // The selection follows its row through the sort. selectionDidChange is left out on purpose of
    // keeping the fields: the same row stays selected, and text being typed in them survives the
    // import.
    sortRows();
    reloadData();
    return true;
}

void VornFavoriteWindowController::exportButton()
{
    const int row = selectedRow();
    // The button is disabled for the fixed rows, but this action is public and can be called
    // without it.
    if (row < kFirstFileRow || row >= int(m_favoriteItemArray.size()))
        return;
    const std::string proposed = favoriteFolder() + "/"
        + VornFavoriteFile::stringByAppendingExtension(
            m_favoriteItemArray[std::size_t(row)].name.value_or(""));
    std::optional<std::string> path;
    if (m_savePanel) {
        path = m_savePanel(proposed);
    } else {
        const QString chosen
            = QFileDialog::getSaveFileName(m_window, QString(), QString::fromStdString(proposed));
        if (!chosen.isEmpty())
            path = chosen.toStdString();
    }
    if (path)
        exportFavoriteFile(*path);
}

// Reads the selected favourite's file again, replaces its comment with the row's and writes the
// result to path immediately, so the exported file remains even if the window is cancelled. Text
// in the edit fields that _checkValid has not taken over is not included.
bool VornFavoriteWindowController::exportFavoriteFile(const std::string& path)
{
    const int row = selectedRow();
    if (row < kFirstFileRow || row >= int(m_favoriteItemArray.size()))
        return false;
    const VornFavoriteRow& item = m_favoriteItemArray[std::size_t(row)];
    std::string reason;
    VornFavoriteFile file = VornFavoriteFile::favoriteFileWithContentsOfFile(item.path, &reason);
    if (!file.isValid()) {
        Log::write("###favorites: " + item.path.value_or("") + " not exported: " + reason);
        alert(BSLocalizedString("Fail to loading favorite file"), nullptr);
        return false;
    }
    file.setComment(item.comment.value_or(std::string()));
    // On failure reason is filled by the write, and here it is shown to the user as well as
    // logged; a load failure above shows a general message and logs the detail.
    if (!file.writeToFile(path, &reason)) {
        Log::write("###favorites: " + path + " not written: " + reason);
        alert(reason, nullptr);
        return false;
    }
    return true;
}

} // namespace vorn
