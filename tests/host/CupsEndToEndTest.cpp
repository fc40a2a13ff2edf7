// A job from vorn-print reaches a real cupsd that this test starts on
// loopback, with its own configuration folder and a recording backend.
#include "TestCupsd.h"
#include "support/ProcessRunner.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cups/cups.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using vorn::test::runProcess;
using vorn::test::TestCupsd;

namespace {

const std::string kVornPrint = VORN_BINARY_DIR "/bin/vorn-print";
const std::string kSamplePpd = VORN_BINARY_DIR "/resources/ppd/TavricPress.ppd";
const std::string kSample = VORN_BINARY_DIR "/share/vorn-print/sample.pdf";

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

template <class Predicate> bool waitFor(Predicate predicate, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (predicate())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return predicate();
}

std::map<std::string, std::string> parseOptions(const std::string& text)
{
    cups_option_t* options = nullptr;
    const int count = cupsParseOptions(text.c_str(), 0, &options);
    std::map<std::string, std::string> parsed;
    for (int i = 0; i < count; ++i)
        parsed[options[i].name] = options[i].value;
    cupsFreeOptions(count, options);
    return parsed;
}

std::map<std::string, std::string> recordFields(const std::string& record)
{
    std::map<std::string, std::string> fields;
    std::istringstream in(record);
    for (std::string line; std::getline(in, line);) {
        const auto eq = line.find('=');
        if (eq != std::string::npos)
            fields[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return fields;
}

class CupsEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const auto missing = TestCupsd::missingProgram())
            GTEST_SKIP() << *missing;
        ASSERT_TRUE(fs::exists(kSamplePpd)) << kSamplePpd;
        std::string error;
        ASSERT_TRUE(m_cupsd.start(&error)) << error;
        m_server = m_cupsd.server();
        // The queue: a copy of the sample press PPD that takes PDF as it is.
        ASSERT_TRUE(m_cupsd.addQueue("vorntest", kSamplePpd, m_dir / "out/record", &error)) << error;
    }

    vorn::test::ProcessResult vornPrint(std::vector<std::string> args)
    {
        args.insert(args.begin(), kVornPrint);
        // Each test starts without the last settings of another.
        return runProcess(args,
            { { "CUPS_SERVER", m_server }, { "QT_QPA_PLATFORM", "offscreen" },
                { "XDG_CONFIG_HOME", (m_dir / "config").string() } },
            std::chrono::seconds(60));
    }

    std::string waitForRecord()
    {
        const fs::path record = m_dir / "out/record";
        waitFor([&] { return fs::exists(record); }, std::chrono::seconds(15));
        EXPECT_TRUE(fs::exists(record)) << m_cupsd.errorLog();
        return readFile(record);
    }

    // The options of one job printed with these arguments, as the filter
    // got them; empty when the job did not go out.
    std::map<std::string, std::string> printedOptions(std::vector<std::string> args)
    {
        std::error_code ec;
        fs::remove(m_dir / "out/record", ec);
        args.insert(args.begin(), { "--batch", "-d", "vorntest" });
        args.push_back(kSample);
        const auto result = vornPrint(args);
        EXPECT_EQ(result.status, 0) << result.err;
        if (result.status != 0)
            return {};
        const auto record = recordFields(waitForRecord());
        return parseOptions(record.count("options") ? record.at("options") : "");
    }

    // The job.options form of recorded options (one name=value a line), as
    // the host writes it for an earlier job.
    fs::path writeJobOptions(const std::string& name, const std::map<std::string, std::string>& options)
    {
        std::string text = "copies=1\n";
        for (const auto& [key, value] : options)
            text += key + "=" + value + "\n";
        const fs::path file = m_dir / name;
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

    // Declared first, so cupsd has stopped before its folder goes. Under
    // /tmp, which cupsd's filters reach when they run as another user.
    vorn::test::TemporaryFolder m_folder { "/tmp" };
    const fs::path m_dir = m_folder.path();
    TestCupsd m_cupsd { m_dir };
    std::string m_server;
};

} // namespace

TEST_F(CupsEndToEndTest, CopiesCollationAndOptionsArrive)
{
    const auto result = vornPrint({ "--batch", "-d", "vorntest", "-n", "3", "--collate", "-o",
        "StapleMode=TopLeftCorner", "-o", "note='a, \"b\" c'", kSample });
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("vorntest-"), std::string::npos) << result.out;
    const auto record = recordFields(waitForRecord());
    ASSERT_TRUE(record.count("copies") && record.count("options")) << readFile(m_dir / "out/record");
    EXPECT_EQ(record.at("copies"), "3");
    const auto options = parseOptions(record.at("options"));
    EXPECT_EQ(options.count("collate"), 1u) << record.at("options");
    EXPECT_EQ(options.count("nocollate"), 0u) << record.at("options");
    EXPECT_EQ(options.count("collate") ? options.at("collate") : "", "true");
    EXPECT_EQ(options.count("StapleMode") ? options.at("StapleMode") : "", "TopLeftCorner")
        << record.at("options");
    EXPECT_EQ(options.count("QVInputSlot") ? options.at("QVInputSlot") : "", "AutoSelect")
        << record.at("options");
    EXPECT_EQ(options.count("note") ? options.at("note") : "", "a, \"b\" c") << record.at("options");
    EXPECT_EQ(readFile(m_dir / "out/record.doc"), readFile(kSample));
}

