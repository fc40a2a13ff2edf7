/*
 * Runs the built vorn-ppd program and checks its exit status, its two output streams and the files
 * it leaves behind. Each test starts in a folder of its own with a copy of a PPD fixture and a
 * property list of three rows, so commands may rewrite files there freely. Status 1 stands for
 * wrong usage, and 2 for input that cannot be read or output that cannot be written. Tests that
 * embed a list read it back through the program's own lists and dump commands.
 */
#include "PpdTestSupport.h"
#include "platform/PlistValue.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace vorn;
using namespace vorn::test;

namespace {

// The path comes from a macro set at build time, so the tests run the program of the same build
// tree, not an installed one.
const std::filesystem::path kTool = std::filesystem::path(VORN_BINARY_DIR) / "bin" / "vorn-ppd";

// Sorted, because a directory iterator gives entries in no fixed order and the callers compare
// with literal lists. Every entry is included, so a leftover temporary file shows up.
std::vector<std::string> filesIn(const std::filesystem::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Builds an array of arrays of strings, the shape of an embedded list: { { "1", "Number" } }
// becomes one outer element holding two strings.
PlistValue rows(std::initializer_list<std::vector<std::string>> table)
{
    PlistArray list;
    for (const auto& row : table) {
        PlistArray cells;
        for (const auto& cell : row)
            cells.emplace_back(cell);
        list.emplace_back(std::move(cells));
    }
    return PlistValue(std::move(list));
}

class VornPpdTool : public testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so the lines below don't run and the test body is skipped
        // too.
        if (!std::filesystem::exists(kTool))
            GTEST_SKIP() << kTool << " is not built";
        // A copy, because embed without -o rewrites the PPD it is given and the fixture is shared
        // by the tests.
        std::filesystem::copy_file(fixture("utf8.ppd"), dir / "press.ppd");
        list.writeToFile(dir / "feeders.plist");
    }

    TemporaryFolder dir;
    // The third row holds a real tab and a real backslash, the characters that the tsv format has
    // to escape.
    const PlistValue list = rows({ { "1", "Number" }, { "2", "Number" }, { "tab\there", "back\\slash" } });
};

} // namespace

TEST_F(VornPpdTool, UsageErrorsExitWithOne)
{
    const std::string ppd = (dir / "press.ppd").string();
    const std::string plist = (dir / "feeders.plist").string();
    // Each row breaks one rule of the command line. The last name is 37 characters long: with a
    // four-digit suffix as in Broken0000 it would make a keyword of 41, one more than the 40 a PPD
    // main keyword may have.
    const std::vector<std::vector<std::string>> cases = {
        {},
        { "frobnicate", ppd },
        { "options" },
        { "options", ppd, ppd },
        { "lists", ppd, "--name", "X" },
        { "dump", ppd },
        { "dump", ppd, "--name" },
        { "dump", ppd, "--name", "FeederInfoList", "--format", "xml" },
        { "embed", ppd, "--name", "FeederInfoList" },
        { "embed", ppd, "--from", plist },
        { "embed", ppd, "--name", "Feeder:Info", "--from", plist },
        { "embed", ppd, "--name", std::string(37, 'N'), "--from", plist },
    };
    // Several rows name the real PPD, and an embed accepted by mistake would rewrite it in place.
    const std::string before = readBytes(ppd);
    for (const auto& args : cases) {
        const auto result = run(kTool, args);
        EXPECT_EQ(result.status, 1) << testing::PrintToString(args) << result.err;
        // rfind with position 0 can match only at the start, so this is a test for the prefix.
        EXPECT_EQ(result.err.rfind("vorn-ppd: ", 0), 0u) << result.err;
        EXPECT_EQ(result.out, "");
    }
    EXPECT_EQ(readBytes(ppd), before);

    const auto help = run(kTool, { "--help" });
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("vorn-ppd embed PPD --name LIST --from FILE.plist [-o OUT]"), std::string::npos);
}

