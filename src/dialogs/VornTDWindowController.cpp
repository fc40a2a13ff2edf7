/*
 * Loads a controller's window from the principal bundle on the first request and owns it from then
 * on. A request goes from window() to loadWindow(), which finds the file, has it loaded with the
 * host's hook suspended and then lets the subclass set itself up. The attempt is made once,
 * whether or not it succeeds.
 */
#include "dialogs/VornTDWindowController.h"

#include "controls/VornUiLoader.h"
#include "platform/Bundle.h"
#include "platform/LocalizedStrings.h"
#include "platform/Log.h"
#include "platform/qt/ApplicationAwakeHook.h"

#include <exception>
#include <string>

namespace vorn {

VornTDWindowController::VornTDWindowController(std::string nibName)
    : m_nibName(std::move(nibName))
{
}

VornTDWindowController::~VornTDWindowController()
{
    delete m_window.data();
}

QWidget* VornTDWindowController::window()
{
    if (!m_triedLoading)
        loadWindow();
    return m_window;
}

QWidget* VornTDWindowController::loadInterfaceFile(const std::filesystem::path& path)
{
    // The host's handler comes back on every way out of this scope.
    ApplicationAwakeHook::Suspension suspended;
    try {
        std::string error;
        QWidget* loaded = VornUiLoader::loadFile(path, &error);
        if (!loaded)
            Log::writef("###Error:%s", error.c_str());
        return loaded;
    } catch (const std::exception& e) {
        Log::writef("###Exception while loading %s: %s", path.c_str(), e.what());
        return nullptr;
    }
}

void VornTDWindowController::loadWindow()
{
    // Set before the attempt, so a failure is remembered: later calls of window() answer null
    // without searching or logging again.
    m_triedLoading = true;
    const std::shared_ptr<Bundle> bundle = BSPrincipalBundle();
    const std::filesystem::path path
        = bundle ? bundle->pathForResource(m_nibName, "ui") : std::filesystem::path();
    if (path.empty()) {
        Log::writef("###Error:%s.ui not found in the extension bundle", m_nibName.c_str());
        return;
    }
    m_window = loadInterfaceFile(path);
    // Loading waits for the first request instead of running in the constructor, where this
    // virtual call would not reach the subclass.
    if (m_window)
        windowDidLoad();
}

} // namespace vorn
