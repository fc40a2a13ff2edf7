// Base of the extension's window controllers. The extension runs inside a
// foreign application, so its windows load without running the host's own
// set-up of objects from interface files (the ApplicationAwakeHook is
// suspended while loading), through VornUiLoader, and as windows of their
// own: nothing is parented into the host's widgets and no application-wide
// event filter is installed.
#pragma once

#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <string>

namespace vorn {

class VornTDWindowController {
public:
    // The interface file "<nibName>.ui" of the principal bundle.
    explicit VornTDWindowController(std::string nibName);
    virtual ~VornTDWindowController();
    VornTDWindowController(const VornTDWindowController&) = delete;
    VornTDWindowController& operator=(const VornTDWindowController&) = delete;

    // The window, loaded on first use; nullptr when it could not be loaded.
    QWidget* window();
    bool isWindowLoaded() const { return m_window; }
    const std::string& windowNibName() const { return m_nibName; }

    // Loads an interface file as a window with the host's set-up suspended;
    // nullptr with a log line when the file is missing or does not load. A
    // std::exception from loading is logged and swallowed, anything else is
    // passed on once the host's set-up is back.
    static QWidget* loadInterfaceFile(const std::filesystem::path& path);

protected:
    void loadWindow();
    // Called once the window is loaded. A subclass whose window holds views
    // owned by others takes them out in its own destructor: the window goes
    // with this base.
    virtual void windowDidLoad() { }

private:
    std::string m_nibName;
    QPointer<QWidget> m_window;
    bool m_triedLoading = false;
};

} // namespace vorn
