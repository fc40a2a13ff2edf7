// The rules of the Covers and Inserts, Stamps and Memos, and Security and Job
// panes in the shipped description, run by vorn-describe simulate: the ones
// that reach the main panel's controls, those between the pane's own
// settings, and the switches that enable their fields.
#include "DescribeToolRun.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

using controls_test::ToolRun;

namespace {

// The unnamed namespace keeps this type apart from the Outcome of the colour pane test, so the two
// can differ and still be linked into one program.
struct Outcome {
    int alerts = 0;
    std::map<std::string, std::string> values;
    std::set<std::string> disabled;
};

// Builds the command line, runs the tool once and reads its output back line by line. The sets are
// keyword=value texts applied in the order given; answers is the comma-separated reply list and
// may be empty.
Outcome simulate(const QStringList& sets, const QString& answers)
{
    QStringList args { "simulate", VORN_SOURCE_DIR "/resources/ui/QVPOD_UI.plist" };
    // With no answers the option is left out altogether, so the tool sees neither the flag nor an
    // empty argument.
    if (!answers.isEmpty())
        args << "--answers" << answers;
    // One option pair for each change, in list order. Most conflicts below depend on which side
    // was set last, so the order must not be altered.
    for (const QString& set : sets)
        args << "--set" << set;
    const ToolRun run = controls_test::describe(args);
    // Non-fatal, because a function that returns a value cannot use ASSERT. The error text of the
    // tool is added to the failure.
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    Outcome outcome;
    for (const QString& line : run.out.split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith("alert: ")) {
            ++outcome.alerts;
        } else if (line.startsWith("disabled: ")) {
            // Skips the ten characters of "disabled: " and stores each keyword by itself, so that
            // callers look up whole names and not parts of a longer one.
            for (const QString& keyword : line.mid(10).split(',', Qt::SkipEmptyParts))
                outcome.disabled.insert(keyword.toStdString());
        } else if (const qsizetype at = line.indexOf('='); at > 0 && !line.contains(' ')) {
            // Lines with a space are not taken as values, which keeps labelled lines such as a
            // "hidden: " list out of the map. A setting whose value contains a space is left out
            // too, and would read as "(none)" in the first test.
            outcome.values[line.left(at).toStdString()] = line.mid(at + 1).toStdString();
        }
    }
    return outcome;
}

} // namespace