TEST_F(VornPpdTool, UnreadablePpdsAndListsExitWithTwo)
{
    const std::string ppd = (dir / "press.ppd").string();
    // The text is valid base64 but its bytes are no zlib stream, so decoding gets as far as
    // inflating and fails there.
    writeBytes(
        dir / "broken.ppd", std::string(minimalPpd()) + "*Broken0000: \"" + base64("no zlib here") + "\"\n");
    const std::string garbage = (dir / "garbage.plist").string();
    writeBytes(garbage, "<plist><array><string>unterminated");
    struct Case {
        std::vector<std::string> args;
        std::string reason;
    };
    // The order of the arguments matters below: the PPD is at index 1, and the property list of an
    // embed comes last.
    const Case cases[] = {
        { { "options", (dir / "missing.ppd").string() }, "no PPD file" },
        { { "options", fixture("malformed.ppd").string() }, "Missing asterisk in column 1 on line 1" },
        { { "lists", dir.path().string() }, "is not a file" },
        { { "dump", ppd, "--name", "FeederInfoList" }, "no list FeederInfoList" },
        { { "dump", (dir / "broken.ppd").string(), "--name", "Broken" }, "does not inflate" },
        { { "embed", ppd, "--name", "DeviceList", "--from", garbage },
            "vorn-ppd: " + garbage + ": not a valid property list" },
        { { "embed", ppd, "--name", "DeviceList", "--from", (dir / "none.plist").string() },
            "vorn-ppd: " + (dir / "none.plist").string() + ": no such file" },
    };
    for (const Case& c : cases) {
        const auto result = run(kTool, c.args);
        EXPECT_EQ(result.status, 2) << testing::PrintToString(c.args);
        EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("vorn-ppd: "), std::string::npos) << result.err;
        // One line with the reason (and inflate's own line); the file named once.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1 + (c.reason[0] == 'd'))
            << result.err;
        // With the good PPD at index 1 the culprit is the last argument: the plist of an embed, or
        // the list name of the dump. Equal results of find and rfind rule out a second mention.
        const std::string file = c.args[1] == ppd ? c.args.back() : c.args[1];
        EXPECT_EQ(result.err.find(file), result.err.rfind(file)) << result.err;
        EXPECT_EQ(result.out, "");
    }
    EXPECT_EQ(readBytes(ppd), readBytes(fixture("utf8.ppd")));
}

TEST_F(VornPpdTool, OptionsShowsDecodedTextsAfterMarkingDefaults)
{
    const auto result = run(kTool, { "options", fixture("latin1.ppd").string() });
    EXPECT_EQ(result.status, 0) << result.err;
    // A heading row has four fields and ends with the default choice; a choice row starts with an
    // empty field. The Latin-1 texts are expected as UTF-8.
    EXPECT_EQ(result.out,
        "MediaType\t1\tType de m\u00e9dia\tPlain\n"
        "\tPlain\tOrdinaire \u00e0 grain\n"
        "\tCoated\tCouch\u00e9\n");

    const auto utf8 = run(kTool, { "options", (dir / "press.ppd").string() });
    EXPECT_NE(utf8.out.find("PagePrintOnCenter\t0\tPrint in Centre\tTrue\n\tTrue\tOn\n\tFalse\tOff\n"),
        std::string::npos)
        << utf8.out;
    EXPECT_NE(utf8.out.find("Lamination\t0\tLamination\tFalse\n"), std::string::npos);
    // An option without choices or default keeps the tab before its empty last field.
    EXPECT_NE(utf8.out.find("Empty\t1\tNo choices\t\n"), std::string::npos);
}

TEST_F(VornPpdTool, EmbedInPlaceThenListAndDump)
{
    const auto ppd = dir / "press.ppd";
    ::chmod(ppd.c_str(), 0640);
    const auto embed = run(kTool,
        { "embed", ppd.string(), "--name", "FeederInfoList", "--from", (dir / "feeders.plist").string() });
    ASSERT_EQ(embed.status, 0) << embed.err;
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string> { "feeders.plist", "press.ppd" }))
        << "no leftovers";
    struct stat st { };
    ::stat(ppd.c_str(), &st);
    // A new file made under the common umask 022 would have mode 0644, so 0640 shows that the
    // rewrite kept the old mode.
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    EXPECT_EQ(run(kTool, { "lists", ppd.string() }).out, "FeederInfoList\n");
    const auto tsv = run(kTool, { "dump", ppd.string(), "--name", "FeederInfoList", "--format", "tsv" });
    EXPECT_EQ(tsv.status, 0);
    // The tab inside a cell comes out as a backslash and a t, and a backslash is doubled, so
    // splitting a line at real tabs still gives the right cells.
    EXPECT_EQ(tsv.out, "1\tNumber\n2\tNumber\ntab\\there\tback\\\\slash\n");
    const auto plist = run(kTool, { "dump", ppd.string(), "--name", "FeederInfoList" });
    // Compared as values after parsing, so the layout of the printed property list does not
    // matter.
    EXPECT_EQ(PlistValue::fromMemory(plist.out), list);

    // The options of the PPD are untouched by the list.
    EXPECT_EQ(run(kTool, { "options", ppd.string() }).out,
        run(kTool, { "options", fixture("utf8.ppd").string() }).out);
}

