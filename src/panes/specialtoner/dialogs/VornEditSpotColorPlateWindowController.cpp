/*
 * Edits an ordered list of spot names in a modal dialog. A run splits the joined value into
 * m_spotNames, which is the model: the table is rebuilt from it at the start and after an add or
 * delete, and spotNames() joins it again for the caller. Colours take another path: a spot colour
 * dialog ended with OK replaces m_spotData, which feeds both the colour box and, through
 * iconColorWithString, the row swatches. initWithBundle must come before a run, since it loads the
 * window and stores the list source.
 */
#include "panes/specialtoner/dialogs/VornEditSpotColorPlateWindowController.h"

#include "panes/specialtoner/dialogs/DialogSupport_p.h"
#include "panes/specialtoner/dialogs/VornIconedCell.h"
#include "panes/specialtoner/dialogs/VornSelectSpotColorWindowController.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace vorn {

namespace {

constexpr const char* kNibName = "EditSpotColorPlateWindow";
// Column identifiers compared with those read from the table; a column that matches neither shows
// "T.B.D" in reloadData.
constexpr const char* kIndexColumn = "index";
constexpr const char* kListColumn = "selected_spot_color_list";

// fromCmykF expects channels from 0 to 1, the range CmykColor holds. Spot data
// "50,10,20,100,50,0,25,0,1,0,0" has 100, 50, 0 and 25 in fields 3 to 6, so it arrives here as {1,
// 0.5, 0, 0.25}.
QColor colorOf(const CmykColor& cmyk)
{
    return QColor::fromCmykF(float(cmyk[0]), float(cmyk[1]), float(cmyk[2]), float(cmyk[3]), 1.0f);
}

} // namespace

// Defined here because the header only forward-declares VornSelectSpotColorWindowController, and
// the unique_ptr member needs the complete type to delete it.
VornEditSpotColorPlateWindowController::VornEditSpotColorPlateWindowController() = default;

VornEditSpotColorPlateWindowController::~VornEditSpotColorPlateWindowController()
{
    // The window must go while this object is still whole: the table's VornIconedCell points to it
    // and the button handlers capture it.
    delete m_window.data();
}

bool VornEditSpotColorPlateWindowController::initWithBundle(
    std::shared_ptr<Bundle> plugInBundle, SpotListSource listSource)
{
    m_plugInBundle = std::move(plugInBundle);
    m_listSource = std::move(listSource);
    m_spotNames.clear();
    m_spotData.clear();
    loadWindow();
    return m_window;
}

void VornEditSpotColorPlateWindowController::loadWindow()
{
    // A repeated load replaces the old window. Its child widgets go with it, which sets the
    // QPointers to them back to null.
    delete m_window.data();
    // The callback is the Cancel button's own action, so this way out also asks before changes are
    // dropped.
    m_window = specialtoner::loadDialog(m_plugInBundle, kNibName, [this] { cancelButtonAction(); });
    if (!m_window)
        return;
    m_titleLabel = m_window->findChild<QLabel*>("titleLabel");
    m_spotNameField = m_window->findChild<QLineEdit*>("spotNameField");
    m_colorBox = m_window->findChild<QFrame*>("colorBox");
    m_table = m_window->findChild<QTableWidget*>("spotTable");
    m_okButton = m_window->findChild<QPushButton*>("okButton");
    m_cancelButton = m_window->findChild<QPushButton*>("cancelButton");
    m_selectButton = m_window->findChild<QPushButton*>("selectButton");
    m_addButton = m_window->findChild<QPushButton*>("addButton");
    m_deleteButton = m_window->findChild<QPushButton*>("deleteButton");
    m_columnIdentifiers = specialtoner::columnIdentifiers(m_table);
    // With m_window as their context, the connections end when the window is deleted.
    if (m_okButton)
        QObject::connect(m_okButton, &QPushButton::clicked, m_window, [this] { stopModal(kOKTag); });
    if (m_cancelButton)
        QObject::connect(m_cancelButton, &QPushButton::clicked, m_window, [this] { cancelButtonAction(); });
    if (m_selectButton)
        QObject::connect(m_selectButton, &QPushButton::clicked, m_window, [this] { selectSpotColor(); });
    if (m_addButton)
        QObject::connect(m_addButton, &QPushButton::clicked, m_window, [this] { tableReplaceAdd(); });
    if (m_deleteButton)
        QObject::connect(m_deleteButton, &QPushButton::clicked, m_window, [this] { tableReplaceDel(); });
    // No button is the default: Return in the name field must not end the editor.
    for (QPushButton* button : m_window->findChildren<QPushButton*>())
        button->setAutoDefault(false);
    if (m_table) {
        const int listColumn = specialtoner::columnOf(m_columnIdentifiers, kListColumn);
        // A view does not take ownership of its delegate, so the table is made the parent and
        // deletes it.
        if (listColumn >= 0)
            m_table->setItemDelegateForColumn(listColumn, new VornIconedCell(this, m_table));
        QObject::connect(m_table, &QTableWidget::itemSelectionChanged, m_window,
            [this] { tableViewSelectionDidChange(); });
    }
    setTexts();
}

