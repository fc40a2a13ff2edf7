// The plate editor: the ordered list of spot colours whose plates the
// special toner replaces, each row with its colour swatch. Names come from
// the spot colour dialog (Select) and are added, deleted and reordered by
// adding again; OK is enabled only while the list differs from the value
// the editor was opened with.
#pragma once

#include "panes/specialtoner/dialogs/SpecialTonerLists.h"
#include "panes/specialtoner/dialogs/SpotListSource.h"
#include "panes/specialtoner/dialogs/VornIconProperty.h"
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

class VornSelectSpotColorWindowController;

class VornEditSpotColorPlateWindowController : public VornIconProperty {
public:
    static constexpr int kOKTag = 1;
    static constexpr int kCancelTag = 0;

    VornEditSpotColorPlateWindowController();
    ~VornEditSpotColorPlateWindowController() override;
    VornEditSpotColorPlateWindowController(const VornEditSpotColorPlateWindowController&) = delete;
    VornEditSpotColorPlateWindowController& operator=(const VornEditSpotColorPlateWindowController&) = delete;

    // Loads "EditSpotColorPlateWindow.ui" of the bundle and keeps the
    // arguments; the list source feeds the spot colour dialog. False with a
    // log line when the interface cannot be loaded (a run then answers
    // Cancel at once).
    bool initWithBundle(std::shared_ptr<Bundle> plugInBundle, SpotListSource listSource);

    // Opens the editor on joined spot names and runs it modally; answers the
    // tag of the button that ended it.
    int runModalWithSpotNames(const std::string& value);
    // The chosen names joined by ",".
    std::string spotNames() const;

    // The buttons.
    void selectSpotColor();
    void tableReplaceAdd();
    void tableReplaceDel();
    void cancelButtonAction();
    void stopModal(int tag);

    std::optional<QColor> iconColorWithString(const std::string& text) const override;

    const std::vector<std::string>& spotNameList() const { return m_spotNames; }
    const SpotDataDictionary& spotData() const { return m_spotData; }
    // The colour shown in the colour box; none before any spot was shown.
    std::optional<QColor> colorBoxColor() const { return m_colorBoxColor; }
    // Selects a table row as a click would (-1 clears the selection).
    void selectRow(int row);

    QDialog* window() const { return m_window; }
    QTableWidget* tableView() const { return m_table; }
    QLineEdit* spotNameField() const { return m_spotNameField; }
    QFrame* colorBox() const { return m_colorBox; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* selectButton() const { return m_selectButton; }
    QPushButton* addButton() const { return m_addButton; }
    QPushButton* deleteButton() const { return m_deleteButton; }
    // The spot colour dialog, once Select has made it.
    VornSelectSpotColorWindowController* spotColorDialog() const { return m_selectSpotColorWindow.get(); }

private:
    void loadWindow();
    void setTexts();
    void reloadData();
    void selectLastRow();
    void tableViewSelectionDidChange();
    void selectedRowColor();
    void showColorOfSpotNameField();
    int selectedRow() const;
    bool listChanged() const;
    std::string spotLabel() const;

    std::shared_ptr<Bundle> m_plugInBundle;
    SpotListSource m_listSource;
    std::vector<std::string> m_spotNames;
    std::string m_openingValue;
    SpotDataDictionary m_spotData;
    std::unique_ptr<VornSelectSpotColorWindowController> m_selectSpotColorWindow;
    std::optional<QColor> m_colorBoxColor;
    std::vector<std::string> m_columnIdentifiers;
    QPointer<QDialog> m_window;
    QPointer<QLabel> m_titleLabel;
    QPointer<QLineEdit> m_spotNameField;
    QPointer<QFrame> m_colorBox;
    QPointer<QTableWidget> m_table;
    QPointer<QPushButton> m_okButton;
    QPointer<QPushButton> m_cancelButton;
    QPointer<QPushButton> m_selectButton;
    QPointer<QPushButton> m_addButton;
    QPointer<QPushButton> m_deleteButton;
};

} // namespace vorn
