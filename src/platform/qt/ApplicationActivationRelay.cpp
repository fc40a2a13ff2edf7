/*
 * Turns Qt's application state signal into notifications, posted when the application crosses into
 * or out of the active state. A single relay hangs below the application object and compares each
 * reported state with the activity it last stored.
 */
#include "platform/qt/ApplicationActivationRelay.h"

#include "platform/ApplicationNotifications.h"
#include "platform/NotificationCenter.h"

#include <QGuiApplication>

namespace vorn {

void ApplicationActivationRelay::install()
{
    auto* app = qGuiApp;
    // The search among direct children makes a second call do nothing; two relays would post each
    // change twice.
    if (!app || app->findChild<ApplicationActivationRelay*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    new ApplicationActivationRelay(app);
}

ApplicationActivationRelay::ApplicationActivationRelay(QObject* parent)
    : QObject(parent)
    , m_active(QGuiApplication::applicationState() == Qt::ApplicationActive)
{
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &ApplicationActivationRelay::relay);
}

void ApplicationActivationRelay::relay(Qt::ApplicationState state)
{
    // Qt reports hidden, inactive and suspended separately; observers only
    // care about entering and leaving the active state, once each.
    const bool active = state == Qt::ApplicationActive;
    if (active == m_active)
        return;
    // Stored before posting, so that an observer which causes another state change is compared
    // with the new value.
    m_active = active;
    NotificationCenter::defaultCenter().post(
        active ? kApplicationDidBecomeActiveNotification : kApplicationDidResignActiveNotification);
}

} // namespace vorn
