/*
 * Ends the about panel on the first input by putting events through one test, sendEvent(). event()
 * covers those sent to the panel itself, and eventFilter() those of the widgets that
 * watchInputOf() has put under the filter. What the test does not use up goes on to the base
 * class.
 */
#include "dialogs/VornKRMQ_AboutPanel.h"

#include <QCloseEvent>
#include <QMouseEvent>

namespace vorn {

VornKRMQ_AboutPanel::VornKRMQ_AboutPanel(QWidget* parent)
    : VornTitlelessPanel(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void VornKRMQ_AboutPanel::watchInputOf(QWidget* content)
{
    if (!content)
        return;
    content->installEventFilter(this);
    // findChildren() goes down the whole tree but lists the widgets of this moment, so call this
    // once the content is complete: a widget added later is not watched.
    for (QWidget* child : content->findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool VornKRMQ_AboutPanel::sendEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        // Another button, such as the middle one, is used up without closing the panel.
        if (button == Qt::LeftButton || button == Qt::RightButton)
            done(kAboutPanelDismissed);
        return true;
    }
    case QEvent::KeyPress:
        done(kAboutPanelDismissed);
        return true;
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ShortcutOverride:
        return true;
    default:
        return false;
    }
}

bool VornKRMQ_AboutPanel::event(QEvent* event)
{
    return sendEvent(event) || VornTitlelessPanel::event(event);
}

bool VornKRMQ_AboutPanel::eventFilter(QObject* watched, QEvent* event)
{
    return sendEvent(event) || VornTitlelessPanel::eventFilter(watched, event);
}

void VornKRMQ_AboutPanel::closeEvent(QCloseEvent* event)
{
    // Closed by the window system: the loop ends as when the window closes.
    if (isVisible())
        done(kAboutPanelClosed);
    event->accept();
}

} // namespace vorn
