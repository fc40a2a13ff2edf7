// vorn-describe's exit statuses and messages: one line with the reason on
// standard error, every file named once, nothing on standard output.
#include "DescribeToolRun.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using controls_test::describe;
using controls_test::ToolRun;

namespace {

// The macro must expand to a string literal, because the compiler joins it to the path after it.
// The result holds slashes, so the path check in the test also counts it.
const QString kTestFile = VORN_TEST_DATA_DIR "/controls/Controls.bundle/Contents/Resources/TestUI.plist";

} // namespace

TEST(VornDescribeTool, ExitStatusAndOneLineReason)
{
    QTemporaryDir dir;
    const QString broken = dir.filePath("broken.plist");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The text stops inside a key, so the file opens but does not parse. That takes a different
    // path from the missing file, although both end with status 2.
    file.write("<plist><dict><key>a");
    file.close();
    const QString missing = dir.filePath("missing.plist");
    // The parent folders do not exist, so opening this path for writing fails whatever rights the
    // user has.
    const QString unwritable = dir.filePath("no/such/folder/out.png");
    struct Case {
        QStringList args;
        int status;
        QString reason;
    };
    const std::vector<Case> cases = {
        { {}, 1, "expected a verb, a file and a control key" },
        { { "frobnicate", kTestFile, "Pick" }, 1, "unknown verb frobnicate" },
        { { "frames", kTestFile, "Pick", "--width", "wide" }, 1, "--width needs a positive number" },
        { { "frames", missing, "Pick" }, 2, "no file " + missing },
        { { "frames", broken, "Pick" }, 2, broken + ": " },
        { { "value", kTestFile, "Nope" }, 2, "no control Nope in " + kTestFile },
        { { "render", kTestFile, "Pick", "--png", unwritable }, 3, "cannot write " + unwritable },
        { { "simulate" }, 1, "expected one description file" },
        { { "simulate", broken }, 2, broken + ": " },
        { { "simulate", kTestFile, "--set", "NoSuchKeyword=1" }, 2,
            "no control has the main keyword NoSuchKeyword" },
    };
    for (const Case& c : cases) {
        const QString name = c.args.join(' ');
        const ToolRun run = describe(c.args);
        EXPECT_EQ(run.status, c.status) << name.toStdString() << "\n" << run.err.toStdString();
        // Libraries may write to standard error as well, so only lines that begin with the tool's
        // name are counted. The size is asserted before own[0] is read, as an empty list has no
        // first element.
        QStringList own;
        for (const QString& line : run.err.split('\n', Qt::SkipEmptyParts))
            if (line.startsWith("vorn-describe"))
                own << line;
        ASSERT_EQ(own.size(), 1) << name.toStdString() << "\n" << run.err.toStdString();
        EXPECT_TRUE(own[0].contains(c.reason)) << own[0].toStdString();
        for (const QString& arg : c.args) {
            if (arg.contains('/')) {
                // An argument with a slash is taken for a path. The limit is at most one, not
                // exactly one: the render case names the unwritable picture but need not name the
                // description file.
                EXPECT_LE(own[0].count(arg), 1) << own[0].toStdString();
            }
        }
        // Runs of simulate are left out, so they may print before they fail. The empty argument
        // list does not start with "simulate" and is therefore checked.
        if (c.status != 0 && !c.args.startsWith("simulate")) {
            EXPECT_TRUE(run.out.isEmpty()) << name.toStdString();
        }
    }

    // A bundle that cannot be opened is named once; the control is still drawn.
    const ToolRun noBundle = describe({ "frames", kTestFile, "Pick", "--bundle", dir.filePath("none") });
    EXPECT_EQ(noBundle.status, 0) << noBundle.err.toStdString();
    EXPECT_EQ(noBundle.err.count(dir.filePath("none")), 1) << noBundle.err.toStdString();

    const ToolRun help = describe({ "--help" });
    EXPECT_EQ(help.status, 0);
    for (const char* part : { "check", "simulate", "Exit status: 0 success, 1 usage error" })
        EXPECT_TRUE(help.out.contains(part)) << part;
}
