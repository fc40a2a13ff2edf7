// The description tool, run as a program on the shipped description file
// and on the test bundle.
#include "DescribeToolRun.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

using controls_test::describe;
using controls_test::ToolRun;

namespace {

// The small test description, for cases whose exact output is spelled out below. The shipped file
// is used where its own content is under test.
const QString kTestFile = VORN_TEST_DATA_DIR "/controls/Controls.bundle/Contents/Resources/TestUI.plist";
const QString kShipped = VORN_SOURCE_DIR "/resources/ui/QVPOD_UI.plist";

} // namespace

TEST(VornDescribe, FramesInBottomLeftCoordinates)
{
    ToolRun run = describe({ "frames", kTestFile, "Pick", "--width", "300", "--height", "48" });
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // The numbers are x, y, width and height, with y counted upwards from the bottom edge. The
    // title at y 24 therefore sits above the pop-up button, which fills 0 to 24. Both start at 24
    // and are 276 wide, which reaches the requested width of 300.
    EXPECT_EQ(run.out, "titleText 24 24 276 20\npopupButton 24 0 276 24\n");

    ToolRun kids = describe({ "frames", kTestFile, "Parent", "--width", "300", "--height", "72" });
    ASSERT_EQ(kids.status, 0) << kids.err.toStdString();
    // Matched with contains, since the output for a parent holds lines for its other parts as
    // well. The pop-up button of child[2] at y 48 with height 24 ends at 72, the full height asked
    // for.
    EXPECT_TRUE(kids.out.contains("child[1] 100 0 300 72\n")) << kids.out.toStdString();
    EXPECT_TRUE(kids.out.contains("child[2].popupButton 24 48 276 24\n")) << kids.out.toStdString();
}

TEST(VornDescribe, ValueAndState)
{
    ToolRun run = describe({ "value", kTestFile, "Pick", "--set", "Z" });
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // "Z" is not a value Pick accepts: the control goes on showing "A" and the refused text is
    // reported on a line of its own.
    EXPECT_EQ(run.out, "value: \"A\"\nunsupported: \"Z\"\nenabled: yes\nhidden: no\n");
    ToolRun box = describe({ "value", kShipped, "PagePrintOnCenter", "--set", "True" });
    ASSERT_EQ(box.status, 0) << box.err.toStdString();
    // Only the first line is compared, so the state lines that follow can change with the shipped
    // description without failing this test.
    EXPECT_TRUE(box.out.startsWith("value: \"True\"\n")) << box.out.toStdString();
}

// Renders the five shipped controls listed below to image files, and checks that each file can be
// read back as an image.
TEST(VornDescribe, RendersEveryShippedControl)
{
    // Removes the directory and the images in it when the test ends, also after a failed ASSERT.
    QTemporaryDir dir;
    for (const char* key :
        { "DuplexMode", "StapleMode", "QVInputSlot", "PaperColorCustomName", "MediaTypeGlossFine" }) {
        const QString png = dir.filePath(QString(key) + ".png");
        ToolRun run = describe({ "render", kShipped, key, "--png", png });
        // Stops here if the tool failed, because there would be no image worth loading.
        ASSERT_EQ(run.status, 0) << key << run.err.toStdString();
        QImage image(png);
        EXPECT_FALSE(image.isNull()) << key;
        // No width is passed on the command line, so this pins the default of 400 pixels.
        EXPECT_EQ(image.width(), 400) << key;
    }
}

