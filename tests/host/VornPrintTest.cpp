// vorn-print as users run it: command line in, job options or a job out,
// exit status and a one-line reason.
#include "platform/PlistValue.h"
#include "support/ProcessRunner.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using vorn::test::ProcessResult;
using vorn::test::runProcess;

namespace {

// The build defines the folder macros as string literals, so they join with the literal after them
// at compile time.
const std::string kVornPrint = VORN_BINARY_DIR "/bin/vorn-print";
const std::string kMiniPpd = VORN_TEST_DATA_DIR "/host/mini.ppd";
const std::string kSample = VORN_BINARY_DIR "/share/vorn-print/sample.pdf";
const std::string kVornPpd = VORN_BINARY_DIR "/bin/vorn-ppd";
const std::string kSamplePressPpd
    = VORN_BINARY_DIR "/lib/vorn/VornPDE.plugin/Contents/Resources/TavricPress.ppd";

// Takes both lists by value because it adds to them: the program path goes in front of the
// arguments, the fixed environment entries after the caller's.
ProcessResult runVornPrint(
    std::vector<std::string> args, std::vector<std::pair<std::string, std::string>> env)
{
    args.insert(args.begin(), kVornPrint);
    // Nothing may reach a CUPS server other than the ones the tests start.
    env.emplace_back("CUPS_SERVER", "127.0.0.1:1");
    // Qt's offscreen platform lets the dialog code run on a machine without a display.
    env.emplace_back("QT_QPA_PLATFORM", "offscreen");
    return runProcess(args, env, std::chrono::seconds(60));
}

// A newline at the end adds no empty last entry: "a\nb\n" gives two lines, and an empty text gives
// none.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// Compares whole lines, so "copies=3" is not found in "copies=30" as it would be by a substring
// search.
bool hasLine(const std::string& text, const std::string& line)
{
    const auto all = lines(text);
    return std::find(all.begin(), all.end(), line) != all.end();
}

// Gives an empty string when the file cannot be opened.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

class VornPrintTest : public ::testing::Test {
protected:
    // Last settings stay in the test's folder, apart from the user's and
    // from other tests'.
    ProcessResult vornPrint(
        std::vector<std::string> args, std::vector<std::pair<std::string, std::string>> env = {})
    {
        env.insert(env.begin(), { "XDG_CONFIG_HOME", (m_dir / "config").string() });
        return runVornPrint(std::move(args), std::move(env));
    }

    // Must stay declared before m_dir, which is initialised from it; members are built in the
    // order of their declaration.
    vorn::test::TemporaryFolder m_folder;
    const fs::path m_dir = m_folder.path();
};

} // namespace

TEST_F(VornPrintTest, DryRunAgainstTheSamplePress)
{
    // No printer or PPD is named, so the sample press is used. The last -o carries two options in
    // one argument, separated by a space, and they have to come out as two lines.
    const auto result = vornPrint({ "--batch", "--dry-run", "-n", "3", "--collate", "-o", "InputSlot=Tray2",
        "-o", "StapleMode=None job-priority=80" });
    ASSERT_EQ(result.status, 0) << result.err;
    for (const std::string& line : lines(result.out))
        EXPECT_NE(line.find('='), std::string::npos) << line;
    // Marked defaults of the press, the user's options, copies and collation.
    EXPECT_TRUE(hasLine(result.out, "PageSize=A4")) << result.out;
    // Not given on the command line, so it can come from the press's defaults alone.
    EXPECT_TRUE(hasLine(result.out, "DuplexMode=None")) << result.out;
    EXPECT_TRUE(hasLine(result.out, "InputSlot=Tray2")) << result.out;
    EXPECT_TRUE(hasLine(result.out, "StapleMode=None")) << result.out;
    EXPECT_TRUE(hasLine(result.out, "job-priority=80")) << result.out;
    EXPECT_TRUE(hasLine(result.out, "copies=3")) << result.out;
    EXPECT_TRUE(hasLine(result.out, "collate=true")) << result.out;
}

TEST_F(VornPrintTest, DryRunOnAPpdFile)
{
    // The inner quotes keep the comma and the space inside one value. They are gone again in the
    // output, where the line reads note=a, b.
    const auto result = vornPrint({ "--batch", "--dry-run", "--ppd", kMiniPpd, "--no-collate", "-o",
        "Duplex=DuplexNoTumble", "-o", "note='a, b'" });
    ASSERT_EQ(result.status, 0) << result.err;
    // The PPD's marks first, then the print settings (the press panel's own
    // entries among them), copies and collation last.
    EXPECT_EQ(
        result.out.rfind("PageSize=A4\nInputSlot=Tray1\nDuplex=DuplexNoTumble\nPagePrintOnCenter=False\n", 0),
        0u)
        << result.out;
    EXPECT_TRUE(hasLine(result.out, "note=a, b")) << result.out;
    const std::string end = "copies=1\ncollate=false\n";
    // Without this check a shorter output would make the subtraction below wrap around, and substr
    // would throw instead of reporting a failed test.
    ASSERT_GE(result.out.size(), end.size());
    EXPECT_EQ(result.out.substr(result.out.size() - end.size()), end) << result.out;
}

