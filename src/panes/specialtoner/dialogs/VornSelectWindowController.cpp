/*
 * Shows pattern rows in a modal table and hands back the name of the picked row. The list given at
 * the start, or later by the list source, goes through patternRows into m_currentList, and
 * reloadData then rebuilds the table from it. selectedFile uses the table's row number as an index
 * into m_currentList, so whoever replaces that list must call reloadData straight after, and the
 * table must not be sorted on its own. The buttons come back through stopModal, which decides
 * whether the dialog may end.
 */
#include "panes/specialtoner/dialogs/VornSelectWindowController.h"

#include "panes/specialtoner/dialogs/DialogSupport_p.h"

#include <QDateTime>
#include <QDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace vorn {

namespace {

constexpr const char* kNibName = "SelectWindow";

} // namespace

using SpecialTonerLists::field;

VornSelectWindowController::VornSelectWindowController() = default;

VornSelectWindowController::~VornSelectWindowController()
{
    // The QPointer reads null if the dialog is already gone, and deleting null does nothing.
    delete m_window.data();
}

bool VornSelectWindowController::initializeWindow(const std::optional<PlistValue>& initialList,
    std::shared_ptr<Bundle> plugInBundle, SpotListSource listSource)
{
    m_plugInBundle = std::move(plugInBundle);
    m_listSource = std::move(listSource);
    m_defaultList = SpecialTonerLists::patternRows(initialList);
    m_currentList = m_defaultList;
    // loadWindow must come before reloadData, which needs the table and its column identifiers and
    // does nothing without a table.
    loadWindow();
    reloadData();
    return m_window;
}

void VornSelectWindowController::loadWindow()
{
    // A repeated initializeWindow drops the earlier dialog first; the QPointers to its child
    // widgets turn null with it.
    delete m_window.data();
    m_window = specialtoner::loadDialog(m_plugInBundle, kNibName, [this] { stopModal(kCancelTag); });
    if (!m_window)
        return;
    m_table = m_window->findChild<QTableWidget*>("fileTable");
    m_okButton = m_window->findChild<QPushButton*>("okButton");
    m_cancelButton = m_window->findChild<QPushButton*>("cancelButton");
    m_updateButton = m_window->findChild<QPushButton*>("updateButton");
    m_columnIdentifiers = specialtoner::columnIdentifiers(m_table);
    specialtoner::connectSelectionButtons(
        m_window, m_okButton, m_cancelButton, m_updateButton, m_table, [this](int tag) { stopModal(tag); },
        [this] { updateFileList(); });
    m_window->setWindowTitle(specialtoner::localizedQ(m_plugInBundle, "LABEL_PATTERN_WINDOW"));
    setTexts();
}

void VornSelectWindowController::setTexts()
{
    if (!m_window)
        return;
    specialtoner::setSelectionButtonTexts(m_plugInBundle, m_okButton, m_cancelButton, m_updateButton);
    specialtoner::setColumnTitle(
        m_table, m_columnIdentifiers, "name", specialtoner::localizedQ(m_plugInBundle, "LABEL_NAME"));
    specialtoner::setColumnTitle(
        m_table, m_columnIdentifiers, "comment", specialtoner::localizedQ(m_plugInBundle, "LABEL_COMMENT"));
    specialtoner::setColumnTitle(
        m_table, m_columnIdentifiers, "time", specialtoner::localizedQ(m_plugInBundle, "LABEL_DATE"));
}

int VornSelectWindowController::runModal()
{
    if (!m_window)
        return kCancelTag;
    setTexts();
    return m_window->exec();
}

std::optional<std::string> VornSelectWindowController::selectedFile() const
{
    const int row = m_table ? m_table->currentRow() : -1;
    // A table can have a current row that is not selected, so both are checked. The range check
    // keeps the index inside the list: with 5 rows, only 0 to 4 pass.
    if (row < 0 || row >= int(m_currentList.size()) || !m_table->selectionModel()->isRowSelected(row))
        return std::nullopt;
    return field(m_currentList[std::size_t(row)], SpecialTonerLists::PatternName);
}

void VornSelectWindowController::updateFileList()
{
    if (!m_listSource)
        return;
    std::optional<PlistValue> list = m_listSource();
    // Without an answer the table is left alone, selection included; a new list clears the
    // selection in reloadData.
    if (!list)
        return;
    m_currentList = SpecialTonerLists::patternRows(list);
    reloadData();
}

namespace {

// The press gives a pattern's time in seconds since 1970; shown as a local
// date and time. Any other text is shown as it is.
QString timeText(const std::string& value)
{
    const QString text = QString::fromStdString(value);
    bool isNumber = false;
    const qint64 seconds = text.toLongLong(&isNumber);
    // toLongLong also accepts signed text, so "-5" and "+5" are turned away here and shown as they
    // stand. "86400" becomes 1970-01-02 00:00 where local time is UTC.
    if (!isNumber || seconds < 0 || text.startsWith(QLatin1Char('+')))
        return text;
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

} // namespace

void VornSelectWindowController::reloadData()
{
    if (!m_table)
        return;
    m_table->clearContents();
    m_table->setRowCount(int(m_currentList.size()));
    for (int row = 0; row < int(m_currentList.size()); ++row) {
        const ListRow& values = m_currentList[std::size_t(row)];
        for (int column = 0; column < int(m_columnIdentifiers.size()); ++column) {
            const std::string& identifier = m_columnIdentifiers[std::size_t(column)];
            // Stays in the cell when the column's identifier is none of the three below.
            QString text = QStringLiteral("T.B.D");
            if (identifier == "name")
                text = QString::fromStdString(field(values, SpecialTonerLists::PatternName));
            else if (identifier == "comment")
                text = QString::fromStdString(field(values, SpecialTonerLists::PatternComment));
            else if (identifier == "time")
                text = timeText(field(values, SpecialTonerLists::PatternTime));
            m_table->setItem(row, column, new QTableWidgetItem(text));
        }
    }
    // Old row numbers mean nothing in the new list, so selection and current cell both go;
    // selectedFile then answers none until a row is picked.
    m_table->clearSelection();
    m_table->setCurrentCell(-1, -1);
    m_table->resizeColumnsToContents();
}

void VornSelectWindowController::stopModal(int tag)
{
    if (!m_window)
        return;
    // Only OK is checked; Cancel ends the dialog with or without a selection.
    if (tag == kOKTag && !selectedFile()) {
        specialtoner::askAlert(m_plugInBundle, "FILE_NON_SELECT_MSG", "FILE_SELECT_MSG", { "LABEL_OK" });
        return;
    }
    specialtoner::endModal(m_window, tag);
}

} // namespace vorn
