// The command line's -o applied to the dialog: lp's standard options mapped
// onto it, the rest through the panels in the order given, what no panel
// takes to CUPS, and the exit statuses of what cannot be taken.
#include "host/PanelOptions.h"

#include "host/CommandLine.h"
#include "host/CupsPrintHost.h"
#include "host/HostPpd.h"
#include "host/VirtualPrinter.h"
#include "platform/qt/PDEInterfaces.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using vorn::CommandLine;
using vorn::PanelOptions;
using vorn::PDEPanelOptions;
using Outcome = PDEPanelOptions::Outcome;
using Options = std::vector<std::pair<std::string, std::string>>;

namespace {

const std::string kSamplePpd = VORN_BINARY_DIR "/resources/ppd/TavricPress.ppd";

// A panel that takes the keys it is given, answers each as told and records
// what it was asked, in order.
class ScriptedPanel : public vorn::PDEPanel, public PDEPanelOptions {
public:
    std::map<std::string, Outcome> answers; // by key; NotMine otherwise
    std::vector<std::string> claimed; // "PMPPDKeysSupported"
    // What finishOptions answers once the options have been given; Refused stands for a setting
    // that still lacks a part.
    Outcome finishing = Outcome::Taken;
    Options asked;

    Result setOptionAsUser(const std::string& key, const std::string& value) override
    {
        // Recorded before the answer is looked up, so asked also holds the keys that are refused
        // or not the panel's.
        asked.emplace_back(key, value);
        const auto it = answers.find(key);
        // A key without an entry is NotMine. Only a refusal carries a reason, such as "-o
        // StapleMode=Saddle: not offered", which the tests look for in the final result.
        const Outcome outcome = it == answers.end() ? Outcome::NotMine : it->second;
        return { outcome, outcome == Outcome::Refused ? "-o " + key + "=" + value + ": not offered" : "" };
    }
    Result finishOptions() override
    {
        return { finishing, finishing == Outcome::Refused ? "left over" : "" };
    }

    QWidget* panelView() override { return nullptr; }
    std::string panelName() const override { return "Scripted"; }
    std::string panelKind() const override { return "test.scripted"; }
    void willShow() override { }
    bool shouldHide() override { return true; }
    bool saveValues(std::string*) override { return true; }
    bool restoreValues(std::string*) override { return true; }
    vorn::PlistDict summaryInfo() override { return {}; }
    // The list is present even when claimed is empty; it never answers nullopt.
    std::optional<vorn::PlistArray> supportedPPDOptionKeys() const override
    {
        vorn::PlistArray keys;
        for (const std::string& key : claimed)
            keys.emplace_back(key);
        return keys;
    }
    void PPDOptionKeyValueDidChange(const std::string&, const std::string&) override { }
    std::optional<std::string> printServerHostName() const override { return std::nullopt; }
};

// A new host for each case, so that no mark or setting carries over from the one before. The
// expectation cannot be a fatal one, because the function returns a value.
std::unique_ptr<vorn::CupsPrintHost> sampleHost()
{
    std::string error;
    auto ppd = vorn::HostPpd::open(kSamplePpd, &error);
    EXPECT_TRUE(ppd) << error;
    auto printer = std::make_unique<vorn::VirtualPrinter>("press", std::nullopt, "/nonexistent");
    return std::make_unique<vorn::CupsPrintHost>(std::move(printer), std::move(ppd));
}

} // namespace

