// vorn-ui compile, the build step that ships interface files compiled: exit
// statuses, one line of reason on standard error, output left alone on failure.
#include "controls/VornUiLoader.h"
#include "support/FileBytes.h"
#include "support/ProcessRunner.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vorn::VornUiLoader;
using namespace vorn::test;

namespace {

const std::string kTool = VORN_UI_TOOL_PATH;
const std::string kSource = VORN_TEST_DATA_DIR "/controls/Features.ui";

} // namespace

TEST(VornUiTool, CompilesWhatTheLoaderReadsTheSame)
{
    TemporaryFolder folder;
    const std::string output = (folder / "Features.ui").string();
    // A successful run is silent on both streams, so a build log shows nothing for it.
    const ProcessResult result = runProcess({ kTool, "compile", kSource, output });
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "");
    const std::string compiled = readBytes(output);
    EXPECT_TRUE(compiled.starts_with("bplist00"));
    std::string error;
    // The forms are compared after parsing, as the XML and the compiled bytes differ by nature.
    const auto fromSource = VornUiLoader::readForm(readBytes(kSource), &error);
    ASSERT_TRUE(fromSource) << error;
    const auto fromCompiled = VornUiLoader::readForm(compiled, &error);
    ASSERT_TRUE(fromCompiled) << error;
    EXPECT_TRUE(*fromSource == *fromCompiled);
    // Compiling a compiled file changes nothing.
    const std::string again = (folder / "again.ui").string();
    // The input is now the binary file from the first run, so the tool has to accept either form.
    // The bytes are compared, which also needs the same form to be written the same way each time.
    EXPECT_EQ(runProcess({ kTool, "compile", output, again }).status, 0);
    EXPECT_EQ(readBytes(again), compiled);
}

TEST(VornUiTool, ExitStatusAndOneLineReason)
{
    TemporaryFolder folder;
    const std::string broken = (folder / "broken.ui").string();
    const std::string output = (folder / "out.ui").string();
    ASSERT_TRUE(writeBytes(broken, "<ui><widget class=\"QWidget\"><property name=\"x\">"));
    // Status 1 stands for wrong arguments and 2 for a file that could not be read, parsed or
    // written.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string reason; // the start of standard error
    } cases[] = {
        { { "--help" }, 0, "" },
        { {}, 1, "Usage: vorn-ui compile INPUT OUTPUT" },
        { { "compile", kSource }, 1, "Usage: " },
        { { "build", kSource, output }, 1, "vorn-ui: unknown verb \"build\"" },
        { { "compile", broken, output }, 2, "vorn-ui: " + broken + ": line 1: " },
        { { "compile", (folder / "missing.ui").string(), output }, 2,
            "vorn-ui: " + (folder / "missing.ui").string() + ": " },
        { { "compile", kSource, (folder / "no/such/folder/out.ui").string() }, 2,
            "vorn-ui: " + (folder / "no/such/folder/out.ui").string() + ": " },
    };
    for (const auto& c : cases) {
        // The empty case is handled first because args[0] must not be read there; others show as
        // "compile 2", the verb and the argument count.
        SCOPED_TRACE(c.args.empty() ? "no arguments" : c.args[0] + " " + std::to_string(c.args.size()));
        // Filled afresh for each case, so the last check sees whether this very run touched it.
        ASSERT_TRUE(writeBytes(output, "kept"));
        std::vector<std::string> argv { kTool };
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const ProcessResult result = runProcess(argv);
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_TRUE(result.err.starts_with(c.reason)) << result.err;
        if (c.status == 2) {
            // The first newline must also be the last character, which makes the reason exactly
            // one line.
            EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
        }
        if (c.status == 0) {
            // Help that was asked for goes to standard output, while the usage after wrong
            // arguments goes to standard error.
            EXPECT_TRUE(result.out.starts_with("Usage: vorn-ui compile")) << result.out;
        }
        EXPECT_EQ(readBytes(output), "kept");
    }
}
