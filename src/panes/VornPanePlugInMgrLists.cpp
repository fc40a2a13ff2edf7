// The device lists: every request goes, by its command name, to the panel
// controller, which reads the list embedded with the printer's PPD. Nothing
// is kept here, so two requests ask twice.
#include "panes/VornPanePlugInMgr.h"

#include "platform/Log.h"

#include <array>
#include <exception>

namespace vorn {

namespace {

// The order in which getAllList asks; the special-toner list is not among them.
constexpr std::array<const char*, 26> kAllListCommands
    = { "CalibFile", "DeviceLinkFile", "RGBInputProfileFile", "UserTrcProfile", "DensityAdjustProfile",
          "CMYKInputProfileFile-MEASUREMENT", "CMYKInputProfileFile-ICC", "OutputProfileFile-MEASUREMENT",
          "OutputProfileFile-ICC", "Font", "JobResource-IMPOSITION", "JobResource-NORMALIZER",
          "JobResource-TRAPPING", "JobResource-WATERMARK", "JobResource-FORM", "JobResource-PAGENATION",
          "JobResource-CUSTOM_NOTE", "JobResource-NOTE", "JobResource-COLOR_PATCH", "ColorSubst",
          "CmsSpotGetAll", "PrePostDevice", "JobFolder", "DeviceList", "FeederInfoList", "StackerInfoList" };

} // namespace

// The getters below all end here, so the check for a controller is made in one place. With no
// controller set, or an empty name, the result is nullopt, which a caller cannot tell from a
// controller that found no list. m_PDEObject is a plain pointer set through setPDEObject(), so the
// object behind it must stay alive for as long as it is set.
std::optional<PlistValue> VornPanePlugInMgr::listForCommand(const std::string& command)
{
    if (!m_PDEObject || command.empty())
        return std::nullopt;
    return m_PDEObject->sendCommand(command);
}

// Asked when a panel controller takes over (another printer, another
// dialog): the panes' pop-ups filled from lists follow the press it shows.
void VornPanePlugInMgr::getAllList()
{
    // The answers are dropped here and are not handed to the panes: updateDeviceLists() below
    // takes no arguments. With no controller set each request returns at once, and the panes are
    // still told to update.
    for (const char* command : kAllListCommands)
        listForCommand(command);
    // Panes are updated in the table's order, after the whole round of requests. An entry without
    // a controller object is passed over.
    for (auto& [key, entry] : m_plugInTable) {
        if (!entry.controller)
            continue;
        // The try sits inside the loop so that a pane that throws is logged under its key and the
        // panes after it still get their update.
        try {
            entry.controller->updateDeviceLists();
        } catch (const std::exception& e) {
            Log::writef("###Exception:%s in updateDeviceLists of %s", e.what(), key.c_str());
        } catch (...) {
            // Catches what does not derive from std::exception; there is no what() text to log, so
            // the key alone tells which pane it was.
            Log::writef("###Exception in updateDeviceLists of %s", key.c_str());
        }
    }
}

// The command name is the whole difference between this getter and its neighbours. The same text
// stands in kAllListCommands, so a name changed in one place must be changed in the other, or
// getAllList() will ask for a different list than the getter does.
std::optional<PlistValue> VornPanePlugInMgr::getStackerInfoList()
{
    return listForCommand("StackerInfoList");
}

std::optional<PlistValue> VornPanePlugInMgr::getFeederInfoList()
{
    return listForCommand("FeederInfoList");
}

std::optional<PlistValue> VornPanePlugInMgr::getDeviceList()
{
    return listForCommand("DeviceList");
}

std::optional<PlistValue> VornPanePlugInMgr::getJobFolderList()
{
    return listForCommand("JobFolder");
}

std::optional<PlistValue> VornPanePlugInMgr::getPrePostDeviceList()
{
    return listForCommand("PrePostDevice");
}

std::optional<PlistValue> VornPanePlugInMgr::getCmsSpotGetAllListData()
{
    return listForCommand("CmsSpotGetAll");
}

std::optional<PlistValue> VornPanePlugInMgr::getColorSubstList()
{
    return listForCommand("ColorSubst");
}

std::optional<PlistValue> VornPanePlugInMgr::getColorPatchFileList()
{
    return listForCommand("JobResource-COLOR_PATCH");
}

std::optional<PlistValue> VornPanePlugInMgr::getNoteFileList()
{
    return listForCommand("JobResource-NOTE");
}

std::optional<PlistValue> VornPanePlugInMgr::getCustomNoteFileList()
{
    return listForCommand("JobResource-CUSTOM_NOTE");
}

std::optional<PlistValue> VornPanePlugInMgr::getPagenationFileList()
{
    return listForCommand("JobResource-PAGENATION");
}

std::optional<PlistValue> VornPanePlugInMgr::getFormFileList()
{
    return listForCommand("JobResource-FORM");
}

// Since getAllList() leaves this name out, the controller is first asked for it when a caller
// wants the list.
std::optional<PlistValue> VornPanePlugInMgr::getSpecialTonerFileList()
{
    return listForCommand("JobResource-SPECIAL_TONER");
}

std::optional<PlistValue> VornPanePlugInMgr::getWaterMarkFileList()
{
    return listForCommand("JobResource-WATERMARK");
}

std::optional<PlistValue> VornPanePlugInMgr::getTrappingFileList()
{
    return listForCommand("JobResource-TRAPPING");
}

std::optional<PlistValue> VornPanePlugInMgr::getNormalizerFileList()
{
    return listForCommand("JobResource-NORMALIZER");
}

std::optional<PlistValue> VornPanePlugInMgr::getImpositionFileList()
{
    return listForCommand("JobResource-IMPOSITION");
}

std::optional<PlistValue> VornPanePlugInMgr::getFontList()
{
    return listForCommand("Font");
}

std::optional<PlistValue> VornPanePlugInMgr::getDensityAdjustProfileList()
{
    return listForCommand("DensityAdjustProfile");
}

std::optional<PlistValue> VornPanePlugInMgr::getUserTrcProfileList()
{
    return listForCommand("UserTrcProfile");
}

std::optional<PlistValue> VornPanePlugInMgr::getRGBInputProfileFileList()
{
    return listForCommand("RGBInputProfileFile");
}

std::optional<PlistValue> VornPanePlugInMgr::getDeviceLinkFileList()
{
    return listForCommand("DeviceLinkFile");
}

std::optional<PlistValue> VornPanePlugInMgr::getCalibFileList()
{
    return listForCommand("CalibFile");
}

// Chooses between two separate lists: kind 0 asks for the "-MEASUREMENT" command and kind 1 for
// "-ICC". getAllList() asks for both.
std::optional<PlistValue> VornPanePlugInMgr::getOutputProfileFileList(int kind)
{
    switch (kind) {
    case 0:
        return listForCommand("OutputProfileFile-MEASUREMENT");
    case 1:
        return listForCommand("OutputProfileFile-ICC");
    // Another kind, such as 2 or -1, gives nullopt without a request to the controller.
    default:
        return std::nullopt;
    }
}

// Uses the same numbering as getOutputProfileFileList(), so a caller can pass one kind to both;
// keep the two switches in step when a kind is added.
std::optional<PlistValue> VornPanePlugInMgr::getCMYKInputProfileFileList(int kind)
{
    switch (kind) {
    case 0:
        return listForCommand("CMYKInputProfileFile-MEASUREMENT");
    case 1:
        return listForCommand("CMYKInputProfileFile-ICC");
    default:
        return std::nullopt;
    }
}

} // namespace vorn
