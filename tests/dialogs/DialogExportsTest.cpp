// The dialogs' C entry points, called by a program that only loads the
// bundle: the answers replace the caller's strings on OK and leave them on Cancel.
#include "DialogTestSupport.h"
#include "support/ProcessRunner.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

// Splits each line at its first '=', so a value may itself contain '='. Lines without one are
// skipped, and a repeated key keeps its last value.
std::map<std::string, std::string> answers(const std::string& out)
{
    std::map<std::string, std::string> values;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (const auto at = line.find('='); at != std::string::npos)
            values[line.substr(0, at)] = line.substr(at + 1);
    return values;
}

} // namespace

TEST(DialogExports, CallableFromAProgramThatLoadsOnlyTheBundle)
{
    vorn::test::TemporaryFolder home;
    struct Case {
        const char* dialog;
        const char* press;
        std::map<std::string, std::string> expected;
    };
    // The whole map is compared, so an extra key printed by the host fails the case as surely as a
    // missing one. For the job name dialog "escaped" holds backslashes before the quotes on OK and
    // "(null)" on Cancel, while "name" has plain quotes both times.
    const Case cases[] = {
        { "jobname", "ok",
            { { "result", "1" }, { "mode", "Input" }, { "escaped", "say \\\"hi\\\"" }, { "name", "say \"hi\"" } } },
        { "jobname", "cancel",
            { { "result", "0" }, { "mode", "Input" }, { "escaped", "(null)" }, { "name", "say \"hi\"" } } },
        { "save", "ok", { { "result", "1" }, { "name", "Proofs" }, { "comment", "for proofs" } } },
        { "save", "cancel", { { "result", "0" }, { "name", "Proofs" }, { "comment", "for proofs" } } },
        { "favorite", "ok", { { "result", "1" } } },
        { "favorite", "cancel", { { "result", "0" } } },
    };
    for (const Case& c : cases) {
        // Each case runs in a process of its own, but all of them share the one temporary home.
        const auto result = vorn::test::runProcess({ VORN_DIALOG_EXPORTS_HOST, VORN_PDE_BUNDLE, c.dialog, c.press },
            { { "QT_QPA_PLATFORM", "offscreen" }, { "HOME", home.path().string() },
                { "XDG_CONFIG_HOME", (home / "config").string() }, { "XDG_DATA_HOME", (home / "data").string() } });
        // A host that fails ends the test here; a wrong answer below still lets the remaining
        // cases run.
        ASSERT_EQ(result.status, 0) << c.dialog << " " << c.press << "\n" << result.err;
        EXPECT_EQ(answers(result.out), c.expected) << c.dialog << " " << c.press << "\n" << result.out;
    }
}
