/*
 * Lets the user pick one spot colour from a list that can be narrowed by category. m_fullList
 * holds the loaded rows, m_currentList those of the chosen category, and the table shows
 * m_currentList row for row. Update fetches a new list from the source, rebuilds the category
 * pop-up and goes through changeCategory, which filters, counts and refills the table. After a run
 * the caller reads the name from selectedFile() and the colours from spotDataDictionary().
 */
#include "panes/specialtoner/dialogs/VornSelectSpotColorWindowController.h"

#include "panes/specialtoner/dialogs/DialogSupport_p.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

namespace vorn {

namespace {

constexpr const char* kNibName = "SelectSpotColorWindow";
// The pop-up items carry their category key; their titles are localised.
constexpr int kCategoryKeyRole = Qt::UserRole;
// Least width of the colour column, whose cells have no text to give them a width.
constexpr int kColorColumnWidth = 64;

} // namespace

using SpecialTonerLists::field;

VornSelectSpotColorWindowController::VornSelectSpotColorWindowController() = default;

VornSelectSpotColorWindowController::~VornSelectSpotColorWindowController()
{
    delete m_window.data();
}

// An absent initial list differs from an empty one: only the absent one makes spotDataDictionary()
// answer none. The window is loaded before initCtrl and reloadData because both fill its widgets;
// without a window they find null pointers and do nothing.
bool VornSelectSpotColorWindowController::initializeWindow(const std::optional<PlistValue>& initialList,
    std::shared_ptr<Bundle> plugInBundle, SpotListSource listSource)
{
    m_plugInBundle = std::move(plugInBundle);
    m_listSource = std::move(listSource);
    m_hasList = initialList.has_value();
    m_defaultList = SpecialTonerLists::spotRows(initialList);
    m_fullList = m_defaultList;
    m_currentList = m_defaultList;
    loadWindow();
    initCtrl();
    reloadData();
    return m_window;
}

void VornSelectSpotColorWindowController::loadWindow()
{
    delete m_window.data();
    m_window = specialtoner::loadDialog(m_plugInBundle, kNibName, [this] { stopModal(kCancelTag); });
    if (!m_window)
        return;
    m_label = m_window->findChild<QLabel*>("categoryLabel");
    m_categoryPopUp = m_window->findChild<QComboBox*>("categoryPopUp");
    m_table = m_window->findChild<QTableWidget*>("spotColorTable");
    m_colorCountLabel = m_window->findChild<QLabel*>("colorCountLabel");
    m_colorCountField = m_window->findChild<QLineEdit*>("colorCountField");
    m_okButton = m_window->findChild<QPushButton*>("okButton");
    m_cancelButton = m_window->findChild<QPushButton*>("cancelButton");
    m_updateButton = m_window->findChild<QPushButton*>("updateButton");
    m_columnIdentifiers = specialtoner::columnIdentifiers(m_table);
    specialtoner::connectSelectionButtons(
        m_window, m_okButton, m_cancelButton, m_updateButton, m_table, [this](int tag) { stopModal(tag); },
        [this] { updateFileList(); });
    // activated fires only for a choice by the user. Code that sets the index itself, such as
    // selectCategory and updateFileList, must therefore call changeCategory.
    if (m_categoryPopUp)
        QObject::connect(m_categoryPopUp, QOverload<int>::of(&QComboBox::activated), m_window,
            [this] { changeCategory(); });
    m_window->setWindowTitle(specialtoner::localizedQ(m_plugInBundle, "LABEL_SPOTCOLOR_WINDOW"));
    setTexts();
}

void VornSelectSpotColorWindowController::initCtrl()
{
    setCategoryItems(SpecialTonerLists::defaultCategories());
    // The count means something only once a list has been loaded.
    if (m_colorCountLabel)
        m_colorCountLabel->setVisible(false);
    if (m_colorCountField)
        m_colorCountField->setVisible(false);
}

void VornSelectSpotColorWindowController::setTexts()
{
    if (!m_window)
        return;
    if (m_label)
        m_label->setText(specialtoner::localizedQ(m_plugInBundle, "LABEL_SELECT_CATEGORY"));
    if (m_colorCountLabel)
        m_colorCountLabel->setText(specialtoner::localizedQ(m_plugInBundle, "LABEL_SPOTCOLOR_COUNT"));
    specialtoner::setSelectionButtonTexts(m_plugInBundle, m_okButton, m_cancelButton, m_updateButton);
    specialtoner::setColumnTitle(
        m_table, m_columnIdentifiers, "category", specialtoner::localizedQ(m_plugInBundle, "LABEL_CATEGORY"));
    specialtoner::setColumnTitle(
        m_table, m_columnIdentifiers, "color", specialtoner::localizedQ(m_plugInBundle, "Color"));
    specialtoner::setColumnTitle(m_table, m_columnIdentifiers, "name",
        specialtoner::localizedQ(m_plugInBundle, "LABEL_SPOTCOLOR_NAME"));
}

// Replaces the pop-up's items and returns to the first one without filtering the table. addItem
// stores the key under Qt::UserRole, the role that kCategoryKeyRole reads back.
void VornSelectSpotColorWindowController::setCategoryItems(const std::vector<std::string>& keys)
{
    if (!m_categoryPopUp)
        return;
    m_categoryPopUp->clear();
    for (const std::string& key : keys)
        m_categoryPopUp->addItem(specialtoner::localizedQ(m_plugInBundle, key), QString::fromStdString(key));
    m_categoryPopUp->setCurrentIndex(0);
}

std::vector<std::string> VornSelectSpotColorWindowController::categoryKeys() const
{
    std::vector<std::string> keys;
    for (int i = 0; m_categoryPopUp && i < m_categoryPopUp->count(); ++i)
        keys.push_back(m_categoryPopUp->itemData(i, kCategoryKeyRole).toString().toStdString());
    return keys;
}

// Acts like a user's choice of the category. An unknown key or a missing pop-up answers false and
// leaves the pop-up and table unchanged.
bool VornSelectSpotColorWindowController::selectCategory(const std::string& key)
{
    const int index
        = m_categoryPopUp ? m_categoryPopUp->findData(QString::fromStdString(key), kCategoryKeyRole) : -1;
    if (index < 0)
        return false;
    m_categoryPopUp->setCurrentIndex(index);
    changeCategory();
    return true;
}

int VornSelectSpotColorWindowController::runModal()
{
    if (!m_window)
        return kCancelTag;
    // The labels and button texts are looked up again for each run; the category titles are not,
    // as they are set with their items.
    setTexts();
    return m_window->exec();
}

// The table row is used directly as an index into m_currentList, so the table must keep the order
// in which reloadData filled it. None is answered when no row is both current and selected.
std::optional<std::string> VornSelectSpotColorWindowController::selectedFile() const
{
    const int row = m_table ? m_table->currentRow() : -1;
    if (row < 0 || row >= int(m_currentList.size()) || !m_table->selectionModel()->isRowSelected(row))
        return std::nullopt;
    return field(m_currentList[std::size_t(row)], SpecialTonerLists::Name);
}

std::optional<SpotDataDictionary> VornSelectSpotColorWindowController::spotDataDictionary() const
{
    if (!m_hasList)
        return std::nullopt;
    // Built from the full list, not the shown category, so a caller can also find colours of names
    // from other categories.
    return SpecialTonerLists::spotDataDictionaryOfRows(m_fullList);
}

// Asks the source for a fresh list. With no source, or no answer from it, the old rows, categories
// and selection all stay.
void VornSelectSpotColorWindowController::updateFileList()
{
    if (!m_listSource)
        return;
    std::optional<PlistValue> list = m_listSource();
    if (!list)
        return;
    m_hasList = true;
    m_fullList = SpecialTonerLists::spotRows(list);
    // Categories A, B, A give the items All, B, A, USER. The pop-up returns to All, so an earlier
    // choice of category is not kept.
    setCategoryItems(SpecialTonerLists::categoriesOfRows(m_fullList));
    if (m_colorCountLabel)
        m_colorCountLabel->setVisible(true);
    if (m_colorCountField)
        m_colorCountField->setVisible(true);
    changeCategory();
}

void VornSelectSpotColorWindowController::changeCategory()
{
    // Rows are matched by their category key, so a localised title (the
    // Japanese "USER") still finds its rows.
    const std::string key = m_categoryPopUp && m_categoryPopUp->currentIndex() >= 0
        ? m_categoryPopUp->currentData(kCategoryKeyRole).toString().toStdString()
        : std::string(SpecialTonerLists::kAllCategory);
    // Filters from the full list each time, so switching from one category to another loses no
    // rows. The count shown is that of the category, not of the whole list.
    m_currentList = SpecialTonerLists::rowsOfCategory(m_fullList, key);
    if (m_colorCountField)
        m_colorCountField->setText(QString::number(m_currentList.size()));
    reloadData();
}

// Rebuilds the table from m_currentList and leaves nothing selected, so after a change of category
// or an update a row has to be chosen again before OK.
void VornSelectSpotColorWindowController::reloadData()
{
    if (!m_table)
        return;
    m_table->clearContents();
    m_table->setRowCount(int(m_currentList.size()));
    for (int row = 0; row < int(m_currentList.size()); ++row) {
        const ListRow& values = m_currentList[std::size_t(row)];
        for (int column = 0; column < int(m_columnIdentifiers.size()); ++column) {
            const std::string& identifier = m_columnIdentifiers[std::size_t(column)];
            auto* item = new QTableWidgetItem(QStringLiteral("T.B.D"));
            if (identifier == "category") {
                item->setText(
                    specialtoner::localizedQ(m_plugInBundle, field(values, SpecialTonerLists::Category)));
            } else if (identifier == "color") {
                item->setText(QString());
                // Not selectable, so a selected row still shows its colour.
                item->setFlags(Qt::ItemIsEnabled);
                // Percentages "100", "50", "0", "25" become 1, 0.5, 0, 0.25. A row whose channels
                // are not numbers keeps an empty cell without a background.
                if (const std::optional<CmykColor> cmyk = SpecialTonerLists::colorOfSpotRow(values))
                    item->setBackground(QColor::fromCmykF(
                        float((*cmyk)[0]), float((*cmyk)[1]), float((*cmyk)[2]), float((*cmyk)[3]), 1.0f));
            } else if (identifier == "name") {
                item->setText(QString::fromStdString(field(values, SpecialTonerLists::Name)));
            }
            // The table takes ownership of the item and deletes it when the contents are cleared.
            m_table->setItem(row, column, item);
        }
    }
    m_table->clearSelection();
    m_table->setCurrentCell(-1, -1);
    m_table->resizeColumnsToContents();
    const int colorColumn = specialtoner::columnOf(m_columnIdentifiers, "color");
    // Runs after the fit to contents, which would undo it: a fitted width of 30 becomes 64, while
    // 80 stays.
    if (colorColumn >= 0)
        m_table->setColumnWidth(colorColumn, std::max(m_table->columnWidth(colorColumn), kColorColumnWidth));
}

// OK needs a selected row; without one an alert appears and the dialog stays open. Other tags end
// the run unconditionally, so after an OK given here selectedFile() has a name to answer.
void VornSelectSpotColorWindowController::stopModal(int tag)
{
    if (!m_window)
        return;
    if (tag == kOKTag && !selectedFile()) {
        specialtoner::askAlert(m_plugInBundle, "FILE_NON_SELECT_MSG", "FILE_SELECT_MSG", { "LABEL_OK" });
        return;
    }
    specialtoner::endModal(m_window, tag);
}

} // namespace vorn