TEST_F(VornPrintTest, VirtualPrinterWritesTheJobFolder)
{
    const fs::path out = m_dir / "job";
    const auto result
        = vornPrint({ "--batch", "--ppd", kMiniPpd, "--output", out.string(), "-n", "2", kSample });
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find(out.string()), std::string::npos) << result.out;
    EXPECT_EQ(readFile(out / "sample.pdf"), readFile(kSample));
    const std::string options = readFile(out / "job.options");
    EXPECT_TRUE(hasLine(options, "copies=2")) << options;
    // Neither collate switch was given, so this is the default.
    EXPECT_TRUE(hasLine(options, "collate=true")) << options;

    // The folder holds vorn-print's job now: a second job replaces it.
    const auto again
        = vornPrint({ "--batch", "--ppd", kMiniPpd, "--output", out.string(), "-n", "3", kSample });
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(hasLine(readFile(out / "job.options"), "copies=3"));
}

TEST_F(VornPrintTest, DefaultJobGoesToTheUsersDataFolder)
{
    // Without a document, a PPD or an output folder, the sample PDF goes to a job folder under
    // XDG_DATA_HOME, which is pointed at the test's own folder here.
    const auto result = vornPrint({ "--batch" }, { { "XDG_DATA_HOME", m_dir.string() } });
    ASSERT_EQ(result.status, 0) << result.err;
    const fs::path jobs = m_dir / "vorn-print" / "jobs";
    ASSERT_TRUE(fs::is_directory(jobs));
    // The test does not know the name of the job folder, so it takes the first entry; the data
    // folder is new, and one job has been run.
    const fs::path job = fs::directory_iterator(jobs)->path();
    EXPECT_NE(result.out.find(job.string()), std::string::npos) << result.out;
    EXPECT_TRUE(fs::exists(job / "sample.pdf"));
    // An option of the sample press at its default, which shows that the panel's settings reach
    // the job without any -o.
    EXPECT_TRUE(hasLine(readFile(job / "job.options"), "QVInputSlot=AutoSelect"));
}

TEST_F(VornPrintTest, InfoNamesThePanel)
{
    auto result
        = vornPrint({ "--info", "--ppd", kMiniPpd, "--device-uri", "ipp://[v1.fe80::1+en0]:631/ipp/print" });
    ASSERT_EQ(result.status, 0) << result.err;
    const auto info = lines(result.out);
    // The lines are indexed below, so too short an output has to stop the test here.
    ASSERT_GE(info.size(), 4u) << result.out;
    EXPECT_EQ(info[0], "panel: Tavric Print Server");
    EXPECT_EQ(info[1], "kind: com.tavric.print.pde.main");
    // rfind with position 0 can match nowhere but at the start, so a result of 0 means that the
    // line begins with this text.
    EXPECT_EQ(info[2].rfind("ppd-keys: AutoTraySettingToBypass,DuplexMode,", 0), 0u) << info[2];
    // The URI spells the zone of a link-local IPv6 address as [v1.fe80::1+en0]. The brackets and
    // the "v1." go, and the plus sign becomes the usual percent sign.
    EXPECT_EQ(info[3], "print-server: fe80::1%en0");
    // The panes of the extension in the panes tree's order, each with its
    // plug-in key, panel name and number of option controls.
    const std::vector<std::pair<std::string, std::string>> panes = { { "Page", "Paper" },
        { "Layout", "Layout" }, { "Finishing", "Finishing" }, { "CoverInsert", "Covers and Inserts" },
        { "Color", "Colour" }, { "SpecialTonerPane", "Special Toner" }, { "Stamp", "Stamps and Memos" },
        { "Security", "Security and Job" } };
    // Four heading lines and eight panes make twelve lines; one pane more or less fails here,
    // before the indexing below.
    ASSERT_EQ(info.size(), 4 + panes.size()) << result.out;
    for (std::size_t i = 0; i < panes.size(); ++i) {
        const std::string start = "pane: " + panes[i].first + "\t" + panes[i].second + "\t";
        EXPECT_EQ(info[4 + i].rfind(start, 0), 0u) << info[4 + i];
        // What follows the second tab is the number of controls. atoi gives 0 for text that is no
        // number, so a missing count fails just as a count of zero does.
        EXPECT_GT(std::atoi(info[4 + i].substr(start.size()).c_str()), 0) << info[4 + i];
    }

    // The same command without a device URI has no address to take the print server from.
    result = vornPrint({ "--info" });
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(hasLine(result.out, "print-server: none")) << result.out;
}

