// Window frames kept between showings under an autosave name, in the user's
// configuration folder (VornPDE/WindowFrames.ini), so they survive the host
// application and are shared by every host the extension runs in.
#pragma once

#include <filesystem>
#include <string>

class QWidget;

namespace vorn {

class VornWindowFrameAutosave {
public:
    static std::filesystem::path settingsFile();
    static void saveFrame(const QWidget* window, const std::string& name);
    // False, leaving the window as it is, when nothing was saved under the
    // name or the saved frame is unreadable.
    static bool restoreFrame(QWidget* window, const std::string& name);
};

} // namespace vorn
