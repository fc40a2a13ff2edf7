// vorn-favorite as a user runs it.
#include "FavoritesTestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

struct Result {
    int status = -1;
    std::string out;
};

const std::string kTool = std::string(VORN_BINARY_DIR) + "/bin/vorn-favorite";

// Standard output only, or with standard error mixed in.
Result run(const std::string& arguments, bool withErrors = false)
{
    Result result;
    FILE* pipe = ::popen((kTool + " " + arguments + (withErrors ? " 2>&1" : " 2>/dev/null")).c_str(), "r");
    if (!pipe)
        return result;
    std::array<char, 4096> buffer {};
    std::size_t got;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.out.append(buffer.data(), got);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string quoted(const std::filesystem::path& path)
{
    return "'" + path.string() + "'";
}

class FavoriteTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(kTool))
            GTEST_SKIP() << "vorn-favorite is not built";
    }
    favtest::TempDir dir;
};

} // namespace

TEST_F(FavoriteTool, ShowAndExport)
{
    const auto path = dir / "Proof.pfj";
    favtest::writeBytes(path, "2\n3\n3\nComment=for proofs\nA=1\t\tB=Caf\xe9\t\t");
    auto shown = run("show " + quoted(path));
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(
        shown.out, "version: 2\ndevice type: 3\nlanguage code: 3\ncomment: for proofs\nA=1\nB=Caf\xC3\xA9\n");

    auto exported = run("export " + quoted(path));
    EXPECT_EQ(exported.status, 0);
    EXPECT_NE(exported.out.find("<key>B</key>"), std::string::npos) << exported.out;
    EXPECT_NE(exported.out.find("<string>Caf\xC3\xA9</string>"), std::string::npos) << exported.out;
}

TEST_F(FavoriteTool, UnreadableOrInvalidFilesExitWithTwo)
{
    favtest::writeBytes(dir / "Bad.pfj", "3\n3\n3\nComment=c\nA=1\t\t");
    for (const auto& arguments : { "show " + quoted(dir / "Bad.pfj"), "export " + quoted(dir / "missing.pfj"),
             "show " + quoted(dir.path()) }) {
        auto result = run(arguments, true);
        EXPECT_EQ(result.status, 2) << arguments;
        EXPECT_NE(result.out.find("vorn-favorite: "), std::string::npos) << result.out;
    }
}

TEST_F(FavoriteTool, CreateAndList)
{
    const auto settings = dir / "settings.plist";
    favtest::writeBytes(settings,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>Copies</key><integer>2</integer><key>Staple</key><true/>"
        "<key>JobName</key><string>Caf\xC3\xA9</string></dict></plist>\n");
    const auto folder = dir / "favorites";
    std::filesystem::create_directory(folder);
    auto created = run("create --name Proof --comment 'for proofs' --from " + quoted(settings) + " --folder "
        + quoted(folder));
    EXPECT_EQ(created.status, 0) << created.out;
    EXPECT_EQ(created.out, (folder / "Proof.pfj").string() + "\n");
    EXPECT_EQ(favtest::readBytes(folder / "Proof.pfj"),
        "2\n3\n3\nComment=for proofs\nCopies=2\t\tStaple=1\t\tJobName=Caf\xe9\t\t");

    auto listed = run("list --folder " + quoted(folder));
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.out, "Proof\t" + (folder / "Proof.pfj").string() + "\n");
}

TEST_F(FavoriteTool, CreateRefusesBadInput)
{
    const auto settings = dir / "settings.plist";
    favtest::writeBytes(settings,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>Copies</key><integer>2</integer></dict></plist>\n");
    struct Case {
        std::string arguments;
        int status;
    };
    const Case cases[] = {
        { "create --name '" + std::string(28, 'n') + "' --from " + quoted(settings), 1 },
        { "create --name '   ' --from " + quoted(settings), 1 },
        { "create --name Proof --comment '" + std::string(256, 'c') + "' --from " + quoted(settings), 1 },
        { "create --name Proof --from " + quoted(dir / "missing.plist") + " --folder " + quoted(dir.path()),
            2 },
        { "create --name Proof", 1 },
        { "create --name Proof --from " + quoted(settings) + " --bogus x", 1 },
        { "frobnicate", 1 },
    };
    for (const auto& c : cases) {
        auto result = run(c.arguments, true);
        EXPECT_EQ(result.status, c.status) << c.arguments << "\n" << result.out;
        EXPECT_FALSE(result.out.empty()) << c.arguments;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "Proof.pfj"));
    EXPECT_EQ(run("--help").status, 0);
}