// Pins the exit statuses that scripts can rely on: 2 when the file or control is not found, 1 for
// wrong arguments, 0 for help.
TEST(VornDescribe, MissingFileKeyAndBadArguments)
{
    ToolRun noFile = describe({ "frames", "/nonexistent/UI.plist", "Pick" });
    EXPECT_EQ(noFile.status, 2);
    // A part of the message is enough, so that the wording around it may change.
    EXPECT_TRUE(noFile.err.contains("no file")) << noFile.err.toStdString();
    ToolRun noKey = describe({ "value", kTestFile, "Nope" });
    EXPECT_EQ(noKey.status, 2);
    EXPECT_TRUE(noKey.err.contains("no control Nope")) << noKey.err.toStdString();
    EXPECT_EQ(describe({ "render", kTestFile, "Pick" }).status, 1); // no --png
    // The option is well formed but its value is out of range; a negative width counts as a bad
    // argument.
    EXPECT_EQ(describe({ "frames", kTestFile, "Pick", "--width", "-3" }).status, 1);
    EXPECT_EQ(describe({ "--help" }).status, 0);
}

// Covers the outcomes of check: 0 and silence for a description without findings, 1 with the
// findings on standard output, and 2 with a message on standard error when the file cannot be
// read. Wrong arguments also give 1.
TEST(VornDescribe, CheckExitStatus)
{
    ToolRun shipped = describe({ "check", kShipped });
    EXPECT_EQ(shipped.status, 0) << shipped.out.toStdString();
    EXPECT_TRUE(shipped.out.isEmpty()) << shipped.out.toStdString();

    QTemporaryDir dir;
    const QString faulty = dir.filePath("faulty.plist");
    QFile file(faulty);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Three faults in one control: a control type that is not known, a condition given as the
    // string YES where a boolean belongs, and a condition on StapleMode inside the control whose
    // main keyword is StapleMode, which closes a cycle of length one.
    file.write(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>Staple</key><dict><key>mainKeyword</key><string>StapleMode</string>"
        "<key>control_type</key><string>Popup</string>"
        "<key>condition</key><dict><key>On</key><dict><key>StapleMode</key><string>YES</string></dict></dict>"
        "</dict></dict></plist>\n");
    // Has to come before the tool runs: QFile buffers its writes, and another process would
    // otherwise read an empty or partial file.
    file.close();
    ToolRun found = describe({ "check", faulty });
    EXPECT_EQ(found.status, 1);
    // Compared as a whole, so the order of the findings and the absence of further ones are tested
    // too.
    EXPECT_EQ(found.out,
        "Staple: \"control_type\" \"Popup\" is not a control type\n"
        "Staple: \"condition\" > \"On\" > \"StapleMode\": is a string, not a property-list boolean\n"
        "Staple: cycle of conditions or logical sums: StapleMode -> StapleMode\n");

    const QString broken = dir.filePath("broken.plist");
    QFile brokenFile(broken);
    ASSERT_TRUE(brokenFile.open(QIODevice::WriteOnly));
    // Cut off inside an element, so it cannot be parsed as XML, unlike the file above, which
    // parses but has faulty content.
    brokenFile.write("<plist><dict><key>a");
    brokenFile.close();
    // A file that does not parse and one that does not exist are treated alike: status 2, nothing
    // on standard output, a reason on standard error.
    for (const QString& unreadable : { broken, QString("/nonexistent/UI.plist") }) {
        ToolRun run = describe({ "check", unreadable });
        EXPECT_EQ(run.status, 2) << unreadable.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_FALSE(run.err.isEmpty());
    }
    EXPECT_EQ(describe({ "check" }).status, 1);
    EXPECT_EQ(describe({ "check", kShipped, "extra" }).status, 1);
}

