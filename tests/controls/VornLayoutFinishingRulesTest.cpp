// The Layout and Finishing panes' rules in the shipped description, run
// through vorn-describe simulate: the rules that cross into the main panel's
// finishing and 2-sided printing, and into each other's pane.
#include "DescribeToolRun.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using controls_test::ToolRun;

namespace {

// Held once because the cases use it both as a keyword to set and as a key to read back, and the
// two spellings must match.
const char* const kImposition = "ImpositionMode_ImpositionCustomMode";

// What one run of the tool printed, sorted by kind of line. A kind that was not printed leaves its
// member empty, so with no "disabled: " line every keyword counts as enabled.
struct Outcome {
    // Whole lines, prefix included; the tests look only at how many there are.
    std::vector<std::string> alerts;
    // Keyed by keyword; if the tool prints a keyword twice, the later line replaces the earlier
    // one.
    std::map<std::string, std::string> values;
    std::set<std::string> disabled;
};

// Cuts the prefix off by length without checking for it, so the caller must already have matched
// it. "disabled: A,B" gives the set A and B; the items are not trimmed, so a space after a comma
// would become part of the name.
std::set<std::string> listAfter(const QString& line, const QString& prefix)
{
    std::set<std::string> out;
    for (const QString& item : line.mid(prefix.size()).split(',', Qt::SkipEmptyParts))
        out.insert(item.toStdString());
    return out;
}

// Runs the tool once with the given changes and sorts its output into an Outcome. The changes are
// a vector rather than a map because their order matters and a keyword may come twice, as when
// N-up is set and then turned off again.
Outcome simulate(const std::vector<std::pair<std::string, std::string>>& changes, const QString& answers)
{
    // VORN_SOURCE_DIR has to be a string literal, since it is joined to the path at compile time.
    // The answers are passed even when empty, so that "--answers" always has its own argument and
    // does not swallow the next one.
    QStringList args { "simulate", VORN_SOURCE_DIR "/resources/ui/QVPOD_UI.plist", "--answers", answers };
    // Each change becomes two arguments, for example "--set" and "DuplexMode=None".
    for (const auto& [keyword, value] : changes)
        args << "--set" << QString::fromStdString(keyword + "=" + value);
    const ToolRun run = controls_test::describe(args);
    // An EXPECT, because the ASSERT macros cannot be used in a function that returns a value.
    // After a failed run the parsing still goes on with whatever was printed, and the tool's error
    // output is in the message.
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    Outcome outcome;
    for (const QString& line : run.out.split('\n', Qt::SkipEmptyParts)) {
        // The prefixes are tested before the equals sign, so an alert whose text contains "=" is
        // not taken for a value; "hidden: " lines are kept out for the same reason. A value line
        // is cut at its first "=", so the value may hold more of them: in "DuplexMode=None" the
        // sign is at 10, the keyword is the 10 characters before it and the value starts at 11.
        // Requiring a position above 0 drops lines with no "=" or no keyword.
        if (line.startsWith("alert: "))
            outcome.alerts.push_back(line.toStdString());
        else if (line.startsWith("disabled: "))
            outcome.disabled = listAfter(line, "disabled: ");
        else if (const qsizetype at = line.indexOf('='); at > 0 && !line.startsWith("hidden: "))
            outcome.values[line.left(at).toStdString()] = line.mid(at + 1).toStdString();
    }
    return outcome;
}

} // namespace

