// vorn-devicelists run as a program against the test print server.
#include "platform/PlistValue.h"
#include "printservice/TestPrintServer.h"

#include "ppd/EmbeddedData.h"
#include "ppd/VornPpdFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace vorn;
using vorn::test::TestPrintServer;
namespace fs = std::filesystem;

namespace {

// Started on first use and shared by the tests of this program. Behaviour set by one test would
// carry into the next, so each test calls control() before it relies on the server.
TestPrintServer& server()
{
    static TestPrintServer instance;
    return instance;
}

// A status of -1 means the tool could not be started or did not exit normally, for example because
// a signal ended it.
struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sends both output streams to files, so the tool cannot block on a full pipe while waitpid is
// waiting. The files are read once it has ended.
ToolRun run(std::vector<std::string> args)
{
    // The process id keeps test programs running at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("devicelists-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string out = (dir / "out").string(), err = (dir / "err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(
        &actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(
        &actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The program path becomes argv[0]. It must go in before the pointers are taken, because an
    // insert may move the strings.
    args.insert(args.begin(), VORN_DEVICELISTS_TOOL);
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    ToolRun result;
    if (posix_spawn(&pid, VORN_DEVICELISTS_TOOL, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = slurp(out);
    result.err = slurp(err);
    fs::remove_all(dir);
    return result;
}

std::vector<std::string> hostArgs()
{
    return { "--host", "127.0.0.1", "--port", std::to_string(server().port()) };
}

// Joins the host arguments with those of a single case. The right operand has to be spelled as a
// vector, since a bare brace list cannot be an operand.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(VornDevicelistsTool, PrintsEachListAsTabSeparatedRows)
{
    server().control();
    const ToolRun r
        = run(hostArgs() + std::vector<std::string> { "FeederInfoList", "JobFolder", "JobResource-FORM" });
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
        "# FeederInfoList\n1\tNumber\n2\tNumber\n5\tNumber\n"
        "# JobFolder\n#共通\t\nA\tA\nB\tB\n"
        "# JobResource-FORM\nLetterhead\tblue\t1699999999\n");
    // Index 2 is the third request, the one for JobResource-FORM; 4 is the integer for FORM.
    EXPECT_NE(server().requests().at(2).body.find("<type>4</type>"), std::string::npos);
}

TEST(VornDevicelistsTool, PrintsAPropertyListOfEveryListWithAll)
{
    server().control();
    const ToolRun r = run(hostArgs() + std::vector<std::string> { "--all", "--format", "plist" });
    ASSERT_EQ(r.status, 0) << r.err;
    const auto plist = PlistValue::fromMemory(r.out);
    ASSERT_TRUE(plist && plist->asDictionary());
    // One entry and one request per list, 27 of each. The last key shows that the dictionary keeps
    // its order.
    EXPECT_EQ(plist->asDictionary()->size(), 27u);
    EXPECT_EQ(plist->asDictionary()->keys().back(), "JobResource-SPECIAL_TONER");
    const PlistValue* stackers = plist->get("StackerInfoList");
    ASSERT_TRUE(stackers);
    // Rows are arrays of strings, so the stacker numbers are "1" and "3" as text, not integers.
    EXPECT_EQ(*stackers,
        PlistValue(PlistArray { PlistValue(PlistArray { PlistValue("1"), PlistValue("Type") }),
            PlistValue(PlistArray { PlistValue("3"), PlistValue("Type") }) }));
    EXPECT_EQ(server().requests().size(), 27u);
}

TEST(VornDevicelistsTool, ExitStatusTellsWhatWentWrong)
{
    // Arguments for the tool, behaviour for the server, then the expected exit status and a piece
    // of standard error. Status 1 stands for bad arguments, 2 for a host or application that is
    // turned down, 3 for a failed call or a fault.
    struct Case {
        std::vector<std::string> args;
        std::vector<std::pair<std::string, std::string>> server;
        int status;
        const char* message;
    };
    // Taken once, before the table is built, because the refused connection case needs the port as
    // text.
    const std::string closed = std::to_string(vorn::test::closedLoopbackPort());
    const std::vector<Case> cases = {
        { { "FeederInfoList" }, {}, 2, "no host" },
        { hostArgs() + std::vector<std::string> { "--host-application", "Adobe Acrobat", "Font" }, {}, 2,
            "may not communicate" },
        { { "--host", "a@b", "Font" }, {}, 2, "not a host name" },
        { hostArgs() + std::vector<std::string> { "Font" }, { { "answer", "fault-soap11.xml" } }, 3,
            "Print server busy" },
        { hostArgs() + std::vector<std::string> { "Font" }, { { "answer", "html-error.html" } }, 3,
            "Errors while parsing returned XML" },
        { { "--host", "127.0.0.1", "--port", closed, "Font" }, {}, 3, "CURLError" },
        { hostArgs() + std::vector<std::string> { "Font" }, { { "answer", "no-body.xml" } }, 0, "" },
        { hostArgs() + std::vector<std::string> { "NoSuchList" }, {}, 1, "unknown list" },
        { { "--host", "127.0.0.1", "--port", "99999", "Font" }, {}, 1, "--port" },
        { hostArgs(), {}, 1, "no list" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Sets the behaviour for this case and clears whatever the case before it left behind.
        server().control(c.server);
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST(VornDevicelistsTool, AServerThatDoesNotAnswerCostsOneTimeoutNotOnePerList)
{
    // The tool's own lines; the log sink's "###" lines share standard error.
    auto lineCount = [](const std::string& text) {
        std::istringstream in(text);
        int count = 0;
        // rfind with position 0 tests for a prefix, and the comparison adds 1 for a match and 0
        // otherwise.
        for (std::string line; std::getline(in, line);)
            count += line.rfind("vorn-devicelists: ", 0) == 0;
        return count;
    };

    // Takes the call and never answers: one call, one line, the rest not asked for.
    server().control({ { "silence", "5" } });
    // The tool gives up after 0.5 while the server is set to a silence of 5, so the timeout ends
    // the call. With one list tried out of 27, the message has to speak of 26 others.
    ToolRun r = run(hostArgs() + std::vector<std::string> { "--all", "--timeout", "0.5" });
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(server().requests().size(), 1u);
    EXPECT_EQ(lineCount(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("the other 26 lists were not asked for"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");

    // Refuses the connection.
    r = run({ "--host", "127.0.0.1", "--port", std::to_string(vorn::test::closedLoopbackPort()), "--all" });
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(lineCount(r.err), 1) << r.err;
    // Code 7 is libcurl's "could not connect", which tells a refused port from a timeout.
    EXPECT_NE(r.err.find("CURLError Code=7"), std::string::npos) << r.err;

    // A server that answers with a fault is asked for every list.
    server().control({ { "answer", "fault-soap11.xml" } });
    r = run(hostArgs() + std::vector<std::string> { "Font", "JobFolder", "DeviceList" });
    EXPECT_EQ(r.status, 3);
    // Three names give three requests and three error lines, but still a single exit status of 3.
    EXPECT_EQ(server().requests().size(), 3u);
    EXPECT_EQ(lineCount(r.err), 3) << r.err;
}

TEST(VornDevicelistsTool, EmbedsTheListsIntoAPpdAndLeavesItAloneOnFailure)
{
    const fs::path dir = fs::temp_directory_path() / ("devicelists-ppd-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path ppd = dir / "press.ppd";
    // The tool rewrites the file it is given, so it works on a copy and the test data stays as it
    // is. Overwriting replaces a copy left by an earlier run with the same process id.
    fs::copy_file(fs::path(VORN_TEST_DATA_DIR) / "printservice/refresh-target.ppd", ppd,
        fs::copy_options::overwrite_existing);
    const std::string original = slurp(ppd);

    // A failed call writes nothing.
    server().control({ { "answer", "fault-soap11.xml" } });
    ToolRun r = run(hostArgs() + std::vector<std::string> { "--embed-into", ppd.string(), "FeederInfoList" });
    EXPECT_EQ(r.status, 3);
    // The comparison covers the whole text, so even a harmless rewrite after a failed call would
    // show.
    EXPECT_EQ(slurp(ppd), original);

    server().control();
    r = run(hostArgs() + std::vector<std::string> { "--embed-into", ppd.string(), "FeederInfoList", "Font" });
    ASSERT_EQ(r.status, 0) << r.err;
    // The lists go into the PPD and are not printed as well.
    EXPECT_TRUE(r.out.empty());
    auto file = VornPpdFile::initWithContentsOfFile(ppd);
    ASSERT_TRUE(file);
    const auto feeders = readEmbeddedPropertyList(file->ppdFile(), "FeederInfoList");
    ASSERT_TRUE(feeders && feeders->asArray());
    EXPECT_EQ(feeders->asArray()->size(), 3u);
    // The third feeder row is the one printed as 5 and Number in the first test, now read back
    // from the PPD.
    EXPECT_EQ((*feeders->asArray())[2], PlistValue(PlistArray { PlistValue("5"), PlistValue("Number") }));
    const auto fonts = readEmbeddedPropertyList(file->ppdFile(), "Font");
    ASSERT_TRUE(fonts && fonts->asArray());
    EXPECT_EQ(fonts->asArray()->size(), 3u);
    // The rewritten file must hold ordinary PPD entries beside the embedded lists.
    EXPECT_NE(slurp(ppd).find("*PageSize A4/A4:"), std::string::npos);

    // A file that is no PPD is not rewritten.
    const fs::path notes = dir / "notes.txt";
    std::ofstream(notes) << "not a printer description\n";
    r = run(hostArgs() + std::vector<std::string> { "--embed-into", notes.string(), "FeederInfoList" });
    // Status 4 sets a problem with the target file apart from the 3 of a failed call.
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(slurp(notes), "not a printer description\n");
    fs::remove_all(dir);
}
