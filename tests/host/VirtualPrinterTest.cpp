/*
 * Drives a VirtualPrinter against real files and checks what lands on disk. The fixture gives a
 * test its own temporary folder with a small doc.pdf and an option set holding copies=2, and
 * removes the folder afterwards. A test builds a printer on an output folder, submits a document,
 * then compares the written files or the error text. Later submits depend on the marker file an
 * earlier one left in the folder, so the order of submits and of the user's own writes matters in
 * the tests about replacing files.
 */
#include "host/VirtualPrinter.h"

#include "host/JobOptions.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>

#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;
using vorn::JobOptions;
using vorn::VirtualPrinter;

namespace {

// A file that cannot be opened reads as an empty string, so an expected non-empty text also proves
// that the file exists.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Replaces what the file held. The temporary stream closes at the end of the statement, so the
// text is in the file before the next call reads it.
void writeFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

class VirtualPrinterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's in place, so the pattern has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/vorn-virtual-XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        m_dir = pattern;
        writeFile(m_dir / "doc.pdf", "%PDF-1.4 tiny\n");
        m_options.set("copies", "2");
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path m_dir;
    JobOptions m_options;
};

} // namespace

TEST_F(VirtualPrinterTest, JobGoesToANewFolder)
{
    // Neither jobs nor jobs/1 exists yet, so submit has to create both levels.
    VirtualPrinter printer("press", "socket://10.0.0.5", m_dir / "jobs" / "1");
    const auto result = printer.submit(m_dir / "doc.pdf", "doc.pdf", m_options);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.where, (m_dir / "jobs" / "1").string());
    EXPECT_EQ(readFile(m_dir / "jobs/1/doc.pdf"), "%PDF-1.4 tiny\n");
    EXPECT_EQ(readFile(m_dir / "jobs/1/job.options"), "copies=2\n");
    EXPECT_EQ(printer.deviceURI(), "socket://10.0.0.5");
}

TEST_F(VirtualPrinterTest, AnEarlierJobIsReplacedAndMarkedAsOurs)
{
    VirtualPrinter first("press", std::nullopt, m_dir / "earlier");
    ASSERT_TRUE(first.submit(m_dir / "doc.pdf", "doc.pdf", m_options).ok);
    // The marker holds a heading line, then the names of the files the job wrote; later jobs can
    // tell from it what they may replace.
    EXPECT_EQ(readFile(m_dir / "earlier" / VirtualPrinter::kMarkerFileName),
        "vorn-print job folder\ndoc.pdf\njob.options\n");

    // Contents and copies both change under the same file names, so a file left over from the
    // first job would show up below.
    writeFile(m_dir / "doc.pdf", "%PDF-1.4 second\n");
    m_options.set("copies", "5");
    VirtualPrinter again("press", std::nullopt, m_dir / "earlier");
    ASSERT_TRUE(again.submit(m_dir / "doc.pdf", "doc.pdf", m_options).ok);
    EXPECT_EQ(readFile(m_dir / "earlier/job.options"), "copies=5\n");
    EXPECT_EQ(readFile(m_dir / "earlier/doc.pdf"), "%PDF-1.4 second\n");

    // An empty folder the user made is taken and marked.
    fs::create_directories(m_dir / "empty");
    VirtualPrinter intoEmpty("press", std::nullopt, m_dir / "empty");
    ASSERT_TRUE(intoEmpty.submit(m_dir / "doc.pdf", "doc.pdf", m_options).ok);
    EXPECT_TRUE(fs::exists(m_dir / "empty" / VirtualPrinter::kMarkerFileName));
}

