/*
 * Feeds argument lists to the command-line parser and checks either the fields it fills or the
 * error it reports. Successful parses are asserted before any field is read, with the error text
 * as the failure message. The usage table expects no result and looks for a telling fragment of
 * the error. The last test covers the default job folder, which is worked out from environment
 * variables rather than arguments.
 */
#include "host/CommandLine.h"

#include <gtest/gtest.h>

using vorn::CommandLine;

namespace {

// Takes the vector by value so that a test can write a braced list in the call. The list starts
// after the program name.
std::optional<CommandLine> parse(std::vector<std::string> args, std::string* error)
{
    return CommandLine::parse(args, error);
}

} // namespace

TEST(CommandLine, ReadsEveryOption)
{
    std::string error;
    // Mixes the accepted spellings on purpose: a long option's value follows as the next argument
    // or after "=", and that of -o stands apart or is joined to it. Repeated -o and --plugins add
    // up in the order given.
    auto line = parse({ "--ppd", "press.ppd", "--output=out", "--device-uri", "ipp://host/", "-n", "3",
                          "--no-collate", "-o", "InputSlot=Tray2", "-oColorMode=Gray", "--plugins", "a",
                          "--plugins=b", "--batch", "--dry-run", "--answer", "no", "doc.pdf" },
        &error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->ppd, std::filesystem::path("press.ppd"));
    EXPECT_EQ(line->output, std::filesystem::path("out"));
    EXPECT_EQ(line->deviceURI, "ipp://host/");
    EXPECT_EQ(line->copies, 3);
    EXPECT_EQ(line->collate, false);
    ASSERT_EQ(line->options.size(), 2u);
    EXPECT_EQ(line->options[0], std::make_pair(std::string("InputSlot"), std::string("Tray2")));
    EXPECT_EQ(line->options[1], std::make_pair(std::string("ColorMode"), std::string("Gray")));
    EXPECT_EQ(line->pluginFolders, (std::vector<std::filesystem::path> { "a", "b" }));
    EXPECT_TRUE(line->batch);
    EXPECT_TRUE(line->dryRun);
    EXPECT_FALSE(line->answerYes);
    EXPECT_EQ(line->file, std::filesystem::path("doc.pdf"));
}

TEST(CommandLine, QueueForms)
{
    std::string error;
    // Both letters name the queue, each with its value apart or joined, and all four forms must
    // give the same result.
    for (const auto& args : std::vector<std::vector<std::string>> {
             { "-d", "press" }, { "-P", "press" }, { "-dpress" }, { "-Ppress" } }) {
        auto line = parse(args, &error);
        ASSERT_TRUE(line) << error;
        EXPECT_EQ(line->queue, "press");
    }
}

TEST(CommandLine, JobOptionsAsLpTakesThem)
{
    std::string error;
    // One -o can carry several settings, and quotes keep the blank in "d e" from splitting it. A
    // name without a value is stored as "true". Of the five settings here, copies and collate go
    // to their own fields, which leaves three in options.
    auto line = parse(
        { "-o", "a=b c=\"d e\"", "-o", "landscape", "-o", "copies=4", "-o", "collate=false" }, &error);
    ASSERT_TRUE(line) << error;
    ASSERT_EQ(line->options.size(), 3u);
    EXPECT_EQ(line->options[0], std::make_pair(std::string("a"), std::string("b")));
    EXPECT_EQ(line->options[1], std::make_pair(std::string("c"), std::string("d e")));
    EXPECT_EQ(line->options[2], std::make_pair(std::string("landscape"), std::string("true")));
    // lp's spellings of copies and collation are not sent twice.
    EXPECT_EQ(line->copies, 4);
    EXPECT_EQ(line->collate, false);
}

