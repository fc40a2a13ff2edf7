/*
 * Checks that a job's settings survive the way from a CupsPrintHost through SavedSettings to text
 * and back, and that LastSettings keeps such text in one file per printer key. The first tests
 * work in memory: capture reads a host, toText and parse convert, and applyTo writes into another
 * host and collects notes on what did not fit. The LastSettingsTest cases go through the disk and
 * rely on the fixture having pointed XDG_CONFIG_HOME at a temporary folder beforehand.
 */
#include "host/SavedSettings.h"

#include "host/CupsPrintHost.h"
#include "host/LastSettings.h"
#include "host/VirtualPrinter.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

namespace fs = std::filesystem;
using namespace vorn;

namespace {

// Each call opens the PPD anew, so two hosts in one test share no marked choices or copies. The
// check is an EXPECT because the ASSERT macros work only in functions that return void.
std::unique_ptr<CupsPrintHost> openMini()
{
    std::string error;
    auto ppd = HostPpd::open(VORN_TEST_DATA_DIR "/host/mini.ppd", &error);
    EXPECT_TRUE(ppd) << error;
    return std::make_unique<CupsPrintHost>(
        std::make_unique<VirtualPrinter>("mini", std::nullopt, "/nonexistent"), std::move(ppd));
}

std::string contentOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

// Everything a job's settings hold comes back into a fresh host; what the
// command line passed through for that job alone does not.
TEST(SavedSettings, CaptureAndApplyRoundTrip)
{
    auto host = openMini();
    std::string error;
    ASSERT_TRUE(host->applyOption("Duplex", "DuplexNoTumble", &error));
    ASSERT_TRUE(host->applyOption("job-priority", "80", &error));
    // The value holds a backslash, a line break and a literal %x2C. In a format of one name=value
    // per line, the first two come back only if toText escapes them and parse undoes it; the last
    // must not be mistaken for an escape.
    host->printSettings()->setValue("com.tavric.print.PrintSettingsTicket.JobName", "a\\b\nc%x2C");
    host->printSettings()->setCollate(false);
    host->setCopies(7);
    ASSERT_TRUE(host->setPageRanges("2-4, 9", &error)) << error;
    host->setOrientation(CupsPrintHost::Orientation::Landscape);

    const SavedSettings saved = SavedSettings::capture(*host);
    // applyOption accepted job-priority above, yet capture has to leave it out.
    EXPECT_FALSE(saved.options().value("job-priority"));
    const auto parsed = SavedSettings::parse(saved.toText(), &error);
    ASSERT_TRUE(parsed) << error << "\n" << saved.toText();

    auto fresh = openMini();
    std::vector<std::string> notes;
    parsed->applyTo(*fresh, &notes);
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(fresh->ppd().markedChoice("Duplex"), "DuplexNoTumble");
    EXPECT_EQ(fresh->settings().value("com.tavric.print.PrintSettingsTicket.JobName"), "a\\b\nc%x2C");
    EXPECT_FALSE(fresh->settings().collate());
    EXPECT_EQ(fresh->copies(), 7);
    // The space typed in "2-4, 9" is gone: the host hands page ranges back in normalized form.
    EXPECT_EQ(fresh->pageRanges(), "2-4,9");
    EXPECT_EQ(fresh->orientation(), CupsPrintHost::Orientation::Landscape);
    // Capturing the restored host must give the same text again, which also covers settings not
    // compared one by one above.
    EXPECT_EQ(SavedSettings::capture(*fresh).toText(), saved.toText());
}

// Settings of another printer: what this PPD lacks keeps its mark and is said.
TEST(SavedSettings, AChoiceThePrinterLacksKeepsItsMark)
{
    std::string error;
    const auto saved
        = SavedSettings::parse("Duplex=DuplexTumble\nInputSlot=Tray2\ncopies=1\ncollate=true\n", &error);
    ASSERT_TRUE(saved) << error;
    auto host = openMini();
    std::vector<std::string> notes;
    saved->applyTo(*host, &notes);
    EXPECT_EQ(host->ppd().markedChoice("Duplex"), "None");
    // InputSlot comes after the rejected Duplex line and still takes effect, so one unknown choice
    // does not end applyTo.
    EXPECT_EQ(host->ppd().markedChoice("InputSlot"), "Tray2");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], "Duplex=DuplexTumble is not a choice of this printer; None stays");
}

