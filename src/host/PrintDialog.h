// The print dialog window: the printer pop-up, the document, paper size and
// orientation, the standard Copies & Pages controls, the pop-up of extension
// panels with the selected panel's view, Cancel and Print.
#pragma once

#include "host/FavoritePresets.h"
#include "host/PrinterList.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace vorn {

class CupsPrintHost;
class PDEPanel;
class PrinterSession;

class PrintDialog : public QDialog {
    Q_OBJECT
public:
    // Frame of the copies field in its container, origin bottom left, as the
    // extension's look-up of the standard controls expects it.
    static constexpr int kCopiesX = 95, kCopiesY = 4, kCopiesWidth = 70, kCopiesHeight = 22;
    static constexpr int kCopiesContainerWidth = 520, kCopiesContainerHeight = 60;

    // How the dialog changes printers. openHost opens the chosen printer with
    // its settings, taking what belongs to the document (copies, pages,
    // orientation) from the previous one; nullptr with a reason. makePanels
    // makes the new host's panels and restores them, after the old ones are
    // gone.
    struct PrinterSwitching {
        std::vector<PrinterChoice> printers;
        std::function<std::unique_ptr<CupsPrintHost>(
            const PrinterChoice&, const CupsPrintHost& previous, std::string* error)>
            openHost;
        std::function<std::vector<std::unique_ptr<PDEPanel>>(CupsPrintHost&)> makePanels;
    };

    // print is called on Print after every panel saved and the PPD's
    // constraints were met; it answers whether the dialog may close.
    PrintDialog(std::unique_ptr<PrinterSession> session, const QString& document, PrinterSwitching switching,
        std::function<bool(PrinterSession&)> print, QWidget* parent = nullptr);
    ~PrintDialog() override;

    PrinterSession& session() { return *m_session; }
    QWidget* contentView() const { return m_contentView; }
    QComboBox* printerPopUp() const { return m_printerPopUp; }
    QComboBox* paperSizePopUp() const { return m_paperSize; }
    QComboBox* orientationPopUp() const { return m_orientation; }
    QLineEdit* copiesField() const { return m_copies; }
    QCheckBox* collateBox() const { return m_collate; }
    QCheckBox* twoSidedBox() const { return m_twoSided; }
    QRadioButton* allPagesButton() const { return m_allPages; }
    QRadioButton* pageRangeButton() const { return m_pageRangeButton; }
    QLineEdit* pageRangeField() const { return m_pageRange; }
    QComboBox* panelPopUp() const { return m_panelPopUp; }
    int currentPanel() const { return m_current; }
    // The presets row: the panels' favourites and the extension's dialogs.
    QComboBox* presetsPopUp() const { return m_presetsPopUp; }
    QPushButton* saveFavoriteButton() const { return m_saveFavoriteButton; }
    QPushButton* manageFavoritesButton() const { return m_manageFavoritesButton; }
    void setFavoriteDialogs(FavoritePresets::DialogFunctions dialogs);
    // Chooses the preset at index of the pop-up; a favourite that cannot be
    // read is an alert, and the pop-up shows the panel's choice again.
    void choosePreset(int index);
    void saveAsFavorite();
    void manageFavorites();

    void selectPanel(int index);
    // Switches to printer index of the pop-up; on failure an alert says why
    // and the pop-up shows the printer kept.
    void selectPrinter(int index);
    // Print: pages checked, every panel saves, the constraints are met, then
    // the job goes out.
    void print();

private:
    QWidget* makeCopiesAndPages();
    void showPrinter();
    void showPanels();
    void releasePanelViews();
    void showMark(const std::string& keyword, const std::string& choice);
    QWidget* makePresets();
    void showPresets();
    void paperSizeSelected(int index);
    void orientationSelected(int index);
    void collatedSelected(bool checked);
    void twoSidedSelected(bool checked);
    void copiesChanged(const QString& text);
    bool takePageRange();

    std::unique_ptr<PrinterSession> m_session;
    PrinterSwitching m_switching;
    std::function<bool(PrinterSession&)> m_print;
    QWidget* m_contentView = nullptr;
    QComboBox* m_printerPopUp = nullptr;
    QLabel* m_printerLine = nullptr;
    QComboBox* m_paperSize = nullptr;
    QComboBox* m_orientation = nullptr;
    QLineEdit* m_copies = nullptr;
    QCheckBox* m_collate = nullptr;
    QCheckBox* m_twoSided = nullptr;
    QRadioButton* m_allPages = nullptr;
    QRadioButton* m_pageRangeButton = nullptr;
    QLineEdit* m_pageRange = nullptr;
    QComboBox* m_panelPopUp = nullptr;
    QComboBox* m_presetsPopUp = nullptr;
    QPushButton* m_saveFavoriteButton = nullptr;
    QPushButton* m_manageFavoritesButton = nullptr;
    PDEPanelFavorites* m_favoritesPanel = nullptr;
    FavoritePresets::DialogFunctions m_favoriteDialogs;
    QStackedWidget* m_panelStack = nullptr;
    std::vector<PDEPanel*> m_panels;
    std::vector<QPointer<QWidget>> m_views;
    std::vector<bool> m_viewOwnedByPanel;
    int m_current = -1;
    int m_printerIndex = -1;
};

} // namespace vorn