TEST(CommandLine, InspectionOptions)
{
    struct Case {
        std::vector<std::string> args;
        bool info;
        bool summary;
        // Empty when --list is not given, which differs from an empty name; that is refused as a
        // usage error.
        std::optional<std::string> list;
    };
    const std::vector<Case> cases = {
        { {}, false, false, std::nullopt },
        { { "--info" }, true, false, std::nullopt },
        { { "--summary" }, false, true, std::nullopt },
        { { "--list", "StackerInfoList" }, false, false, "StackerInfoList" },
        { { "--list=JobResource-FORM", "--summary" }, false, true, "JobResource-FORM" },
    };
    for (const Case& c : cases) {
        std::string error;
        auto line = parse(c.args, &error);
        ASSERT_TRUE(line) << error;
        EXPECT_EQ(line->info, c.info);
        EXPECT_EQ(line->summary, c.summary);
        EXPECT_EQ(line->list, c.list);
        // Any one of the three requests is enough to make the run an inspection, and an empty
        // command line is none.
        EXPECT_EQ(line->inspects(), c.info || c.summary || c.list.has_value());
    }
}

TEST(CommandLine, DoubleDashEndsOptions)
{
    std::string error;
    // After "--" a leading dash no longer marks an option, so a document with such a name can
    // still be given.
    auto line = parse({ "--", "-odd name.pdf" }, &error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->file, std::filesystem::path("-odd name.pdf"));
}

TEST(CommandLine, UsageErrors)
{
    // Each row pairs arguments with a part of the expected message, so the wording around it may
    // change. The copies rows try values just outside the range, 0 and 10000, as well as trailing
    // letters and a sign; "copies=many" shows that the -o spelling is checked too. A missing value
    // and an empty one give different errors, as --list and --list= show.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        { { "--frobnicate" }, "unknown option --frobnicate" },
        { { "-n" }, "-n needs a value" },
        { { "-n", "0" }, "copies must be" },
        { { "-n", "10000" }, "copies must be" },
        { { "-n", "2x" }, "copies must be" },
        { { "-n", "-1" }, "copies must be" },
        { { "-o", "copies=many" }, "copies must be" },
        { { "-o", "=x" }, "-o needs NAME=VALUE" },
        { { "-d", "" }, "queue name is empty" },
        { { "-d", "q", "--ppd", "p.ppd" }, "cannot be combined" },
        { { "-d", "q", "--output", "dir" }, "belong to a virtual printer" },
        { { "-d", "q", "--device-uri", "ipp://x/" }, "belong to a virtual printer" },
        { { "--answer", "maybe" }, "--answer takes yes or no" },
        { { "a.pdf", "b.pdf" }, "only one document" },
        { { "--ppd" }, "--ppd needs a value" },
        { { "--list" }, "--list needs a value" },
        { { "--list=" }, "the list name is empty" },
    };
    for (const auto& [args, reason] : cases) {
        std::string error;
        // Failures are labelled with the first argument, so each row needs at least one: front()
        // on an empty vector is undefined.
        EXPECT_FALSE(parse(args, &error)) << args.front();
        EXPECT_NE(error.find(reason), std::string::npos) << args.front() << ": " << error;
    }
}

TEST(CommandLine, DefaultJobFolderFollowsXdgDataHome)
{
    setenv("XDG_DATA_HOME", "/srv/data", 1);
    const auto folder = vorn::defaultJobFolder();
    // Only the parent is compared, so the name of the last folder is left open.
    EXPECT_EQ(folder.parent_path(), std::filesystem::path("/srv/data/vorn-print/jobs"));
    setenv("XDG_DATA_HOME", "relative", 1); // not absolute: ignored as the XDG rules say
    // With the relative path ignored, the folder is derived from HOME, which is set here so that
    // the result does not depend on who runs the test.
    setenv("HOME", "/home/op", 1);
    EXPECT_EQ(vorn::defaultJobFolder().parent_path(),
        std::filesystem::path("/home/op/.local/share/vorn-print/jobs"));
    // The environment belongs to the whole process, so the relative value would otherwise reach
    // tests that run later.
    unsetenv("XDG_DATA_HOME");
}
