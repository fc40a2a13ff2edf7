// Restricts the tray and finishing pop-ups of a panel to what the press
// reports it has. Class operations only; each bundle that uses it compiles
// its own copy in.
#pragma once

#include "device/core/IOTDeviceTables.h"

#include <string>
#include <vector>

namespace vorn {

class VornKRMQMgr;
class VornKRMQUI;

class IOTOptionUpdater : public IOTDeviceTables {
public:
    IOTOptionUpdater() = delete;

    // Shows the control when at least one group's capability is present and
    // removes the keywords of the groups whose capabilities are absent; hides
    // it (and answers false) when nothing is left or the dictionary is missing.
    static bool updatePopupButtonComponent(VornKRMQUI* control, const std::optional<DeviceDict>& deviceDict,
        const Groups& keyDevices, const Groups& keyOptions);
    // Removes the keywords from the control's items, keeping its value.
    static void updatePopupButtonComponent(VornKRMQUI* control, const std::vector<std::string>& removeItems);
    // Installs the rows as the control's items, keeping its value unless the
    // rule engine's pending print option gives it one.
    static void updateInputSlotKRMQUI(
        VornKRMQUI* control, const Rows& rows, const VornKRMQMgr* krmqMgr = nullptr);

    // A control of a keyword the press limits (staple, punch, fold, offset,
    // output tray) placed outside the main panel: limited as the main panel
    // limits its own, so both offer the same. Answers false, untouched, for
    // any other keyword and for a press that gave no list to limit by.
    static bool limitToDevice(VornKRMQUI* control, const PlistValue* deviceList,
        const PlistValue* stackerList, const VornKRMQMgr* krmqMgr = nullptr);
};

} // namespace vorn
