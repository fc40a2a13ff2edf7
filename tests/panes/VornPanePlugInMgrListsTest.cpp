// The device lists: each accessor sends its command to the panel controller.
#include "panes/VornPanePlugInMgr.h"

#include <gtest/gtest.h>

#include <functional>

using vorn::PlistArray;
using vorn::PlistValue;
using vorn::VornPanePlugInMgr;

namespace {

// Stands in for the panel controller: it notes each command it is sent and answers with a list
// inside a list that holds the command's own name. The echoed name ties an answer to the request
// that fetched it.
class RecordingTarget : public vorn::VornPaneCommandTarget {
public:
    std::optional<PlistValue> sendCommand(const std::string& listName) override
    {
        commands.push_back(listName);
        return PlistValue(PlistArray { PlistValue(PlistArray { PlistValue(listName) }) });
    }
    std::vector<std::string> commands;
};

using Accessor = std::function<std::optional<PlistValue>(VornPanePlugInMgr&)>;

// The accessor is a std::function so that plain member functions and lambdas that pass a profile
// kind fit into one table.
struct Case {
    const char* command; // nullptr: nothing is asked
    Accessor accessor;
};

const std::vector<Case>& accessors()
{
    using M = VornPanePlugInMgr;
    // Kind 0 asks for MEASUREMENT and kind 1 for ICC. The kinds 2 and -1 lie outside that range,
    // so their rows carry no command and expect no answer.
    static const std::vector<Case> cases {
        { "StackerInfoList", &M::getStackerInfoList },
        { "FeederInfoList", &M::getFeederInfoList },
        { "DeviceList", &M::getDeviceList },
        { "JobFolder", &M::getJobFolderList },
        { "PrePostDevice", &M::getPrePostDeviceList },
        { "CmsSpotGetAll", &M::getCmsSpotGetAllListData },
        { "ColorSubst", &M::getColorSubstList },
        { "JobResource-COLOR_PATCH", &M::getColorPatchFileList },
        { "JobResource-NOTE", &M::getNoteFileList },
        { "JobResource-CUSTOM_NOTE", &M::getCustomNoteFileList },
        { "JobResource-PAGENATION", &M::getPagenationFileList },
        { "JobResource-FORM", &M::getFormFileList },
        { "JobResource-SPECIAL_TONER", &M::getSpecialTonerFileList },
        { "JobResource-WATERMARK", &M::getWaterMarkFileList },
        { "JobResource-TRAPPING", &M::getTrappingFileList },
        { "JobResource-NORMALIZER", &M::getNormalizerFileList },
        { "JobResource-IMPOSITION", &M::getImpositionFileList },
        { "Font", &M::getFontList },
        { "OutputProfileFile-MEASUREMENT", [](M& m) { return m.getOutputProfileFileList(0); } },
        { "OutputProfileFile-ICC", [](M& m) { return m.getOutputProfileFileList(1); } },
        { nullptr, [](M& m) { return m.getOutputProfileFileList(2); } },
        { nullptr, [](M& m) { return m.getOutputProfileFileList(-1); } },
        { "CMYKInputProfileFile-MEASUREMENT", [](M& m) { return m.getCMYKInputProfileFileList(0); } },
        { "CMYKInputProfileFile-ICC", [](M& m) { return m.getCMYKInputProfileFileList(1); } },
        { nullptr, [](M& m) { return m.getCMYKInputProfileFileList(2); } },
        { "DensityAdjustProfile", &M::getDensityAdjustProfileList },
        { "UserTrcProfile", &M::getUserTrcProfileList },
        { "RGBInputProfileFile", &M::getRGBInputProfileFileList },
        { "DeviceLinkFile", &M::getDeviceLinkFileList },
        { "CalibFile", &M::getCalibFileList },
    };
    return cases;
}

} // namespace

