// One window controller per QApplication: made on first use, deleted with
// the application (its widgets must not outlive it).
#pragma once

#include <QCoreApplication>
#include <QObject>

namespace vorn {

template <class Controller, class Make> Controller& applicationSingleton(Controller*& instance, Make make)
{
    if (!instance) {
        instance = make();
        if (QCoreApplication* app = QCoreApplication::instance()) {
            QObject::connect(app, &QObject::destroyed, [&instance] {
                delete instance;
                instance = nullptr;
            });
        }
    }
    return *instance;
}

} // namespace vorn
