/*
 * Checks how device capabilities and slot rows change the pop-ups of the print panel. Each test
 * builds a control from the shipped description, applies an update and reads back the offered
 * keywords, the value and the hidden state. For finishing, a family getter fills two parallel
 * lists, and updatePopupButtonComponent() compares them with the device dictionary to decide which
 * keywords stay and whether the control is shown. The input slot instead gets a new list of rows,
 * and a pending print option may then replace its value.
 */
#include "device/IOTOptionUpdater.h"

#include "controls/VornKRMQMgr.h"
#include "controls/VornKRMQUI.h"
#include "controls/VornKRMQUIParts_p.h"
#include "controls/core/UIDescriptionFile.h"

#include <gtest/gtest.h>

#include <QComboBox>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using vorn::IOTOptionUpdater;
using vorn::PlistDict;
using vorn::PlistValue;
using vorn::VornKRMQUI;

namespace {

// A pop-up of the shipped description, built as the panel builds it.
std::unique_ptr<VornKRMQUI> shippedControl(const std::string& key)
{
    // The entry points into the loaded file, so the file has to stay alive until the control has
    // been given its dictionary.
    auto file = vorn::UIDescriptionFile::load(VORN_SOURCE_DIR "/resources/ui/QVPOD_UI.plist");
    const PlistValue* entry = file ? file->find(key) : nullptr;
    // EXPECT and not ASSERT, because googletest's ASSERT macros cannot be used in a function that
    // returns a value. The empty dictionary below lets the helper go on after a missing key
    // without following a null pointer.
    EXPECT_TRUE(entry && entry->asDictionary()) << key;
    auto control = std::make_unique<VornKRMQUI>();
    control->resize(244, 48);
    control->setControlDictionary(
        entry && entry->asDictionary() ? *entry->asDictionary() : PlistDict(), nullptr);
    control->updateControl();
    return control;
}

// The option keywords the pop-up offers, separators left out.
std::vector<std::string> offered(const VornKRMQUI& control)
{
    std::vector<std::string> keywords;
    // The keyword is kept in the item's data, not in its visible text, and an item without one is
    // taken as a separator. If there is no pop-up widget the result is empty.
    QComboBox* popup = vorn::VornKRMQUIParts(control).popupButtonWidget();
    for (int i = 0; popup && i < popup->count(); ++i) {
        const QString keyword = popup->itemData(i).toString();
        if (!keyword.isEmpty())
            keywords.push_back(keyword.toStdString());
    }
    return keywords;
}

IOTOptionUpdater::DeviceDict capabilities(const std::vector<std::string>& present)
{
    // Offset belongs to no staple group. It keeps the dictionary from being empty, so a hidden
    // control comes from the missing staple capabilities and not from an empty list.
    IOTOptionUpdater::DeviceDict dict { { "offset", "true" } };
    for (const auto& name : present)
        dict[name] = "true";
    return dict;
}

// The getter must run first, since the update pairs the two lists by index. The result says
// whether the control stays visible.
bool applyStaple(VornKRMQUI& control, const std::optional<IOTOptionUpdater::DeviceDict>& dict)
{
    IOTOptionUpdater::Groups devices;
    IOTOptionUpdater::Groups options;
    IOTOptionUpdater::getStapleOptions(devices, options);
    return IOTOptionUpdater::updatePopupButtonComponent(&control, dict, devices, options);
}

} // namespace

