// Two bundles that both make option controls share one copy of the controls:
// each finds the other's controls by type, and both take the one print option
// of the process.
#include "controls/VornKRMQUI.h"
#include "controls/bundles/ControlMaker.h"
#include "platform/PlugInLoader.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <algorithm>
#include <optional>

using namespace vorn;

namespace {

struct TwoBundles {
    PlugInLoader loader;
    std::optional<LoadedPlugIn<ControlMaker>> first
        = loader.load<ControlMaker>(VORN_CONTROL_BUNDLE_DIR "/ControlsBundleA.bundle");
    std::optional<LoadedPlugIn<ControlMaker>> second
        = loader.load<ControlMaker>(VORN_CONTROL_BUNDLE_DIR "/ControlsBundleB.bundle");
};

bool holds(const std::vector<VornKRMQUI*>& controls, const VornKRMQUI* control)
{
    return std::find(controls.begin(), controls.end(), control) != controls.end();
}

} // namespace

TEST(VornSharedControls, EachBundleFindsTheOthersControlsByType)
{
    TwoBundles bundles;
    ASSERT_TRUE(bundles.first) << (bundles.loader.refusals().empty() ? ""
                                                                     : bundles.loader.refusals()[0].reason);
    ASSERT_TRUE(bundles.second) << (bundles.loader.refusals().empty() ? ""
                                                                      : bundles.loader.refusals()[0].reason);
    ControlMaker& first = *bundles.first->principal;
    ControlMaker& second = *bundles.second->principal;

    QWidget window;
    VornKRMQUI* fromFirst = first.makeControl("FirstCheck", &window);
    VornKRMQUI* fromSecond = second.makeControl("SecondCheck", &window);
    ASSERT_TRUE(fromFirst && fromSecond);

    // One meta-object for the type, whichever module made the control.
    EXPECT_EQ(fromFirst->metaObject(), &VornKRMQUI::staticMetaObject);
    EXPECT_EQ(fromSecond->metaObject(), &VornKRMQUI::staticMetaObject);

    const auto foundByFirst = first.findControls(&window);
    const auto foundBySecond = second.findControls(&window);
    EXPECT_TRUE(holds(foundByFirst, fromSecond));
    EXPECT_TRUE(holds(foundBySecond, fromFirst));
    EXPECT_EQ(foundByFirst.size(), 2u);
    EXPECT_EQ(foundBySecond.size(), 2u);
    EXPECT_EQ(first.asControl(fromSecond), fromSecond);
    EXPECT_EQ(second.asControl(fromFirst), fromFirst);
    EXPECT_EQ(window.findChildren<VornKRMQUI*>(Qt::FindDirectChildrenOnly).size(), 2);
    EXPECT_EQ(qobject_cast<VornKRMQUI*>(static_cast<QObject*>(fromSecond)), fromSecond);
    // Something that is no control stays none from either side.
    QWidget plain(&window);
    EXPECT_EQ(first.asControl(&plain), nullptr);
    EXPECT_EQ(second.asControl(&plain), nullptr);
}

TEST(VornSharedControls, BothBundlesTakeTheOnePrintOption)
{
    TwoBundles bundles;
    ASSERT_TRUE(bundles.first && bundles.second);
    ControlMaker& first = *bundles.first->principal;
    ControlMaker& second = *bundles.second->principal;

    QWidget window;
    VornKRMQUI* fromFirst = first.makeControl("FirstCheck", &window);
    VornKRMQUI* fromSecond = second.makeControl("SecondCheck", &window);
    EXPECT_EQ(fromFirst->getStringValue(), "True");
    EXPECT_EQ(fromSecond->getStringValue(), "True");

    PlistDict option;
    option.set("FirstCheck", false);
    option.set("SecondCheck", false);
    // The host's engine: set through one bundle, taken through the other.
    VornKRMQMgr engine;
    first.setPrintOption(engine, option);
    EXPECT_TRUE(second.takePrintOption(engine, fromSecond));
    EXPECT_TRUE(second.takePrintOption(engine, fromFirst));
    EXPECT_EQ(fromFirst->getStringValue(), "False");
    EXPECT_EQ(fromSecond->getStringValue(), "False");

    // Cleared by the test's own module, gone for both.
    engine.setUpdateWithPrintOption(std::nullopt);
    EXPECT_FALSE(first.takePrintOption(engine, fromFirst));
    EXPECT_FALSE(second.takePrintOption(engine, fromSecond));
}