// Called once loadWindow has a window, so m_window is used untested; the other widgets may be
// absent from the interface.
void VornEditSpotColorPlateWindowController::setTexts()
{
    m_window->setWindowTitle(specialtoner::localizedQ(m_plugInBundle, "LABEL_SPOTCOLOR_EDIT"));
    if (m_titleLabel)
        m_titleLabel->setText(specialtoner::localizedQ(m_plugInBundle, "LABEL_SPOTCOLOR_TITLE"));
    if (auto* nameLabel = m_window->findChild<QLabel*>("spotNameLabel"))
        nameLabel->setText(specialtoner::localizedQ(m_plugInBundle, "LABEL_SPOTCOLOR"));
    const std::pair<QPushButton*, const char*> buttons[] = { { m_okButton, "LABEL_OK" },
        { m_cancelButton, "LABEL_CANCEL" }, { m_selectButton, "LABEL_SELECT" }, { m_addButton, "LABEL_ADD" },
        { m_deleteButton, "LABEL_DELETE" } };
    for (const auto& [button, key] : buttons)
        if (button)
            button->setText(specialtoner::localizedQ(m_plugInBundle, key));
    specialtoner::setColumnTitle(
        m_table, m_columnIdentifiers, kIndexColumn, specialtoner::localizedQ(m_plugInBundle, "LABEL_INDEX"));
    specialtoner::setColumnTitle(m_table, m_columnIdentifiers, kListColumn,
        specialtoner::localizedQ(m_plugInBundle, "LABEL_SPECIFIED_SPOT_COLOR"));
}

// reloadData writes this label into the row texts and iconColorWithString matches it when reading
// them back. The two must use the same text, or no row gets a swatch.
std::string VornEditSpotColorPlateWindowController::spotLabel() const
{
    return specialtoner::localized(m_plugInBundle, "LABEL_SPOTCOLOR");
}

int VornEditSpotColorPlateWindowController::runModalWithSpotNames(const std::string& value)
{
    // The raw value is kept for listChanged. Both members are set before the window test, so even
    // without a window spotNames() answers the given names: "A,,B," becomes "A,B".
    m_openingValue = value;
    m_spotNames = SpecialTonerLists::splitSpotNames(value);
    if (!m_window)
        return kCancelTag;
    reloadData();
    if (m_table && m_table->rowCount() > 0)
        m_table->scrollToItem(m_table->item(m_table->rowCount() - 1, 0));
    if (m_okButton)
        m_okButton->setEnabled(false);
    if (m_deleteButton)
        m_deleteButton->setEnabled(false);
    selectedRowColor();
    // The name field can still hold text from an earlier run, so its colour is shown although no
    // row is selected yet.
    showColorOfSpotNameField();
    return m_window->exec();
}

std::string VornEditSpotColorPlateWindowController::spotNames() const
{
    return SpecialTonerLists::joinSpotNames(m_spotNames);
}

bool VornEditSpotColorPlateWindowController::listChanged() const
{
    // An opening value with empty parts ("A,,B,") lists the same names as
    // its clean form, so only a real edit counts as a change.
    return spotNames() != SpecialTonerLists::joinSpotNames(SpecialTonerLists::splitSpotNames(m_openingValue));
}

