// The Colour pane's rules in the shipped description, run by vorn-describe
// simulate as a user would make the changes: the main panel's colour mode
// against the pane's corrections, the CMYK method against its input profile
// and device link, and the output and spot profile kinds against their
// switches.
#include "DescribeToolRun.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <map>
#include <set>
#include <string>
#include <vector>

using controls_test::ToolRun;

namespace {

// VORN_SOURCE_DIR has to expand to a string literal, because the path is built by joining adjacent
// literals. The test therefore reads the description in the source tree.
const QString kShipped = VORN_SOURCE_DIR "/resources/ui/QVPOD_UI.plist";

// What one run of the tool printed, sorted by kind of line. A keyword missing from disabled counts
// as enabled, so the set is only meaningful after a run that succeeded.
struct Outcome {
    std::map<std::string, std::string> values;
    std::set<std::string> disabled;
    int alerts = 0;
};

// Turns each change into a command-line option, runs the tool once and sorts its output lines into
// an Outcome. The status check is an EXPECT because gtest's ASSERT macros need a function
// returning void; after a failed run the caller still gets whatever was parsed.
Outcome simulate(const std::vector<std::string>& changes, const QString& answers)
{
    // The answers option is passed even when the string is empty. The cases below that give no
    // answers also expect no alert.
    QStringList args { "simulate", kShipped, "--answers", answers };
    // The order of the changes is part of the test: ColorMode=Grayscale followed by
    // ColorMode=Color ends with the RGB correction available, while the reverse order would end in
    // black and white.
    for (const std::string& change : changes)
        args << "--set" << QString::fromStdString(change);
    const ToolRun run = controls_test::describe(args);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    Outcome outcome;
    for (const QString& line : run.out.split('\n', Qt::SkipEmptyParts)) {
        // The two prefixes are tested before the '=' below, so an alert or a disabled list that
        // happens to contain '=' is not stored as a value.
        if (line.startsWith("alert: ")) {
            ++outcome.alerts;
        } else if (line.startsWith("disabled: ")) {
            // "disabled: " is ten characters long, so mid(10) leaves the bare comma-separated
            // keywords. A changed prefix needs a changed number here.
            for (const QString& keyword : line.mid(10).split(',', Qt::SkipEmptyParts))
                outcome.disabled.insert(keyword.toStdString());
        } else if (const qsizetype equals = line.indexOf('='); equals > 0) {
            // The first '=' divides the line, so "A=b=c" would give keyword A and value "b=c". An
            // index of -1 (no '=') or 0 (no keyword) does not get this far. A keyword printed
            // twice keeps its last value.
            outcome.values[line.left(equals).toStdString()] = line.mid(equals + 1).toStdString();
        }
    }
    return outcome;
}

} // namespace

