// Reading the panes' job files and judging what a filter received: a line
// the reader does not understand is reported with its place, never skipped.
#include "PaneJobs.h"

#include <gtest/gtest.h>

using namespace vorn::test;

namespace {

// A std::string, because two character pointers cannot be joined with "+" to build the expected
// keys.
const std::string kPrefix = kPanelPrefix;

} // namespace

TEST(PaneJobsTest, ReadsJobsOptionsAndChecks)
{
    // One text with the forms a line may take: a comment, a blank line, a CRLF ending, extra
    // spaces before a title, and a value that itself holds a space and "=". The key ends at the
    // first "=", so "SecurityPrintPassword=a b=c" has the value "a b=c".
    const PaneJobsFile file = parsePaneJobs("# comment\n"
                                            "\n"
                                            "job: secure print\r\n"
                                            "o SecurityPrint=True\n"
                                            "o SecurityPrintPassword=a b=c\n"
                                            "= SecurityPrint=True\n"
                                            "= ~JobNote=\n"
                                            "~ ~SecurityPrintPassword=a b=c\n"
                                            "! ~MailAddress\n"
                                            "job:   plain\n"
                                            "! StapleMode\n",
        "Security.jobs");
    EXPECT_TRUE(file.errors.empty()) << file.errors.front();
    // Fatal, since the lines below index into the jobs.
    ASSERT_EQ(file.jobs.size(), 2u);
    const PaneJob& job = file.jobs[0];
    EXPECT_EQ(job.title, "secure print");
    EXPECT_EQ(job.line, 3);
    EXPECT_EQ(
        job.options, (std::vector<std::string> { "SecurityPrint=True", "SecurityPrintPassword=a b=c" }));
    ASSERT_EQ(job.checks.size(), 4u);
    EXPECT_EQ(job.checks[0].kind, ReceivedCheck::Kind::Equals);
    EXPECT_EQ(job.checks[1].key, kPrefix + "JobNote");
    // "= KEY=" wants the key to arrive with an empty value, which is not the same as "!", where
    // the key must not arrive.
    EXPECT_EQ(job.checks[1].value, "");
    EXPECT_EQ(job.checks[2].kind, ReceivedCheck::Kind::Changed);
    EXPECT_EQ(job.checks[2].key, kPrefix + "SecurityPrintPassword");
    EXPECT_EQ(job.checks[2].value, "a b=c");
    EXPECT_EQ(job.checks[2].line, 8);
    EXPECT_EQ(job.checks[3].kind, ReceivedCheck::Kind::Absent);
    EXPECT_EQ(file.jobs[1].title, "plain");
}

TEST(PaneJobsTest, MalformedLinesAreReportedWithTheirPlace)
{
    struct Case {
        std::string text;
        std::string error; // the start of the one error expected
    };
    // Each text has exactly one fault, which is why nearly all carry a valid "= A=1": without it
    // the job would also be reported as checking nothing. That error names the line of the job's
    // "job:", here 1, not the line where the next job begins. "= ~=x" is refused because a bare
    // "~" leaves no key after the prefix.
    const std::vector<Case> cases = {
        { "o StapleMode=None\n", "X.jobs:1: before the first \"job:\"" },
        { "job: a\n= A=1\nStapleMode=None\n", "X.jobs:3: not a line of a job file" },
        { "job: a\n= A=1\n=A=1\n", "X.jobs:3: not a line of a job file" },
        { "job: a\n= A=1\n- A\n", "X.jobs:3: not a line of a job file" },
        { "job: a\n= A=1\no StapleMode\n", "X.jobs:3: an option is KEY=VALUE" },
        { "job: a\n= A=1\no =None\n", "X.jobs:3: an option is KEY=VALUE" },
        { "job: a\n= A=1\n= StapleMode\n", "X.jobs:3: \"=\" checks KEY=VALUE" },
        { "job: a\n= A=1\n= ~=x\n", "X.jobs:3: \"=\" checks KEY=VALUE" },
        { "job: a\n= A=1\n! A=1\n", "X.jobs:3: \"!\" names one key" },
        { "job: a\no A=1\njob: b\n= A=1\n", "X.jobs:1: job \"a\" checks nothing" },
        { "job:\n= A=1\n", "X.jobs:1: a job without a title" },
        { "# only a comment\n", "X.jobs: no job" },
    };
    for (const Case& c : cases) {
        const PaneJobsFile file = parsePaneJobs(c.text, "X.jobs");
        // Exactly one: a fault that goes unreported fails here, and so does one that is reported
        // twice.
        ASSERT_EQ(file.errors.size(), 1u) << c.text;
        EXPECT_TRUE(file.errors[0].starts_with(c.error)) << file.errors[0];
    }
}