void VornEditSpotColorPlateWindowController::reloadData()
{
    if (!m_table)
        return;
    // Keeps itemSelectionChanged quiet while rows are replaced. Callers that need the buttons and
    // the name field updated call tableViewSelectionDidChange themselves afterwards.
    const QSignalBlocker blocker(m_table);
    m_table->clearContents();
    m_table->setRowCount(int(m_spotNames.size()));
    const std::string label = spotLabel();
    for (int row = 0; row < int(m_spotNames.size()); ++row) {
        for (int column = 0; column < int(m_columnIdentifiers.size()); ++column) {
            const std::string& identifier = m_columnIdentifiers[std::size_t(column)];
            QString text = QStringLiteral("T.B.D");
            if (identifier == kIndexColumn)
                text = QString::number(row + 1);
            else if (identifier == kListColumn)
                text = QString::fromStdString(
                    SpecialTonerLists::spotRowText(label, m_spotNames[std::size_t(row)]));
            m_table->setItem(row, column, new QTableWidgetItem(text));
        }
    }
    // clearSelection leaves the current cell where it was, and selectedRow starts from that cell,
    // so both are reset.
    m_table->clearSelection();
    m_table->setCurrentCell(-1, -1);
    const int indexColumn = specialtoner::columnOf(m_columnIdentifiers, kIndexColumn);
    if (indexColumn >= 0)
        m_table->resizeColumnToContents(indexColumn);
}

// A row counts only when it is current, still within m_spotNames and really selected. A missing
// table gives -1 at the first test, so the selection model is not reached.
int VornEditSpotColorPlateWindowController::selectedRow() const
{
    const int row = m_table ? m_table->currentRow() : -1;
    if (row < 0 || row >= int(m_spotNames.size()) || !m_table->selectionModel()->isRowSelected(row))
        return -1;
    return row;
}

void VornEditSpotColorPlateWindowController::selectRow(int row)
{
    if (!m_table)
        return;
    if (row < 0 || row >= m_table->rowCount()) {
        m_table->clearSelection();
        m_table->setCurrentCell(-1, -1);
        return;
    }
    m_table->selectRow(row);
}

// Needs a table already rebuilt by reloadData, because the last index of m_spotNames is used as a
// table row.
void VornEditSpotColorPlateWindowController::selectLastRow()
{
    if (!m_table || m_spotNames.empty())
        return;
    const int last = int(m_spotNames.size()) - 1;
    m_table->scrollToItem(m_table->item(last, 0));
    selectRow(last);
}

void VornEditSpotColorPlateWindowController::tableViewSelectionDidChange()
{
    const int row = selectedRow();
    if (m_deleteButton)
        m_deleteButton->setEnabled(row >= 0);
    // Compares contents, not actions: with "A,B" open, adding B again gives "A,B", and OK stays
    // disabled.
    if (m_okButton)
        m_okButton->setEnabled(listChanged());
    // Without a selected row the name field keeps its text, which Add can still use.
    if (row >= 0) {
        if (m_spotNameField)
            m_spotNameField->setText(QString::fromStdString(m_spotNames[std::size_t(row)]));
        selectedRowColor();
    }
}

// Tests the row's name but colours by the name field, so the field must already hold that name;
// tableViewSelectionDidChange sets it just before.
void VornEditSpotColorPlateWindowController::selectedRowColor()
{
    const int row = selectedRow();
    if (row >= 0 && m_spotData.count(m_spotNames[std::size_t(row)]))
        showColorOfSpotNameField();
}

// Looks up the exact field text in m_spotData. An unknown name or an unreadable colour leaves the
// box and m_colorBoxColor as they were.
void VornEditSpotColorPlateWindowController::showColorOfSpotNameField()
{
    if (!m_spotNameField)
        return;
    const auto found = m_spotData.find(m_spotNameField->text().toStdString());
    if (found == m_spotData.end())
        return;
    const std::optional<CmykColor> cmyk = SpecialTonerLists::colorOfSpotData(found->second);
    if (!cmyk)
        return;
    m_colorBoxColor = colorOf(*cmyk);
    if (m_colorBox) {
        QPalette palette = m_colorBox->palette();
        palette.setColor(QPalette::Window, *m_colorBoxColor);
        m_colorBox->setPalette(palette);
        // The frame paints the palette colour only when it fills its own background.
        m_colorBox->setAutoFillBackground(true);
    }
}