// Every row is a separate run of the tool, so no row depends on what another one set.
TEST(LayoutFinishingRules, AcrossPanesAndTheMainPanel)
{
    // One row: the changes to make, the answer to give, and what must hold afterwards. Only the
    // keywords listed are checked, so an empty list asserts nothing.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> changes;
        // Empty in the rows that expect no alert; the others answer their single alert with "yes"
        // or "no".
        QString answers;
        std::size_t alerts;
        std::map<std::string, std::string> values;
        std::vector<std::string> disabled;
        std::vector<std::string> enabled;
    };
    // Where two settings conflict, "yes" keeps the later change and resets the earlier setting,
    // while "no" drops the later change. That is why several pairs appear in both orders: a corner
    // staple then a booklet ends with StapleMode None, a booklet then an edge staple ends with the
    // imposition Off. The crease rows also check the count against the positions: with CreaseNum
    // 2, CreasePosition2 is enabled and CreasePosition3 is disabled.
    const Case cases[] = {
        { "a booklet brings 2-sided printing along without a question", { { kImposition, "Booklet" } }, "", 0,
            { { "DuplexMode", "DuplexNoTumble" }, { kImposition, "Booklet" } },
            { "ImpositionNup_NumOfPages", "ImpositionTemplate", "RotationAngle", "FormPositionWidth" },
            { "ImpositionBooklet_CreepTotalOffset", "PrintPositionBackWidth", "FascicleMode",
                "ImpositionFormPositionWidth" } },
        { "2-sided printing turned off gives the booklet up",
            { { kImposition, "Booklet" }, { "DuplexMode", "None" } }, "yes", 1,
            { { "DuplexMode", "None" }, { kImposition, "Off" } }, { "PrintPositionBackWidthMag" }, {} },
        { "answered no, the booklet stays printed on both sides",
            { { kImposition, "Booklet" }, { "DuplexMode", "DuplexTumble" } }, "no", 1,
            { { "DuplexMode", "DuplexNoTumble" }, { kImposition, "Booklet" } }, {}, {} },
        { "a corner staple before a booklet is taken off",
            { { "StapleMode", "TopLeftCorner" }, { kImposition, "Booklet" } }, "yes", 1,
            { { "StapleMode", "None" }, { kImposition, "Booklet" } }, {}, {} },
        { "a corner staple after a booklet ends the imposition",
            { { kImposition, "Booklet" }, { "StapleMode", "LeftEdge" } }, "yes", 1,
            { { "StapleMode", "LeftEdge" }, { kImposition, "Off" } }, {}, {} },
        { "a booklet and its saddle stitch go together",
            { { kImposition, "Booklet" }, { "StapleMode", "SaddleInside" } }, "", 0,
            { { "StapleMode", "SaddleInside" }, { "Fold", "BifoldInside" }, { kImposition, "Booklet" } }, {},
            {} },
        { "N-up sheets are not saddle-stitched", { { kImposition, "Nup" }, { "StapleMode", "Saddle" } }, "no",
            1, { { "StapleMode", "None" }, { kImposition, "Nup" } }, {}, { "ImpositionNup_Fitting" } },
        { "a punch after a booklet ends the imposition",
            { { kImposition, "Booklet" }, { "Punch_PunchHoles", "LeftHoles2" } }, "yes", 1,
            { { "Punch_PunchHoles", "LeftHoles2" }, { kImposition, "Off" } }, {}, {} },
        { "a Z-fold before a booklet is taken off",
            { { "Fold", "ZfoldLeftBind" }, { kImposition, "Booklet" } }, "yes", 1,
            { { "Fold", "None" }, { kImposition, "Booklet" } }, {}, {} },
        { "mixed sizes are not imposed", { { "MixSizeDocument", "True" }, { kImposition, "Nup" } }, "yes", 1,
            { { "MixSizeDocument", "False" }, { kImposition, "Nup" } }, {}, {} },
        { "nor imposed ones mixed", { { kImposition, "Template" }, { "MixSizeDocument", "True" } }, "yes", 1,
            { { "MixSizeDocument", "True" }, { kImposition, "Off" } }, { "ImpositionTemplate" }, {} },
        { "a magnification gives way to scaling to fit",
            { { "Magnification", "150.0" }, { kImposition, "Nup" }, { "ImpositionNup_Fitting", "True" } },
            "yes", 1, { { "Magnification", "100.0" }, { "ImpositionNup_Fitting", "True" } }, {}, {} },
        { "scaling to fit gives way to a reduction",
            { { kImposition, "Booklet" }, { "ImpositionBooklet_Fitting", "True" },
                { "Magnification", "50.0" } },
            "yes", 1, { { "Magnification", "50.0" }, { "ImpositionBooklet_Fitting", "False" } }, {}, {} },
        { "leaving N-up leaves its fitting off",
            { { kImposition, "Nup" }, { "ImpositionNup_Fitting", "True" }, { kImposition, "Off" } }, "", 0,
            { { "ImpositionNup_Fitting", "False" } }, { "ImpositionNup_Fitting" }, {} },
        { "fascicles only of booklets",
            { { kImposition, "Booklet" }, { "FascicleMode", "On" }, { kImposition, "Off" } }, "", 0,
            { { "FascicleMode", "None" }, { kImposition, "Off" } }, { "FascicleMode", "NumberOfFascicle" },
            {} },
        { "creases go to the finisher's tray", { { "OutputTray", "Stackertray" }, { "CreaseNum", "2" } },
            "yes", 1, { { "OutputTray", "D3finishertray" }, { "CreaseNum", "2" } },
            { "CreasePosition3", "CreaseDirection5" }, { "CreasePosition2", "CreasePressureLevel1" } },
        { "a stacker tray takes the creases off",
            { { "CreaseNum", "3" }, { "OutputTray", "Stackertoptray" } }, "yes", 1,
            { { "OutputTray", "Stackertoptray" }, { "CreaseNum", "0" } },
            { "CreaseNum", "CreasePosition1", "TopAndTailTrim", "TrimmerMode" }, {} },
        { "trimming wants the finisher's tray too",
            { { "OutputTray", "Autochange" }, { "TopAndTailTrim", "CutSize" } }, "yes", 1,
            { { "OutputTray", "D3finishertray" }, { "TopAndTailTrim", "CutSize" } },
            { "TopAndTailTrimFinishSize" }, { "TopAndTailTrimRearCutSize", "TopAndTailTrimFrontCutSize" } },
        { "a saddle stitch takes the creases off", { { "CreaseNum", "2" }, { "StapleMode", "Saddle" } },
            "yes", 1, { { "CreaseNum", "0" }, { "StapleMode", "Saddle" }, { "Fold", "Bifold" } }, {}, {} },
        { "creases take a Z-fold off", { { "Fold", "ZfoldRightBind" }, { "CreaseNum", "1" } }, "yes", 1,
            { { "Fold", "None" }, { "CreaseNum", "1" } }, { "CreasePosition2" }, { "CreasePosition1" } },
        { "a changed paper size fills its length and width", { { "ChgPrintPaperSizeType", "A3" } }, "", 0,
            { { "ChgPrintPaperSizeLength", "420.00" }, { "ChgPrintPaperSizeWidth", "297.00" } },
            { "ChgPrintPaperSizeLength", "ChgPrintPaperSizeWidth" }, {} },
        { "a custom size is typed in", { { "ChgPrintPaperSizeType", "Custom" } }, "", 0, {}, {},
            { "ChgPrintPaperSizeLength", "ChgPrintPaperSizeWidth" } },
        { "specified pages", { { "PhysicalPageRangeMode", "Appoint" } }, "", 0, {}, { "LogicalPageRange" },
            { "PhysicalPageRange" } },
    };
    for (const Case& c : cases) {
        // All rows share the checks below, so the row's name is needed to tell which one failed.
        SCOPED_TRACE(c.name);
        const Outcome outcome = simulate(c.changes, c.answers);
        // An exact count, so a needless extra question fails the row even when the values come out
        // right.
        EXPECT_EQ(outcome.alerts.size(), c.alerts);
        for (const auto& [keyword, value] : c.values) {
            const auto found = outcome.values.find(keyword);
            // An ASSERT because the next line dereferences the iterator. A missing keyword
            // therefore ends the whole test, and the rows after it are not run.
            ASSERT_NE(found, outcome.values.end()) << keyword;
            EXPECT_EQ(found->second, value) << keyword;
        }
        for (const std::string& keyword : c.disabled)
            EXPECT_TRUE(outcome.disabled.count(keyword)) << keyword << " is enabled";
        // Enabled means only that the disabled list does not name the keyword, so the spelling
        // here must match the tool's exactly.
        for (const std::string& keyword : c.enabled)
            EXPECT_FALSE(outcome.disabled.count(keyword)) << keyword << " is disabled";
    }
}