TEST(VornPanePlugInMgrLists, EachAccessorSendsItsCommandEveryTime)
{
    auto manager = VornPanePlugInMgr::sharedInstance();
    RecordingTarget target;
    manager->setPDEObject(&target);
    for (const Case& c : accessors()) {
        SCOPED_TRACE(c.command ? c.command : "no command");
        // One target serves all rows, so what the row before left must go first.
        target.commands.clear();
        const std::optional<PlistValue> first = c.accessor(*manager);
        const std::optional<PlistValue> second = c.accessor(*manager);
        if (!c.command) {
            EXPECT_EQ(first, std::nullopt);
            EXPECT_TRUE(target.commands.empty());
            // The checks below build strings from c.command, which must not happen with a null
            // pointer.
            continue;
        }
        // Nothing is kept: the second request asks again.
        EXPECT_EQ(target.commands, (std::vector<std::string> { c.command, c.command }));
        ASSERT_TRUE(first);
        // Unwraps the two list levels that RecordingTarget puts around the name.
        EXPECT_EQ(first->asArray()->at(0).asArray()->at(0), PlistValue(c.command));
        // The general request gives the same answer as the named accessor. It stands after the
        // comparison of target.commands because it is one more request to the same target.
        EXPECT_EQ(manager->listForCommand(c.command), first);
    }
    // The manager holds a plain pointer to target. target is declared after manager and so is
    // destroyed first; without this line the manager would point at a dead object.
    manager->setPDEObject(nullptr);
}

// No test target is set here, so each accessor must answer with nothing, whatever its kind.
TEST(VornPanePlugInMgrLists, NothingIsAskedBeforeThePanelControllerIsKnown)
{
    auto manager = VornPanePlugInMgr::sharedInstance();
    for (const Case& c : accessors())
        EXPECT_EQ(c.accessor(*manager), std::nullopt) << (c.command ? c.command : "");
    EXPECT_EQ(manager->listForCommand("DeviceList"), std::nullopt);
    // Returns nothing to compare; the call shows that asking for all lists without a controller
    // gets through.
    manager->getAllList();
}

TEST(VornPanePlugInMgrLists, GetAllListAsksEveryListButTheSpecialTonerOneInOrder)
{
    auto manager = VornPanePlugInMgr::sharedInstance();
    RecordingTarget target;
    manager->setPDEObject(&target);
    manager->getAllList();
    // This is the table of accessors() read from its end, without the special toner entry. Within
    // the two profile pairs MEASUREMENT still comes before ICC, so the order is not a plain
    // reversal.
    const std::vector<std::string> expected { "CalibFile", "DeviceLinkFile", "RGBInputProfileFile",
        "UserTrcProfile", "DensityAdjustProfile", "CMYKInputProfileFile-MEASUREMENT",
        "CMYKInputProfileFile-ICC", "OutputProfileFile-MEASUREMENT", "OutputProfileFile-ICC", "Font",
        "JobResource-IMPOSITION", "JobResource-NORMALIZER", "JobResource-TRAPPING", "JobResource-WATERMARK",
        "JobResource-FORM", "JobResource-PAGENATION", "JobResource-CUSTOM_NOTE", "JobResource-NOTE",
        "JobResource-COLOR_PATCH", "ColorSubst", "CmsSpotGetAll", "PrePostDevice", "JobFolder", "DeviceList",
        "FeederInfoList", "StackerInfoList" };
    EXPECT_EQ(target.commands, expected);
    manager->setPDEObject(nullptr);
}

TEST(VornPanePlugInMgrLists, HostNameAndDestinationAddressAgree)
{
    auto manager = VornPanePlugInMgr::sharedInstance();
    // Checked before a name is set, so that the comparisons below cannot pass on a leftover value.
    EXPECT_EQ(manager->getHostName(), std::nullopt);
    manager->setHostName(std::string("10.0.5.20"));
    EXPECT_EQ(manager->getHostName(), std::optional<std::string>("10.0.5.20"));
    // The two getters are compared with each other; the line above has already tied one of them to
    // the literal.
    EXPECT_EQ(manager->destinationAddress(), manager->getHostName());
}