TEST_F(VornPrintTest, SummaryOfTheSamplePress)
{
    // The panes' defaults under the PPD's texts, in the PPD's option order;
    // settings the PPD does not name are left out. The punch, which the PPD
    // holds in two parts, shows as the panel shows it, where its first part is.
    struct Case {
        // Ready to append to the command line, so "-o" and its value are separate entries.
        std::vector<std::string> options;
        const char* language;
        // Other lines may stand between these; their order is what counts.
        std::vector<std::string> expected; // in this order
    };
    // The second row sets the punch in its two parts, the third as the one joined option, and both
    // give a single line. In the Japanese run that line is translated, while Staple and Fold keep
    // the English texts of the PPD.
    const Case cases[] = {
        { {}, "en",
            { "Paper Size: A4", "Paper Tray: Automatically Select",
                "Apply Automatic Tray Settings to Bypass Tray: Off", "Staple: Off", "Punch: Off",
                "Fold: Off" } },
        { { "-o", "Punch=Left", "-o", "PunchHoles=Holes2" }, "en",
            { "Staple: Off", "Punch: Left, 2 Holes", "Fold: Off" } },
        { { "-o", "Punch_PunchHoles=RightHoles2" }, "ja", { "Staple: Off", "パンチ: 右 2穴", "Fold: Off" } },
    };
    for (const Case& c : cases) {
        // The last option tells the rows apart in a failure message; the first row has none and
        // shows its language alone.
        SCOPED_TRACE(c.language + (c.options.empty() ? std::string() : " " + c.options.back()));
        std::vector<std::string> args { "--summary" };
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto result = vornPrint(args, { { "LANGUAGE", c.language } });
        ASSERT_EQ(result.status, 0) << result.err;
        const auto summary = lines(result.out);
        auto from = summary.begin();
        for (const std::string& line : c.expected) {
            // Each search starts where the last one ended, which enforces the order. After a miss
            // it stays at the end, so the lines after the missing one are reported too.
            from = std::find(from, summary.end(), line);
            EXPECT_NE(from, summary.end()) << line << " in order in\n" << result.out;
        }
        for (const std::string& line : summary)
            EXPECT_NE(line.find(": "), std::string::npos) << line;
    }
}

TEST_F(VornPrintTest, ListsAsTheHostsPpdHoldsThem)
{
    // The rows the panel reads are the rows the PPD tool dumps.
    for (const char* name : { "StackerInfoList", "FeederInfoList", "DeviceList", "PrePostDevice" }) {
        const auto result = vornPrint({ "--list", name });
        ASSERT_EQ(result.status, 0) << name << "\n" << result.err;
        // The tool reads the sample press's PPD, the one the host uses when no printer is named,
        // so both outputs must agree byte for byte.
        const auto dump = runProcess({ kVornPpd, "dump", kSamplePressPpd, "--name", name, "--format", "tsv" },
            {}, std::chrono::seconds(60));
        ASSERT_EQ(dump.status, 0) << dump.err;
        EXPECT_EQ(result.out, dump.out) << name;
    }
    // Also covers the spelling with an equals sign. The rows come in the order 9, 10, 6, 3, so
    // they must not be sorted by number.
    const auto stackers = vornPrint({ "--list=StackerInfoList" });
    EXPECT_EQ(stackers.out, "9\tType\n10\tType\n6\tType\n3\tType\n");

    // A list the printer's PPD does not hold: no press reports this one,
    // and a PPD file of its own has none of the press's lists.
    const std::vector<std::vector<std::string>> missing
        = { { "--list", "NoSuchList" }, { "--list", "StackerInfoList", "--ppd", kMiniPpd } };
    for (const auto& args : missing) {
        const auto result = vornPrint(args);
        // args[1] is the list's name in both rows. StackerInfoList was found for the sample press
        // above, so in the second row it is --ppd that makes it missing.
        EXPECT_EQ(result.status, 2) << args[1];
        EXPECT_TRUE(hasLine(result.err,
            "vorn-print: no list " + args[1]
                + " for this printer: its PPD holds no readable list of that name"))
            << result.err;
        EXPECT_EQ(result.out, "");
    }
}