TEST(PaneJobsTest, ReceivedOptionsAgainstTheChecks)
{
    const PaneJobsFile file = parsePaneJobs("job: j\n"
                                            "= StapleMode=TopLeftCorner\n"
                                            "= Punch=Left\n"
                                            "! Fold\n"
                                            "~ ~SecurityPrintPassword=1234\n",
        "S.jobs");
    ASSERT_EQ(file.jobs.size(), 1u);
    const PaneJob& job = file.jobs[0];
    const std::string password = kPrefix + "SecurityPrintPassword";

    EXPECT_TRUE(failedChecks(
        job, { { "StapleMode", "TopLeftCorner" }, { "Punch", "Left" }, { password, "x9Zq" } }, "S.jobs")
                    .empty());
    // Each of the four checks fails once, in the file's order. Values are compared with their
    // case. The password "1234" under its own key is a failed "~" check; the same value under
    // "note" adds the fifth line.
    const std::vector<std::string> failures = failedChecks(job,
        { { "StapleMode", "topleftcorner" }, { "Fold", "None" }, { password, "1234" }, { "note", "1234" } },
        "S.jobs");
    const std::vector<std::string> expected = {
        "S.jobs:2: job \"j\": StapleMode should be \"TopLeftCorner\", got \"topleftcorner\"",
        "S.jobs:3: job \"j\": Punch should be \"Left\", got nothing",
        "S.jobs:4: job \"j\": Fold should not arrive, got \"None\"",
        "S.jobs:5: job \"j\": " + password + " should arrive changed from \"1234\", got \"1234\"",
        "S.jobs:5: job \"j\": the clear value of " + password + " arrived as note",
    };
    EXPECT_EQ(failures, expected);
    // An empty password differs from "1234" but fails too, since "~" also asks for a value.
    EXPECT_EQ(failedChecks(job, { { "StapleMode", "TopLeftCorner" }, { "Punch", "Left" }, { password, "" } },
                  "S.jobs"),
        std::vector<std::string> {
            "S.jobs:5: job \"j\": " + password + " should arrive changed from \"1234\", got \"\"" });

    const std::vector<std::string> leak
        = { "S.jobs:5: job \"j\": the clear value of " + password + " is in the log" };
    EXPECT_TRUE(leakedSecrets(job, "vorn-print: sent", "the log", "S.jobs").empty());
    // Without asOption the value counts wherever it stands in the text.
    EXPECT_EQ(leakedSecrets(job, "password 1234 set", "the log", "S.jobs"), leak);
    // In a log, only as the value of its key: job 1234 is no password.
    EXPECT_TRUE(leakedSecrets(job, "job 1234 SecurityPrintPassword=x9Zq", "the log", "S.jobs", true).empty());
    // The key is found here without the panel's prefix that the check's key carries, and the value
    // ends at the space before "more".
    EXPECT_EQ(leakedSecrets(job, "opts: SecurityPrintPassword=1234 more", "the log", "S.jobs", true), leak);
}

// "~ KEY=" asks only that KEY arrives with a value, as a user ID filled in
// from the login name: nothing is a clear value to keep out of the logs.
TEST(PaneJobsTest, ChangedFromEmptyAsksForAnyValue)
{
    const PaneJobsFile file = parsePaneJobs("job: login\n~ ~AuthJobUserId=\n", "S.jobs");
    ASSERT_TRUE(file.errors.empty()) << file.errors.front();
    const PaneJob& job = file.jobs.at(0);
    const std::string userId = kPrefix + "AuthJobUserId";
    // "note" arrives with the very value of the check, the empty one, and still is no leak.
    EXPECT_TRUE(failedChecks(job, { { userId, "operator" }, { "note", "" } }, "S.jobs").empty());
    EXPECT_EQ(failedChecks(job, { { userId, "" } }, "S.jobs"),
        std::vector<std::string> {
            "S.jobs:2: job \"login\": " + userId + " should arrive changed from \"\", got \"\"" });
    // The empty string is contained in any text, so a plain search for the value would report a
    // leak here.
    EXPECT_TRUE(leakedSecrets(job, "anything at all", "the log", "S.jobs").empty());
}
