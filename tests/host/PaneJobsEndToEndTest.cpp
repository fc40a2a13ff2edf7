// Every job of every pane's job file goes through vorn-print --batch to a
// real cupsd on loopback; what the printer's filter receives is checked
// against the file. One test per file, so a new pane's file needs no code.
#include "PaneJobs.h"
#include "TestCupsd.h"
#include "support/ProcessRunner.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cups/cups.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using namespace vorn::test;

namespace {

const fs::path kJobsFolder = VORN_TEST_DATA_DIR "/host/pane-options";
const std::string kVornPrint = VORN_BINARY_DIR "/bin/vorn-print";
const std::string kSamplePpd = VORN_BINARY_DIR "/resources/ppd/TavricPress.ppd";
const std::string kSample = VORN_BINARY_DIR "/share/vorn-print/sample.pdf";

// A file that cannot be opened reads as empty text. printJob relies on this: an error log that
// does not exist yet counts as 0 bytes.
std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

std::vector<std::string> jobFiles()
{
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a missing folder gives an empty list instead of an exception, which
    // would strike while gtest registers the tests and no test is running.
    for (const auto& entry : fs::directory_iterator(kJobsFolder, ec))
        if (entry.path().extension() == ".jobs")
            names.push_back(entry.path().filename().string());
    // directory_iterator promises no order; sorting keeps the order of the tests the same from run
    // to run.
    std::sort(names.begin(), names.end());
    return names;
}

// The "options=" line the recording backend wrote, as CUPS parses it.
std::map<std::string, std::string> receivedOptions(const std::string& record)
{
    std::string text;
    std::istringstream in(record);
    // The last matching line wins; without one the text, and so the map, stays empty. 8 is the
    // length of "options=": "options=Fold=None" leaves "Fold=None".
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("options="))
            text = line.substr(8);
    cups_option_t* options = nullptr;
    const int count = cupsParseOptions(text.c_str(), 0, &options);
    std::map<std::string, std::string> parsed;
    for (int i = 0; i < count; ++i)
        parsed[options[i].name] = options[i].value;
    // The map holds its own copies of the names and values, so CUPS' array can be freed before the
    // return.
    cupsFreeOptions(count, options);
    return parsed;
}

// Asks before it sleeps, so a condition that already holds costs no wait. The deadline is checked
// only after a "no", so the last question can come up to about 50 ms past the limit.
template <class Predicate> bool waitFor(Predicate predicate, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// One cupsd with the sample press queue for every file of the run.
struct Press {
    // Must stay above cupsd, which is built from its path. Members are destroyed in reverse order,
    // so the server object goes before its folder.
    TemporaryFolder folder { "/tmp" };
    TestCupsd cupsd { folder.path() };
    std::string startError;
    fs::path record() const { return folder.path() / "out/record"; }
};

class PaneJobsEndToEndTest : public ::testing::TestWithParam<std::string> {
protected:
    static void SetUpTestSuite()
    {
        if (TestCupsd::missingProgram())
            return;
        s_press = std::make_unique<Press>();
        std::string error;
        // The queue is added only once the server runs, and the error is kept as text so that
        // SetUp can fail each test with it.
        if (!s_press->cupsd.start(&error)
            || !s_press->cupsd.addQueue("vornpanes", kSamplePpd, s_press->record(), &error))
            s_press->startError = error;
    }
    static void TearDownTestSuite() { s_press.reset(); }

    void SetUp() override
    {
        if (const auto missing = TestCupsd::missingProgram())
            GTEST_SKIP() << *missing;
        // The message tests s_press again because it is built just when the assertion fails, and a
        // null s_press is one way to fail.
        ASSERT_TRUE(s_press && s_press->startError.empty()) << (s_press ? s_press->startError : "");
    }

    // The job printed from the defaults, each option as one -o; what went
    // wrong in "NAME:LINE: ..." lines.
    std::vector<std::string> printJob(const PaneJob& job, const std::string& name)
    {
        std::error_code ec;
        // The wait below takes the record's existence as the job's arrival; a record left by the
        // previous job would be judged as this one's.
        fs::remove(s_press->record(), ec);
        std::vector<std::string> args = { kVornPrint, "--batch", "--defaults", "-d", "vornpanes" };
        for (const std::string& option : job.options) {
            args.push_back("-o");
            args.push_back(option);
        }
        args.push_back(kSample);
        const fs::path errorLog = s_press->folder.path() / "log/error_log";
        const std::size_t logBefore = readText(errorLog).size();
        const ProcessResult result = runProcess(args,
            { { "CUPS_SERVER", s_press->cupsd.server() },
                { "XDG_CONFIG_HOME", (s_press->folder.path() / "config").string() } },
            std::chrono::seconds(90));
        const std::string where = name + ":" + std::to_string(job.line) + ": job \"" + job.title + "\": ";
        if (result.status != 0)
            return { where + "vorn-print exited with " + std::to_string(result.status) + ": " + result.err };
        // vorn-print's exit means that the job was handed over, not that it was filtered: cupsd
        // runs the queue on its own time.
        if (!waitFor([&] { return fs::exists(s_press->record()); }, std::chrono::seconds(20)))
            return { where + "the filter received no job: " + s_press->cupsd.errorLog() };
        std::vector<std::string> failures
            = failedChecks(job, receivedOptions(readText(s_press->record())), name);
        for (const auto& leak : leakedSecrets(job, result.out + result.err, "vorn-print's output", name))
            failures.push_back(leak);
        // cupsd starts a new log when it grows large: then all of it is this job's.
        const std::string log = readText(errorLog);
        // Only what this job added: with 5000 bytes before and 5300 now, the last 300. With 200
        // now, the log was started anew and all 200 are searched.
        const std::string jobLog = log.size() >= logBefore ? log.substr(logBefore) : log;
        for (const auto& leak : leakedSecrets(job, jobLog, "cupsd's log", name, true))
            failures.push_back(leak);
        return failures;
    }

    static std::unique_ptr<Press> s_press;
};

std::unique_ptr<Press> PaneJobsEndToEndTest::s_press;

} // namespace

TEST_P(PaneJobsEndToEndTest, EveryJobArrivesAsTheFileSays)
{
    const std::string name = GetParam();
    const PaneJobsFile file = parsePaneJobs(readText(kJobsFolder / name), name);
    // A line that is not understood fails the test without ending it, so the jobs that were read
    // are still printed.
    for (const std::string& error : file.errors)
        ADD_FAILURE() << error;
    for (const PaneJob& job : file.jobs)
        for (const std::string& failure : printJob(job, name))
            ADD_FAILURE() << failure;
}

INSTANTIATE_TEST_SUITE_P(PaneOptions, PaneJobsEndToEndTest, ::testing::ValuesIn(jobFiles()),
    [](const ::testing::TestParamInfo<std::string>& info) {
        // gtest allows only letters, digits and underscores in a test's name: "Finishing-2.jobs"
        // becomes "Finishing_2".
        std::string id = fs::path(info.param).stem().string();
        std::replace_if(
            id.begin(), id.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return id;
    });
