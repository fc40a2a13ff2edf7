/*
 * Turns device lists into pop-up rows and capability lookups. Two numberings meet here: the codes
 * in a device list and the keys of the row tables. Feeder codes are used as keys directly, while
 * stacker codes pass through getDstTypeMap first. Rows come out in the order in which they are
 * looked up, and a number without a table row is dropped without a log entry. List elements of the
 * wrong shape are skipped and counted, so one bad element does not cost the others.
 */
#include "device/core/IOTDeviceTables.h"

#include "platform/Log.h"

#include <algorithm>
#include <utility>

namespace vorn {

namespace {

// One line of the slot table: the key in the RowDict, then the two strings of a Row in their
// order.
struct SlotEntry {
    const char* number;
    const char* title;
    const char* keyword;
};

struct Group {
    std::vector<std::string> devices;
    std::vector<std::string> options;
};

// Pushes to both lists once per group, which keeps them equally long and lets callers pair them by
// index.
void fillFamily(const std::vector<Group>& family, IOTDeviceTables::Groups& keyDevices,
    IOTDeviceTables::Groups& keyOptions)
{
    keyDevices.clear();
    keyOptions.clear();
    for (const Group& group : family) {
        keyDevices.push_back(group.devices);
        keyOptions.push_back(group.options);
    }
}

// Gives null both for an index past the end and for an element that is no string, so callers need
// a single test.
const PlistString* stringAt(const PlistArray& row, std::size_t index)
{
    return index < row.size() ? row[index].asString() : nullptr;
}

// Appends a copy of the row, and does not check for repeats: the same key asked for twice gives
// two rows.
void appendRowOf(IOTDeviceTables::Rows& output, const IOTDeviceTables::RowDict& dict, const std::string& key)
{
    auto found = dict.find(key);
    if (found != dict.end())
        output.push_back(found->second);
}

} // namespace

std::optional<IOTDeviceTables::DeviceDict> IOTDeviceTables::convertArrayToDict(const PlistValue* list)
{
    // A missing list gives nullopt without a log entry. An empty array gives an empty dictionary
    // instead, which IOTOptionUpdater::limitToDevice treats as a list that grants nothing.
    if (!list)
        return std::nullopt;
    const PlistArray* rows = list->asArray();
    if (!rows) {
        Log::write("###Error:device list is no array; no capability is taken from it");
        return std::nullopt;
    }
    DeviceDict dict;
    std::size_t skipped = 0;
    for (const PlistValue& element : *rows) {
        const PlistArray* pair = element.asArray();
        // The size is checked first, so a row of three strings is skipped rather than cut down to
        // a pair.
        const PlistString* value = pair && pair->size() == 2 ? stringAt(*pair, 0) : nullptr;
        const PlistString* key = pair && pair->size() == 2 ? stringAt(*pair, 1) : nullptr;
        if (!value || !key) {
            ++skipped;
            continue;
        }
        // The value comes first in the pair and the name second: ("true", "zFold") becomes
        // dict["zFold"] = "true". Swapping them would make every capability lookup fail.
        dict[std::string(key->view())] = std::string(value->view());
    }
    if (skipped)
        Log::writef("###Error:DeviceList: %zu rows that are no pair of strings were skipped", skipped);
    return dict;
}

bool IOTDeviceTables::isEnableWithDict(
    const std::optional<DeviceDict>& dict, const std::vector<std::string>& keyArray)
{
    if (!dict || dict->empty() || keyArray.empty())
        return false;
    // One name is enough, and the comparison is exact: "True" or "1" does not count. With the
    // punch group "doublePunch", "usDoublePunch", either one being "true" enables the two-hole
    // keywords.
    return std::any_of(keyArray.begin(), keyArray.end(), [&](const std::string& name) {
        auto found = dict->find(name);
        return found != dict->end() && found->second == "true";
    });
}

void IOTDeviceTables::getStapleOptions(Groups& keyDevices, Groups& keyOptions)
{
    // The option keywords must match the keywords of the control's items, since a group whose
    // capability is absent has them removed by name.
    fillFamily(
        {
            { { "singleTop", "singleBottom" },
                { "TopLeftCorner", "TopRightCorner", "BottomLeftCorner", "BottomRightCorner",
                    "MixSizeCorner" } },
            { { "doubleStitch" }, { "TopEdge", "BottomEdge", "LeftEdge", "RightEdge", "MixSizeEdge" } },
            { { "saddleFoldStaple" }, { "SaddleInside", "SaddleOutside", "Saddle" } },
            { { "singleStitch" }, { "TopCenter", "BottomCenter", "LeftCenter", "RightCenter" } },
            { { "quadStitch" }, { "TopEdge4", "BottomEdge4", "LeftEdge4", "RightEdge4" } },
        },
        keyDevices, keyOptions);
}

void IOTDeviceTables::getPunchOptions(Groups& keyDevices, Groups& keyOptions)
{
    fillFamily(
        {
            { { "doublePunch", "usDoublePunch" },
                { "LeftHoles2", "RightHoles2", "TopHoles2", "BottomHoles2", "MixSizeHoles2" } },
            { { "triplePunch" },
                { "LeftHoles3", "RightHoles3", "TopHoles3", "BottomHoles3", "MixSizeHoles3" } },
            { { "quadPunch" },
                { "LeftHoles4", "RightHoles4", "TopHoles4", "BottomHoles4", "MixSizeHoles4" } },
            { { "a4CoilPunch", "letterPunch", "isoCoilPunch", "ansiCoilPunch" },
                { "LeftHolesMulti", "RightHolesMulti", "TopHolesMulti", "BottomHolesMulti" } },
        },
        keyDevices, keyOptions);
}

void IOTDeviceTables::getFoldOptions(Groups& keyDevices, Groups& keyOptions)
{
    fillFamily(
        {
            { { "saddleFoldNoStaple" }, { "BifoldInside", "BifoldOutside", "Bifold" } },
            { { "zFold" }, { "ZfoldRightBind", "ZfoldLeftBind", "MixSizeZfold", "" } },
            { { "triFoldC" }, { "C_TrifoldInside", "C_TrifoldOutside" } },
            { { "triFoldZ" }, { "Z_TrifoldInside", "Z_TrifoldOutside" } },
        },
        keyDevices, keyOptions);
}

void IOTDeviceTables::getCreaseModeOptions(Groups& keyDevices, Groups& keyOptions)
{
    fillFamily(
        {
            { { "creaserFoldAbility" },
                { "SaddleFold", "CTriFold", "ZTriFold", "ZFoldRightBind", "ZFoldLeftBind", "DoubleGateFold",
                    "ParallelFold", "3LineAccordionFold", "4LineAccordionFold", "5LineAccordionFold" } },
            { { "specifiedPositionCreaseAbility" }, { "Custom" } },
        },
        keyDevices, keyOptions);
}

void IOTDeviceTables::getInputSlotDict(RowDict& dict, bool isInputSlot, bool hasTrayInterposer)
{
    // The key is not always the number in the tray's name: "7" stands for Tray6 and "11" for
    // Tray8. Look rows up by key, never by the digits in the title.
    static const SlotEntry kSlots[] = {
        { "1", "トレイ1", "Tray1" },
        { "2", "トレイ2", "Tray2" },
        { "3", "トレイ3", "Tray3" },
        { "4", "トレイ4", "Tray4" },
        { "7", "トレイ6", "Tray6" },
        { "8", "トレイ7", "Tray7" },
        { "11", "トレイ8", "Tray8" },
        { "12", "トレイ9", "Tray9" },
        { "14", "トレイA1_1", "TrayA1_1" },
        { "15", "トレイA1_2", "TrayA1_2" },
        { "16", "トレイA2_1", "TrayA2_1" },
        { "17", "トレイA2_2", "TrayA2_2" },
        { "20", "ジョブ設定を使用", "TrayJobSameTray" },
        { "25", "ストック", "TrayStock" },
        { "27", "システム設定に従う", "TraySystemSetting" },
    };
    // These two rows depend on the kind of control: the titles stay the same, but the keywords
    // differ.
    dict["0"] = { "自動選択", isInputSlot ? "AutoSelect" : "TrayAuto" };
    dict["5"] = { "手差しトレイ", isInputSlot ? "Manual" : "TrayMSI" };
    for (const SlotEntry& slot : kSlots)
        dict[slot.number] = { slot.title, slot.keyword };
    // Without the interposer no "9" entry is added, so a feeder list that names "9" gets no row
    // for it from a fresh dictionary.
    if (hasTrayInterposer)
        dict["9"] = { "インターポーザー", "TrayInterposer" };
}

void IOTDeviceTables::getInputSlotArray(Rows& output, const PlistValue* input,
    const std::vector<std::string>& preKey, const std::vector<std::string>& suffKey, bool isInputSlot,
    bool hasTrayInterposer)
{
    RowDict dict;
    getInputSlotDict(dict, isInputSlot, hasTrayInterposer);
    // Order matters from here on, since output is only appended to. With prefix "0", feeders "2"
    // and "7" and no suffix, the rows are automatic, Tray1, Tray2, Tray6.
    for (const std::string& key : preKey)
        appendRowOf(output, dict, key);

    std::optional<std::vector<std::string>> feeders;
    if (input && input->isArray())
        feeders = firstStrings(*input, "FeederInfoList");
    else if (input && !input->isNone())
        Log::write("###Error:FeederInfoList is no array; taken as absent");

    // Tray 1 is offered even when the feeder list is absent or empty. When the list does name it,
    // it is left to the loop below, which keeps the device's position for it and avoids a second
    // row.
    const bool namesTrayOne = feeders && std::find(feeders->begin(), feeders->end(), "1") != feeders->end();
    if (!namesTrayOne)
        appendRowOf(output, dict, "1");
    if (feeders) {
        for (const std::string& number : *feeders)
            appendRowOf(output, dict, number);
    }
    for (const std::string& key : suffKey)
        appendRowOf(output, dict, key);
}

void IOTDeviceTables::getOutputTrayDict(RowDict& dict)
{
    dict["2"] = { "自動選択", "Auto" };
    dict["6"] = { "スタッカートレイ", "Stackertray" };
    dict["8"] = { "スタッカートレイ2", "Stackertray2" };
    dict["9"] = { "スタッカートレイ(自動切替え)", "Autochange" };
    dict["12"] = { "外部フィニッシャー", "Documentfinishing" };
    dict["13"] = { "スタッカー排出トレイ", "Stackertoptray" };
    dict["14"] = { "フィニッシャートレイ", "D3finishertray" };
    dict["15"] = { "フィニッシャー排出トレイ", "D3finishertoptray" };
    dict["16"] = { "スタッカー排出トレイ2", "Stackertoptray2" };
}

void IOTDeviceTables::getDstTypeMap(std::map<std::string, std::string>& map)
{
    // Left is the code in the stacker list, right the key in getOutputTrayDict. The two overlap in
    // digits but not in meaning: code "9" leads to row "6", while row "9" is the automatic change,
    // which no code maps to.
    map["9"] = "6";
    map["10"] = "8";
    map["16"] = "12";
    map["4"] = "13";
    map["6"] = "14";
    map["3"] = "15";
    map["5"] = "16";
}

void IOTDeviceTables::getOutputTrayArray(Rows& output, const PlistValue* input)
{
    RowDict dict;
    getOutputTrayDict(dict);
    std::map<std::string, std::string> typeMap;
    getDstTypeMap(typeMap);

    // The automatic row is added before the input is looked at, so it is there even when the list
    // is absent or malformed.
    appendRowOf(output, dict, "2");
    if (!input || input->isNone())
        return;
    if (!input->isArray()) {
        Log::write("###Error:StackerInfoList is no array; no stacker is taken from it");
        return;
    }
    // Codes "9", "10", "4" give Stackertray, Stackertray2, Autochange and Stackertoptray after the
    // automatic row. With "10" ahead of "9" the flag is still false when "10" is reached, and no
    // Autochange row appears.
    bool firstStackerSeen = false;
    for (const std::string& type : firstStrings(*input, "StackerInfoList")) {
        auto row = typeMap.find(type);
        if (row != typeMap.end())
            appendRowOf(output, dict, row->second);
        if (type == "9")
            firstStackerSeen = true;
        else if (type == "10" && firstStackerSeen)
            appendRowOf(output, dict, "9");
    }
}

std::vector<std::string> IOTDeviceTables::firstStrings(const PlistValue& list, const char* listName)
{
    std::vector<std::string> out;
    const PlistArray* rows = list.asArray();
    if (!rows)
        return out;
    std::size_t skipped = 0;
    for (const PlistValue& element : *rows) {
        const PlistArray* row = element.asArray();
        // Only the first element is examined; whatever follows it in the row is ignored.
        const PlistString* first = row ? stringAt(*row, 0) : nullptr;
        if (first)
            out.emplace_back(first->view());
        else
            ++skipped;
    }
    if (skipped)
        Log::writef("###Error:%s: %zu rows without a string first were skipped", listName, skipped);
    return out;
}

} // namespace vorn