TEST_F(VornPrintTest, ExitStatusesWithReasons)
{
    std::ofstream(m_dir / "plain") << "not a folder";
    // libcups' own reason, with its line, as vorn-ppd gives it.
    const fs::path badPpd = m_dir / "bad.ppd";
    std::ofstream(badPpd) << "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n"
                          << "*OpenGroup: General\n*OpenGroup: Finishing\n";
    const std::string badPpdReason = "OpenGroup without a CloseGroup first on line 4";
    struct Case {
        std::vector<std::string> args;
        int status;
        // A part of the message, to be found in a line that starts with the program's name.
        std::string reason;
    };
    // Status 1 answers a wrong command line, a document that does not exist or a value the PPD
    // does not offer. Status 2 stands for a PPD, queue or output folder that cannot be used. So a
    // missing document gives 1, but a missing PPD gives 2. The queue row fails because CUPS_SERVER
    // points at port 1 of the local machine.
    const std::vector<Case> cases = {
        { { "--frobnicate" }, 1, "unknown option --frobnicate" },
        { { "--batch", "-n", "0" }, 1, "copies must be" },
        { { "--batch", "-d", "press", "--ppd", kMiniPpd }, 1, "cannot be combined" },
        { { "--batch", (m_dir / "missing.pdf").string() }, 1, "no such file" },
        { { "--batch", "--ppd", kMiniPpd, "-o", "Duplex=Sideways" }, 1, "not a choice of Duplex" },
        { { "--batch", "--ppd", (m_dir / "missing.ppd").string() }, 2, "missing.ppd: no such file" },
        { { "--batch", "--ppd", VORN_TEST_DATA_DIR "/host/not-a-ppd.ppd" }, 2, "not a valid PPD file: " },
        { { "--batch", "--ppd", badPpd.string() }, 2, "bad.ppd: not a valid PPD file: " + badPpdReason },
        { { "--batch", "-d", "press" }, 2, "cannot reach the CUPS server" },
        { { "--batch", "--ppd", kMiniPpd, "--output", (m_dir / "plain").string() }, 2, "is not a folder" },
        { { "--batch", "--ppd", (m_dir / "fifo.ppd").string() }, 2, "fifo.ppd: not a regular file" },
        { { "--batch", "--ppd", "/dev/zero" }, 2, "/dev/zero: not a regular file" },
        { { "--batch", "--ppd", m_dir.string() }, 2, "is a folder" },
        { { "--batch", "--ppd", kMiniPpd, "--output", (m_dir / "mine").string(), kSample }, 2,
            "holds no job of vorn-print" },
    };
    // The table above holds just the paths; the folder with the user's files and the FIFO have to
    // exist before the loop runs the cases.
    fs::create_directories(m_dir / "mine");
    std::ofstream(m_dir / "mine/job.options") << "my own";
    std::ofstream(m_dir / "mine/sample.pdf") << "my own";
    // Nothing ever writes to this FIFO, so reading it as a PPD would wait until the process is
    // stopped.
    ASSERT_EQ(::mkfifo((m_dir / "fifo.ppd").c_str(), 0600), 0);
    for (const Case& c : cases) {
        const auto result = vornPrint(c.args);
        EXPECT_EQ(result.status, c.status) << c.args.back() << "\n" << result.err;
        const auto errLines = lines(result.err);
        // The reason need not be on the first line, since log lines may be printed around it.
        const bool found = std::any_of(errLines.begin(), errLines.end(), [&](const std::string& line) {
            return line.rfind("vorn-print: ", 0) == 0 && line.find(c.reason) != std::string::npos;
        });
        EXPECT_TRUE(found) << c.args.back() << ": " << result.err;
        // A failed run leaves standard output empty, so a script reading it never takes an error
        // for options or a job's path.
        EXPECT_TRUE(result.out.empty()) << result.out;
    }
    EXPECT_EQ(readFile(m_dir / "plain"), "not a folder");
    EXPECT_EQ(readFile(m_dir / "mine/job.options"), "my own");
    EXPECT_EQ(readFile(m_dir / "mine/sample.pdf"), "my own");
    // A default-made iterator marks the end, so this counts the entries: still the user's two
    // files, with no marker or other file added.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir / "mine"), fs::directory_iterator()), 2);
}

// Settings switched on without the value they need stop a batch job before
// anything is printed: exit status 3 and one line per missing value, in the
// order the detailed settings list them (not the order of -o), in the user's
// language. With the value given, the job goes out and the password does not
// show in clear.
TEST_F(VornPrintTest, IncompleteSettingsStopTheJobWithEveryMessage)
{
    const fs::path resources = VORN_BINARY_DIR "/lib/vorn/VornPDE.plugin/Contents/Resources";
    struct Case {
        std::vector<std::string> options;
        std::vector<std::string> messageKeys; // none: the job goes out
    };
    // In the second row the mail option is given first, yet the password's message is expected
    // first. The last row supplies the password and expects no message.
    const std::vector<Case> cases = {
        { { "SecurityPrint=True" }, { "Alert_SecurityPrintPassword" } },
        { { "MailNotifyJobEnd=True", "SecurityPrint=True" },
            { "Alert_SecurityPrintPassword", "Alert_MailAddress" } },
        { { "SecurityPrint=True", "SecurityPrintPassword=s3cret7" }, {} },
    };
    // Looping over std::string values turns the two literals into strings, which the path and
    // message building below rely on.
    for (const std::string language : { "en", "ja" }) {
        std::string error;
        // The expected texts come from the plug-in's own string table, so a reworded or
        // retranslated message needs no change here.
        const auto strings
            = vorn::PlistValue::fromFile(resources / (language + ".lproj") / "Localizable.strings", &error);
        ASSERT_TRUE(strings && strings->isDictionary()) << error;
        for (const Case& c : cases) {
            // With --defaults no kept settings can add or hide a missing value.
            std::vector<std::string> args = { "--batch", "--dry-run", "--defaults" };
            for (const std::string& option : c.options) {
                args.push_back("-o");
                args.push_back(option);
            }
            const auto result = vornPrint(args, { { "LANGUAGE", language } });
            const std::string context = language + ": " + c.options.back() + "\n" + result.err;
            if (c.messageKeys.empty()) {
                EXPECT_EQ(result.status, 0) << context;
                EXPECT_NE(result.out, "") << context;
                // The password must not show on either stream, so both are searched at once.
                EXPECT_EQ((result.out + result.err).find("s3cret7"), std::string::npos) << context;
                continue;
            }
            std::vector<std::string> expected;
            for (const std::string& key : c.messageKeys) {
                const vorn::PlistValue* text = strings->get(key);
                // Stops the test when the table lacks the key; the text is dereferenced right
                // after.
                ASSERT_TRUE(text && text->isString()) << key;
                expected.push_back("vorn-print: " + *text->asString());
            }
            EXPECT_EQ(result.status, 3) << context;
            // The host's own lines; the log's "###" lines and answered
            // alerts may come between them.
            std::vector<std::string> reasons;
            for (const std::string& line : lines(result.err))
                if (line.starts_with("vorn-print: ") && !line.starts_with("vorn-print: alert: "))
                    reasons.push_back(line);
            // Comparing the whole lists checks the number, the order and the wording of the
            // messages together.
            EXPECT_EQ(reasons, expected) << context;
            EXPECT_EQ(result.out, "") << context;
        }
    }
}