TEST(SavedSettings, RefusesWhatIsNotAJobsOptions)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        { "", "no copies and collate lines" },
        { "PageSize=A4\n", "no copies and collate lines" },
        { "%PDF-1.4\n", "line 1 is not name=value" },
        { "copies=1\ncollate=true\n=x\n", "line 3 is not name=value" },
        { "copies=1\ncollate=true\nmy key=x\n", "line 3 has an option name with spaces" },
        { "copies=1\ncopies=2\ncollate=true\n", "line 2 gives copies a second time" },
        { "copies=1\ncollate=true\nNote=a\\tb\n", "broken escape in the value of Note" },
        { "copies=1\ncollate=true\nNote=a\\\n", "broken escape in the value of Note" },
        { "copies=1\r\ncollate=true\n", "control character" },
        { std::string("copies=1\ncollate=true\n\0", 23), "binary data" },
        { "copies=0\ncollate=true\n", "copies must be from 1 to 9999" },
        { "copies=two\ncollate=true\n", "copies must be from 1 to 9999" },
        { "copies=1\ncollate=maybe\n", "collate must be true or false" },
        { "copies=1\ncollate=true\npage-ranges=3-1\n", "ends before it starts" },
        { "copies=1\ncollate=true\norientation-requested=6\n", "must be 3 (portrait) or 4 (landscape)" },
    };
    for (const auto& [text, reason] : cases) {
        // A fresh string per case keeps the message of one case from satisfying the next.
        std::string error;
        EXPECT_FALSE(SavedSettings::parse(text, &error)) << text;
        EXPECT_NE(error.find(reason), std::string::npos) << text << ": " << error;
    }
}

class LastSettingsTest : public ::testing::Test {
protected:
    test::TemporaryFolder m_folder;
    // Must stay declared after m_folder: members are built in order of declaration, and this one
    // reads the folder's path.
    test::ScopedEnvironment m_config { "XDG_CONFIG_HOME", m_folder.path().string() };
};

TEST_F(LastSettingsTest, KeptPerPrinterInTheConfigFolder)
{
    auto host = openMini();
    host->setCopies(3);
    std::string error;
    ASSERT_TRUE(LastSettings::store("queue.press", SavedSettings::capture(*host), &error)) << error;
    // The same host is stored under a second key with another count, so a mix-up of the two files
    // would show as 5 in place of 3.
    host->setCopies(5);
    ASSERT_TRUE(LastSettings::store("ppd.press", SavedSettings::capture(*host), &error)) << error;

    const fs::path file = m_folder.path() / "vorn-print" / "queue.press.options";
    EXPECT_EQ(LastSettings::fileFor("queue.press"), file);
    struct stat st { };
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    // The mask drops the file type bits of st_mode; what remains must let only the owner read and
    // write.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const auto queue = LastSettings::load("queue.press", &error);
    ASSERT_TRUE(queue) << error;
    EXPECT_EQ(queue->options().value("copies"), "3");
    EXPECT_EQ(LastSettings::load("ppd.press", &error)->options().value("copies"), "5");
    // A printer with nothing stored is not a failure: load returns nothing and the error stays
    // empty, unlike for a damaged file.
    EXPECT_FALSE(LastSettings::load("queue.other", &error));
    EXPECT_EQ(error, "");
}

TEST_F(LastSettingsTest, NamesThatAreNoFileNamesAreEscaped)
{
    // The slashes become %2F, so the key cannot lead out of the folder, while dots inside the name
    // stay. Only a leading dot is escaped, as the next check shows.
    EXPECT_EQ(LastSettings::fileFor("queue.a/../b c").filename(), "queue.a%2F..%2Fb%20c.options");
    EXPECT_EQ(LastSettings::fileFor(".hidden").filename(), "%2Ehidden.options");
}

TEST_F(LastSettingsTest, ADamagedFileIsReportedAndKept)
{
    const fs::path file = LastSettings::fileFor("queue.press");
    // The file is written by hand here, without LastSettings::store, so its folder has to be made
    // first.
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "copies=1\ncollate=true\nbroken line\n";
    std::string error;
    EXPECT_FALSE(LastSettings::load("queue.press", &error));
    EXPECT_NE(
        error.find("queue.press.options: not a job's options: line 3 is not name=value"), std::string::npos)
        << error;
    // The whole message must fit on one line.
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_EQ(contentOf(file), "copies=1\ncollate=true\nbroken line\n");
}