// The defaults agree with each other: no alert, and what depends on a switch
// waits for it.
TEST(LayoutFinishingRules, DefaultsStartQuiet)
{
    // With no changes there is no "--set" argument, and the output shows the description's own
    // starting state.
    const Outcome outcome = simulate({}, "");
    EXPECT_TRUE(outcome.alerts.empty());
    for (const char* keyword :
        { "PhysicalPageRange", "LogicalPageRange", "ImpositionTemplate", "ImpositionNup_NumOfPages",
            "ImpositionBooklet_CreepTotalOffset", "ImpositionFormPositionWidth", "PrintPositionBackLength",
            "PrintPositionBackLengthMag", "ChgPrintPaperSizeLength", "CreasePosition1",
            "TopAndTailTrimFinishSize", "TrimmerCutSize", "FascicleMode", "NumberOfFascicle" }) {
        // There is no scoped trace here, so the streamed keyword is what identifies a failure.
        EXPECT_TRUE(outcome.disabled.count(keyword)) << keyword;
    }
    // The counterpart to the list above: these do not wait for a switch. FormPositionWidth is
    // enabled here and ImpositionFormPositionWidth disabled, the reverse of what the booklet row
    // expects.
    for (const char* keyword :
        { "CreaseNum", "FormPositionWidth", "PrintPositionFrontWidth", "RotationAngle", "Magnification" })
        EXPECT_FALSE(outcome.disabled.count(keyword)) << keyword;
}
