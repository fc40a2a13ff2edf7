// vorn-describe simulate, run as a program on the rules fixture.
#include "DescribeToolRun.h"

#include <gtest/gtest.h>

using controls_test::ToolRun;

namespace {

// Works on its own copy of the list. The path is prepended first and the subcommand second, which
// leaves "simulate", the fixture, then the caller's options.
ToolRun simulate(QStringList args)
{
    args.prepend(VORN_TEST_DATA_DIR "/controls/Controls.bundle/Contents/Resources/RulesUI.plist");
    args.prepend("simulate");
    return controls_test::describe(args);
}

// Dropping empty parts removes the piece after the final newline, so positions in the list are
// those of printed lines.
QStringList lines(const QString& text)
{
    return text.split('\n', Qt::SkipEmptyParts);
}

} // namespace

TEST(VornDescribeSimulate, ChangesAlertsAndFinalState)
{
    struct Case {
        const char* name;
        QStringList args;
        QStringList expected; // lines that must appear, in this order
    };
    // The doubled backslash stands for a backslash and an r in the output, not a carriage return,
    // so an alert fills a single line: its text, then the buttons, then the answer after the
    // arrow.
    const Case cases[] = {
        { "a conflict answered yes",
            { "--set", "PaperType=Transparency", "--set", "StapleMode=Left", "--answers", "yes" },
            { "alert: The following properties cannot be set at the same time.\\r[Stapling]:[Left]\\r"
              "[Paper Type]:[Transparency]\\r\\rDo you want to change to the following settings to enable "
              "the "
              "selection?\\r[Paper Type]:[Plain]\\r |  | Yes,No -> yes",
                "PaperType=Plain", "StapleMode=Left" } },
        { "no when the answers run out", { "--set", "PaperType=Transparency", "--set", "StapleMode=Left" },
            { "PaperType=Transparency", "StapleMode=None" } },
        { "refused only with network data",
            { "--network", "--set", "PaperType=Envelope", "--set", "Punch=True", "--answers", "ok" },
            { "Punch=False" } },
        { "accepted without", { "--set", "PaperType=Envelope", "--set", "Punch=True" }, { "Punch=True" } },
        { "disabled and hidden lists", { "--set", "Mode=Simple" },
            { "disabled: StapleCount,SumTarget,SpTonerSpecifyColorFront_SpTonerColorFront",
                "hidden: Advanced" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolRun run = simulate(c.args);
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        const QStringList out = lines(run.out);
        // Where the next search starts. A line found at index 3 moves it to 4, so the same output
        // line cannot satisfy two expectations.
        qsizetype from = 0;
        for (const QString& line : c.expected) {
            const qsizetype at = out.indexOf(line, from);
            EXPECT_GE(at, 0) << "missing or out of order: " << line.toStdString() << "\n"
                             << run.out.toStdString();
            // After a miss the position stays put, so the remaining lines are still looked for and
            // reported.
            from = at < 0 ? from : at + 1;
        }
    }
    // No answers are given, so the alert's only button, OK, is followed by "no".
    EXPECT_TRUE(simulate({ "--network", "--set", "PaperType=Envelope", "--set", "Punch=True" })
                    .out.contains(" | OK -> no\n"))
        << "an alert is printed with its buttons and the answer given";
}

// Status 2 is for a keyword or file that cannot be found, 1 for an argument that is malformed.
TEST(VornDescribeSimulate, BadArguments)
{
    EXPECT_EQ(simulate({ "--set", "NoSuchKeyword=1" }).status, 2);
    EXPECT_EQ(simulate({ "--set", "=1" }).status, 1);
    EXPECT_EQ(simulate({ "--answers", "maybe" }).status, 1);
    // Calls the tool directly, because the local helper would put the fixture's path first.
    EXPECT_EQ(controls_test::describe({ "simulate", "/nonexistent/UI.plist" }).status, 2);
}