TEST_F(VornPpdTool, EmbedInPlaceThroughALinkKeepsTheLink)
{
    const auto link = dir / "queue.ppd";
    // The target is relative and is resolved from the folder of the link.
    std::filesystem::create_symlink("press.ppd", link);
    const auto embed = run(kTool,
        { "embed", link.string(), "--name", "DeviceList", "--from", (dir / "feeders.plist").string() });
    ASSERT_EQ(embed.status, 0) << embed.err;
    // Renaming a new file over the link's path would replace the link and leave press.ppd without
    // the list, so both are checked.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(run(kTool, { "lists", (dir / "press.ppd").string() }).out, "DeviceList\n");
}

TEST_F(VornPpdTool, EmbedToOutputLeavesTheInputAlone)
{
    const auto ppd = dir / "press.ppd";
    const std::string before = readBytes(ppd);
    const auto out = dir / "out.ppd";
    const auto embed = run(kTool,
        { "embed", ppd.string(), "--name", "DeviceList", "--from", (dir / "feeders.plist").string(), "-o",
            out.string() });
    ASSERT_EQ(embed.status, 0) << embed.err;
    EXPECT_EQ(readBytes(ppd), before);
    EXPECT_EQ(run(kTool, { "lists", out.string() }).out, "DeviceList\n");
}

TEST_F(VornPpdTool, EmbedKeepsGzipCompressedPpdsCompressed)
{
    const auto ppd = dir / "press.ppd.gz";
    writeBytes(ppd, gzipped(readBytes(fixture("utf8.ppd"))));
    const auto embed = run(
        kTool, { "embed", ppd.string(), "--name", "DeviceList", "--from", (dir / "feeders.plist").string() });
    ASSERT_EQ(embed.status, 0) << embed.err;
    // These two bytes open every gzip stream.
    EXPECT_EQ(readBytes(ppd).substr(0, 2), "\x1f\x8b");
    const auto dump = run(kTool, { "dump", ppd.string(), "--name", "DeviceList", "--format", "tsv" });
    EXPECT_EQ(dump.out, "1\tNumber\n2\tNumber\ntab\\there\tback\\\\slash\n");
}

TEST_F(VornPpdTool, EmbedNeverWritesOverABadPpdOrFromABadList)
{
    const auto malformed = dir / "malformed.ppd";
    std::filesystem::copy_file(fixture("malformed.ppd"), malformed);
    writeBytes(dir / "garbage.plist", "<plist><array><string>unterminated");
    const auto good = dir / "press.ppd";
    const std::string malformedBefore = readBytes(malformed);
    const std::string goodBefore = readBytes(good);

    // A good list meets a bad PPD first, then a good PPD meets bad lists, so each failure has a
    // single cause.
    auto result = run(kTool,
        { "embed", malformed.string(), "--name", "DeviceList", "--from", (dir / "feeders.plist").string() });
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("cannot read PPD"), std::string::npos) << result.err;
    result = run(kTool,
        { "embed", good.string(), "--name", "DeviceList", "--from", (dir / "garbage.plist").string() });
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("garbage.plist: not a valid property list"), std::string::npos) << result.err;
    result = run(
        kTool, { "embed", good.string(), "--name", "DeviceList", "--from", (dir / "none.plist").string() });
    EXPECT_EQ(result.status, 2);

    EXPECT_EQ(readBytes(malformed), malformedBefore);
    EXPECT_EQ(readBytes(good), goodBefore);
    EXPECT_EQ(filesIn(dir.path()),
        (std::vector<std::string> { "feeders.plist", "garbage.plist", "malformed.ppd", "press.ppd" }));

    // Root may write regardless of permission bits, so the locked folder would prove nothing.
    if (::geteuid() != 0) {
        const auto locked = dir / "locked";
        std::filesystem::create_directory(locked);
        // Without write permission no file can be created inside, while search permission still
        // lets exists() look there.
        std::filesystem::permissions(
            locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        result = run(kTool,
            { "embed", good.string(), "--name", "DeviceList", "--from", (dir / "feeders.plist").string(),
                "-o", (locked / "out.ppd").string() });
        EXPECT_EQ(result.status, 2);
        EXPECT_FALSE(std::filesystem::exists(locked / "out.ppd"));
    }
}
