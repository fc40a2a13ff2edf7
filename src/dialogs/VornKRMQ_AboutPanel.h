// The about panel: the first mouse press (left or right) or key press ends
// its modal loop with kAboutPanelDismissed; moves, releases and wheel turns
// are dropped, on the panel and on everything in it.
#pragma once

#include "dialogs/VornTitlelessPanel.h"

namespace vorn {

inline constexpr int kAboutPanelDismissed = -1000;
inline constexpr int kAboutPanelClosed = -1001;

class VornKRMQ_AboutPanel : public VornTitlelessPanel {
    Q_OBJECT
public:
    explicit VornKRMQ_AboutPanel(QWidget* parent = nullptr);

    // Also watches the content's widgets, which would take the events first.
    void watchInputOf(QWidget* content);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // True when the event was input and is used up.
    bool sendEvent(QEvent* event);
};

} // namespace vorn
