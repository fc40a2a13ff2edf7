// Posts the application's became-active and resigned-active notifications on
// the process-wide notification centre when Qt reports a change of state.
#pragma once

#include "platform/qt/vorn_platform_qt_export.h"

#include <QObject>

namespace vorn {

class VORN_PLATFORM_QT_EXPORT ApplicationActivationRelay : public QObject {
    Q_OBJECT
public:
    // Relays the state changes of the running QGuiApplication; parented to it.
    static void install();

private:
    explicit ApplicationActivationRelay(QObject* parent);
    void relay(Qt::ApplicationState state);

    bool m_active = false;
};

} // namespace vorn
