/*
 * Checks reading a file under a size limit and replacing a file in one step, against real files,
 * links, FIFOs and devices in a temporary folder. Each test gets its own FileIOTest and so its own
 * folder. The replace tests look at three things afterwards: the content, the mode, and the list
 * of names in the folder, which would show a temporary file left behind. Failures are checked by
 * their exact error text, either a fixed phrase or the system's own strerror.
 */
#include "platform/FileIO.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class FileIOTest : public ::testing::Test {
protected:
    // The stream is a temporary that closes at the end of its statement, so the bytes have reached
    // the file before the path is returned. A name may contain a folder, as in "real/target", but
    // that folder must exist already.
    fs::path write(const std::string& name, const std::string& bytes)
    {
        const fs::path path = m_dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    static std::string contents(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Every name in a folder, to see that no temporary file stayed behind.
    static std::vector<std::string> names(const fs::path& folder)
    {
        // Directory order is unspecified, so the names are sorted to allow comparing with a fixed
        // list. Subfolders are listed by name but not entered.
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }

    static mode_t modeOf(const fs::path& path)
    {
        // stat follows links, so this is the mode of the target. The mask drops the file type and
        // keeps the permission bits along with setuid, setgid and sticky.
        struct stat st { };
        EXPECT_EQ(::stat(path.c_str(), &st), 0);
        return st.st_mode & 07777;
    }

    vorn::test::TemporaryFolder m_temp;
    // Initialized from m_temp, so it has to stay declared after it: members are set up in order of
    // declaration.
    fs::path m_dir = m_temp.path();
};

TEST_F(FileIOTest, ReadRefusesAnythingButARegularFileWithinTheLimitAtOnce)
{
    // Opening a FIFO for reading normally waits until somebody opens it for writing, and nobody
    // does here. The refusal therefore has to come without that wait.
    const fs::path fifo = m_dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* what;
        fs::path path;
        std::size_t limit;
        std::optional<std::string> bytes;
        std::string error;
    };
    // The limit is inclusive: 10 bytes pass with a limit of 10, while 11 are refused whole instead
    // of being cut short. nullopt means failure, which keeps it apart from an empty file read
    // successfully. The binary case passes its length of 4, because the string would otherwise end
    // at the zero byte.
    const std::vector<Case> cases = {
        { "FIFO with no writer", fifo, 1024, std::nullopt, "not a regular file" },
        { "endless device", "/dev/zero", 1024, std::nullopt, "not a regular file" },
        { "empty device", "/dev/null", 1024, std::nullopt, "not a regular file" },
        { "folder", m_dir, 1024, std::nullopt, "not a regular file" },
        { "missing", m_dir / "missing", 1024, std::nullopt, std::strerror(ENOENT) },
        { "over the limit", write("big", std::string(11, 'x')), 10, std::nullopt, "larger than 10 bytes" },
        { "exactly the limit", write("exact", std::string(10, 'y')), 10, std::string(10, 'y'), "" },
        { "empty file", write("empty", ""), 10, std::string(), "" },
        { "binary bytes", write("binary", std::string("a\0b\xff", 4)), 10, std::string("a\0b\xff", 4), "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto start = std::chrono::steady_clock::now();
        const vorn::FileReadResult result = vorn::readFile(c.path, c.limit);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_EQ(result.bytes, c.bytes);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.error.find('\n'), std::string::npos);
    }
}

TEST_F(FileIOTest, ReadGoesThroughASymlinkToARegularFile)
{
    const fs::path target = write("target", "bytes");
    fs::create_symlink(target, m_dir / "link");
    EXPECT_EQ(vorn::readFile(m_dir / "link", 100).bytes, std::optional<std::string>("bytes"));
    fs::create_symlink("/dev/zero", m_dir / "device-link");
    // What counts is the type of the file at the end of the link, so a link is no way around the
    // check for a regular file.
    EXPECT_EQ(vorn::readFile(m_dir / "device-link", 100).error, "not a regular file");
}

TEST_F(FileIOTest, ReplaceWritesNewFilesWithTheGivenOrUsualMode)
{
    const fs::path plain = m_dir / "plain";
    ASSERT_TRUE(vorn::replaceFileAtomically(plain, "one", {}, nullptr));
    EXPECT_EQ(contents(plain), "one");
    // umask can only be read by setting it, so it is set to 0 and put back at once. With a mask of
    // 022, for example, the expected mode is 0666 without those bits, 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(modeOf(plain), 0666 & ~mask);

    vorn::ReplaceOptions options;
    options.durable = true;
    options.newFileMode = 0600;
    const fs::path secret = m_dir / "secret";
    ASSERT_TRUE(vorn::replaceFileAtomically(secret, "two", options, nullptr));
    EXPECT_EQ(contents(secret), "two");
    EXPECT_EQ(modeOf(secret), 0600u);
    EXPECT_EQ(names(m_dir), (std::vector<std::string> { "plain", "secret" }));
}