// An entry field takes from -o what a user could type there, and refuses
// the rest with the option named: too long a text, letters in a page list,
// a password beyond its length or outside plain characters. A refused
// password is named without its value.
TEST_F(VornPrintTest, EntryFieldsTakeWhatAUserCouldType)
{
    // One -o that sets six options: the names are joined by underscores, and so are the six
    // values, in the same order. PaperType gets Custom and PaperTypeCustomNumber gets 0. The rows
    // about the custom name and the page list put it before the entry they test.
    const std::string customPaper = "PaperType_MediaTypeTabbed_MediaTypeCoatingMaterial_MediaTypePreprinted_"
                                    "MediaTypeDrilled_PaperTypeCustomNumber=Custom_False_None_False_False_0";
    const std::string securePrint = "SecurityPrint=True";
    // Builds the expected refusal by splitting at the first equals sign. For MediaTypeSequence=0
    // it gives: vorn-print: -o MediaTypeSequence=0: "0" is not offered for MediaTypeSequence now.
    auto notOffered = [](const std::string& option) {
        const auto eq = option.find('=');
        return "vorn-print: -o " + option + ": \"" + option.substr(eq + 1) + "\" is not offered for "
            + option.substr(0, eq) + " now";
    };
    // Neither place where other refusals repeat the value may show it for a password.
    const std::string hiddenPassword
        = "vorn-print: -o SecurityPrintPassword=(hidden): the value given is not "
          "offered for SecurityPrintPassword now";
    struct Case {
        std::vector<std::string> options;
        int status;
        std::string reason; // the line on standard error when refused
        std::string secret; // must not show
    };
    // The name rows sit on both sides of the limit: 63 characters pass and 64 do not. For
    // passwords, 11 characters pass and 13 are refused. The last password has just 8 characters,
    // so its length cannot be the reason; the letter outside ASCII is.
    const std::vector<Case> cases = {
        { { customPaper, "PaperTypeCustomName=" + std::string(63, 'p') }, 0, "", "" },
        { { customPaper, "PaperTypeCustomName=" + std::string(64, 'p') }, 3,
            notOffered("PaperTypeCustomName=" + std::string(64, 'p')), "" },
        { { customPaper, "MediaTypeSequence=1-3,5" }, 0, "", "" },
        { { customPaper, "MediaTypeSequence=1-3,x" }, 3, notOffered("MediaTypeSequence=1-3,x"), "" },
        { { customPaper, "MediaTypeSequence=0" }, 3, notOffered("MediaTypeSequence=0"), "" },
        { { securePrint, "SecurityPrintPassword=Pw-0123456_" }, 0, "", "Pw-0123456_" },
        { { securePrint, "SecurityPrintPassword=Pw-0123456789" }, 3, hiddenPassword, "Pw-0123456789" },
        { { securePrint, "SecurityPrintPassword=Pässwort" }, 3, hiddenPassword, "Pässwort" },
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = { "--batch", "--dry-run", "--defaults" };
        for (const std::string& option : c.options) {
            args.push_back("-o");
            args.push_back(option);
        }
        const auto result = vornPrint(args);
        EXPECT_EQ(result.status, c.status) << c.options.back() << "\n" << result.err;
        // Accepted rows have no reason to look for, and an empty text would not match as a line.
        if (!c.reason.empty()) {
            EXPECT_TRUE(hasLine(result.err, c.reason)) << result.err;
        }
        // An empty secret must be skipped: searching for an empty string succeeds at position 0,
        // and the check would fail. Secrets are looked for in accepted runs as well as refused
        // ones.
        if (!c.secret.empty()) {
            EXPECT_EQ((result.out + result.err).find(c.secret), std::string::npos)
                << result.out << result.err;
        }
    }
}

