// vorn-favorite as a user runs it.
#include "FavoritesTestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

namespace {

// A status of -1 stands for a tool that could not be started or did not exit by itself; it equals
// none of the statuses the tests expect.
struct Result {
    int status = -1;
    std::string out;
};

const std::string kTool = std::string(VORN_BINARY_DIR) + "/bin/vorn-favorite";

// popen passes the command to a shell, so arguments are shell text: paths have to go through
// quoted, and the redirections apply to the tool's output before it reaches the pipe.
Result runRedirected(const std::string& arguments, const std::string& redirect)
{
    Result result;
    // Under a timeout, so that a tool hanging on a FIFO fails instead of stopping the run.
    FILE* pipe = ::popen(("timeout 10 " + kTool + " " + arguments + redirect).c_str(), "r");
    if (!pipe)
        return result;
    std::array<char, 4096> buffer {};
    std::size_t got;
    // fread returns 0 at the end of the stream. Appending with the length read keeps NUL bytes and
    // copes with a last, partly filled buffer.
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.out.append(buffer.data(), got);
    const int status = ::pclose(pipe);
    // pclose gives a wait status, from which the exit code can be taken only after a normal exit.
    // When the ten seconds run out, timeout itself exits with 124, which no test accepts.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Standard output only, or with standard error mixed in.
Result run(const std::string& arguments, bool withErrors = false)
{
    return runRedirected(arguments, withErrors ? " 2>&1" : " 2>/dev/null");
}

// Standard error alone.
Result runForErrors(const std::string& arguments)
{
    // The shell works through redirections from left to right: standard error first goes to the
    // pipe, then standard output to /dev/null. The other order would send both to /dev/null.
    return runRedirected(arguments, " 2>&1 >/dev/null");
}

// Single quotes keep spaces and other special characters from the shell. The path itself must not
// contain a single quote, which would end the quoting.
std::string quoted(const std::filesystem::path& path)
{
    return "'" + path.string() + "'";
}

// Each test gets a fresh folder of its own. A skip inside SetUp also keeps the test body from
// running, so a build without the tool reports skipped tests instead of failures.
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
    // The export is an XML property list in UTF-8, so the single byte E9 of the file has become C3
    // A9.
    EXPECT_NE(exported.out.find("<key>B</key>"), std::string::npos) << exported.out;
    EXPECT_NE(exported.out.find("<string>Caf\xC3\xA9</string>"), std::string::npos) << exported.out;
}

TEST_F(FavoriteTool, UnreadableOrInvalidFilesExitWithTwo)
{
    favtest::writeBytes(dir / "Bad.pfj", "3\n3\n3\nComment=c\nA=1\t\t");
    // Three different failures share one exit status: a version that is refused, a file that does
    // not exist and a folder in place of a file.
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
    // The settings keep the order of the property list. The integer becomes 2, true becomes 1, and
    // the two UTF-8 bytes of é shrink to the one byte E9 that goes with language code 3.
    EXPECT_EQ(favtest::readBytes(folder / "Proof.pfj"),
        "2\n3\n3\nComment=for proofs\nCopies=2\t\tStaple=1\t\tJobName=Caf\xe9\t\t");

    auto listed = run("list --folder " + quoted(folder));
    EXPECT_EQ(listed.status, 0);
    // Each favourite is listed as its name, a tab and its full path.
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
    // Status 1 answers arguments that are not acceptable: a name of 28 characters or of blanks, a
    // comment one byte over the 255 that can be read back, no --from, an unknown option or an
    // unknown command. Status 2 is for a settings file that cannot be read.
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
    // The missing.plist case names this folder, so a favourite written in spite of the failed read
    // would show up here.
    EXPECT_FALSE(std::filesystem::exists(dir / "Proof.pfj"));
    EXPECT_EQ(run("--help").status, 0);
}

// Every file that is no favourite: exit 2 and one line on standard error that
// names the file once and says why.
TEST_F(FavoriteTool, SaysInOneLineWhyAFileIsRefused)
{
    // These reasons are compared as whole texts below, so each one in the shared list has to be
    // the complete message, not just a piece of it.
    auto refused = favtest::refusedFiles(dir.path());
    favtest::writeBytes(dir / "Text.pfj", "Hello\n");
    refused.push_back({ dir / "Text.pfj", "not a favourite file: no version number on the first line" });
    favtest::writeBytes(dir / "Other.pfj", "2\n5\n3\nComment=c\nA=1\t\t");
    refused.push_back({ dir / "Other.pfj", "not a favourite of this printer: device type 5, not 3" });
    refused.push_back({ dir / "missing.pfj", "No such file or directory" });
    for (const auto& file : refused)
        for (const std::string command : { "show ", "export " }) {
            const auto result = runForErrors(command + quoted(file.path));
            EXPECT_EQ(result.status, 2) << command << file.path;
            // Comparing the whole output also rules out a second line, a repeated path and any
            // stray log line.
            EXPECT_EQ(result.out, "vorn-favorite: " + file.path.string() + ": " + file.reason + "\n")
                << command << file.path;
        }
}

TEST_F(FavoriteTool, CreateReplacesAFavoriteOnlyWhenAsked)
{
    const auto settings = dir / "settings.plist";
    favtest::writeBytes(settings,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>Copies</key><integer>2</integer></dict></plist>\n");
    const auto path = dir / "Proof.pfj";
    const std::string mine = "2\n3\n3\nComment=mine\nCopies=5\t\t";
    favtest::writeBytes(path, mine);
    const std::string create
        = "create --name Proof --from " + quoted(settings) + " --folder " + quoted(dir.path());

    auto refused = runForErrors(create);
    EXPECT_EQ(refused.status, 2);
    // Found, not compared: a build without the strings table logs a line of its own.
    EXPECT_NE(refused.out.find("vorn-favorite: " + path.string()
                  + ": a favourite of this name exists; give --replace to replace it\n"),
        std::string::npos)
        << refused.out;
    // Without --replace the old file has to stay as it was, byte for byte.
    EXPECT_EQ(favtest::readBytes(path), mine);

    auto replaced = run(create + " --replace");
    EXPECT_EQ(replaced.status, 0);
    // Replacing does not merge. No --comment was given, so the comment line is empty instead of
    // keeping "mine", and Copies=5 gives way to 2.
    EXPECT_EQ(favtest::readBytes(path), "2\n3\n3\nComment=\nCopies=2\t\t");
}

TEST_F(FavoriteTool, ListShowsOnlyFavoritesAndRefusesAMissingFolder)
{
    // All four files carry the extension, so the list has to look inside them: Notes has no
    // version number, Empty has no bytes, and Other is for device type 5.
    favtest::writeBytes(dir / "Proof.pfj", "2\n3\n3\nComment=c\nA=1\t\t");
    favtest::writeBytes(dir / "Notes.pfj", "shopping list\n");
    favtest::writeBytes(dir / "Empty.pfj", "");
    favtest::writeBytes(dir / "Other.pfj", "2\n5\n3\nComment=c\nA=1\t\t");
    auto listed = run("list --folder " + quoted(dir.path()));
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.out, "Proof\t" + (dir / "Proof.pfj").string() + "\n");

    // A folder that does not exist and a plain file given as the folder are both errors, unlike a
    // folder in which nothing qualifies.
    for (const auto& folder : { dir / "missing", dir / "Proof.pfj" }) {
        auto missing = runForErrors("list --folder " + quoted(folder));
        EXPECT_EQ(missing.status, 2) << folder;
        // Position 0 means that the message opens the output. The wording of the reason is left
        // open, but it has to fit on one line.
        EXPECT_EQ(missing.out.find("vorn-favorite: " + folder.string() + ": "), 0u) << missing.out;
        EXPECT_EQ(std::count(missing.out.begin(), missing.out.end(), '\n'), 1) << missing.out;
    }
}
