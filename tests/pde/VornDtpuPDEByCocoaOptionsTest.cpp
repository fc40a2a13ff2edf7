// Options the host sets on the panel from its command line: each one a user
// change through the rule engine, refused where the dialog would not let the
// user make it.
#include "pde/VornDtpuPDEByCocoa.h"

#include "controls/VornKRMQMgr.h"
#include "controls/VornKRMQUI.h"
#include "pde/FakePrintHost.h"
#include "pde/PdeBundle.h"
#include "panes/VornPanePlugInMgr.h"
#include "platform/AlertSeam.h"
#include "ppd/VornPpdFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using vorn::PDEPanelOptions;
using vorn::VornDtpuPDEByCocoa;
using vorn::VornPanePlugInMgr;
using Outcome = PDEPanelOptions::Outcome;

namespace {

// Six option names joined by underscores form one main keyword. The value below gives one part per
// name in the same order, so PaperType is Transparency, MediaTypeCoatingMaterial is None and
// PaperTypeCustomNumber is 0.
constexpr const char* kPaperType = "PaperType_MediaTypeTabbed_MediaTypeCoatingMaterial_MediaTypePreprinted_"
                                   "MediaTypeDrilled_PaperTypeCustomNumber";
constexpr const char* kTransparency = "Transparency_False_None_False_False_0";

// The panel on the sample press, alerts answered from a script.
class OptionsFixture {
public:
    // The scripted alert seam goes in before the body builds the panel, so each alert raised from
    // then on gets the given answer. install hands back the seam it replaced, which the destructor
    // needs.
    explicit OptionsFixture(int answer)
        : m_seam(std::make_shared<vorn::ScriptedAlertSeam>(answer))
        , m_previous(vorn::AlertSeam::install(m_seam))
    {
        m_ppd = vorn::VornPpdFile::initWithContentsOfFile(
            VORN_PDE_BUNDLE "/Contents/Resources/TavricPress.ppd");
        // The host must hold the PPD before the panel is built on it, because the panel gets its
        // PPD through the host.
        m_host.ppd = m_ppd ? m_ppd->ppdFile() : nullptr;
        m_panel = std::make_unique<VornDtpuPDEByCocoa>(&m_host, pdeBundle());
    }
    ~OptionsFixture()
    {
        // The panel goes while the scripted seam is still installed. Left to member destruction,
        // it would outlive the switch back to the previous seam.
        m_panel.reset();
        vorn::AlertSeam::install(m_previous);
    }

    VornDtpuPDEByCocoa& panel() { return *m_panel; }
    vorn::VornPpdFile& ppd() { return *m_ppd; }
    // Reaches the rule engine through the shared manager instead of the panel, so value() and
    // printOption() check two separate places.
    vorn::VornKRMQMgr& engine() { return *VornPanePlugInMgr::sharedInstance()->krmqMgr(); }
    std::string value(const std::string& key) { return engine().getStringValue(key).value_or("<none>"); }
    std::string printOption(const std::string& key)
    {
        const vorn::PlistValue* entry = m_panel->printOption() ? m_panel->printOption()->find(key) : nullptr;
        return entry ? entry->stringOr() : "<none>";
    }
    // Counts since the fixture was built, so a caller wanting the alerts of one step must subtract
    // an earlier count.
    std::size_t alerts() const { return m_seam->requests().size(); }

private:
    // Members are initialised in declaration order, so m_seam has to stand before m_previous,
    // whose initialiser installs it.
    std::shared_ptr<vorn::ScriptedAlertSeam> m_seam;
    std::shared_ptr<vorn::AlertSeam> m_previous;
    std::unique_ptr<vorn::VornPpdFile> m_ppd;
    // Declared before m_panel so that it is destroyed after the panel, which holds a pointer to
    // it.
    FakePrintHost m_host;
    std::unique_ptr<VornDtpuPDEByCocoa> m_panel;
};

} // namespace