TEST_F(VornPrintTest, HelpNamesEveryOption)
{
    const auto result = vornPrint({ "--help" });
    ASSERT_EQ(result.status, 0);
    // The short options are searched with their argument names, since "-n" alone could turn up
    // inside other words. The last entry is an exit status and its meaning, not an option.
    for (const char* option : { "-d QUEUE", "-P QUEUE", "--ppd", "--output", "--device-uri", "-n COPIES",
             "--collate", "--no-collate", "-o NAME=VALUE", "--plugins", "--batch", "--answer", "--dry-run",
             "--info", "--summary", "--list NAME", "--defaults", "--settings FILE", "5 cancelled" })
        EXPECT_NE(result.out.find(option), std::string::npos) << option;
}

TEST_F(VornPrintTest, ExtensionsFromPluginFolders)
{
    // Kept unchanged and copied for each run, so the switches of one run do not leak into the
    // next.
    const std::vector<std::string> base = { "--plugins", VORN_TEST_PLUGIN_DIR, "--ppd", kMiniPpd };
    auto args = base;
    args.insert(args.end(), { "--batch", "--dry-run" });
    auto result = vornPrint(args);
    // The folder also holds a broken bundle, and that must not make the run fail.
    ASSERT_EQ(result.status, 0) << result.err;
    // What the panel saved reaches the job; the broken bundle is skipped with a reason.
    EXPECT_TRUE(hasLine(result.out, "org.vorn.test.SavedBy=RecordingPanel")) << result.out;
    EXPECT_TRUE(hasLine(result.out, "Duplex=DuplexNoTumble")) << result.out;
    EXPECT_NE(result.err.find("NotABundle.plugin skipped"), std::string::npos) << result.err;

    args = base;
    args.push_back("--info");
    result = vornPrint(args);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(hasLine(result.out, "panel: Recording")) << result.out;
    // The panel from the given folder is added to the host's own and does not replace it.
    EXPECT_TRUE(hasLine(result.out, "panel: Tavric Print Server")) << result.out;

    args = base;
    // The refuse option makes the recording panel turn its settings down. An output folder is
    // named so that the check below can tell whether the job was stopped before the folder was
    // made.
    args.insert(args.end(), { "--batch", "-o", "refuse=yes", "--output", (m_dir / "job").string() });
    result = vornPrint(args);
    EXPECT_EQ(result.status, 3);
    EXPECT_NE(
        result.err.find("vorn-print: the settings of panel \"Recording\" were refused"), std::string::npos)
        << result.err;
    EXPECT_FALSE(fs::exists(m_dir / "job"));
}

TEST_F(VornPrintTest, BatchAnswersAlertsAndShowsThem)
{
    // The ask option makes the test panel raise a question. The first run gives no --answer, and
    // Yes is then the answer.
    const std::vector<std::string> base
        = { "--batch", "--dry-run", "--plugins", VORN_TEST_PLUGIN_DIR, "--ppd", kMiniPpd, "-o", "ask=1" };
    auto args = base;
    auto result = vornPrint(args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(
        result.err.find("vorn-print: alert: Print on both sides? - The press can save paper. [answered Yes]"),
        std::string::npos)
        << result.err;
    args.insert(args.end(), { "--answer", "no" });
    result = vornPrint(args);
    EXPECT_NE(result.err.find("[answered No]"), std::string::npos) << result.err;
    // Where a user would go back to the dialog, a batch run has none: cancelled.
    EXPECT_EQ(result.status, 5) << result.err;
    EXPECT_TRUE(hasLine(result.err,
        "vorn-print: cancelled by the answer \"No\" to \"Print on both sides?\", nothing printed"))
        << result.err;
    EXPECT_EQ(result.out, "");
}

TEST_F(VornPrintTest, ACancelledDialogIsToldApartFromAPrint)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string lastLine; // of standard error
        bool printed;
    };
    // The first two rows leave out --batch and go through the dialog, where the press option says
    // how it ends. The others end without one. Cancelling gives 5, whether by the dialog or by an
    // answer, and refused settings give 3.
    const std::vector<Case> cases = {
        { { "-o", "press=Cancel" }, 5, "vorn-print: cancelled, nothing printed", false },
        { { "-o", "press=Print" }, 0, "", true },
        { { "--batch", "-o", "ask=1", "--answer", "no" }, 5, "nothing printed", false },
        { { "--batch", "-o", "refuse=1" }, 3, "were refused", false },
        { { "--batch", "-o", "ask=1" }, 0, "", true },
    };
    int n = 0;
    for (const Case& c : cases) {
        // A folder of its own for each case, so a job.options found there cannot come from an
        // earlier one.
        const fs::path output = m_dir / ("job" + std::to_string(++n));
        std::vector<std::string> args
            = { "--plugins", VORN_TEST_PLUGIN_DIR, "--ppd", kMiniPpd, "--output", output.string() };
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto result = vornPrint(args);
        EXPECT_EQ(result.status, c.status) << c.args.back() << "\n" << result.err;
        EXPECT_EQ(fs::exists(output / "job.options"), c.printed) << c.args.back();
        if (!c.printed) {
            const auto errLines = lines(result.err);
            // back() on an empty list is undefined, so a silent failure has to stop the test here.
            ASSERT_FALSE(errLines.empty()) << c.args.back();
            EXPECT_NE(errLines.back().find(c.lastLine), std::string::npos) << errLines.back();
        }
    }
}