TEST(VornDescribe, ShippedRulesBehaveLikeThePress)
{
    // Six settings joined by underscores into one keyword. Their value is joined in the same
    // order, so "Transparency_False_None_False_False_0" is type Transparency, not tabbed, no
    // coating, not preprinted, not drilled, custom number 0.
    const QString paper
        = "PaperType_MediaTypeTabbed_MediaTypeCoatingMaterial_MediaTypePreprinted_MediaTypeDrilled_"
          "PaperTypeCustomNumber";
    // The same six settings for the bypass tray, with values in the same order. They take part in
    // conflicts only once QVInputSlot is Manual: in the envelope case the staple is accepted
    // first, and the one alert comes with the tray change.
    const QString bypassPaper
        = "PaperTypeBypass_MediaTypeTabbedBypass_MediaTypeCoatingMaterialBypass_"
          "MediaTypePreprintedBypass_MediaTypeDrilledBypass_PaperTypeCustomNumberBypass";
    struct Case {
        const char* name;
        // Everything after the description's path, with options in any mix. Without answers an
        // alert is taken as no, as in the case where the output tray goes back to Auto.
        QStringList args;
        int alerts;
        // Compared with whole output lines, apart from a "disabled: " line, which names keywords
        // that must be in the tool's list.
        QStringList expected; // lines of the final state
    };
    // The Layout and Finishing panes' fields that wait for their switch (and
    // the fascicles for a booklet), disabled in every case below.
#define kCreaseDetails                                                                                       \
    "CreasePosition1,CreaseDirection1,CreasePressureLevel1,CreasePosition2,CreaseDirection2,"                \
    "CreasePressureLevel2,CreasePosition3,CreaseDirection3,CreasePressureLevel3,CreasePosition4,"            \
    "CreaseDirection4,CreasePressureLevel4,CreasePosition5,CreaseDirection5,CreasePressureLevel5"
// These lists are macros and not QString constants because they are joined with neighbouring
// literals at compile time. None begins or ends with a comma; the text around them supplies it.
#define kTrimSizes "TopAndTailTrimFinishSize,TopAndTailTrimRearCutSize,TopAndTailTrimFrontCutSize"
#define kTrimmerSizes "TrimmerFinishedSize,TrimmerCutSize"
#define kLayoutWaiting                                                                                       \
    "FascicleMode,NumberOfFascicle,PhysicalPageRange,LogicalPageRange,ImpositionTemplate,"                   \
    "ImpositionNup_NumOfPages,ImpositionNup_Fitting,ImpositionBooklet_LayoutBaseFile,"                       \
    "ImpositionBooklet_CreepTotalOffset,ImpositionBooklet_Fitting,ImpositionFormPositionWidth,"              \
    "ImpositionFormPositionLength,PrintPositionBackWidth,PrintPositionBackLength,PrintPositionBackWidthMag," \
    "PrintPositionBackLengthMag,ChgPrintPaperSizeLength,ChgPrintPaperSizeWidth"
    // Some rules ask and some act silently. StapleMode=SaddleInside sets the duplex mode and the
    // fold with no alert, and plain paper clears MediaTypeGlossFine the same way. The two heavy
    // paper cases make the same changes: with the network option the weight is refused and returns
    // to Unspecified, without it both settings stay.
    const Case cases[] = {
        { "stacker trays take no finished sets", { "--set", "OutputTray=Stackertray" }, 0,
            { "disabled: "
              "StapleMode,Punch_PunchHoles,Fold,PaperTypeCustomName,PaperColorCustomName,"
              "MediaTypeGlossFine,CreaseNum," kCreaseDetails ",TopAndTailTrim," kTrimSizes
              ",TrimmerMode," kTrimmerSizes "," kLayoutWaiting } },
        { "a booklet is printed on both sides and folded", { "--set", "StapleMode=SaddleInside" }, 0,
            { "DuplexMode=DuplexNoTumble", "StapleMode=SaddleInside", "Fold=BifoldInside" } },
        { "stapled sets moved to a stacker tray: staple off",
            { "--answers", "yes", "--set", "StapleMode=TopLeftCorner", "--set", "OutputTray=Stackertray" }, 1,
            { "StapleMode=None", "OutputTray=Stackertray" } },
        { "the same answered no", { "--set", "StapleMode=TopLeftCorner", "--set", "OutputTray=Stackertray" },
            1, { "StapleMode=TopLeftCorner", "OutputTray=Auto" } },
        { "a booklet on the finisher's top tray: the finisher tray",
            { "--answers", "yes", "--set", "OutputTray=D3finishertoptray", "--set", "StapleMode=Saddle" }, 1,
            { "DuplexMode=DuplexNoTumble", "Fold=Bifold", "OutputTray=D3finishertray" } },
        { "no duplex on transparencies",
            { "--answers", "yes", "--set", "DuplexMode=DuplexTumble", "--set",
                paper + "=Transparency_False_None_False_False_0" },
            1, { "DuplexMode=None", paper + "=Transparency_False_None_False_False_0" } },
        { "no booklet on labels",
            { "--answers", "yes", "--set", paper + "=Labels_False_None_False_False_0", "--set",
                "StapleMode=Saddle" },
            1, { "StapleMode=Saddle", paper + "=Unspecified_False_None_False_False_0" } },
        { "the external finisher does no Z-fold",
            { "--answers", "yes", "--set", "Fold=ZfoldRightBind", "--set", "OutputTray=Documentfinishing" },
            1, { "Fold=None", "OutputTray=Documentfinishing" } },
        { "the bypass tray's envelopes count once it is chosen",
            { "--answers", "yes", "--set", bypassPaper + "=Envelope_False_None_False_False_0", "--set",
                "StapleMode=TopEdge", "--set", "QVInputSlot=Manual" },
            1, { "StapleMode=None", "QVInputSlot=Manual" } },
        { "heavy paper is not punched once the device is known",
            { "--network", "--answers", "ok", "--set", "Punch_PunchHoles=LeftHoles2", "--set",
                "MediaTypeWeight=G301to350" },
            1, { "Punch_PunchHoles=LeftHoles2", "MediaTypeWeight=Unspecified" } },
        { "and accepted before",
            { "--set", "Punch_PunchHoles=LeftHoles2", "--set", "MediaTypeWeight=G301to350" }, 0,
            { "Punch_PunchHoles=LeftHoles2", "MediaTypeWeight=G301to350" } },
        { "fine gloss only on coated gloss paper",
            { "--set", paper + "=Coated_False_Gloss_False_False_0", "--set", "MediaTypeGlossFine=True",
                "--set", paper + "=Plain_False_None_False_False_0" },
            0,
            { "MediaTypeGlossFine=False",
                "disabled: PaperTypeCustomName,PaperColorCustomName,MediaTypeGlossFine," kCreaseDetails
                "," kTrimSizes "," kTrimmerSizes "," kLayoutWaiting } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolRun run = describe(QStringList { "simulate", kShipped } + c.args);
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        const QStringList out = run.out.split('\n', Qt::SkipEmptyParts);
        // Counts alert lines anywhere in the output. The expected number is exact, so an
        // additional question fails the case even if the final state is right.
        EXPECT_EQ(out.filter(QRegularExpression("^alert: ")).size(), c.alerts) << run.out.toStdString();
        for (const QString& line : c.expected) {
            // The panes' fields that wait for their switch are disabled too:
            // the keywords named must be among the disabled ones.
            if (line.startsWith("disabled: ")) {
                const QStringList found = out.filter(QRegularExpression("^disabled: "));
                // With no disabled line at all the list is empty, so each expected keyword is
                // reported as missing; front() must not be called on an empty list.
                const QStringList disabled
                    = found.isEmpty() ? QStringList() : found.front().mid(10).split(',', Qt::SkipEmptyParts);
                // A subset check: other disabled keywords and a different order are accepted.
                // Empty pieces are kept here, so a doubled comma in an expected line would be
                // looked up as an empty keyword and fail.
                for (const QString& keyword : line.mid(10).split(',')) {
                    EXPECT_TRUE(disabled.contains(keyword)) << keyword.toStdString() << "\n"
                                                            << run.out.toStdString();
                }
                continue;
            }
            // The line must match completely but may stand anywhere, so the expected lines of a
            // case can be listed in any order.
            EXPECT_TRUE(out.contains(line)) << line.toStdString() << "\n" << run.out.toStdString();
        }
    }
}