TEST_F(CupsEndToEndTest, UncollatedCopies)
{
    const auto result = vornPrint({ "--batch", "-d", "vorntest", "-n", "2", "--no-collate", kSample });
    ASSERT_EQ(result.status, 0) << result.err;
    const auto record = recordFields(waitForRecord());
    EXPECT_EQ(record.count("copies") ? record.at("copies") : "", "2");
    const auto options = parseOptions(record.count("options") ? record.at("options") : "");
    EXPECT_EQ(options.count("collate") ? options.at("collate") : "", "false");
}

TEST_F(CupsEndToEndTest, QueueInfoAndUnknownQueue)
{
    auto result = vornPrint({ "--info", "-d", "vorntest" });
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("print-server: none"), std::string::npos) << result.out;

    result = vornPrint({ "--batch", "-d", "no-such-queue", kSample });
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("vorn-print: no CUPS queue named \"no-such-queue\""), std::string::npos)
        << result.err;
}

// Every option of the main panel and of the "Page" pane, each set to a value
// other than its default, arrives under its canonical keyword: a PPD choice
// as Keyword=Choice, anything else under the panel's prefix.
TEST_F(CupsEndToEndTest, EveryPanelOptionArrivesInCanonicalForm)
{
    const std::string prefix = "com.tavric.print.PrintSettingsTicket.";
    struct Case {
        std::string option; // -o
        std::map<std::string, std::string> arrives;
    };
    // Each job takes the options of one row of this table; the options of a
    // job do not constrain each other. CUPS hands the filter a Boolean
    // choice as an IPP boolean: "true".
    const std::vector<std::vector<Case>> jobs = {
        {
            { "DuplexMode=DuplexTumble", { { "DuplexMode", "DuplexTumble" } } },
            { "PagePrintOnCenter=True", { { "PagePrintOnCenter", "true" } } },
            { "ColorMode=Grayscale", { { "ColorMode", "Grayscale" } } },
            { "StapleMode=TopRightCorner", { { "StapleMode", "TopRightCorner" } } },
            { "Punch_PunchHoles=LeftHoles2", { { "Punch", "Left" }, { "PunchHoles", "Holes2" } } },
            { "Fold=ZfoldLeftBind", { { "Fold", "ZfoldLeftBind" } } },
            { "OutputTray=D3finishertray", { { "OutputTray", "D3finishertray" } } },
            { "OffsetMode=Set", { { "OffsetMode", "Set" } } },
            { "QVInputSlot=Tray2", { { "QVInputSlot", "Tray2" }, { "InputSlot", "Tray2" } } },
            { "PageSize=A3", { { "PageSize", "A3" } } },
            { "PaperType_MediaTypeTabbed_MediaTypeCoatingMaterial_MediaTypePreprinted_MediaTypeDrilled_"
              "PaperTypeCustomNumber=Coated_False_Gloss_False_False_0",
                { { prefix + "PaperType", "Coated" }, { prefix + "MediaTypeCoatingMaterial", "Gloss" } } },
            { "MediaTypeWeight=G81to91", { { prefix + "MediaTypeWeight", "G81to91" } } },
            { "PaperColor=Ivory", { { prefix + "PaperColor", "Ivory" } } },
            { "PaperTypeBypass_MediaTypeTabbedBypass_MediaTypeCoatingMaterialBypass_"
              "MediaTypePreprintedBypass_"
              "MediaTypeDrilledBypass_PaperTypeCustomNumberBypass=Recycled_False_None_False_False_0",
                { { prefix + "PaperTypeBypass", "Recycled" } } },
            { "MediaTypeWeightBypass=G75to80", { { prefix + "MediaTypeWeightBypass", "G75to80" } } },
            { "PaperColorBypass=Blue", { { prefix + "PaperColorBypass", "Blue" } } },
        },
        {
            // The parts of the joined punch setting, as a job's options name them.
            { "Punch=Right", { { "Punch", "Right" } } },
            { "PunchHoles=Holes4", { { "PunchHoles", "Holes4" } } },
            { "AutoTraySettingToBypass=True", { { "AutoTraySettingToBypass", "true" } } },
            { "PaperType_MediaTypeTabbed_MediaTypeCoatingMaterial_MediaTypePreprinted_MediaTypeDrilled_"
              "PaperTypeCustomNumber=Custom_False_None_False_False_0",
                { { prefix + "PaperType", "Custom" } } },
            { "PaperTypeCustomName=\"Tavric 120, '%' coated\"",
                { { prefix + "PaperTypeCustomName", "Tavric 120%x2C %x27%x25%x27 coated" } } },
            { "MediaTypeSequence=1-3", { { prefix + "MediaTypeSequence", "1-3" } } },
        },
    };
    for (const auto& job : jobs) {
        std::vector<std::string> args;
        for (const Case& c : job) {
            args.push_back("-o");
            args.push_back(c.option);
        }
        const auto options = printedOptions(args);
        for (const Case& c : job) {
            for (const auto& [keyword, value] : c.arrives) {
                const auto it = options.find(keyword);
                EXPECT_EQ(it == options.end() ? "<missing>" : it->second, value) << c.option;
            }
        }
    }
}