// A print keeps its settings for the printer; the next job starts from them
// unless --defaults, and a damaged file is said and left alone.
TEST_F(VornPrintTest, LastSettingsStartTheNextJob)
{
    const std::vector<std::string> mini = { "--batch", "--ppd", kMiniPpd };
    auto args = mini;
    // note is no option of the PPD. It belongs to this job, and the next one must not show it,
    // unlike Duplex, the copies and the collation.
    args.insert(args.end(),
        { "--output", (m_dir / "job").string(), "-n", "4", "--no-collate", "-o", "Duplex=DuplexNoTumble",
            "-o", "note=this job only", kSample });
    auto result = vornPrint(args);
    ASSERT_EQ(result.status, 0) << result.err;
    // The file is named after the PPD: mini.ppd gives ppd.mini.options, under the configuration
    // folder the fixture sets.
    const fs::path kept = m_dir / "config/vorn-print/ppd.mini.options";
    ASSERT_TRUE(fs::exists(kept));

    // Names neither Duplex nor copies nor collation, so the values found below can come from the
    // kept file alone.
    args = mini;
    args.push_back("--dry-run");
    result = vornPrint(args);
    ASSERT_EQ(result.status, 0) << result.err;
    for (const char* line : { "Duplex=DuplexNoTumble", "copies=4", "collate=false" })
        EXPECT_TRUE(hasLine(result.out, line)) << line << "\n" << result.out;
    EXPECT_EQ(result.out.find("note="), std::string::npos) << result.out;
    // -n wins over the kept copies.
    args.insert(args.end(), { "-n", "2" });
    EXPECT_TRUE(hasLine(vornPrint(args).out, "copies=2"));

    args = mini;
    // The kept file is still there with 4 copies, so the values below show that --defaults passes
    // it over.
    args.insert(args.end(), { "--dry-run", "--defaults" });
    result = vornPrint(args);
    ASSERT_EQ(result.status, 0) << result.err;
    for (const char* line : { "Duplex=None", "copies=1", "collate=true" })
        EXPECT_TRUE(hasLine(result.out, line)) << line << "\n" << result.out;

    // Replaces the kept file with one whose third line has no equals sign. The two lines before it
    // are well formed, but the message still has to say that the settings are ignored.
    std::ofstream(kept) << "copies=4\ncollate=false\nDuplex";
    args = mini;
    args.push_back("--dry-run");
    result = vornPrint(args);
    // Damaged settings are no reason to stop: the job starts from the defaults, and the reason
    // goes to standard error.
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(hasLine(result.out, "Duplex=None")) << result.out;
    EXPECT_TRUE(hasLine(result.err,
        "vorn-print: last settings ignored, " + kept.string()
            + ": not a job's options: line 3 is not name=value"))
        << result.err;
    EXPECT_EQ(readFile(kept), "copies=4\ncollate=false\nDuplex");
}