TEST_F(FileIOTest, ReplaceKeepsTheModeOfAnExistingFile)
{
    const fs::path path = write("kept", "old");
    // Setting the mode directly is not subject to the umask. 0640 differs from the 0600 in the
    // options and from the 0644 a common umask would give, so a mode taken from the wrong place
    // shows.
    fs::permissions(path, static_cast<fs::perms>(0640));
    vorn::ReplaceOptions options;
    options.newFileMode = 0600; // only for new files
    ASSERT_TRUE(vorn::replaceFileAtomically(path, "new", options, nullptr));
    EXPECT_EQ(contents(path), "new");
    EXPECT_EQ(modeOf(path), 0640u);
}

TEST_F(FileIOTest, ReplaceFollowsASymlinkAndTheLinkStaysALink)
{
    fs::create_directory(m_dir / "real");
    const fs::path target = write("real/target", "old");
    fs::permissions(target, static_cast<fs::perms>(0604));
    fs::create_directory(m_dir / "links");
    const fs::path link = m_dir / "links" / "link";
    fs::create_symlink("../real/target", link); // relative to the link's folder
    const fs::path chain = m_dir / "chain";
    // The chain has two steps, chain to link to ../real/target. The second is relative and must be
    // resolved from the links folder; taken from the folder of chain, it would point outside
    // m_dir.
    fs::create_symlink(link, chain);

    ASSERT_TRUE(vorn::replaceFileAtomically(chain, "new", {}, nullptr));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(chain)));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(fs::read_symlink(link), fs::path("../real/target"));
    EXPECT_EQ(contents(target), "new");
    EXPECT_EQ(modeOf(target), 0604u);
    // The temporary file was made beside the target, not beside the link.
    EXPECT_EQ(names(m_dir / "real"), std::vector<std::string> { "target" });
    EXPECT_EQ(names(m_dir / "links"), std::vector<std::string> { "link" });

    // A link to a file not there yet makes the file, as a plain write would.
    fs::create_symlink("later", m_dir / "dangling");
    ASSERT_TRUE(vorn::replaceFileAtomically(m_dir / "dangling", "made", {}, nullptr));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(m_dir / "dangling")));
    EXPECT_EQ(contents(m_dir / "later"), "made");
}

TEST_F(FileIOTest, AFailedReplaceLeavesTheDestinationAndNoTemporaryBehind)
{
    fs::create_directory(m_dir / "locked");
    const fs::path lockedFile = write("locked/file", "kept");
    // Without write permission on the folder no entry can be added or renamed in it, so the
    // replace fails even though the old file itself could be written.
    fs::permissions(m_dir / "locked", static_cast<fs::perms>(0555));
    fs::create_directory(m_dir / "folder");
    write("folder/inside", "mine");
    const fs::path fifo = m_dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink("/dev/null", m_dir / "device-link");

    struct Case {
        const char* what;
        fs::path path;
        std::string error;
    };
    std::vector<Case> cases = {
        { "destination is a folder", m_dir / "folder", "not a regular file" },
        { "destination is a FIFO", fifo, "not a regular file" },
        { "link to a device", m_dir / "device-link", "not a regular file" },
        { "missing folder", m_dir / "nowhere" / "file", std::strerror(ENOENT) },
    };
    if (::geteuid() != 0) // root writes into read-only folders
        cases.push_back({ "read-only folder", lockedFile, std::strerror(EACCES) });
    // Taken after all fixtures are in place and before the first attempt, so any difference later
    // was made by replaceFileAtomically.
    const std::vector<std::string> before = names(m_dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(vorn::replaceFileAtomically(c.path, "new", {}, &error));
        EXPECT_EQ(error, c.error);
    }
    EXPECT_EQ(names(m_dir), before);
    EXPECT_EQ(names(m_dir / "locked"), std::vector<std::string> { "file" });
    EXPECT_EQ(contents(lockedFile), "kept");
    EXPECT_EQ(names(m_dir / "folder"), std::vector<std::string> { "inside" });
    EXPECT_EQ(contents(m_dir / "folder" / "inside"), "mine");
    // A rename over the FIFO would have left a regular file under its name.
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(FileIOTest, AFailedWriteRemovesItsTemporaryFile)
{
    // A write the file system refuses part-way: /dev/full is no folder, so
    // use a size limit instead.
    const fs::path path = write("limited", "kept");
    // gtest failures recorded in the child would not reach the parent, so the child reports
    // through its exit status: 0 when the replace failed with the expected error, 1 otherwise.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // In a child, so that the limit and its signal stay there.
        ::signal(SIGXFSZ, SIG_IGN);
        // The limit of 16 bytes is below the 64 to be written, so the file cannot be completed.
        // With SIGXFSZ ignored, the write returns EFBIG; by default the signal would end the
        // process before any cleanup.
        struct ::rlimit limit {
            16, 16
        };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        // The result is handed over with _exit, which runs no destructors, so the child leaves the
        // folder held by m_temp to the parent, which still inspects it.
        const bool ok = vorn::replaceFileAtomically(path, std::string(64, 'z'), {}, &error);
        ::_exit(!ok && error == std::strerror(EFBIG) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WIFEXITED comes first because the exit status means something only if the child ended by
    // itself and not by a signal.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(contents(path), "kept");
    EXPECT_EQ(names(m_dir), std::vector<std::string> { "limited" });
}

} // namespace