TEST(PanelOptions, ExitStatusesAndWhereEachOptionGoes)
{
    struct Case {
        const char* name;
        Options options;
        std::map<std::string, Outcome> answers;
        Outcome finishing;
        int status;
        std::string reasonNames; // part of the one-line reason
        Options asked; // of the panel, in order
    };
    // Whether a NotMine key is an error depends on who claims it. "Punch" is claimed by the panel,
    // so nobody else may take it and the status is kUsage; "note" is not and goes on as a print
    // setting. A Pending option is no error by itself: it is the refusal by finishOptions at the
    // end that gives kRefused. After a refused StapleMode the panel must not be asked about Fold.
    const std::vector<Case> cases = {
        { "taken in the order given", { { "StapleMode", "TopLeftCorner" }, { "Fold", "Bifold" } },
            { { "StapleMode", Outcome::Taken }, { "Fold", Outcome::Taken } }, Outcome::Taken, 0, "",
            { { "StapleMode", "TopLeftCorner" }, { "Fold", "Bifold" } } },
        { "refused stops at once", { { "StapleMode", "Saddle" }, { "Fold", "Bifold" } },
            { { "StapleMode", Outcome::Refused } }, Outcome::Taken, PanelOptions::kRefused,
            "StapleMode=Saddle", { { "StapleMode", "Saddle" } } },
        { "a claimed key the panel cannot set", { { "Punch", "Left" } }, {}, Outcome::Taken,
            PanelOptions::kUsage, "Punch", { { "Punch", "Left" } } },
        { "a part left waiting", { { "Punch", "Left" } }, { { "Punch", Outcome::Pending } }, Outcome::Refused,
            PanelOptions::kRefused, "left over", { { "Punch", "Left" } } },
        { "other keys pass to CUPS", { { "note", "a b" }, { "Resolution", "600dpi" } }, {}, Outcome::Taken, 0,
            "", { { "note", "a b" }, { "Resolution", "600dpi" } } },
        { "a choice the PPD does not have", { { "Resolution", "77dpi" } }, {}, Outcome::Taken,
            PanelOptions::kUsage, "Resolution", { { "Resolution", "77dpi" } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto host = sampleHost();
        ScriptedPanel panel;
        panel.answers = c.answers;
        panel.claimed = { "Punch", "PunchHoles", "StapleMode" };
        panel.finishing = c.finishing;
        const PanelOptions::Result result = PanelOptions(*host, { &panel }).apply(c.options);
        EXPECT_EQ(result.status, c.status) << result.reason;
        // An empty reasonNames is found at position 0, so the cases that succeed pass this line
        // whatever the reason is.
        EXPECT_NE(result.reason.find(c.reasonNames), std::string::npos) << result.reason;
        EXPECT_EQ(panel.asked, c.asked);
        // Only the case that passes its options on has "note" first. "note" lands in the print
        // settings, while Resolution, an option of the PPD, becomes a mark there.
        if (c.status == 0 && c.options.front().first == "note") {
            EXPECT_EQ(host->settings().value("note"), "a b");
            EXPECT_EQ(host->ppd().markedChoice("Resolution"), "600dpi");
        }
    }
}

TEST(PanelOptions, StandardLpOptionsMapOntoTheDialog)
{
    struct Case {
        std::string name, value;
        bool panelTakes; // the panel has the setting (DuplexMode, PageSize)
        int status;
        std::pair<std::string, std::string> asked; // of the panel; empty when not asked
        std::pair<std::string, std::string> setting; // print setting or PPD mark afterwards
    };
    // The panel is asked in the PPD's terms, whatever form the user typed: "a5" and
    // "iso_a3_297x420mm" become the PageSize choices A5 and A3. Orientation and page ranges go
    // straight to the print settings without asking it. In the rows with kUsage the two empty
    // pairs are not compared, as the loop leaves after the status and the reason. A range may be
    // open at its end ("8-") but may not run backwards or start at page 0.
    const std::vector<Case> cases = {
        { "sides", "two-sided-long-edge", true, 0, { "DuplexMode", "DuplexNoTumble" }, {} },
        { "sides", "two-sided-short-edge", true, 0, { "DuplexMode", "DuplexTumble" }, {} },
        { "sides", "one-sided", true, 0, { "DuplexMode", "None" }, {} },
        { "sides", "one-sided", false, 0, { "DuplexMode", "None" }, { "sides", "one-sided" } },
        { "sides", "both", true, PanelOptions::kUsage, {}, {} },
        { "media", "iso_a3_297x420mm", true, 0, { "PageSize", "A3" }, {} },
        { "media", "na_letter_8.5x11in", true, 0, { "PageSize", "Letter" }, {} },
        { "media", "a5", true, 0, { "PageSize", "A5" }, {} },
        { "media", "letter", true, 0, { "PageSize", "Letter" }, {} },
        { "media", "jpn_hagaki_100x148mm", true, 0, { "PageSize", "Postcard" }, {} },
        { "media", "Legal", false, 0, { "PageSize", "Legal" }, { "PageSize", "Legal" } },
        { "media", "A4,Tray9", true, PanelOptions::kUsage, {}, {} },
        { "media", "iso_a0_841x1189mm", true, PanelOptions::kUsage, {}, {} },
        { "PageSize", "Tabloid", true, 0, { "PageSize", "Tabloid" }, {} },
        { "orientation-requested", "4", true, 0, {}, { "orientation-requested", "4" } },
        { "orientation-requested", "7", true, PanelOptions::kUsage, {}, {} },
        { "landscape", "true", true, 0, {}, { "orientation-requested", "4" } },
        { "orientation-requested", "6", true, 0, {}, { "orientation-requested", "6" } },
        { "page-ranges", "1-3,5,8-", true, 0, {}, { "page-ranges", "1-3,5,8-" } },
        { "page-ranges", "2-4", false, 0, {}, { "page-ranges", "2-4" } },
        { "page-ranges", "3-1", true, PanelOptions::kUsage, {}, {} },
        { "page-ranges", "0", true, PanelOptions::kUsage, {}, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + "=" + c.value + (c.panelTakes ? "" : " (no panel takes it)"));
        auto host = sampleHost();
        ScriptedPanel panel;
        // Left empty, the panel answers NotMine but still records the question. So
        // "sides=one-sided" expects DuplexMode to be asked in both rows, and the plain "sides"
        // setting only where the panel declined.
        if (c.panelTakes)
            panel.answers = { { "DuplexMode", Outcome::Taken }, { "PageSize", Outcome::Taken } };
        const PanelOptions::Result result = PanelOptions(*host, { &panel }).apply({ { c.name, c.value } });
        EXPECT_EQ(result.status, c.status) << result.reason;
        if (c.status != 0) {
            // The reason must use the name the user typed, "media" for instance, not the PageSize
            // it is mapped to.
            EXPECT_NE(result.reason.find(c.name), std::string::npos) << result.reason;
            continue;
        }
        // The whole list is compared: one question, or none where the row leaves the pair empty.
        EXPECT_EQ(panel.asked, c.asked.first.empty() ? Options {} : Options { c.asked });
        if (c.setting.first.empty())
            continue;
        // jobOptions shows both kinds of result, a print setting such as "sides" and a PPD mark
        // such as PageSize.
        EXPECT_EQ(host->jobOptions().value(c.setting.first), c.setting.second);
    }
}

TEST(PanelOptions, LastOfCopiesAndCollationWins)
{
    struct Case {
        std::vector<std::string> args;
        int copies;
        // Empty when the command line says nothing about collation, which differs from an explicit
        // false.
        std::optional<bool> collate;
    };
    // What decides is the position on the command line, not the spelling. One -o may hold several
    // options: in the third row "copies=2 collate=false" sets both, then "-n 4" and "--collate"
    // replace them, giving 4 and true. The last row turns the order round and ends with 7 and
    // false.
    const std::vector<Case> cases = {
        { { "-n", "3", "-o", "copies=5" }, 5, std::nullopt },
        { { "-o", "copies=5", "-n", "3" }, 3, std::nullopt },
        { { "-o", "copies=2 collate=false", "-n", "4", "--collate" }, 4, true },
        { { "--collate", "-n", "4", "-o", "collate=false copies=7" }, 7, false },
    };
    for (const Case& c : cases) {
        std::string error;
        const auto line = CommandLine::parse(c.args, &error);
        ASSERT_TRUE(line) << error;
        EXPECT_EQ(line->copies, c.copies) << c.args.front() << c.args.back();
        EXPECT_EQ(line->collate, c.collate);
        // Copies and collation are taken out of the options, so they do not reach the panels a
        // second time.
        EXPECT_TRUE(line->options.empty());
    }
}