// The user's own files are never replaced: a folder without the marker is
// refused whole, and in a job folder only the files the job wrote are.
TEST_F(VirtualPrinterTest, TheUsersFilesAreNeverReplaced)
{
    // These are the very names a job would write, so without a refusal both files would be
    // overwritten.
    fs::create_directories(m_dir / "mine");
    writeFile(m_dir / "mine/job.options", "my own notes\n");
    writeFile(m_dir / "mine/doc.pdf", "%PDF my own\n");

    VirtualPrinter job("press", std::nullopt, m_dir / "job");
    ASSERT_TRUE(job.submit(m_dir / "doc.pdf", "doc.pdf", m_options).ok);
    writeFile(m_dir / "other.pdf", "%PDF other\n");
    // Put there after the job ran, so the marker names doc.pdf and job.options but not this file.
    writeFile(m_dir / "job/other.pdf", "%PDF the user put here\n");
    fs::create_directories(m_dir / "linked");
    VirtualPrinter linkedJob("press", std::nullopt, m_dir / "linked");
    ASSERT_TRUE(linkedJob.submit(m_dir / "doc.pdf", "doc.pdf", m_options).ok);
    // The name is still one the job wrote, but it now leads to the user's notes in mine. Writing
    // through the link would change those notes.
    fs::remove(m_dir / "linked/job.options");
    fs::create_symlink(m_dir / "mine/job.options", m_dir / "linked/job.options");

    struct Case {
        const char* what;
        fs::path folder;
        fs::path document;
        std::string reason;
    };
    const std::vector<Case> cases = {
        { "folder of the user's own", m_dir / "mine", m_dir / "doc.pdf", "holds no job of vorn-print" },
        { "user's file in a job folder", m_dir / "job", m_dir / "other.pdf", "not a file of an earlier job" },
        { "link in a job folder", m_dir / "linked", m_dir / "doc.pdf", "not a file of an earlier job" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualPrinter printer("press", std::nullopt, c.folder);
        const auto result = printer.submit(c.document, c.document.filename().string(), m_options);
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
        // The reason has to fit on one line.
        EXPECT_EQ(result.error.find('\n'), std::string::npos);
    }
    EXPECT_EQ(readFile(m_dir / "mine/job.options"), "my own notes\n");
    EXPECT_EQ(readFile(m_dir / "mine/doc.pdf"), "%PDF my own\n");
    EXPECT_FALSE(fs::exists(m_dir / "mine" / VirtualPrinter::kMarkerFileName));
    EXPECT_EQ(readFile(m_dir / "job/other.pdf"), "%PDF the user put here\n");
    EXPECT_TRUE(fs::is_symlink(m_dir / "linked/job.options"));

    std::string error;
    EXPECT_FALSE(VirtualPrinter::canWriteJobTo(m_dir / "mine", &error));
    EXPECT_TRUE(VirtualPrinter::canWriteJobTo(m_dir / "job", &error));
    EXPECT_TRUE(VirtualPrinter::canWriteJobTo(m_dir / "new", &error));
    // Asking whether a job could go to a folder must not create that folder.
    EXPECT_FALSE(fs::exists(m_dir / "new"));
}

TEST_F(VirtualPrinterTest, ADocumentThatIsNoRegularFileIsRefusedAtOnce)
{
    const fs::path fifo = m_dir / "fifo.pdf";
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here; the
    // file's type has to be checked before it is opened.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    VirtualPrinter printer("press", std::nullopt, m_dir / "job");
    const auto start = std::chrono::steady_clock::now();
    const auto result = printer.submit(fifo, "fifo.pdf", m_options);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "cannot read " + fifo.string() + ": not a regular file");
    EXPECT_FALSE(fs::exists(m_dir / "job/fifo.pdf"));
}

TEST_F(VirtualPrinterTest, DocumentInsideTheOutputFolderSurvives)
{
    VirtualPrinter first("press", std::nullopt, m_dir / "job");
    ASSERT_TRUE(first.submit(m_dir / "doc.pdf", "doc.pdf", m_options).ok);
    VirtualPrinter printer("press", std::nullopt, m_dir / "job");
    // Source and target are the same file. Emptying the target before reading the source would
    // lose the document.
    ASSERT_TRUE(printer.submit(m_dir / "job/doc.pdf", "doc.pdf", m_options).ok);
    EXPECT_EQ(readFile(m_dir / "job/doc.pdf"), "%PDF-1.4 tiny\n");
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
    // The number in the file name starts at 1, and the second argument does not appear in the
    // command file.
    EXPECT_EQ(printer.sendCommand("ReportLevels", "FeederInfoList"), 0);
    EXPECT_EQ(readFile(m_dir / "cmd/command-1.cups-command"), "#CUPS-COMMAND\nReportLevels\n");
}
