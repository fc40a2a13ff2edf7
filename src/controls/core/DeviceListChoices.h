// The choices a pop-up gets from one of the press's device lists: the rows of
// the list turned into (text, choice) pairs, with the reason for every row
// left out and for a list that gives nothing. No widget here; the pane that
// shows the pop-up applies the result.
#pragma once

#include "controls/core/vorn_controls_core_export.h"
#include "platform/PlistValue.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn {

enum class DeviceListRowForm {
    ValueKeyPair, // (value, key): read by the device option updater, no choices
    DisplayKeywordPair, // (text shown, option keyword)
    Record, // values of one record of the print server; its name is the choice
};

// The row form of a list the press reports, nullopt for any other name.
VORN_CONTROLS_CORE_EXPORT std::optional<DeviceListRowForm> deviceListRowForm(std::string_view listName);

// Whether a pop-up can take its choices from the list.
VORN_CONTROLS_CORE_EXPORT bool isDeviceChoiceList(std::string_view listName);

struct VORN_CONTROLS_CORE_EXPORT DeviceListChoice {
    std::string text;
    std::string choice;
    bool operator==(const DeviceListChoice&) const = default;
};

struct VORN_CONTROLS_CORE_EXPORT DeviceListChoices {
    std::vector<DeviceListChoice> choices;
    // Why the list gives no choices at all: missing, not a list of rows, no
    // usable row, a name that is no list of choices.
    std::optional<std::string> error;
    // One line per row left out, naming the row (counted from 1).
    std::vector<std::string> skipped;
};

// The choices of listName's rows, in list order. Record rows give their name
// as text and choice (a spot colour row its third field, the first two being
// ink type and category); display-keyword pairs give field 0 as text and
// field 1 as choice. A choice already among fixedChoices or an earlier row
// is left out, so every item of the pop-up stays selectable by its value.
VORN_CONTROLS_CORE_EXPORT DeviceListChoices deviceListChoices(
    std::string_view listName, const PlistValue* list, const std::vector<std::string>& fixedChoices);

// A pop-up whose device list depends on another control's value (a profile
// kind choosing between the ICC and the measurement lists): the description
// key "deviceListBy", {"control": <control key>, "lists": {<value>: <list>}}.
struct VORN_CONTROLS_CORE_EXPORT DeviceListSelector {
    std::string control;
    std::vector<std::pair<std::string, std::string>> lists; // partner value -> list name, in file order

    // The list for the partner's value; nullopt for a value without one.
    std::optional<std::string> listFor(std::string_view partnerValue) const;
};

struct VORN_CONTROLS_CORE_EXPORT DeviceListSelectorRead {
    std::optional<DeviceListSelector> selector;
    // Why the value was refused, or why one of its entries was left out.
    std::vector<std::string> problems;
};

// Reads the value of "deviceListBy". A value of the wrong shape gives no
// selector; an entry naming no list of choices is left out with a problem.
VORN_CONTROLS_CORE_EXPORT DeviceListSelectorRead readDeviceListSelector(const PlistValue& value);

} // namespace vorn