void VornEditSpotColorPlateWindowController::selectSpotColor()
{
    // Made on first use and then kept, so a list loaded in the dialog is still there the next
    // time. It starts from an empty list, not from none.
    if (!m_selectSpotColorWindow) {
        m_selectSpotColorWindow = std::make_unique<VornSelectSpotColorWindowController>();
        m_selectSpotColorWindow->initializeWindow(PlistValue(PlistArray()), m_plugInBundle, m_listSource);
    }
    // Leaving without OK keeps the old name and m_spotData, even if a new list was loaded in the
    // dialog.
    if (m_selectSpotColorWindow->runModal() != VornSelectSpotColorWindowController::kOKTag)
        return;
    const std::optional<std::string> name = m_selectSpotColorWindow->selectedFile();
    if (m_spotNameField)
        m_spotNameField->setText(QString::fromStdString(name.value_or(std::string())));
    // Replaced as a whole and before the colour lookup, which reads it. The chosen name is only in
    // the field so far; tableReplaceAdd puts it into the list.
    m_spotData = m_selectSpotColorWindow->spotDataDictionary().value_or(SpotDataDictionary());
    showColorOfSpotNameField();
}

void VornEditSpotColorPlateWindowController::tableReplaceAdd()
{
    const std::string name = m_spotNameField ? m_spotNameField->text().toStdString() : std::string();
    if (name.empty()) {
        specialtoner::askAlert(
            m_plugInBundle, "LABEL_ALERT_COLOR_ERR", "LABEL_ALERT_SELECT_SPOTCOLOR", { "LABEL_OK" });
        return;
    }
    // A name is listed once; adding it again moves it to the end.
    SpecialTonerLists::addSpotName(m_spotNames, name);
    reloadData();
    selectLastRow();
    // Selecting the last row may already have signalled this, but the call also covers a table
    // that gave no signal, so OK and Delete match the new list.
    tableViewSelectionDidChange();
    selectedRowColor();
}

// Deletes the selected row after a question, then selects the last row, not the neighbour:
// deleting A from A, B, C leaves C selected and its name in the field.
void VornEditSpotColorPlateWindowController::tableReplaceDel()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // Answer 0 is the place of LABEL_OK in the button list; another answer keeps the row.
    if (specialtoner::askAlert(m_plugInBundle, "LABEL_ASK_DELETE", nullptr, { "LABEL_OK", "LABEL_CANCEL" })
        != 0)
        return;
    m_spotNames.erase(m_spotNames.begin() + row);
    reloadData();
    selectLastRow();
    // Needed when the last name is gone: selectLastRow then returns early without a signal, and
    // Delete would stay enabled.
    tableViewSelectionDidChange();
    selectedRowColor();
}

// An unchanged list closes without a question. The edited names are not rolled back on cancel, so
// a caller should take spotNames() only after kOKTag.
void VornEditSpotColorPlateWindowController::cancelButtonAction()
{
    if (listChanged()
        && specialtoner::askAlert(
               m_plugInBundle, "LABEL_ASK_DISCARDCHANGE", nullptr, { "LABEL_OK", "LABEL_CANCEL" })
            != 0)
        return;
    specialtoner::endModal(m_window, kCancelTag);
}

void VornEditSpotColorPlateWindowController::stopModal(int tag)
{
    specialtoner::endModal(m_window, tag);
}

// Reverses spotRowText to get the name, then looks it up. The cell asks at every paint, so new
// spot data shows at the next repaint without rebuilding the rows.
std::optional<QColor> VornEditSpotColorPlateWindowController::iconColorWithString(
    const std::string& text) const
{
    const std::optional<std::string> name = SpecialTonerLists::spotNameOfRowText(text, spotLabel());
    if (!name)
        return std::nullopt;
    const auto found = m_spotData.find(*name);
    if (found == m_spotData.end())
        return std::nullopt;
    const std::optional<CmykColor> cmyk = SpecialTonerLists::colorOfSpotData(found->second);
    if (!cmyk)
        return std::nullopt;
    return colorOf(*cmyk);
}

} // namespace vorn
