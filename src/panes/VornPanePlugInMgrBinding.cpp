// The manager's binding layer for panes made of plain Qt controls.
#include "VornPanePlugInMgr.h"

#include "VornPlainControlBinding.h"
#include "ppd/VornPpdFileExt.h"

#include <QComboBox>
#include <QObject>
#include <QWidget>

#include <array>

namespace vorn {

namespace {

// Image types a bundle's image resource may have, in the order they are looked for.
constexpr std::array kImageTypes { "png", "svg", "jpg", "jpeg", "gif", "bmp", "tiff", "tif", "xpm" };

} // namespace

// The one forwarding call here that needs the PPD, which it gets through the manager's
// ppdInformation(). That function is not const, so this method cannot be const as its neighbours
// are. The binding takes the PPD by reference, so when there is none the control is left as it
// was.
void VornPanePlugInMgr::setupControl(
    QObject* control, const std::string& mainKeyword, const std::optional<std::string>& title)
{
    if (!control)
        return;
    if (VornPpdFileExt* ppd = ppdInformation())
        VornPlainControlBinding::setupControl(control, *ppd, mainKeyword, title);
}

std::optional<PlistValue> VornPanePlugInMgr::getValueFromControl(QObject* control) const
{
    return VornPlainControlBinding::getValueFromControl(control);
}

void VornPanePlugInMgr::setValue(const PlistValue& value, QObject* control) const
{
    VornPlainControlBinding::setValue(value, control);
}

void VornPanePlugInMgr::addMenuItem(QComboBox* menu, const std::string& mainKeyword,
    const std::string& optionAlias, const std::string& optionKeyword) const
{
    VornPlainControlBinding::addMenuItem(menu, mainKeyword, optionAlias, optionKeyword);
}

void VornPanePlugInMgr::setMenuItem(QComboBox* menu, int item, const std::optional<std::string>& mainKeyword,
    const std::optional<std::string>& optionAlias, const std::optional<std::string>& optionKeyword) const
{
    VornPlainControlBinding::setMenuItem(menu, item, mainKeyword, optionAlias, optionKeyword);
}

std::optional<PlistValue> VornPanePlugInMgr::representedObjectOfMenuItem(
    QComboBox* menu, int item, const std::string& key) const
{
    return VornPlainControlBinding::representedObjectOfMenuItem(menu, item, key);
}

std::optional<PlistValue> VornPanePlugInMgr::representedObject(QObject* control, const std::string& key) const
{
    return VornPlainControlBinding::representedObject(control, key);
}

void VornPanePlugInMgr::setHidden(bool hidden, const std::vector<QWidget*>& conrtols) const
{
    VornPlainControlBinding::setHidden(hidden, conrtols);
}

void VornPanePlugInMgr::setEnabled(bool enabled, const std::vector<QWidget*>& dependentConrtols) const
{
    VornPlainControlBinding::setEnabled(enabled, dependentConrtols);
}

// Looks in two passes and returns the first path that is not empty, since an empty path means the
// bundle has no such resource. The name "tray.png" is first asked for as "tray" of type "png"; the
// name "tray" has no extension and goes straight to the list of types.
std::optional<std::filesystem::path> VornPanePlugInMgr::imageWithName(
    const std::string& name, const std::shared_ptr<Bundle>& bundle) const
{
    if (name.empty() || !bundle)
        return std::nullopt;
    const std::filesystem::path named(name);
    if (named.has_extension()) {
        // extension() keeps its leading dot, so substr(1) turns ".png" into "png". has_extension()
        // guarantees at least that dot, so substr(1) stays in range even for a name ending in a
        // dot.
        const std::filesystem::path path
            = bundle->pathForResource(named.stem().string(), named.extension().string().substr(1));
        if (!path.empty())
            return path;
    }
    // The full name is used here, so "icon.v2", whose ".v2" is no image type, can still find
    // "icon.v2" of type "png". If several types exist, the earliest in kImageTypes wins.
    for (const char* type : kImageTypes) {
        const std::filesystem::path path = bundle->pathForResource(name, type);
        if (!path.empty())
            return path;
    }
    return std::nullopt;
}

void VornPanePlugInMgr::delayedAction(QObject* sender) const
{
    VornPlainControlBinding::delayedAction(sender);
}

} // namespace vorn
