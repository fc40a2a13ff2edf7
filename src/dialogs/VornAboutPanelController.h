// The about panel of the extension: its version and copyright from the
// extension's Info.plist on the interface "About", in a borderless panel that
// any click or key press closes.
#pragma once

#include "dialogs/VornKRMQ_AboutPanel.h"
#include "dialogs/VornTDWindowController.h"
#include "platform/PlistValue.h"

#include <QLabel>
#include <QPointer>

#include <optional>
#include <string>

namespace vorn {

class VornAboutPanelController : public VornTDWindowController {
public:
    VornAboutPanelController();
    ~VornAboutPanelController() override;

    // Makes a controller and runs it; the modal code.
    static int runModal(QWidget* parent = nullptr);
    // Centres the panel, runs it modally, closes it; the modal code
    // (kAboutPanelDismissed on a click or key, kAboutPanelClosed when closed).
    int runModalPanel(QWidget* parent = nullptr);

    // "<short>.<build> (<bundle version>)" from CFBundleShortVersionString,
    // QVBuildVersion and CFBundleVersion; nullopt when one is missing.
    static std::optional<std::string> versionText(const PlistDict* info);

    VornKRMQ_AboutPanel* panel() const { return m_panel; }
    QLabel* versionField() const { return m_versionField; }
    QLabel* copyrightField() const { return m_copyrightField; }
    QLabel* backgroundImage() const { return m_backgroundImage; }

protected:
    void windowDidLoad() override;

private:
    void showBackgroundImage();

    QPointer<VornKRMQ_AboutPanel> m_panel;
    QPointer<QLabel> m_versionField;
    QPointer<QLabel> m_copyrightField;
    QPointer<QLabel> m_backgroundImage;
};

} // namespace vorn
