/*
 * Marks choices in small PPD files, runs the constraint check and compares its outcome with the
 * alerts raised and the marks left behind. Three results are covered: no conflict, a conflict with
 * a proposed resolution that the user accepts or declines, and one without a resolution. The
 * fixture replaces the alert seam with a scripted one, which records each request and supplies
 * queued answers. An answer therefore has to be queued before the check runs.
 */
#include "host/ConstraintCheck.h"

#include "host/HostPpd.h"
#include "platform/AlertSeam.h"

#include <gtest/gtest.h>

using namespace vorn;

namespace {

class ConstraintCheckTest : public ::testing::Test {
protected:
    void SetUp() override { m_previous = AlertSeam::install(m_alerts); }
    void TearDown() override { AlertSeam::install(m_previous); }

    static std::unique_ptr<HostPpd> open(const char* name)
    {
        std::string error;
        auto ppd = HostPpd::open(std::string(VORN_TEST_DATA_DIR "/host/") + name, &error);
        EXPECT_TRUE(ppd) << error;
        return ppd;
    }

    // Created with the fixture object, so it exists by the time SetUp installs it, and each test
    // gets its own.
    std::shared_ptr<ScriptedAlertSeam> m_alerts = std::make_shared<ScriptedAlertSeam>();
    std::shared_ptr<AlertSeam> m_previous;
};

} // namespace

TEST_F(ConstraintCheckTest, MarksThatAgreeAskNothing)
{
    auto ppd = open("constraints.ppd");
    ASSERT_TRUE(ppd->markChoice("GlueBind", "Left"));
    ASSERT_TRUE(ppd->markChoice("EdgeTrim", "ThreeSides"));
    const auto outcome = ConstraintCheck::run(*ppd);
    EXPECT_TRUE(outcome.mayPrint);
    EXPECT_TRUE(outcome.conflicting.empty());
    // Without a conflict the user must not be bothered at all, not even with a notice.
    EXPECT_TRUE(m_alerts->requests().empty());
}

// The alert names the conflicting options by their texts and offers what
// libcups proposes; Yes marks it, No leaves the marks as they were.
TEST_F(ConstraintCheckTest, YesAppliesTheResolutionNoKeepsTheMarks)
{
    // The answer is the index of a button: 0 is Yes and 1 is No. The PPD is opened anew in each
    // round because accepting changes its marks.
    for (const int answer : { 0, 1 }) {
        auto ppd = open("constraints.ppd");
        ASSERT_TRUE(ppd->markChoice("GlueBind", "Top"));
        ASSERT_TRUE(ppd->markChoice("EdgeTrim", "ThreeSides"));
        // The seam lives through both rounds, so the requests of the first must go before the
        // second expects exactly one.
        m_alerts->clear();
        m_alerts->enqueue(answer);
        std::vector<ConstraintCheck::Choice> told;
        // The callback receives each choice that the check applies, which lets a caller follow the
        // change; on No it is not called.
        const auto outcome
            = ConstraintCheck::run(*ppd, [&](const ConstraintCheck::Choice& c) { told.push_back(c); });

        const std::vector<ConstraintCheck::Choice> conflicting
            = { { "GlueBind", "Top" }, { "EdgeTrim", "ThreeSides" } };
        EXPECT_EQ(outcome.conflicting, conflicting);
        // The proposal is reported for both answers; only mayPrint and the marks tell whether it
        // was taken.
        ASSERT_TRUE(outcome.resolution);
        ASSERT_EQ(outcome.resolution->size(), 1u);
        // Which option gives way is left to libcups, so the test reads the change from the outcome
        // and builds the expected alert text from it.
        const ConstraintCheck::Choice change = outcome.resolution->front();
        ASSERT_EQ(m_alerts->requests().size(), 1u);
        const AlertRequest& alert = m_alerts->requests()[0];
        EXPECT_EQ(alert.buttons, (std::vector<std::string> { "Yes", "No" }));
        EXPECT_NE(alert.message.find("Glue Binding: Top Edge and Edge Trimming: Three Sides conflict"),
            std::string::npos)
            << alert.message;
        EXPECT_NE(alert.message.find(
                      ppd->optionText(change.first) + " to " + ppd->choiceText(change.first, change.second)),
            std::string::npos)
            << alert.message;
        if (answer == 0) {
            EXPECT_TRUE(outcome.mayPrint);
            EXPECT_EQ(ppd->markedChoice(change.first), change.second);
            EXPECT_EQ(told, *outcome.resolution);
            EXPECT_TRUE(ppd->conflictingChoices().empty());
        } else {
            EXPECT_FALSE(outcome.mayPrint);
            EXPECT_EQ(ppd->markedChoice("GlueBind"), "Top");
            EXPECT_EQ(ppd->markedChoice("EdgeTrim"), "ThreeSides");
            EXPECT_TRUE(told.empty());
        }
    }
}

// A constraint on an option without a choice ("*PageSize Postcard *GlueBind")
// holds against every choice but the off one.
TEST_F(ConstraintCheckTest, AConstraintOnAWholeOption)
{
    auto ppd = open("constraints.ppd");
    ASSERT_TRUE(ppd->markChoice("PageSize", "Postcard"));
    ASSERT_TRUE(ppd->markChoice("GlueBind", "Left"));
    const auto outcome = ConstraintCheck::run(*ppd);
    EXPECT_TRUE(outcome.mayPrint);
    EXPECT_TRUE(ppd->conflictingChoices().empty());
    // One choice had to be changed for the two marks to agree, and printing may go on with no
    // conflict left.
    EXPECT_EQ(outcome.applied.size(), 1u);
}

TEST_F(ConstraintCheckTest, AnUnresolvableConflictOnlyTellsTheUser)
{
    // Nothing is marked here, so the conflict comes from the choices the PPD itself starts with.
    auto ppd = open("unresolvable.ppd");
    const auto outcome = ConstraintCheck::run(*ppd);
    EXPECT_FALSE(outcome.mayPrint);
    EXPECT_FALSE(outcome.resolution);
    ASSERT_EQ(m_alerts->requests().size(), 1u);
    // With no resolution to offer there is nothing to decide, so OK is the only button and
    // printing stays refused.
    EXPECT_EQ(m_alerts->requests()[0].buttons, (std::vector<std::string> { "OK" }));
    EXPECT_NE(m_alerts->requests()[0].message.find("Varnish: Gloss and Curing: UV Lamp conflict"),
        std::string::npos)
        << m_alerts->requests()[0].message;
    // The conflicting mark is left alone, since no replacement was found for it.
    EXPECT_EQ(ppd->markedChoice("Varnish"), "Gloss");
}