// Each case is a run of its own, so nothing set in one case reaches the next and the entries can
// be reordered or removed freely.
TEST(VornColorPaneRules, ColourModeCorrectionsAndProfileKinds)
{
    struct Case {
        const char* name;
        // Written as keyword=value and applied from left to right. An empty list checks the state
        // the description starts with.
        std::vector<std::string> changes;
        // Comma-separated, one answer for each alert in the order they come up: "yes,yes" serves a
        // case with two alerts.
        QString answers;
        // An exact count, so a rule that starts asking, or stops asking, fails the case even when
        // the final values are the same.
        int alerts;
        // Only the keywords of interest are listed; others may hold anything.
        std::map<std::string, std::string> values;
        std::vector<std::string> disabled;
        // Checked by absence from the disabled list, so the spelling must match the description's
        // keyword exactly.
        std::vector<std::string> enabled;
    };
    // In the press standard case with two alerts, RenderingProfile=False raises the first, and yes
    // makes the kind ICC. RenderingProfileType=PrinterStandard then raises the second, and yes
    // sets RenderingProfile back to True. Setting the kind to Measurement directly, by contrast,
    // changes the switch with no alert. With "no" the change just made is undone, and the kind
    // stays PrinterStandard.
    const Case cases[] = {
        // Black and white leaves no RGB data or spot colour to correct.
        { "black and white turns the RGB and spot corrections off",
            { "RgbColorCorrection=True", "SpotColorCorrection=True", "ColorMode=Grayscale" }, "", 0,
            { { "RgbColorCorrection", "False" }, { "SpotColorCorrection", "False" },
                { "ColorMode", "Grayscale" } },
            { "RgbColorCorrection", "SpotColorCorrection", "RgbImageCcMode", "SpotColorCorrectionProfile" },
            { "CmykColorCorrection", "ImageUserAdjust", "TrappingProcessMode" } },
        { "colour again gives them back to the user",
            { "ColorMode=Grayscale", "ColorMode=Color", "RgbColorCorrection=True" }, "", 0,
            { { "RgbColorCorrection", "True" } }, {},
            { "RgbColorCorrection", "SpotColorCorrection", "RgbImageCcMode" } },
        { "automatic colour keeps a correction", { "SpotColorCorrection=True", "ColorMode=Auto" }, "", 0,
            { { "SpotColorCorrection", "True" } }, {}, { "SpotColorCorrectionProfile" } },

        // The CMYK method picks which of the two names is asked for; the
        // input profile's kind goes with its name.
        { "CMYK correction off: no method and no names", {}, "", 0, { { "CmykImageProfileType", "ICC" } },
            { "CmykColorCorrectionProfileType", "CmykImageProfileType", "CmykImageProfileName",
                "CmykDeviceLinkProfile" },
            {} },
        { "an input profile", { "CmykColorCorrection=True" }, "", 0, {}, { "CmykDeviceLinkProfile" },
            { "CmykColorCorrectionProfileType", "CmykImageProfileType", "CmykImageProfileName" } },
        { "an input profile from measurement data",
            { "CmykColorCorrection=True", "CmykImageProfileType=Measurement" }, "", 0,
            { { "CmykColorCorrectionProfileType", "Profile" }, { "CmykImageProfileType", "Measurement" } },
            { "CmykDeviceLinkProfile" }, { "CmykImageProfileType", "CmykImageProfileName" } },
        { "a device link", { "CmykColorCorrection=True", "CmykColorCorrectionProfileType=DeviceLink" }, "", 0,
            {}, { "CmykImageProfileType", "CmykImageProfileName" }, { "CmykDeviceLinkProfile" } },
        { "a custom RGB profile only for the custom source",
            { "RgbColorCorrection=True", "RgbImageCcMode=Custom", "RgbImageCcMode=AdobeRGB" }, "", 0, {},
            { "RgbImageCcModeCustomName" }, { "RgbImageCcMode" } },

        // Naming an output profile: the kind cannot stay the press standard.
        { "specifying an output profile proposes an ICC profile", { "RenderingProfile=False" }, "yes", 1,
            { { "RenderingProfile", "False" }, { "RenderingProfileType", "ICC" } }, {},
            { "RenderingProfileType", "RenderingProfileName" } },
        { "refused, the press standard stays", { "RenderingProfile=False" }, "no", 1,
            { { "RenderingProfile", "True" }, { "RenderingProfileType", "PrinterStandard" } },
            { "RenderingProfileType", "RenderingProfileName" }, {} },
        { "the press standard again proposes giving the profile up",
            { "RenderingProfile=False", "RenderingProfileType=PrinterStandard" }, "yes,yes", 2,
            { { "RenderingProfile", "True" }, { "RenderingProfileType", "PrinterStandard" } },
            { "RenderingProfileName" }, {} },
        { "a measured kind given by program brings the switch along", { "RenderingProfileType=Measurement" },
            "", 0, { { "RenderingProfile", "False" }, { "RenderingProfileType", "Measurement" } }, {},
            { "RenderingProfileName" } },
        { "the press standard switched on again resets the kind",
            { "RenderingProfileType=Measurement", "RenderingProfile=True" }, "", 0,
            { { "RenderingProfile", "True" }, { "RenderingProfileType", "PrinterStandard" } },
            { "RenderingProfileType", "RenderingProfileName" }, {} },

        // Spot colours: only the profile's own table has a kind and a name.
        { "a profile's table proposes an ICC kind",
            { "SpotColorCorrection=True", "SpotColorCorrectionProfile=Profile" }, "yes", 1,
            { { "SpotColorCorrectionProfileType", "ICC" } }, {},
            { "SpotColorCorrectionProfileType", "SpotColorCorrectionProfileName" } },
        { "the output profile's table is the press standard kind",
            { "SpotColorCorrection=True", "SpotColorCorrectionProfile=Profile",
                "SpotColorCorrectionProfile=UseOther" },
            "yes", 1, { { "SpotColorCorrectionProfileType", "PrinterStandard" } },
            { "SpotColorCorrectionProfileType", "SpotColorCorrectionProfileName" }, {} },
        { "and on again gives them back as they were",
            { "SpotColorCorrection=True", "SpotColorCorrectionProfile=Profile", "SpotColorCorrection=False",
                "SpotColorCorrection=True" },
            "yes", 1, { { "SpotColorCorrectionProfileType", "ICC" } }, {},
            { "SpotColorCorrectionProfile", "SpotColorCorrectionProfileType",
                "SpotColorCorrectionProfileName" } },
        { "spot correction off takes the table and kind with it",
            { "SpotColorCorrection=True", "SpotColorCorrectionProfile=Profile", "SpotColorCorrection=False" },
            "yes", 1, {}, { "SpotColorCorrectionProfile", "SpotColorCorrectionProfileType" }, {} },

        // Switches with their names, kinds with theirs.
        { "names follow their switches",
            { "ImageTonerCurve=True", "TextUserAdjust=True", "ColorPatch=True", "ReplaceColorSettings=True" },
            "", 0, {}, { "ImageUserAdjustName", "TextTonerCurveName" },
            { "ImageTonerCurveName", "TextUserAdjustName", "ColorPatchFile", "ReplaceColorSettingsName" } },
        { "calibration and trapping files only for their file kinds",
            { "ImageCalibrationType=File", "TextCalibrationType=Off", "TrappingProcessMode=Template" }, "", 0,
            {}, { "TextCalibration" }, { "ImageCalibration", "TrappingProcessFile" } },
    };
    for (const Case& c : cases) {
        // Puts the case name into each failure message of this pass, including a failed status
        // check inside simulate.
        SCOPED_TRACE(c.name);
        const Outcome outcome = simulate(c.changes, c.answers);
        EXPECT_EQ(outcome.alerts, c.alerts);
        for (const auto& [keyword, value] : c.values) {
            // A lookup with find tells a keyword that was not printed from one printed with an
            // empty value; operator[] would not compile on the const Outcome.
            const auto it = outcome.values.find(keyword);
            // Has to be an ASSERT, since the next line dereferences the iterator. It leaves the
            // whole test, so the cases after a missing keyword are not run.
            ASSERT_NE(it, outcome.values.end()) << keyword;
            EXPECT_EQ(it->second, value) << keyword;
        }
        // Both loops use EXPECT, so one run reports each keyword in the wrong state and not just
        // the first.
        for (const std::string& keyword : c.disabled)
            EXPECT_TRUE(outcome.disabled.count(keyword)) << keyword << " should be disabled";
        for (const std::string& keyword : c.enabled)
            EXPECT_FALSE(outcome.disabled.count(keyword)) << keyword << " should be enabled";
    }
}
