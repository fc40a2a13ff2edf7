/*
 * Narrows a control's pop-up items to what the device lists report. limitToDevice chooses by the
 * control's main keyword: the output tray gets a whole new item list, staple, punch and fold lose
 * items group by group, and OffsetMode is at most hidden.
 */
#include "device/IOTOptionUpdater.h"

#include "controls/VornKRMQMgr.h"
#include "controls/VornKRMQUI.h"

namespace vorn {

namespace {

void restoreValue(VornKRMQUI* control, const std::optional<std::string>& value)
{
    if (value)
        control->setStringValue(value);
    else
        control->setDefault();
}

} // namespace

bool IOTOptionUpdater::updatePopupButtonComponent(VornKRMQUI* control,
    const std::optional<DeviceDict>& deviceDict, const Groups& keyDevices, const Groups& keyOptions)
{
    if (!control)
        return false;
    if (!deviceDict) {
        control->setControlHidden(true);
        return false;
    }
    bool available = false;
    std::vector<std::string> removeItems;
    // Groups are matched by index, so keyOptions[i] must belong to keyDevices[i]. If only
    // "singleStitch" is "true", the keywords of the four other staple groups are collected for
    // removal.
    for (std::size_t i = 0; i < keyDevices.size(); ++i) {
        if (isEnableWithDict(deviceDict, keyDevices[i]))
            available = true;
        else if (i < keyOptions.size())
            removeItems.insert(removeItems.end(), keyOptions[i].begin(), keyOptions[i].end());
    }
    if (!available) {
        control->setControlHidden(true);
        return false;
    }
    control->setControlHidden(false);
    updatePopupButtonComponent(control, removeItems);
    return true;
}

void IOTOptionUpdater::updatePopupButtonComponent(
    VornKRMQUI* control, const std::vector<std::string>& removeItems)
{
    if (!control || removeItems.empty())
        return;
    // Read before the items change, so that the value put back is the one the control had on
    // entry.
    const std::optional<std::string> value = control->getStringValue();
    control->removePopupButtonArray(removeItems);
    restoreValue(control, value);
}

void IOTOptionUpdater::updateInputSlotKRMQUI(
    VornKRMQUI* control, const Rows& rows, const VornKRMQMgr* krmqMgr)
{
    if (!control)
        return;
    const std::optional<std::string> value = control->getStringValue();
    control->setPopupButtonArray(rows);
    if (krmqMgr && krmqMgr->updateWithPrintOption(*control))
        return;
    restoreValue(control, value);
}

bool IOTOptionUpdater::limitToDevice(VornKRMQUI* control, const PlistValue* deviceList,
    const PlistValue* stackerList, const VornKRMQMgr* krmqMgr)
{
    if (!control)
        return false;
    const std::string keyword = control->mainKeyword();
    if (keyword == "OutputTray") {
        // An empty list stops here as well; otherwise the control would be left with the automatic
        // row alone.
        if (!stackerList || !stackerList->asArray() || stackerList->asArray()->empty())
            return false;
        Rows rows;
        getOutputTrayArray(rows, stackerList);
        updateInputSlotKRMQUI(control, rows, krmqMgr);
        return true;
    }
    Groups keyDevices;
    Groups keyOptions;
    if (keyword == "StapleMode")
        getStapleOptions(keyDevices, keyOptions);
    else if (keyword == "Punch_PunchHoles")
        getPunchOptions(keyDevices, keyOptions);
    else if (keyword == "Fold")
        getFoldOptions(keyDevices, keyOptions);
    else if (keyword != "OffsetMode")
        return false;
    const std::optional<DeviceDict> deviceDict = convertArrayToDict(deviceList);
    if (!deviceDict)
        return false;
    if (keyword == "OffsetMode") {
        // Hiding still counts as limited: the answer says that a device list was applied, not that
        // the control is showing. The same holds for the finishing keywords below.
        if (!isEnableWithDict(deviceDict, { "offset" }))
            control->setControlHidden(true);
        return true;
    }
    updatePopupButtonComponent(control, deviceDict, keyDevices, keyOptions);
    return true;
}

} // namespace vorn
