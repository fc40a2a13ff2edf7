// The panel's rules and the sample press PPD's UIConstraints agree: every
// constrained pair set through the panel, one option after the other, is
// refused or resolved by the panel itself, so that what the panel would mark
// never needs the host's check.
#include "pde/VornDtpuPDEByCocoa.h"

#include "controls/VornKRMQMgr.h"
#include "controls/VornKRMQUI.h"
#include "pde/FakePrintHost.h"
#include "pde/PdeBundle.h"
#include "panes/VornPanePlugInMgr.h"
#include "platform/AlertSeam.h"
#include "ppd/VornPpdFile.h"
#include "ppd/conversion/VornPrintOptionConverter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using vorn::PDEPanelOptions;
using vorn::PlistDict;
using vorn::VornDtpuPDEByCocoa;
using vorn::VornPanePlugInMgr;
using Outcome = PDEPanelOptions::Outcome;

namespace {

const std::string kPpd = VORN_PDE_BUNDLE "/Contents/Resources/TavricPress.ppd";

struct Constrained {
    std::string keyword;
    std::string choice; // empty: any choice but the "off" ones
};

std::vector<std::pair<Constrained, Constrained>> uiConstraints()
{
    std::ifstream in(kPpd);
    std::vector<std::pair<Constrained, Constrained>> pairs;
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with("*UIConstraints:"))
            continue;
        std::istringstream words(line.substr(15));
        std::vector<std::string> tokens;
        for (std::string word; words >> word;)
            tokens.push_back(word);
        std::vector<Constrained> sides;
        for (const std::string& token : tokens) {
            if (token.starts_with("*"))
                sides.push_back({ token.substr(1), {} });
            else if (!sides.empty())
                sides.back().choice = token;
        }
        if (sides.size() == 2)
            pairs.emplace_back(sides[0], sides[1]);
    }
    return pairs;
}

bool isOff(const std::string& choice)
{
    return choice.empty() || choice == "None" || choice == "False" || choice == "Off";
}

std::string partOf(const std::string& joined, const std::string& value, const std::string& part)
{
    PlistDict option;
    option.set(joined, vorn::PlistValue(value));
    vorn::VornPrintOptionConverter::convertToCanonicalPpdKeyword(option, true);
    const vorn::PlistValue* entry = option.find(part);
    return entry ? entry->stringOr() : std::string();
}

// The setting the panel takes for a constrained option: the choice itself, or
// for "any choice" the first one its control offers that is not off. A PPD
// keyword that is a part of a joined setting is set through the joined one.
std::optional<std::pair<std::string, std::string>> settingFor(vorn::VornKRMQMgr& engine, const Constrained& c)
{
    if (engine.controlsFor(c.keyword) && !c.choice.empty())
        return std::make_pair(c.keyword, c.choice);
    for (const std::string& keyword : engine.mainKeywords()) {
        const bool whole = keyword == c.keyword;
        const bool part = !whole && ("_" + keyword + "_").find("_" + c.keyword + "_") != std::string::npos;
        if (!whole && !part)
            continue;
        for (const vorn::ControlChoice& choice :
            engine.controlsFor(keyword)->front()->description().choices) {
            const std::string value = part ? partOf(keyword, choice.choice, c.keyword) : choice.choice;
            if (!choice.separator && !isOff(value) && (c.choice.empty() || value == c.choice))
                return std::make_pair(keyword, choice.choice);
        }
    }
    return std::nullopt;
}

// What the panel would mark: its values in canonical form, each a choice of the PPD.
int libcupsConflicts(vorn::VornKRMQMgr& engine)
{
    PlistDict option = engine.getAllValueDictionary();
    vorn::VornPrintOptionConverter::convertToCanonicalPpdKeyword(option, true);
    auto ppd = vorn::VornPpdFile::initWithContentsOfFile(kPpd);
    EXPECT_TRUE(ppd);
    ppd->markDefaults();
    for (const auto& [keyword, value] : option)
        if (ppd->isExists(std::string(keyword), value.stringOr()))
            ppd->markOption(std::string(keyword), value.stringOr());
    return ppd->conflicts();
}

} // namespace

TEST(UIConstraintsWalk, ThePanelRefusesOrResolvesEveryPair)
{
    const auto pairs = uiConstraints();
    ASSERT_GT(pairs.size(), 20u);
    auto ppd = vorn::VornPpdFile::initWithContentsOfFile(kPpd);
    ASSERT_TRUE(ppd);
    const auto bundle = pdeBundle();
    for (const auto& [first, second] : pairs) {
        for (const int answer : { 0, 1 }) { // Yes, then No
            SCOPED_TRACE(first.keyword + " " + first.choice + " then " + second.keyword + " " + second.choice
                + (answer == 0 ? ", answered yes" : ", answered no"));
            auto seam = std::make_shared<vorn::ScriptedAlertSeam>(answer);
            auto previous = vorn::AlertSeam::install(seam);
            FakePrintHost host;
            host.ppd = ppd->ppdFile();
            VornDtpuPDEByCocoa panel(&host, bundle);
            panel.setOptionAsUser("PageSize", "A4"); // builds the panel
            vorn::VornKRMQMgr& engine = *VornPanePlugInMgr::sharedInstance()->krmqMgr();

            const auto one = settingFor(engine, first);
            const auto two = settingFor(engine, second);
            if (!one || !two) {
                // An option no control of the panel has: the panel never
                // marks it, so the pair is left to the host's check.
                const Constrained& foreign = one ? second : first;
                EXPECT_EQ(
                    panel.setOptionAsUser(foreign.keyword, foreign.choice.empty() ? "x" : foreign.choice)
                        .outcome,
                    Outcome::NotMine);
                PlistDict option = engine.getAllValueDictionary();
                vorn::VornPrintOptionConverter::convertToCanonicalPpdKeyword(option, true);
                EXPECT_FALSE(option.contains(foreign.keyword));
                vorn::AlertSeam::install(previous);
                continue;
            }
            const auto taken = panel.setOptionAsUser(one->first, one->second);
            if (taken.outcome == Outcome::Refused
                && taken.reason.find("is not offered") != std::string::npos) {
                // A tray or finisher the sample press lacks: its device lists
                // took the choice away, so the pair cannot arise.
                vorn::AlertSeam::install(previous);
                continue;
            }
            if (taken.outcome == Outcome::Refused && answer == 1) {
                // The partner's default already makes the pair ("finish each
                // record" with no staple): refused at once, nothing marked.
                EXPECT_EQ(libcupsConflicts(engine), 0) << taken.reason;
                vorn::AlertSeam::install(previous);
                continue;
            }
            ASSERT_EQ(taken.outcome, Outcome::Taken) << taken.reason;
            EXPECT_EQ(libcupsConflicts(engine), 0);
            const auto result = panel.setOptionAsUser(two->first, two->second);
            if (answer == 1) {
                // Refused, or taken with the partner brought along without a
                // question (a booklet brings its 2-sided printing).
                const bool brought = result.outcome == Outcome::Taken && libcupsConflicts(engine) == 0
                    && seam->requests().empty();
                EXPECT_TRUE(result.outcome == Outcome::Refused || brought)
                    << two->first << "=" << two->second;
            } else
                EXPECT_NE(result.outcome, Outcome::NotMine);
            EXPECT_EQ(libcupsConflicts(engine), 0) << result.reason;
            vorn::AlertSeam::install(previous);
        }
    }
}