namespace {

// What the panels and the PPD decide in a job's options; CUPS adds the rest.
std::map<std::string, std::string> panelPart(const std::map<std::string, std::string>& options)
{
    static const std::vector<std::string> ppdKeywords = [] {
        std::vector<std::string> keywords;
        std::istringstream in(readFile(kSamplePpd));
        for (std::string line; std::getline(in, line);)
            if (line.starts_with("*OpenUI *"))
                keywords.push_back(line.substr(9, line.find_first_of("/:", 9) - 9));
        return keywords;
    }();
    std::map<std::string, std::string> part;
    for (const auto& [key, value] : options)
        if (key.starts_with("com.tavric.print.PrintSettingsTicket.")
            || std::find(ppdKeywords.begin(), ppdKeywords.end(), key) != ppdKeywords.end())
            part.emplace(key, value);
    return part;
}

} // namespace

// A job name with "%", "'" and "," travels escaped; an earlier job's options
// given to --settings make the same job again.
TEST_F(CupsEndToEndTest, SettingsOfAnEarlierJobGiveTheSameOptions)
{
    const std::string prefix = "com.tavric.print.PrintSettingsTicket.";
    const std::string escapedName = "Q4%x2C 50%x25 %x27final%x27"; // Q4, 50% 'final'
    const fs::path start = writeJobOptions("start.options",
        { { "collate", "true" }, { prefix + "QVSpecificJobName", "Input" },
            { prefix + "JobName", escapedName }, { "StapleMode", "TopLeftCorner" }, { "PageSize", "A3" } });
    const auto first = printedOptions({ "--settings", start.string(), "-o", "ColorMode=Grayscale" });
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.count(prefix + "JobName") ? first.at(prefix + "JobName") : "<missing>", escapedName);
    EXPECT_EQ(
        first.count(prefix + "QVSpecificJobName") ? first.at(prefix + "QVSpecificJobName") : "", "Input");
    EXPECT_EQ(first.count("StapleMode") ? first.at("StapleMode") : "", "TopLeftCorner");
    EXPECT_EQ(first.count("ColorMode") ? first.at("ColorMode") : "", "Grayscale");

    const auto again = printedOptions({ "--settings", writeJobOptions("first.options", first).string() });
    EXPECT_EQ(panelPart(again), panelPart(first));
}

// A pair the PPD's UIConstraints forbid: the panel's rules ask, and the
// answer decides between no job and a job with the conflict resolved.
TEST_F(CupsEndToEndTest, ConflictingOptionsRefusedOrResolvedByTheAnswer)
{
    const std::vector<std::string> pair
        = { "-o", "StapleMode=Saddle", "-o", "Punch=Left", "-o", "PunchHoles=Holes2" };
    std::error_code ec;
    fs::remove(m_dir / "out/record", ec);
    std::vector<std::string> args = { "--batch", "--answer", "no", "-d", "vorntest" };
    args.insert(args.end(), pair.begin(), pair.end());
    args.push_back(kSample);
    const auto refused = vornPrint(args);
    EXPECT_EQ(refused.status, 3) << refused.err;
    EXPECT_NE(refused.err.find("PunchHoles=Holes2"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.out, "");
    EXPECT_FALSE(waitFor([&] { return fs::exists(m_dir / "out/record"); }, std::chrono::seconds(2)));

    std::vector<std::string> yes = { "--answer", "yes" };
    yes.insert(yes.end(), pair.begin(), pair.end());
    const auto resolved = printedOptions(yes);
    EXPECT_EQ(resolved.count("Punch") ? resolved.at("Punch") : "", "Left");
    EXPECT_EQ(resolved.count("PunchHoles") ? resolved.at("PunchHoles") : "", "Holes2");
    EXPECT_EQ(resolved.count("StapleMode") ? resolved.at("StapleMode") : "", "None");
}