TEST(IOTOptionUpdater, StapleKeepsWhatTheDeviceCanDo)
{
    const std::vector<std::string> corners { "TopLeftCorner", "TopRightCorner", "BottomLeftCorner",
        "BottomRightCorner" };
    const std::vector<std::string> edges { "TopEdge", "BottomEdge", "LeftEdge", "RightEdge" };
    const std::vector<std::string> saddles { "Saddle", "SaddleInside", "SaddleOutside" };
    // None leads each expected list, because it stays on offer whatever the device can do as long
    // as the control is shown.
    auto join = [](std::vector<std::vector<std::string>> parts) {
        std::vector<std::string> all { "None" };
        for (auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    struct Case {
        const char* name;
        IOTOptionUpdater::DeviceDict dict;
        bool visible;
        std::vector<std::string> offered;
    };
    // One capability keeps a whole group: doubleStitch the four edges, singleBottom the four
    // corners, saddleFoldStaple the three saddle entries. With everything present that makes 1 + 4
    // + 4 + 3 = 12 keywords, in the order of the menu and not of the capabilities.
    const Case cases[] = {
        { "only the double stitcher", capabilities({ "doubleStitch" }), true, join({ edges }) },
        { "bottom corner stapler and saddle", capabilities({ "singleBottom", "saddleFoldStaple" }), true,
            join({ corners, saddles }) },
        { "everything",
            capabilities({ "singleTop", "doubleStitch", "saddleFoldStaple", "singleStitch", "quadStitch" }),
            true, join({ corners, edges, saddles }) },
        { "no staple capability", capabilities({ "doublePunch", "zFold" }), false, {} },
        { "capitals and digits are absent",
            { { "doubleStitch", "TRUE" }, { "singleTop", "1" }, { "saddleFoldStaple", "True" } }, false, {} },
        { "an empty list", {}, false, {} },
    };
    for (const Case& c : cases) {
        // A new control for each case, so that keywords removed by one case cannot be missing in
        // the next.
        auto control = shippedControl("StapleMode");
        EXPECT_EQ(applyStaple(*control, c.dict), c.visible) << c.name;
        EXPECT_EQ(control->isControlHidden(), !c.visible) << c.name;
        // The list of a hidden control is not compared; only its hidden state and its value are
        // fixed.
        if (c.visible) {
            EXPECT_EQ(offered(*control), c.offered) << c.name;
        }
        EXPECT_EQ(control->getStringValue(), "None") << c.name;
    }
}

TEST(IOTOptionUpdater, MissingDeviceListHidesTheFinishing)
{
    using Family = void (*)(IOTOptionUpdater::Groups&, IOTOptionUpdater::Groups&);
    // The same update serves all three families, so the table only pairs each control's key with
    // the getter that fills its groups.
    const std::pair<const char*, Family> families[] = {
        { "StapleMode", &IOTOptionUpdater::getStapleOptions },
        { "Punch_PunchHoles", &IOTOptionUpdater::getPunchOptions },
        { "Fold", &IOTOptionUpdater::getFoldOptions },
    };
    for (const auto& [key, family] : families) {
        auto control = shippedControl(key);
        IOTOptionUpdater::Groups devices;
        IOTOptionUpdater::Groups options;
        family(devices, options);
        // No dictionary at all has the same effect as one without a matching capability: the
        // result is false and the control is hidden.
        EXPECT_FALSE(
            IOTOptionUpdater::updatePopupButtonComponent(control.get(), std::nullopt, devices, options));
        EXPECT_TRUE(control->isControlHidden()) << key;
    }
    // A missing control is left alone.
    IOTOptionUpdater::Groups devices;
    IOTOptionUpdater::Groups options;
    IOTOptionUpdater::getStapleOptions(devices, options);
    // The dictionary does contain a staple capability, so the false result can only come from the
    // missing control.
    EXPECT_FALSE(IOTOptionUpdater::updatePopupButtonComponent(
        nullptr, capabilities({ "doubleStitch" }), devices, options));
}

TEST(IOTOptionUpdater, ARemovedCurrentValueStaysUnsupported)
{
    auto control = shippedControl("StapleMode");
    control->setStringValue(std::string("SaddleInside"));
    // Makes sure the value was on offer before the update; otherwise the checks below would pass
    // without anything having been removed.
    ASSERT_EQ(control->getStringValue(), "SaddleInside");
    // doubleStitch keeps only the edges, so the group that holds SaddleInside is taken out while
    // that value is selected.
    ASSERT_TRUE(applyStaple(*control, capabilities({ "doubleStitch" })));
    EXPECT_EQ(offered(*control),
        (std::vector<std::string> { "None", "TopEdge", "BottomEdge", "LeftEdge", "RightEdge" }));
    // The value is shown again on a list that lacks it: the control holds it
    // as unsupported, which is what the rules and the print option see.
    EXPECT_EQ(control->value(), "SaddleInside");
    EXPECT_EQ(control->getUnsportValue(), "SaddleInside");

    // A value the device keeps is kept, and is no unsupported value.
    auto kept = shippedControl("StapleMode");
    kept->setStringValue(std::string("LeftEdge"));
    ASSERT_TRUE(applyStaple(*kept, capabilities({ "doubleStitch" })));
    EXPECT_EQ(kept->getStringValue(), "LeftEdge");
    // The unsupported value must be unset here; a leftover would make a supported choice look like
    // a missing one.
    EXPECT_FALSE(kept->getUnsportValue());
}

TEST(IOTOptionUpdater, InputSlotRowsKeepTheValueUnlessAPrintOptionIsPending)
{
    const IOTOptionUpdater::Rows rows { { "自動選択", "AutoSelect" }, { "トレイ2", "Tray2" },
        { "トレイ6", "Tray6" } };

    auto control = shippedControl("QVInputSlot");
    control->setStringValue(std::string("Tray2"));
    // Called without an engine, so no print option can be pending. The three rows replace the
    // shipped list, and Tray2 stays selected because it is among them.
    IOTOptionUpdater::updateInputSlotKRMQUI(control.get(), rows);
    EXPECT_EQ(offered(*control), (std::vector<std::string> { "AutoSelect", "Tray2", "Tray6" }));
    EXPECT_EQ(control->getStringValue(), "Tray2");

    vorn::VornKRMQMgr engine;
    PlistDict pending;
    pending.set("QVInputSlot", PlistValue("Tray6"));
    engine.setUpdateWithPrintOption(pending);
    auto fromOption = shippedControl("QVInputSlot");
    // Tray2 is also in the new rows and would be kept as above, so a change to Tray6 can only come
    // from the pending option.
    fromOption->setStringValue(std::string("Tray2"));
    IOTOptionUpdater::updateInputSlotKRMQUI(fromOption.get(), rows, &engine);
    EXPECT_EQ(fromOption->getStringValue(), "Tray6");
    // The old value moves along with the current one, so Tray2 is not left behind as the previous
    // choice.
    EXPECT_EQ(fromOption->getOldValue(), "Tray6");

    IOTOptionUpdater::updateInputSlotKRMQUI(nullptr, rows, &engine); // no control: nothing happens
}
