/*
 * Runs PpdFileWriter against real files in a temporary folder: its static reader first, then a
 * write that succeeds, then writes that are refused. The reader turns a path into PpdBytes, the
 * inflated text plus a gzip flag, or into a one-line error. A write takes plain text and a check,
 * which receives the new PPD as a VornPpdFile and can veto it with a reason. Afterwards the tests
 * compare bytes, link, mode and folder listing, so a leftover file counts as a failure too.
 */
#include "ppd/PpdFileWriter.h"

#include "PpdTestSupport.h"
#include "ppd/VornPpdFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using vorn::PpdBytes;
using vorn::PpdFileWriter;
using vorn::VornPpdFile;
using namespace vorn::test;

namespace {

std::vector<std::string> names(const fs::path& folder)
{
    // Sorted because directory_iterator promises no order and the callers compare whole lists.
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder))
        found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

TEST(PpdFileWriter, ReadsPlainAndCompressedPpdsAndRefusesTheRestAtOnce)
{
    TemporaryFolder dir;
    const std::string text = minimalPpd();
    writeBytes(dir / "plain.ppd", text);
    // A gzip file may hold several members in a row; a reader that stops at the end of the first
    // would lose the second line.
    writeBytes(dir / "packed.ppd.gz", gzipped(text) + gzipped("*% a second member\n"));
    // One byte over the limit, all spaces, packs into a small file, so the limit has to be applied
    // to the inflated size.
    writeBytes(dir / "bomb.ppd.gz", gzipped(std::string(PpdFileWriter::kMaxFileBytes + 1, ' ')));
    const std::string packed = gzipped(text);
    writeBytes(dir / "cut.ppd.gz", packed.substr(0, packed.size() / 2));
    // The first 10 bytes are the gzip header and stay intact. The x after it (0x78) opens a stored
    // block whose length 0x7878 is not the complement of its check value 0x7878, so inflating
    // fails there.
    writeBytes(dir / "damaged.ppd.gz", packed.substr(0, 10) + std::string(packed.size() - 10, 'x'));
    // Nothing ever writes to this FIFO, so a plain open for reading would block.
    ASSERT_EQ(::mkfifo((dir / "fifo.ppd").c_str(), 0600), 0);

    struct Case {
        const char* what;
        fs::path path;
        std::optional<std::string> text;
        bool gzipped;
        std::string error;
    };
    const std::vector<Case> cases = {
        { "plain", dir / "plain.ppd", text, false, "" },
        { "gzip, two members", dir / "packed.ppd.gz", text + "*% a second member\n", true, "" },
        { "FIFO", dir / "fifo.ppd", std::nullopt, false, "not a regular file" },
        { "device", "/dev/zero", std::nullopt, false, "not a regular file" },
        { "inflates beyond the limit", dir / "bomb.ppd.gz", std::nullopt, false,
            "larger than " + std::to_string(PpdFileWriter::kMaxFileBytes) + " bytes when uncompressed" },
        { "cut short", dir / "cut.ppd.gz", std::nullopt, false, "the compressed data ends early" },
        { "damaged", dir / "damaged.ppd.gz", std::nullopt, false, "the compressed data is damaged" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        const std::optional<PpdBytes> bytes = PpdFileWriter::readBytes(c.path, &error);
        if (c.error == "not a regular file") { // refused unopened, not after a wait
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        }
        // Fatal on a mismatch, because the branch below dereferences c.text on the strength of
        // bytes alone.
        ASSERT_EQ(bytes.has_value(), c.text.has_value()) << error;
        if (bytes) {
            EXPECT_EQ(bytes->text, *c.text);
            EXPECT_EQ(bytes->gzipped, c.gzipped);
        } else {
            // rfind from position 0 is a prefix test: the message may go on with details after the
            // expected words.
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
            EXPECT_EQ(error.find('\n'), std::string::npos);
        }
    }
}

TEST(PpdFileWriter, WritesCompressedThroughALinkWhatLibcupsReadsBack)
{
    TemporaryFolder dir;
    fs::create_directory(dir / "real");
    writeBytes(dir / "real/press.ppd.gz", gzipped(minimalPpd()));
    fs::permissions(dir / "real/press.ppd.gz", static_cast<fs::perms>(0640));
    // The target is relative to the folder of the link, not to the working directory, so the
    // writer has to resolve it from there.
    fs::create_symlink("real/press.ppd.gz", dir / "press.ppd.gz");

    const std::string text = minimalPpd("*% refreshed\n*VornMark: \"yes\"\n");
    PpdFileWriter writer(dir / "press.ppd.gz");
    writer.setGzipped(true);
    // Stays empty if write never calls the check, which the comparison with "read" then reports.
    std::optional<std::string> seen;
    const auto check = [&](const VornPpdFile& written, std::string*) {
        seen = written.ppdFile() ? "read" : "none";
        return true;
    };
    std::string error;
    ASSERT_TRUE(writer.write(text, check, &error)) << error;
    EXPECT_EQ(seen, "read");
    // Renaming a new file onto the link itself would have left a regular file here and the old
    // bytes in real.
    EXPECT_TRUE(fs::is_symlink(dir / "press.ppd.gz"));
    const auto back = PpdFileWriter::readBytes(dir / "press.ppd.gz", &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->text, text);
    EXPECT_TRUE(back->gzipped);
    EXPECT_EQ(fs::status(dir / "real/press.ppd.gz").permissions(), static_cast<fs::perms>(0640));
    EXPECT_EQ(names(dir / "real"), std::vector<std::string> { "press.ppd.gz" });
}

TEST(PpdFileWriter, NothingChangesWhenTheNewBytesAreRefused)
{
    TemporaryFolder dir;
    const std::string original = minimalPpd();
    writeBytes(dir / "press.ppd", original);
    struct Case {
        const char* what;
        // The first row accepts, so its failure can come only from libcups; the second is a
        // readable PPD, so only the check stands in its way.
        std::string text;
        bool accept;
        std::string error;
    };
    const std::vector<Case> cases = {
        { "libcups cannot read it", "not a PPD at all\n", true, "libcups cannot read the new PPD" },
        { "the check refuses it", minimalPpd("*% changed\n"), false, "refused by the check" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PpdFileWriter writer(dir / "press.ppd");
        std::string error;
        const bool written = writer.write(
            c.text,
            [&](const VornPpdFile&, std::string* reason) {
                if (!c.accept)
                    *reason = "refused by the check";
                return c.accept;
            },
            &error);
        EXPECT_FALSE(written);
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_EQ(readBytes(dir / "press.ppd"), original);
        EXPECT_EQ(names(dir.path()), std::vector<std::string> { "press.ppd" });
    }
}
