#include "host/VirtualPrinter.h"

#include "host/JobOptions.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using vorn::JobOptions;
using vorn::VirtualPrinter;

namespace {

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

void writeFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

class VirtualPrinterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeFile(m_dir / "doc.pdf", "%PDF-1.4 tiny\n");
        m_options.set("copies", "2");
    }
    vorn::test::TemporaryFolder m_folder;
    const fs::path m_dir = m_folder.path();
    JobOptions m_options;
};

} // namespace

TEST_F(VirtualPrinterTest, JobGoesToANewFolder)
{
    VirtualPrinter printer("press", "socket://10.0.0.5", m_dir / "jobs" / "1");
    const auto result = printer.submit(m_dir / "doc.pdf", "doc.pdf", m_options);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.where, (m_dir / "jobs" / "1").string());
    EXPECT_EQ(readFile(m_dir / "jobs/1/doc.pdf"), "%PDF-1.4 tiny\n");
    EXPECT_EQ(readFile(m_dir / "jobs/1/job.options"), "copies=2\n");
    EXPECT_EQ(printer.deviceURI(), "socket://10.0.0.5");
}

TEST_F(VirtualPrinterTest, AnEarlierJobIsReplacedOtherFilesAreNot)
{
    fs::create_directories(m_dir / "earlier");
    writeFile(m_dir / "earlier/job.options", "copies=9\n");
    VirtualPrinter again("press", std::nullopt, m_dir / "earlier");
    ASSERT_TRUE(again.submit(m_dir / "doc.pdf", "doc.pdf", m_options).ok);
    EXPECT_EQ(readFile(m_dir / "earlier/job.options"), "copies=2\n");

    fs::create_directories(m_dir / "photos");
    writeFile(m_dir / "photos/holiday.jpg", "JPEG");
    VirtualPrinter refused("press", std::nullopt, m_dir / "photos");
    const auto result = refused.submit(m_dir / "doc.pdf", "doc.pdf", m_options);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("not empty"), std::string::npos) << result.error;
    EXPECT_FALSE(fs::exists(m_dir / "photos/job.options"));
    EXPECT_FALSE(fs::exists(m_dir / "photos/doc.pdf"));
}

TEST_F(VirtualPrinterTest, DocumentInsideTheOutputFolderSurvives)
{
    fs::create_directories(m_dir / "job");
    writeFile(m_dir / "job/job.options", "");
    writeFile(m_dir / "job/own.pdf", "%PDF own\n");
    VirtualPrinter printer("press", std::nullopt, m_dir / "job");
    ASSERT_TRUE(printer.submit(m_dir / "job/own.pdf", "own.pdf", m_options).ok);
    EXPECT_EQ(readFile(m_dir / "job/own.pdf"), "%PDF own\n");
}

TEST_F(VirtualPrinterTest, OutputThatIsAFileIsRefused)
{
    writeFile(m_dir / "plain", "x");
    VirtualPrinter printer("press", std::nullopt, m_dir / "plain");
    const auto result = printer.submit(m_dir / "doc.pdf", "doc.pdf", m_options);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("is not a folder"), std::string::npos);
    EXPECT_EQ(readFile(m_dir / "plain"), "x");
}

TEST_F(VirtualPrinterTest, CommandJobsAreWrittenBesideTheJob)
{
    VirtualPrinter printer("press", std::nullopt, m_dir / "cmd");
    EXPECT_EQ(printer.sendCommand("ReportLevels", "FeederInfoList"), 0);
    EXPECT_EQ(readFile(m_dir / "cmd/command-1.cups-command"), "#CUPS-COMMAND\nReportLevels\n");
}