TEST_F(VornPrintTest, SettingsOfAnEarlierJob)
{
    const fs::path earlier = m_dir / "earlier";
    auto result = vornPrint({ "--batch", "--ppd", kMiniPpd, "--defaults", "--output", earlier.string(), "-n",
        "2", "-o", "InputSlot=Bypass", kSample });
    ASSERT_EQ(result.status, 0) << result.err;
    // Opened for appending, because the lines the program wrote must stay: InputSlot and copies
    // are looked for below along with these two.
    std::ofstream(earlier / "job.options", std::ios::app) << "page-ranges=1-3,5\norientation-requested=4\n";

    // Gives no -o and no -n, so all four values checked below have to come from the settings file.
    result = vornPrint(
        { "--batch", "--dry-run", "--ppd", kMiniPpd, "--settings", (earlier / "job.options").string() });
    ASSERT_EQ(result.status, 0) << result.err;
    for (const char* line :
        { "InputSlot=Bypass", "copies=2", "page-ranges=1-3,5", "orientation-requested=4" })
        EXPECT_TRUE(hasLine(result.out, line)) << line << "\n" << result.out;

    // Well formed line by line, but the range 1 comes after 5, so the fault lies in the value and
    // not in the layout.
    std::ofstream(m_dir / "ranges.options") << "copies=1\ncollate=true\npage-ranges=5,1\n";
    // In turn a PDF, a file that does not exist, a folder and a list of ranges out of order. Where
    // the reason ends in a colon, the wording that follows is left open.
    const std::vector<std::pair<fs::path, std::string>> bad = {
        { kSample, "sample.pdf: not a job's options: line 1 is not name=value" },
        { m_dir / "missing.options", "missing.options: " },
        { m_dir, m_dir.filename().string() + ": " },
        { m_dir / "ranges.options", "ranges.options: page range \"1\" overlaps or comes before" },
    };
    for (const auto& [file, reason] : bad) {
        const fs::path output = m_dir / "not-printed";
        result = vornPrint({ "--batch", "--ppd", kMiniPpd, "--settings", file.string(), "--output",
            output.string(), kSample });
        EXPECT_EQ(result.status, 2) << file << "\n" << result.err;
        const auto errLines = lines(result.err);
        // Unlike a damaged kept file, a file named by --settings stops the run, with the reason
        // and "nothing printed" on a single line.
        ASSERT_EQ(errLines.size(), 1u) << result.err;
        EXPECT_NE(errLines[0].find(reason), std::string::npos) << errLines[0];
        EXPECT_NE(errLines[0].find("nothing printed"), std::string::npos) << errLines[0];
        // Not even the folder may be made, which also lets the rows share one name.
        EXPECT_FALSE(fs::exists(output)) << file;
    }
    // Both switches say where the settings start from, so giving the two together is a wrong
    // command line: status 1, not the 2 of an unusable file.
    result = vornPrint({ "--batch", "--defaults", "--settings", (earlier / "job.options").string() });
    EXPECT_EQ(result.status, 1) << result.err;
}

// Before a job goes out the marks meet the PPD's UIConstraints: --answer yes
// takes libcups' resolution and says what changed, no refuses with status 3.
TEST_F(VornPrintTest, ConflictingChoicesAreResolvedOrRefused)
{
    const std::string constraints = VORN_TEST_DATA_DIR "/host/constraints.ppd";
    // Each choice can be made alone; it is the pair that breaks the constraint in constraints.ppd.
    const std::vector<std::string> conflicting = { "-o", "GlueBind=Top", "-o", "EdgeTrim=ThreeSides" };
    struct Case {
        std::string ppd;
        std::vector<std::string> args;
        int status;
        std::string lastLine;
    };
    // The two rows on constraints.ppd differ in the answer alone: no refuses, yes lets the job
    // out. The row on unresolvable.ppd passes no options, so its conflict is already there in the
    // PPD's defaults, and without a resolution it ends in status 3 too.
    const std::vector<Case> cases = {
        { constraints, { "--answer", "no" }, 3,
            "vorn-print: conflicting options, resolution declined: GlueBind=Top (Glue Binding: Top Edge) and "
            "EdgeTrim=ThreeSides (Edge Trimming: Three Sides), nothing printed" },
        { constraints, { "--answer", "yes" }, 0, "" },
        { VORN_TEST_DATA_DIR "/host/unresolvable.ppd", {}, 3,
            "vorn-print: conflicting options that libcups cannot resolve: Varnish=Gloss (Varnish: Gloss) and "
            "VarnishCure=Lamp (Curing: UV Lamp), nothing printed" },
    };
    int n = 0;
    for (const Case& c : cases) {
        const fs::path output = m_dir / ("job" + std::to_string(++n));
        std::vector<std::string> args
            = { "--batch", "--defaults", "--ppd", c.ppd, "--output", output.string() };
        // GlueBind and EdgeTrim are given just with the PPD they were chosen for; the other row
        // relies on its own defaults.
        if (c.ppd == constraints)
            args.insert(args.end(), conflicting.begin(), conflicting.end());
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(kSample);
        const auto result = vornPrint(args);
        EXPECT_EQ(result.status, c.status) << result.err;
        const auto errLines = lines(result.err);
        if (c.status != 0) {
            ASSERT_FALSE(errLines.empty());
            // The whole line has to match: both choices with their readable names, then that
            // nothing was printed.
            EXPECT_EQ(errLines.back(), c.lastLine);
            EXPECT_FALSE(fs::exists(output / "job.options"));
            continue;
        }
        // The alert was shown and answered, the change said, and the job is free of conflicts.
        EXPECT_NE(
            result.err.find("vorn-print: alert: These settings cannot be used together."), std::string::npos)
            << result.err;
        EXPECT_NE(result.err.find("vorn-print: conflicting options resolved: "), std::string::npos)
            << result.err;
        const std::string options = readFile(output / "job.options");
        // Either choice may have been changed, since which one is up to libcups; the job just must
        // not hold both.
        EXPECT_FALSE(hasLine(options, "GlueBind=Top") && hasLine(options, "EdgeTrim=ThreeSides")) << options;
    }
}
