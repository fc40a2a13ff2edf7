// The controller itself, made directly on the pane's bundle with the real
// manager: what the protocol does not reach (the control table by main
// keyword), and the colour of a side's values without a view.
#include "specialtoner/ColorReplaceSetting.h"
#include "specialtoner/VornSpecialTonerPaneController.h"

#include "controls/VornKRMQUI.h"
#include "panes/VornPanePlugInMgr.h"
#include "platform/Bundle.h"
#include "platform/LocalizedStrings.h"
#include "support/LogCatcher.h"

#include <gtest/gtest.h>

#include <QColor>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace fs = std::filesystem;
using vorn::Bundle;
using vorn::ColorReplaceSetting;
using vorn::VornPanePlugInMgr;
using vorn::VornSpecialTonerPaneController;
using vorn::test::LogCatcher;

namespace {

const fs::path kPaneBundle = fs::path(VORN_PDE_BUNDLE) / "Contents/PlugIns/SpecialTonerPane.bundle";
constexpr const char* kComponentError = "###component error";

class SpecialTonerControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can rely on
        // an initialized controller.
        m_extension = Bundle::open(VORN_PDE_BUNDLE);
        ASSERT_TRUE(m_extension);
        vorn::setPrincipalBundle(m_extension);
        vorn::setLocalizationBundle(m_extension);
        m_bundle = Bundle::open(kPaneBundle);
        ASSERT_TRUE(m_bundle);
        m_manager = VornPanePlugInMgr::sharedInstance();
        ASSERT_TRUE(m_controller.initializePanel(m_bundle, m_manager.get()));
    }

    // Members are destroyed in reverse order. The controller is handed the manager as a raw
    // pointer, so it stays declared last and goes while the manager and both bundles are still
    // held.
    std::shared_ptr<Bundle> m_extension;
    std::shared_ptr<Bundle> m_bundle;
    std::shared_ptr<VornPanePlugInMgr> m_manager;
    VornSpecialTonerPaneController m_controller;
};

} // namespace

TEST_F(SpecialTonerControllerTest, KrmqAnswersTheRegisteredControlAndLogsOnlyWhenAskedWrongly)
{
    {
        // SetUp has initialized the panel but not asked for its view, so this block has to stay
        // ahead of the panelView() call below. Each block has its own LogCatcher, which keeps one
        // block's lines out of the next one's checks.
        LogCatcher log;
        EXPECT_EQ(m_controller.krmq("UseSpToner"), nullptr);
        EXPECT_TRUE(log.contains(kComponentError)) << "before the control table exists";
        EXPECT_TRUE(m_controller.getListKRMQUI().empty());
    }
    ASSERT_TRUE(m_controller.panelView());
    {
        LogCatcher log;
        vorn::VornKRMQUI* control = m_controller.krmq("SpTonerPlateReplaceSpotNameBack");
        ASSERT_TRUE(control);
        EXPECT_EQ(control->mainKeyword(), "SpTonerPlateReplaceSpotNameBack");
        // The null result is the same as before the table existed; only the log tells an unknown
        // keyword from a wrong call.
        EXPECT_EQ(m_controller.krmq("NoSuchKeyword"), nullptr);
        EXPECT_EQ(log.all(), "") << "a keyword without a control is answered silently";
    }
    for (const std::optional<std::string>& key :
        { std::optional<std::string>(), std::optional<std::string>("") }) {
        // The control table exists by now, so the error logged here comes from the key alone.
        LogCatcher log;
        EXPECT_EQ(m_controller.krmq(key), nullptr);
        EXPECT_TRUE(log.contains(kComponentError)) << "no key";
    }
}

TEST(ColorReplaceSetting, FillAndPageOfASide)
{
    // Both expectations are empty when the space is not recognised; otherwise the page is 0 for
    // "Rgb" and 1 for "Cmyk".
    struct Case {
        const char* name;
        ColorReplaceSetting setting;
        std::optional<QColor> fill;
        std::optional<int> page;
    };
    // The values follow the space as red, green, blue, then the four inks in percent with black
    // last. In "two inks", full magenta and yellow take away green and blue, leaving (255, 0, 0);
    // in the range case 300 becomes 255 and -5 becomes 0.
    const Case cases[] = {
        { "orange", { "Rgb", "255", "128", "0", {}, {}, {}, {} }, QColor(255, 128, 0), 0 },
        { "black", { "Cmyk", {}, {}, {}, "0", "0", "0", "100" }, QColor(0, 0, 0), 1 },
        { "two inks", { "Cmyk", {}, {}, {}, "0.00", "100.00", "100.00", "0.00" }, QColor(255, 0, 0), 1 },
        { "missing and non-numeric read as 0", { "Rgb", std::nullopt, "green", "", {}, {}, {}, {} },
            QColor(0, 0, 0), 0 },
        { "beyond the range held at its end", { "Rgb", "300", "-5", "255", {}, {}, {}, {} },
            QColor(255, 0, 255), 0 },
        { "no space", { "", "255", "0", "0", {}, {}, {}, {} }, std::nullopt, std::nullopt },
        { "space missing", { std::nullopt, "255", "0", "0", {}, {}, {}, {} }, std::nullopt, std::nullopt },
        { "space in other letters", { "RGB", "255", "0", "0", {}, {}, {}, {} }, std::nullopt, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QColor> fill = vorn::colorReplaceFill(c.setting);
        // This has to be fatal: past it, a fill that is present guarantees an expected one, so
        // both can be dereferenced.
        ASSERT_EQ(fill.has_value(), c.fill.has_value());
        if (fill) {
            // QColor's equality also compares the colour model, so a fill held as CMYK would
            // differ from the expected RGB colour even when it looks the same; toRgb() removes
            // that difference.
            EXPECT_EQ(fill->toRgb(), *c.fill) << fill->toRgb().name().toStdString();
            EXPECT_EQ(fill->alphaF(), 1.0f);
        }
        // The page is derived from the space alone and compared as an optional, so it is checked
        // for the cases without a fill too.
        EXPECT_EQ(vorn::colorSpacePage(c.setting.space), c.page);
    }
}
