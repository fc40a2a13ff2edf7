// The tables that turn the press's device lists (feeders, stackers,
// capabilities) into pop-up rows and finishing keywords. Class operations
// only, no state: every table is built afresh on each call.
#pragma once

#include "device/core/vorn_device_core_export.h"
#include "platform/PlistValue.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

class VORN_DEVICE_CORE_EXPORT IOTDeviceTables {
public:
    // A pop-up row: title key (localised by the control), option keyword.
    using Row = std::vector<std::string>;
    using Rows = std::vector<Row>;
    using RowDict = std::map<std::string, Row>;
    // Capability name to its value; only the string "true" counts.
    using DeviceDict = std::map<std::string, std::string>;
    using Groups = std::vector<std::vector<std::string>>;

    // Every element that is a pair of strings (value, key) sets
    // dict[key] = value, later pairs winning; other elements are skipped and
    // logged. No array gives no dictionary.
    static std::optional<DeviceDict> convertArrayToDict(const PlistValue* list);
    // True when both are non-empty and one of the names maps to "true".
    static bool isEnableWithDict(
        const std::optional<DeviceDict>& dict, const std::vector<std::string>& keyArray);

    // Finishing families: both lists are emptied, then group i's capability
    // names go to keyDevices[i] and its option keywords to keyOptions[i].
    static void getStapleOptions(Groups& keyDevices, Groups& keyOptions);
    static void getPunchOptions(Groups& keyDevices, Groups& keyOptions);
    static void getFoldOptions(Groups& keyDevices, Groups& keyOptions);
    static void getCreaseModeOptions(Groups& keyDevices, Groups& keyOptions);

    // Appends the slot rows: the prefix numbers, tray 1 unless the feeder
    // list names it, the feeders in the device's order, the suffix numbers.
    // A feeder list that is no array counts as absent.
    static void getInputSlotArray(Rows& output, const PlistValue* input,
        const std::vector<std::string>& preKey, const std::vector<std::string>& suffKey, bool isInputSlot,
        bool hasTrayInterposer);
    static void getInputSlotDict(RowDict& dict, bool isInputSlot, bool hasTrayInterposer);

    // Appends the automatic row and one row per known stacker type, with the
    // automatic-change row after a second stacker that follows a first one.
    static void getOutputTrayArray(Rows& output, const PlistValue* input);
    static void getOutputTrayDict(RowDict& dict);
    static void getDstTypeMap(std::map<std::string, std::string>& map);

    // The first string of every element of a feeder or stacker list, in
    // order; elements of another shape are skipped and logged under listName.
    static std::vector<std::string> firstStrings(const PlistValue& list, const char* listName);
};

} // namespace vorn
