// The host application's own handler for objects that come out of an
// interface file. A host may install one; code that loads an interface file
// calls awakeFromInterfaceFile on its root. While a pane builds its view the
// pane manager suspends the handler, so a pane's interface never runs the
// host's set-up code.
#pragma once

#include "platform/qt/vorn_platform_qt_export.h"

#include <functional>

class QObject;

namespace vorn {

class VORN_PLATFORM_QT_EXPORT ApplicationAwakeHook {
public:
    using Handler = std::function<void(QObject* object)>;

    ApplicationAwakeHook() = delete;

    // Installs the handler (an empty one removes it); answers the previous one.
    static Handler install(Handler handler);
    static bool isInstalled();
    // Runs the installed handler on the object, if there is one.
    static void awakeFromInterfaceFile(QObject* object);

    // Replaces the handler with one that does nothing while it lives and puts
    // the previous handler back when it goes, on every path out of the scope.
    class VORN_PLATFORM_QT_EXPORT Suspension {
    public:
        Suspension();
        ~Suspension();
        Suspension(const Suspension&) = delete;
        Suspension& operator=(const Suspension&) = delete;

    private:
        Handler m_previous;
    };
};

} // namespace vorn
