// The panel controller and the shared pane manager: construction, the device
// lists read from the host's PPD, the host name and the summary.
#include "pde/VornDtpuPDEByCocoa.h"

#include "controls/VornKRMQUI.h"
#include "pde/FakePrintHost.h"
#include "pde/PdeBundle.h"
#include "pde/VornDtpuPDEByCocoa_p.h"
#include "panes/TestExtension.h"
#include "panes/VornPanePlugInMgr.h"
#include "platform/Bundle.h"
#include "ppd/VornPpdFile.h"
#include "support/PlistDictionary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using vorn::PlistValue;
using vorn::VornDtpuPDEByCocoa;
using vorn::VornPanePlugInMgr;
using vorn::test::dict;

namespace {

// The sample press PPD of the bundle, with its device lists embedded.
std::unique_ptr<vorn::VornPpdFile> samplePressPpd()
{
    auto ppd
        = vorn::VornPpdFile::initWithContentsOfFile(VORN_PDE_BUNDLE "/Contents/Resources/TavricPress.ppd");
    EXPECT_TRUE(ppd);
    return ppd;
}

PlistValue listSource(const std::string& name)
{
    std::string error;
    auto list = PlistValue::fromFile(VORN_SOURCE_DIR "/resources/ppd/lists/" + name + ".plist", &error);
    EXPECT_TRUE(list) << error;
    return list.value_or(PlistValue());
}

} // namespace

namespace vorn {

void PrintTo(const PDEPanelInspection::Pane& pane, std::ostream* out)
{
    *out << "{ " << pane.plugInKey << ", " << pane.panelName << ", " << pane.optionControls << " }";
}

} // namespace vorn

