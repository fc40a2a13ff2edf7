// A job from vorn-print reaches a real cupsd that this test starts on
// loopback, with its own configuration folder and a recording backend.
#include "support/ProcessRunner.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cups/cups.h>

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using vorn::test::BackgroundProcess;
using vorn::test::runProcess;

namespace {

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kLpadmin = "/usr/sbin/lpadmin";
constexpr const char* kCupsExec = "/usr/lib/cups/daemon/cups-exec";
const std::string kVornPrint = VORN_BINARY_DIR "/bin/vorn-print";
const std::string kSamplePpd = VORN_BINARY_DIR "/resources/ppd/TavricPress.ppd";
const std::string kSample = VORN_BINARY_DIR "/share/vorn-print/sample.pdf";

// Writes what the backend was given: copies (argv[4]), options (argv[5]), the document.
constexpr const char* kBackend = R"(#!/bin/sh
if [ $# -eq 0 ]; then
  echo 'direct vorntest "Unknown" "Vorn test backend"'
  exit 0
fi
out="${DEVICE_URI#vorntest:}"
printf 'copies=%s\noptions=%s\n' "$4" "$5" > "$out.part" || exit 1
if [ -n "$6" ]; then cat "$6" > "$out.doc"; else cat > "$out.doc"; fi
mv "$out.part" "$out"
)";

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

void writeFile(const fs::path& path, const std::string& text, fs::perms perms = fs::perms(0644))
{
    std::ofstream(path, std::ios::binary) << text;
    fs::permissions(path, perms);
}

int freePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
        || getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
        close(fd);
        return 0;
    }
    close(fd);
    return ntohs(addr.sin_port);
}

bool accepts(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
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
        for (const char* program : { kCupsd, kLpadmin, kCupsExec })
            if (access(program, X_OK) != 0)
                GTEST_SKIP() << program << " is not installed (Debian packages cups-daemon and cups-client)";
        ASSERT_TRUE(fs::exists(kSamplePpd)) << kSamplePpd;
        // cupsd runs its filters and backends as another user when started
        // as root; they must reach the spool and the record folder.
        fs::permissions(m_dir, fs::perms(0755));
        for (const char* sub : { "conf", "spool", "log", "cache", "state", "bin/backend", "bin/filter",
                 "bin/daemon", "data/mime", "out" })
            fs::create_directories(m_dir / sub);
        fs::permissions(m_dir / "out", fs::perms(0777));
        fs::create_directories(m_dir / "spool/tmp");
        fs::permissions(m_dir / "spool/tmp", fs::perms(01777));
        fs::copy_file(kCupsExec, m_dir / "bin/daemon/cups-exec");
        fs::permissions(m_dir / "bin/daemon/cups-exec", fs::perms(0755));
        if (fs::exists("/usr/share/cups/mime/mime.types"))
            fs::copy_file("/usr/share/cups/mime/mime.types", m_dir / "data/mime/mime.types");
        // Mode 0700: cupsd runs the backend as the user that owns cupsd.
        writeFile(m_dir / "bin/backend/vorntest", kBackend, fs::perms(0700));

        m_port = freePort();
        ASSERT_GT(m_port, 0);
        m_server = "127.0.0.1:" + std::to_string(m_port);
        writeFile(m_dir / "conf/cupsd.conf",
            "Listen " + m_server
                + "\n"
                  "LogLevel debug\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                  "<Location />\n  Order allow,deny\n  Allow 127.0.0.1\n</Location>\n"
                  "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
        std::string files = "ServerRoot " + (m_dir / "conf").string() + "\nDataDir "
            + (m_dir / "data").string() + "\nServerBin " + (m_dir / "bin").string() + "\nRequestRoot "
            + (m_dir / "spool").string() + "\nTempDir " + (m_dir / "spool/tmp").string() + "\nCacheDir "
            + (m_dir / "cache").string() + "\nStateDir " + (m_dir / "state").string() + "\nAccessLog "
            + (m_dir / "log/access_log").string() + "\nErrorLog " + (m_dir / "log/error_log").string()
            + "\nPageLog " + (m_dir / "log/page_log").string() + "\nPrintcap "
            + (m_dir / "state/printcap").string() + "\nFileDevice Yes\n";
        if (geteuid() != 0) {
            // Unprivileged, cupsd and its children run as the current user.
            const passwd* user = getpwuid(geteuid());
            const group* grp = getgrgid(getegid());
            ASSERT_TRUE(user && grp);
            files += std::string("User ") + user->pw_name + "\nGroup " + grp->gr_name + "\n";
        }
        writeFile(m_dir / "conf/cups-files.conf", files);

        m_cupsd = std::make_unique<BackgroundProcess>(
            std::vector<std::string> { kCupsd, "-f", "-c", (m_dir / "conf/cupsd.conf").string(), "-s",
                (m_dir / "conf/cups-files.conf").string() },
            (m_dir / "log/cupsd.out").string());
        ASSERT_TRUE(m_cupsd->started());
        ASSERT_TRUE(
            waitFor([&] { return accepts(m_port) || !m_cupsd->running(); }, std::chrono::seconds(10)));
        ASSERT_TRUE(m_cupsd->running())
            << readFile(m_dir / "log/cupsd.out") << readFile(m_dir / "log/error_log");

        // The queue: a copy of the sample press PPD that takes PDF as it is.
        std::string ppd = readFile(kSamplePpd);
        ppd += "*cupsFilter: \"application/pdf 0 -\"\n";
        writeFile(m_dir / "press.ppd", ppd);
        const auto added = runProcess(
            { kLpadmin, "-h", m_server, "-p", "vorntest", "-E", "-v",
                "vorntest:" + (m_dir / "out/record").string(), "-P", (m_dir / "press.ppd").string() },
            { { "CUPS_SERVER", m_server } }, std::chrono::seconds(20));
        ASSERT_EQ(added.status, 0) << added.err << readFile(m_dir / "log/error_log");
    }

    void TearDown() override
    {
        if (m_cupsd)
            m_cupsd->stop();
    }

    vorn::test::ProcessResult vornPrint(std::vector<std::string> args)
    {
        args.insert(args.begin(), kVornPrint);
        return runProcess(args, { { "CUPS_SERVER", m_server }, { "QT_QPA_PLATFORM", "offscreen" } },
            std::chrono::seconds(60));
    }

    std::string waitForRecord()
    {
        const fs::path record = m_dir / "out/record";
        waitFor([&] { return fs::exists(record); }, std::chrono::seconds(15));
        EXPECT_TRUE(fs::exists(record)) << readFile(m_dir / "log/error_log");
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

    // Declared first, so cupsd has stopped before its folder goes. Under
    // /tmp, which cupsd's filters reach when they run as another user.
    vorn::test::TemporaryFolder m_folder { "/tmp" };
    const fs::path m_dir = m_folder.path();
    int m_port = 0;
    std::string m_server;
    std::unique_ptr<BackgroundProcess> m_cupsd;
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
    // job do not constrain each other.
    const std::vector<std::vector<Case>> jobs = {
        {
            { "DuplexMode=DuplexTumble", { { "DuplexMode", "DuplexTumble" } } },
            { "PagePrintOnCenter=True", { { "PagePrintOnCenter", "True" } } },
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
            { "PunchHoles=Holes3", { { "PunchHoles", "Holes3" } } },
            { "AutoTraySettingToBypass=True", { { "AutoTraySettingToBypass", "True" } } },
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