// Checks the final values and the number of alerts after a series of changes. The disabled list is
// not looked at here; the second test does that.
TEST(VornCoverStampSecurityRules, ConflictsAndCooperationAcrossPanes)
{
    struct Case {
        const char* name;
        QStringList sets;
        QString answers;
        // Zero matters as much as one: it shows that a rule adjusts the other setting without
        // asking.
        int alerts;
        // Usually both sides of a rule are listed, so a case shows which one gave way as well as
        // which one stayed.
        std::map<std::string, std::string> expected;
    };
    // Answering yes keeps the latest change and moves the other side. Postcard followed by covers
    // ends with PageSize A4, while covers followed by Postcard ends with CoverPageMode None.
    // Answering no undoes the latest change. In the case that switches the staple off,
    // RecordDiv=Staple raises no alert because a staple is already set, so its single alert comes
    // from StapleMode=None. Cases for the imposed sheets choose an imposition mode first, as their
    // settings are disabled without one.
    const Case cases[] = {
        { "finishing each record proposes a staple", { "RecordDiv=Staple" }, "yes", 1,
            { { "RecordDiv", "Staple" }, { "StapleMode", "TopLeftCorner" } } },
        { "refused, the record division goes back", { "RecordDiv=Staple" }, "no", 1,
            { { "RecordDiv", "Off" }, { "StapleMode", "None" } } },
        { "staple off while records are finished",
            { "StapleMode=TopLeftCorner", "RecordDiv=Staple", "StapleMode=None" }, "yes", 1,
            { { "RecordDiv", "Off" }, { "StapleMode", "None" } } },
        { "covers on a postcard job", { "PageSize=Postcard", "CoverPageMode=FrontBack" }, "yes", 1,
            { { "PageSize", "A4" }, { "CoverPageMode", "FrontBack" } } },
        { "postcard size with covers", { "CoverPageMode=Front", "PageSize=Postcard" }, "yes", 1,
            { { "PageSize", "Postcard" }, { "CoverPageMode", "None" } } },
        { "a form turns centring off", { "PagePrintOnCenter=True", "VariablePrintMode=UseForm" }, "yes", 1,
            { { "PagePrintOnCenter", "False" }, { "VariablePrintMode", "UseForm" } } },
        { "centring with a form, refused", { "VariablePrintMode=UseForm", "PagePrintOnCenter=True" }, "no", 1,
            { { "PagePrintOnCenter", "False" }, { "VariablePrintMode", "UseForm" } } },
        { "one pagination per job",
            { "ImpositionMode_ImpositionCustomMode=Nup", "PaginationMode=Template",
                "ImpositionPaginationMode=Template" },
            "yes", 1, { { "PaginationMode", "Off" }, { "ImpositionPaginationMode", "Template" } } },
        { "one form per job",
            { "ImpositionMode_ImpositionCustomMode=Nup", "ImpositionVariablePrintMode=UseForm",
                "VariablePrintMode=UseForm" },
            "yes", 1, { { "ImpositionVariablePrintMode", "Off" }, { "VariablePrintMode", "UseForm" } } },
        { "imposition off takes the imposed sheets' tray and stamps along",
            { "ImpositionMode_ImpositionCustomMode=Booklet", "Imposition1stTray=TrayStock",
                "ImpositionWaterMark=True", "ImpositionPaginationMode=Template",
                "ImpositionVariablePrintMode=UseForm", "ImpositionMode_ImpositionCustomMode=Off" },
            "", 0,
            { { "Imposition1stTray", "Off" }, { "ImpositionWaterMark", "False" },
                { "ImpositionPaginationMode", "Off" }, { "ImpositionVariablePrintMode", "Off" } } },
        { "a sample set is offset without a question", { "SamplePrintMode=SampleThenPrint" }, "", 0,
            { { "SamplePrintMode", "SampleThenPrint" }, { "OffsetMode", "Set" } } },
        { "secure print excludes a sample", { "SamplePrintMode=SampleThenHold", "SecurityPrint=True" }, "yes",
            1, { { "SamplePrintMode", "Off" }, { "SecurityPrint", "True" } } },
        { "a sample excludes secure print", { "SecurityPrint=True", "SamplePrintMode=SampleThenHold" }, "yes",
            1, { { "SamplePrintMode", "SampleThenHold" }, { "SecurityPrint", "False" } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = simulate(c.sets, c.answers);
        EXPECT_EQ(outcome.alerts, c.alerts);
        // A keyword that was not printed is compared as "(none)", so the failure names it and the
        // loop goes on; calling at() without the count would throw.
        for (const auto& [keyword, value] : c.expected)
            EXPECT_EQ(outcome.values.count(keyword) ? outcome.values.at(keyword) : "(none)", value)
                << keyword;
    }
}

// A dependent field is disabled until its switch (and the tray or mode in
// between) asks for it, and disabled again with the switch off.
TEST(VornCoverStampSecurityRules, SwitchesEnableTheirFields)
{
    struct Case {
        // An empty list checks the field as the description starts out, before any switch is
        // touched.
        QStringList sets;
        // Looked up as a complete keyword in the disabled list; absence counts as enabled.
        const char* dependent;
        bool enabled;
    };
    // Where two settings stand before a field, the cases cover them singly and together.
    // CoverPageStockName stays disabled with only CoverPageMode=Back or only
    // CoverPageTray=TrayStock, is enabled with both, and is disabled again once
    // CoverPageMode=None. RecordSpecNumber likewise needs a record division as well as
    // RecordSpec=True. AuthJobUserId shows the opposite direction: AuthJob=True enables it and
    // AuthJobUserIdType=Login disables it again.
    const Case cases[] = {
        { {}, "SecurityPrintPassword", false },
        { { "SecurityPrint=True" }, "SecurityPrintPassword", true },
        { { "SecurityPrint=True", "SecurityPrint=False" }, "SecurityPrintPassword", false },
        { { "AuthJob=True" }, "AuthJobUserId", true },
        { { "AuthJob=True" }, "AuthJobPassword", true },
        { { "AuthJob=True", "AuthJobUserIdType=Login" }, "AuthJobUserId", false },
        { { "AuthJob=True", "AuthJob=False" }, "AuthJobUserId", false },
        { { "MailNotifyJobEnd=True" }, "MailAddress", true },
        { {}, "StockName", false },
        { { "QVInputSlot=TrayStock" }, "StockName", true },
        { { "CoverPageMode=Back" }, "CoverPageStockName", false },
        { { "CoverPageMode=Back", "CoverPageTray=TrayStock" }, "CoverPageStockName", true },
        { { "CoverPageTray=TrayStock" }, "CoverPageStockName", false },
        { { "CoverPageMode=Back", "CoverPageTray=TrayStock", "CoverPageMode=None" }, "CoverPageStockName",
            false },
        { { "BlankPapersBack=True", "BlankPapersBackTray=TrayStock" }, "BlankPapersBackStockName", true },
        { { "Separators=BetweenPages", "SeparatorsTray=TrayStock" }, "SeparatorsStockName", true },
        { { "ImpositionMode_ImpositionCustomMode=Nup", "Imposition1stTray=TrayStock" },
            "Imposition1stStockName", true },
        { { "ImpositionMode_ImpositionCustomMode=Nup", "Imposition1stTray=TrayStock",
              "ImpositionMode_ImpositionCustomMode=Off" },
            "Imposition1stStockName", false },
        { { "RecordSpec=True" }, "RecordSpecNumber", false },
        { { "RecordDiv=Offset", "RecordSpec=True" }, "RecordSpecNumber", true },
        { { "RecordDiv=Offset", "RecordSpec=True", "RecordDiv=Off" }, "RecordSpecNumber", false },
        { { "WaterMark=True" }, "WaterMarkName", true },
        { { "ImpositionMode_ImpositionCustomMode=Template", "ImpositionPaginationMode=Template" },
            "ImpositionPaginationTemplate", true },
        { { "ImpositionMode_ImpositionCustomMode=Nup", "ImpositionVariablePrintMode=UseForm" },
            "ImpositionFormName", true },
        { { "ImpositionMode_ImpositionCustomMode=Booklet", "ImpositionWaterMark=True" },
            "ImpositionWaterMarkName", true },
        // The imposed sheets' own settings follow the imposition, both ways.
        { {}, "Imposition1stTray", false },
        { {}, "ImpositionWaterMark", false },
        { {}, "ImpositionPaginationMode", false },
        { {}, "ImpositionVariablePrintMode", false },
        { { "ImpositionMode_ImpositionCustomMode=Nup" }, "Imposition1stTray", true },
        { { "ImpositionMode_ImpositionCustomMode=Booklet" }, "ImpositionWaterMark", true },
        { { "ImpositionMode_ImpositionCustomMode=Template" }, "ImpositionPaginationMode", true },
        { { "ImpositionMode_ImpositionCustomMode=Nup" }, "ImpositionVariablePrintMode", true },
        { { "ImpositionMode_ImpositionCustomMode=Nup", "ImpositionMode_ImpositionCustomMode=Off" },
            "Imposition1stTray", false },
        { { "ImpositionMode_ImpositionCustomMode=Booklet", "ImpositionMode_ImpositionCustomMode=Off" },
            "ImpositionWaterMark", false },
        { { "MemoComment=True" }, "MemoCommentContent", true },
        { { "UserDefineMemo=True", "UserDefineMemo=False" }, "UserDefineMemoFile", false },
    };
    for (const Case& c : cases) {
        // These cases have no name, so the trace is built from the changes and the field, for
        // example "AuthJob=True AuthJob=False -> AuthJobUserId".
        SCOPED_TRACE((c.sets.join(" ") + " -> " + c.dependent).toStdString());
        // The empty braces give an empty QString, so no answers option is passed. The alert count
        // is not checked here.
        const Outcome outcome = simulate(c.sets, {});
        EXPECT_EQ(outcome.disabled.count(c.dependent) == 0, c.enabled);
    }
}