TEST(VornDtpuPDEByCocoaOptions, OutcomesOfOneOption)
{
    struct Case {
        const char* name;
        int answer; // 0 yes, 1 no
        std::function<void(OptionsFixture&)> before;
        std::string key, value;
        Outcome outcome;
        // Main keyword and its value afterwards, in the engine and in the panel's print option.
        std::string checkKey, checkValue;
        std::size_t alerts;
    };
    const auto none = [](OptionsFixture&) {};
    // Transparency is accepted with the default A4 but conflicts with A3, so a later PageSize=A3
    // raises one alert.
    const auto transparency = [](OptionsFixture& f) {
        ASSERT_EQ(f.panel().setOptionAsUser(kPaperType, kTransparency).outcome, Outcome::Taken);
    };
    // Refused rows check that the old value stayed, and the NotMine rows use PageSize as a
    // bystander that must keep A4. When a conflict is answered yes, the row checks the other side:
    // the paper type falls back from Transparency to Unspecified.
    const std::vector<Case> cases = {
        { "a pane's choice", 0, none, "PageSize", "A3", Outcome::Taken, "PageSize", "A3", 0 },
        { "the current value again", 0, none, "PageSize", "A4", Outcome::Taken, "PageSize", "A4", 0 },
        { "an unknown value", 0, none, "PageSize", "Folio", Outcome::Refused, "PageSize", "A4", 0 },
        { "a value the device lists removed", 0, none, "QVInputSlot", "TrayA1_1", Outcome::Refused,
            "QVInputSlot", "AutoSelect", 0 },
        { "a joined value the device lists removed", 0,
            [](OptionsFixture& f) {
                ASSERT_EQ(f.panel().setOptionAsUser("Punch", "Left").outcome, Outcome::Pending);
            },
            "PunchHoles", "Holes3", Outcome::Refused, "Punch_PunchHoles", "None", 0 },
        { "a conflict answered yes", 0, transparency, "PageSize", "A3", Outcome::Taken, kPaperType,
            "Unspecified_False_None_False_False_0", 1 },
        { "a conflict answered no", 1, transparency, "PageSize", "A3", Outcome::Refused, "PageSize", "A4",
            1 },
        { "a part of a joined setting, its partner asked before", 0,
            [](OptionsFixture& f) {
                // Left waits for its partner, then Holes2 completes it and both are set at once as
                // LeftHoles2.
                ASSERT_EQ(f.panel().setOptionAsUser("Punch", "Left").outcome, Outcome::Pending);
            },
            "PunchHoles", "Holes2", Outcome::Taken, "Punch_PunchHoles", "LeftHoles2", 0 },
        { "a part of a joined setting, its partner current", 0,
            [](OptionsFixture& f) {
                // With LeftHoles4 current, Punch=Right need not wait: it takes Holes4 from the
                // current value and gives RightHoles4.
                ASSERT_EQ(
                    f.panel().setOptionAsUser("Punch_PunchHoles", "LeftHoles4").outcome, Outcome::Taken);
            },
            "Punch", "Right", Outcome::Taken, "Punch_PunchHoles", "RightHoles4", 0 },
        { "a panel control's conflict answered no", 1,
            [](OptionsFixture& f) {
                ASSERT_EQ(f.panel().setOptionAsUser("StapleMode", "Saddle").outcome, Outcome::Taken);
            },
            "Punch_PunchHoles", "LeftHoles2", Outcome::Refused, "StapleMode", "Saddle", 1 },
        { "a key of no control", 0, none, "note", "x", Outcome::NotMine, "PageSize", "A4", 0 },
        { "a PPD option the panel does not claim", 0, none, "Resolution", "600dpi", Outcome::NotMine,
            "PageSize", "A4", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new panel for each row keeps settings and waiting parts from leaking into the next
        // one.
        OptionsFixture f(c.answer);
        c.before(f);
        // Taken after the setup step, so its alerts are not charged to the option under test.
        const std::size_t alertsBefore = f.alerts();
        const PDEPanelOptions::Result result = f.panel().setOptionAsUser(c.key, c.value);
        EXPECT_EQ(result.outcome, c.outcome) << result.reason;
        if (c.outcome == Outcome::Refused) {
            EXPECT_NE(result.reason.find(c.key + "=" + c.value), std::string::npos) << result.reason;
        }
        EXPECT_EQ(f.value(c.checkKey), c.checkValue);
        EXPECT_EQ(f.printOption(c.checkKey), c.checkValue);
        EXPECT_EQ(f.alerts() - alertsBefore, c.alerts);
        // No row may leave a part waiting. This includes the refused Holes3, after which the
        // earlier Punch=Left no longer waits either.
        EXPECT_EQ(f.panel().finishOptions().outcome, Outcome::Taken);
    }
}

TEST(VornDtpuPDEByCocoaOptions, APartLeftWaitingIsRefusedAtTheEnd)
{
    OptionsFixture f(0);
    ASSERT_EQ(f.panel().setOptionAsUser("Punch", "Left").outcome, Outcome::Pending);
    // A pending part does not touch the engine; the joined setting keeps None until its partner
    // arrives.
    EXPECT_EQ(f.value("Punch_PunchHoles"), "None");
    const PDEPanelOptions::Result left = f.panel().finishOptions();
    EXPECT_EQ(left.outcome, Outcome::Refused);
    EXPECT_NE(left.reason.find("Punch=Left"), std::string::npos) << left.reason;
    // The refusal also names the partner's current value, None, with which Left could not be
    // joined.
    EXPECT_NE(left.reason.find("PunchHoles=None"), std::string::npos) << left.reason;

    // The joined setting given whole replaces what its parts waited for.
    ASSERT_EQ(f.panel().setOptionAsUser("Punch", "Top").outcome, Outcome::Pending);
    // If Top were still waiting after this, finishOptions would refuse it as it did Left above.
    ASSERT_EQ(f.panel().setOptionAsUser("Punch_PunchHoles", "None").outcome, Outcome::Taken);
    EXPECT_EQ(f.panel().finishOptions().outcome, Outcome::Taken);
}

// Restored before the panel was built, the panel's own settings survive the
// first option that builds it.
TEST(VornDtpuPDEByCocoaOptions, TheFirstOptionKeepsWhatWasRestored)
{
    OptionsFixture f(0);
    // The mark goes on the same PPD the host gives the panel, and it must be there before
    // restoreValues runs.
    ASSERT_TRUE(f.ppd().markOption("StapleMode", "TopLeftCorner"));
    ASSERT_FALSE(f.panel().isInitializedUi());
    std::string error;
    ASSERT_TRUE(f.panel().restoreValues(&error)) << error;
    ASSERT_EQ(f.panel().setOptionAsUser("ColorMode", "Grayscale").outcome, Outcome::Taken);
    // ColorMode was the only option set here, so TopLeftCorner can only come from the restored
    // values.
    EXPECT_EQ(f.value("StapleMode"), "TopLeftCorner");
    EXPECT_EQ(f.printOption("StapleMode"), "TopLeftCorner");
    EXPECT_EQ(f.printOption("ColorMode"), "Grayscale");
}
