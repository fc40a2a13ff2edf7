// The print dialog window: printer line, the standard Copies & Pages
// controls, the pop-up of extension panels with the selected panel's view,
// Cancel and Print.
#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QStackedWidget;

namespace vorn {

class CupsPrintHost;
class PDEPanel;

class PrintDialog : public QDialog {
    Q_OBJECT
public:
    // Frame of the copies field in its container, origin bottom left, as the
    // extension's look-up of the standard controls expects it.
    static constexpr int kCopiesX = 95, kCopiesY = 4, kCopiesWidth = 70, kCopiesHeight = 22;
    static constexpr int kCopiesContainerWidth = 520, kCopiesContainerHeight = 56;

    // print is called on Print after every panel saved; it answers whether the
    // dialog may close.
    PrintDialog(CupsPrintHost& host, const QString& document, std::vector<PDEPanel*> panels,
        std::function<bool()> print, QWidget* parent = nullptr);
    ~PrintDialog() override;

    QWidget* contentView() const { return m_contentView; }
    QLineEdit* copiesField() const { return m_copies; }
    QCheckBox* collateBox() const { return m_collate; }
    QCheckBox* twoSidedBox() const { return m_twoSided; }
    QComboBox* panelPopUp() const { return m_panelPopUp; }
    int currentPanel() const { return m_current; }

    void selectPanel(int index);
    // Print: every panel saves, then the job goes out.
    void print();

private:
    void collatedSelected(bool checked);
    void twoSidedSelected(bool checked);
    void copiesChanged(const QString& text);
    QWidget* makeCopiesAndPages();

    CupsPrintHost& m_host;
    std::vector<PDEPanel*> m_panels;
    std::function<bool()> m_print;
    QWidget* m_contentView = nullptr;
    QLineEdit* m_copies = nullptr;
    QCheckBox* m_collate = nullptr;
    QCheckBox* m_twoSided = nullptr;
    QComboBox* m_panelPopUp = nullptr;
    QStackedWidget* m_panelStack = nullptr;
    std::vector<QPointer<QWidget>> m_views;
    std::vector<bool> m_viewOwnedByPanel;
    int m_current = -1;
};

} // namespace vorn