TEST(VornDtpuPDEByCocoaManager, ConstructionAsksForEveryListAndTakesTheDefaults)
{
    auto ppd = samplePressPpd();
    FakePrintHost host("ipp://press.example/ipp/print");
    host.ppd = ppd->ppdFile();
    host.version = { 10, 8 };
    VornDtpuPDEByCocoa panel(&host, pdeBundle());

    // getAllList ran after setPDEObject: every list was asked of this panel, in the manager's order;
    // then the panes' pop-ups filled from lists may ask for theirs as their views load.
    const std::vector<std::string> order = { "CalibFile", "DeviceLinkFile", "RGBInputProfileFile",
        "UserTrcProfile", "DensityAdjustProfile", "CMYKInputProfileFile-MEASUREMENT",
        "CMYKInputProfileFile-ICC", "OutputProfileFile-MEASUREMENT", "OutputProfileFile-ICC", "Font",
        "JobResource-IMPOSITION", "JobResource-NORMALIZER", "JobResource-TRAPPING", "JobResource-WATERMARK",
        "JobResource-FORM", "JobResource-PAGENATION", "JobResource-CUSTOM_NOTE", "JobResource-NOTE",
        "JobResource-COLOR_PATCH", "ColorSubst", "CmsSpotGetAll", "PrePostDevice", "JobFolder", "DeviceList",
        "FeederInfoList", "StackerInfoList" };
    ASSERT_GE(host.commands.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(host.commands[i], std::make_pair(std::string("ReportLevels"), order[i])) << i;

    const std::shared_ptr<VornPanePlugInMgr> manager = VornPanePlugInMgr::sharedInstance();
    EXPECT_EQ(manager->getStackerInfoList(), listSource("StackerInfoList"));
    EXPECT_EQ(manager->getHostName(), "press.example");

    // The defaults were taken after the panes' views registered their controls.
    const std::optional<vorn::PlistDict> defaults = manager->defaultSettings();
    ASSERT_TRUE(defaults);
    EXPECT_EQ(panel.printOption(), defaults);
    for (const std::string& key : manager->plugInKeys())
        for (vorn::VornKRMQUI* control : manager->paneControllerOfBundleName(key)->getListKRMQUI())
            EXPECT_TRUE(defaults->contains(control->mainKeyword())) << key;
}

TEST(VornDtpuPDEByCocoaManager, SendCommandReadsTheListFromTheHostsPpd)
{
    auto ppd = samplePressPpd();
    const auto bundle = pdeBundle();
    struct Case {
        std::pair<int, int> version;
        std::string list;
        bool reportLevels; // the printer was asked to report its levels first
        bool found;
    };
    const std::vector<Case> cases = {
        { { 10, 8 }, "FeederInfoList", true, true },
        { { 9, 12 }, "NoSuchList", true, false },
        { { 10, 9 }, "FeederInfoList", false, true },
        { { 11, 0 }, "DeviceList", false, true },
        { { 10, 15 }, "NoSuchList", false, false },
    };
    for (const Case& c : cases) {
        FakePrintHost host;
        host.ppd = ppd->ppdFile();
        host.version = c.version;
        VornDtpuPDEByCocoa panel(&host, bundle);
        host.commands.clear();
        const std::optional<PlistValue> list = panel.sendCommand(c.list);
        EXPECT_EQ(list.has_value(), c.found) << c.list;
        if (c.found) {
            EXPECT_EQ(*list, listSource(c.list));
        }
        using Commands = decltype(host.commands);
        const Commands sent = c.reportLevels ? Commands { { "ReportLevels", c.list } } : Commands {};
        EXPECT_EQ(host.commands, sent) << c.version.first << "." << c.version.second;
        // The manager asks the same way.
        EXPECT_EQ(VornPanePlugInMgr::sharedInstance()->listForCommand(c.list), list);
    }

    // A host without a PPD, or no host at all, has no lists.
    FakePrintHost noPpd;
    EXPECT_FALSE(VornDtpuPDEByCocoa(&noPpd, bundle).sendCommand("FeederInfoList"));
    EXPECT_FALSE(VornDtpuPDEByCocoa(nullptr, bundle).sendCommand("FeederInfoList"));
}

TEST(VornDtpuPDEByCocoaManager, ManagerGetsTheHostNameOnlyWhenOneIsFound)
{
    const auto bundle = pdeBundle();
    const std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> cases = {
        { "ipp://[v1.fe80::a+en1]:631/ipp/print", "fe80::a%en1" },
        { "ipp://v1.example/ipp/print", "example" },
        { "socket://myv1.host:9100", "myv1.host" },
        { "file:///dev/null", std::nullopt },
        { std::nullopt, std::nullopt },
    };
    for (const auto& [uri, hostName] : cases) {
        FakePrintHost host(uri);
        VornDtpuPDEByCocoa panel(&host, bundle);
        const std::shared_ptr<VornPanePlugInMgr> manager = VornPanePlugInMgr::sharedInstance();
        EXPECT_EQ(manager->getHostName(), hostName) << uri.value_or("no URI");
        EXPECT_EQ(manager->destinationAddress(), hostName);
    }

    // A panel that finds none leaves the name of the shared manager as it was.
    FakePrintHost first("ipp://press.example/");
    VornDtpuPDEByCocoa keeper(&first, bundle);
    FakePrintHost noPrinter("ipp://other.example/", true, false);
    VornDtpuPDEByCocoa second(&noPrinter, bundle);
    EXPECT_EQ(VornPanePlugInMgr::sharedInstance()->getHostName(), "press.example");
}

TEST(VornDtpuPDEByCocoaManager, PanelsShareTheManagerAndTheLastEndsIt)
{
    const auto bundle = pdeBundle();
    auto ppd = samplePressPpd();
    FakePrintHost host;
    host.ppd = ppd->ppdFile();
    std::weak_ptr<VornPanePlugInMgr> manager;
    {
        auto first = std::make_unique<VornDtpuPDEByCocoa>(&host, bundle);
        manager = VornPanePlugInMgr::sharedInstance();
        {
            VornDtpuPDEByCocoa second(&host, bundle);
            EXPECT_EQ(VornPanePlugInMgr::sharedInstance(), manager.lock());
        }
        // The panel left answers the manager's commands.
        EXPECT_EQ(manager.lock()->listForCommand("FeederInfoList"), listSource("FeederInfoList"));
        EXPECT_FALSE(manager.expired());
        first.reset();
        EXPECT_TRUE(manager.expired());
    }
}

TEST(VornDtpuPDEByCocoaManager, PanesTreeOrderIsDepthFirstWithDependencies)
{
    using vorn::PlistArray;
    const vorn::PlistDict tree = dict({ { "items",
        PlistArray {
            dict({ { "bundleName", "Layout" },
                { "dependency",
                    dict({ { "mainKeyword", "Booklet" },
                        { "Booklet", dict({ { "bundleName", "Finish+booklet" } }) },
                        { "Odd", "not a node" } }) },
                { "items",
                    PlistArray { dict({ { "bundleName", "Finish+cover" } }), "not a node",
                        dict({ { "items", PlistArray { dict({ { "bundleName", "Colour" } }) } } }) } } }),
            dict({ { "itemName", "no bundle" } }),
            dict({ { "bundleName", "Page" } }),
            dict({ { "bundleName", "Layout" } }),
        } } });
    EXPECT_EQ(vorn::plugInKeysOfPanesTree(tree),
        (std::vector<std::string> {
            "Layout", "Finish+booklet", "Finish+cover", "Colour", "Page", "Layout" }));
}

TEST(VornDtpuPDEByCocoaManager, SummaryFollowsThePpdsOptionOrder)
{
    auto ppd = samplePressPpd();
    const vorn::PlistDict summary = dict({ { "Staple", "Off" }, { "Not in the PPD", "x" },
        { "Paper Size", "A4" }, { "Colour Mode", "Colour" } });
    const vorn::PlistDict ordered = vorn::summaryInPpdOrder(summary, ppd.get());
    EXPECT_EQ(ordered.keys(),
        (std::vector<std::string> { "Paper Size", "Colour Mode", "Staple", "Not in the PPD" }));
    EXPECT_EQ(*ordered.find("Staple"), PlistValue("Off"));
    EXPECT_EQ(vorn::summaryInPpdOrder(summary, nullptr), summary);

    // A setting the PPD holds in parts goes where its first part is; an
    // alias the summary has already wins, and a PPD option the PPD lacks
    // places nothing.
    const vorn::PlistDict placed = vorn::summaryInPpdOrder(summary, ppd.get(),
        { { "Punch", "Punch", "Left, 2 Holes" }, { "StapleMode", "Staple", "Twice" },
            { "NoSuchOption", "Elsewhere", "x" } });
    EXPECT_EQ(placed.keys(),
        (std::vector<std::string> { "Paper Size", "Colour Mode", "Staple", "Punch", "Not in the PPD" }));
    EXPECT_EQ(*placed.find("Punch"), PlistValue("Left, 2 Holes"));
    EXPECT_EQ(*placed.find("Staple"), PlistValue("Off"));
}

TEST(VornDtpuPDEByCocoaManager, PaneViewsLoadBeforeTheDefaults)
{
    // Two roles of one bundle, a pane beneath the second, one found only in a
    // dependency, a pane the tree does not name (whose list of controls
    // throws) and one that refuses to load.
    panes_test::TestExtension extension;
    extension.setPlugIns({ "TestPane", "DepPane", "Page", "ThrowingListPane", "RefusingPane" });
    extension.open();
    FakePrintHost host;
    VornDtpuPDEByCocoa panel(&host, nullptr);

    // The tree's panes registered their controls before the defaults were taken.
    ASSERT_TRUE(panel.printOption());
    EXPECT_EQ(*panel.printOption(), vorn::test::dict({ { "ColorModel", "CMYK1" }, { "Duplex", "None" } }));
    const vorn::PlistDict summary = panel.summaryInfo();
    EXPECT_EQ(summary, vorn::test::dict({ { "Colour Model", "Four Colour" }, { "Two-Sided", "Off" } }));

    using Pane = vorn::PDEPanelInspection::Pane;
    const std::vector<Pane> panes = panel.loadedPanes();
    EXPECT_EQ(panes,
        (std::vector<Pane> { { "TestPane+Front", "Test pane Front", 2 },
            { "TestPane+Back", "Test pane Back", 2 }, { "Page", "Test pane", 2 },
            { "DepPane+Extra", "Test pane Extra", 2 }, { "ThrowingListPane", "Test pane", 0 } }));
}
