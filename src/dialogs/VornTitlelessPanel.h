// A borderless panel with a shadow that floats above the host application's
// windows while the host is active and drops to the normal level when it is
// not. Its content goes in contentView(); the margin around it holds the
// shadow.
#pragma once

#include <QDialog>

namespace vorn {

class VornTitlelessPanel : public QDialog {
    Q_OBJECT
public:
    explicit VornTitlelessPanel(QWidget* parent = nullptr);
    ~VornTitlelessPanel() override;

    // Takes the content (the loaded interface) into the panel.
    void setContentView(QWidget* content);
    QWidget* contentView() const { return m_content; }
    // True while the panel floats above other windows.
    bool isFloating() const;
    // The level for the application's present state; the panel redraws.
    void updateWindowLevel();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* m_frame = nullptr;
    QWidget* m_content = nullptr;
};

} // namespace vorn
