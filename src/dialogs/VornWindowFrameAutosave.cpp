/*
 * Stores and restores window geometry as Qt's opaque byte array in an INI file, one entry per
 * autosave name.
 */
#include "dialogs/VornWindowFrameAutosave.h"

#include "platform/Log.h"
#include "platform/VornApplicationFolders.h"

#include <QSettings>
#include <QWidget>

namespace vorn {

namespace {

QString keyOf(const std::string& name)
{
    // The slash makes the name a group: "Panel" gives the key geometry in the section [Panel].
    return QString::fromStdString(name) + QStringLiteral("/geometry");
}

} // namespace

std::filesystem::path VornWindowFrameAutosave::settingsFile()
{
    return VornApplicationFolders::userConfigurationFolder() / "VornPDE" / "WindowFrames.ini";
}

void VornWindowFrameAutosave::saveFrame(const QWidget* window, const std::string& name)
{
    if (!window)
        return;
    QSettings settings(QString::fromStdString(settingsFile().string()), QSettings::IniFormat);
    settings.setValue(keyOf(name), window->saveGeometry());
    // Writes now, so that the status below covers the file access and not just the change in
    // memory.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        Log::writef("###Error:cannot keep the frame of %s in %s", name.c_str(), settingsFile().c_str());
}

bool VornWindowFrameAutosave::restoreFrame(QWidget* window, const std::string& name)
{
    if (!window)
        return false;
    const QSettings settings(QString::fromStdString(settingsFile().string()), QSettings::IniFormat);
    const QByteArray saved = settings.value(keyOf(name)).toByteArray();
    // A missing key reads as an empty array and answers false before the window is touched.
    return !saved.isEmpty() && window->restoreGeometry(saved);
}

} // namespace vorn
