// vorn-option run as a program: what it prints, where, and its exit status.
#include "encryption/TestEncryptionKey.h"
#include "platform/PlistValue.h"
#include "support/ProcessRunner.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Result = vorn::test::ProcessResult;

// A scratch folder for one test.
class Scratch {
public:
    const fs::path& path() const { return m_temp.path(); }

    // A copy of the test bundle; its encryption library is the real one, a
    // file that is no library, or none.
    fs::path bundle(const std::string& name, const std::string& library) const
    {
        // The name must be new in this scratch folder: the copy has no overwrite option, so
        // copying onto existing files throws and fails the test.
        const fs::path root = path() / name;
        fs::copy(VORN_TEST_DATA_DIR "/conversion/TableBundle.plugin", root, fs::copy_options::recursive);
        const fs::path target = root / "Contents/Resources/libencryption.so";
        // Any other word for library adds nothing, which leaves the bundle without one. The
        // "broken" file does exist, so loading it is what fails, not finding it.
        if (library == "real")
            fs::copy_file(VORN_ENCRYPTION_LIBRARY_DIR "/libencryption.so", target);
        else if (library == "broken")
            std::ofstream(target) << "not a shared library\n";
        return root;
    }
    // Binary mode makes the bytes reach the disk as given. The stream is a temporary that is
    // closed at the end of its statement, so the text is complete on disk before the path is
    // returned and the tool reads it.
    fs::path file(const std::string& name, const std::string& text) const
    {
        std::ofstream(path() / name, std::ios::binary) << text;
        return path() / name;
    }

private:
    vorn::test::TemporaryFolder m_temp;
};

Result run(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv { VORN_OPTION_TOOL };
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return vorn::test::runProcess(argv);
}

std::string entry(const std::string& plist, const char* key)
{
    auto value = vorn::PlistValue::fromMemory(plist);
    if (!value || !value->get(key))
        return "<none>";
    if (auto i = value->get(key)->asInteger())
        return std::to_string(*i);
    return value->get(key)->stringOr("<non-text>");
}

// Counts without overlap, since the search resumes after the whole match: "aa" is found twice in
// "aaaa". The part must not be empty, or the position would never advance.
std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The key and value go into the XML unescaped, so neither may contain & or <. The second, fixed
// entry gives the dictionary something beside the password.
std::string option(const std::string& key, const std::string& value)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>" + key
        + "</key><string>" + value + "</string><key>Punch_PunchHoles</key><string>LeftHoles2</string>"
        + "</dict></plist>\n";
}

} // namespace

TEST(VornOptionTool, FollowsAnOptionToThePrintServerAndBack)
{
    const std::string option = VORN_TEST_DATA_DIR "/conversion/internal-option.plist";
    const Result canonical = run({ "convert", "--to", "canonical", "--bundle",
        VORN_TEST_DATA_DIR "/conversion/TableBundle.plugin", option });
    EXPECT_EQ(canonical.status, 0) << canonical.err;
    EXPECT_EQ(entry(canonical.out, "Punch"), "Left");
    EXPECT_EQ(entry(canonical.out, "ChgPrintPaperSizeLength"), "168378");
    EXPECT_EQ(entry(canonical.out, "Magnification"), "995");
    EXPECT_EQ(entry(canonical.out, "FixedForm"), "<none>");

    const Result tags = run({ "convert", "--to", "inputmgr", "--table",
        VORN_SOURCE_DIR "/resources/convert/ConvertTable.plist", option });
    EXPECT_EQ(tags.status, 0) << tags.err;
    EXPECT_EQ(entry(tags.out, "PR_DUPLEX"), "2");
    EXPECT_EQ(entry(tags.out, "PO_SIZETYPE"), "3");

    const Result small = run({ "convert", "--to", "inputmgr", "--bundle",
        VORN_TEST_DATA_DIR "/conversion/TableBundle.plugin", option });
    EXPECT_EQ(small.status, 0) << small.err;
    EXPECT_EQ(entry(small.out, "PR_DUPLEX"), "<none>"); // the tiny table knows no DuplexTumble
}

TEST(VornOptionTool, PasswordsTravelEncodedThroughTheBundlesLibrary)
{
    vorn::test::TestEncryptionKey key;
    Scratch scratch;
    const fs::path bundle = scratch.bundle("Real.plugin", "real");
    const Result canonical = run({ "convert", "--to", "canonical", "--bundle", bundle.string(),
        scratch.file("clear.plist", option("SecurityPrintPassword", "s3cret")) });
    ASSERT_EQ(canonical.status, 0) << canonical.err;
    const std::string encoded = entry(canonical.out, "SecurityPrintPassword");
    EXPECT_NE(encoded, "s3cret");
    EXPECT_NE(encoded, "");
    EXPECT_EQ(canonical.err, "");

    const Result internal = run({ "convert", "--to", "internal", "--bundle", bundle.string(),
        scratch.file("sealed.plist", option("SecurityPrintPassword", encoded)) });
    EXPECT_EQ(internal.status, 0) << internal.err;
    EXPECT_EQ(entry(internal.out, "SecurityPrintPassword"), "s3cret");
}

TEST(VornOptionTool, ExitStatusAndOneLineReason)
{
    vorn::test::TestEncryptionKey key;
    Scratch scratch;
    const fs::path real = scratch.bundle("Real.plugin", "real");
    const fs::path broken = scratch.bundle("Broken.plugin", "broken");
    const std::string clear = scratch.file("clear.plist", option("RscPassword", "s3cret")).string();
    // Text that the encoder did not produce, put in as a password, so that decoding fails although
    // the library itself is the real one.
    const std::string foreign
        = scratch.file("foreign.plist", option("AuthJobPassword", "bm22VEOzCEfyDQ==")).string();
    const std::string garbage = scratch.file("garbage.plist", "<plist><dict><key>a").string();
    const std::string list = VORN_TEST_DATA_DIR "/conversion/not-a-table.plist";
    // Declared after the calls to option() above, because this local name hides the helper from
    // here on.
    const std::string option = VORN_TEST_DATA_DIR "/conversion/internal-option.plist";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string reason; // on the line that begins "vorn-option: "
    };
    // Status 1 is for a wrong command line and 2 for a conversion that could not be done. Each
    // reason is only a part of the expected line: for the garbage file it ends after the colon, so
    // the parser's own wording is left free.
    const std::vector<Case> cases = {
        { {}, 1, "no command given" },
        { { "frobnicate" }, 1, "unknown command" },
        { { "convert", "--to", "sideways", option }, 1, "unknown form \"sideways\"" },
        { { "convert", "--to", "internal" }, 1, "no input file" },
        { { "convert", "--to", "internal", "--colour", option }, 1, "unknown option --colour" },
        { { "convert", "--to", "internal", "/nonexistent.plist" }, 2, "/nonexistent.plist: no such file" },
        { { "convert", "--to", "internal", garbage }, 2, garbage + ": " },
        { { "convert", "--to", "internal", list }, 2, list + ": not a property-list dictionary" },
        { { "convert", "--to", "ppd", "--table", "/nonexistent.plist", option }, 2,
            "/nonexistent.plist: no such file" },
        { { "convert", "--to", "ppd", "--table", list, option }, 2, list + ": not a convert table" },
        { { "convert", "--to", "canonical", "--bundle", broken.string(), clear }, 2,
            "the password RscPassword could not be encoded: the encryption library in" },
        { { "convert", "--to", "internal", "--bundle", real.string(), foreign }, 2,
            "the password AuthJobPassword could not be decoded" },
        { { "convert", "--to", "canonical", "--bundle", (scratch.path() / "none").string(), clear }, 2,
            "bundle folder not found: " + (scratch.path() / "none").string() },
    };
    for (const Case& c : cases) {
        const std::string name = c.args.empty() ? "(none)" : c.args.back();
        const Result result = run(c.args);
        EXPECT_EQ(result.status, c.status) << name << "\n" << result.err;
        // Standard output is for the converted option only: no bridge or log line, no partial result.
        EXPECT_EQ(result.out, "") << name;
        // Log lines may share standard error with the tool's message, so only lines that start
        // with its prefix are gathered; rfind from position 0 can match only at the start.
        std::istringstream lines(result.err);
        std::vector<std::string> own;
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("vorn-option: ", 0) == 0)
                own.push_back(line);
        ASSERT_EQ(own.size(), 1u) << name << "\n" << result.err;
        EXPECT_NE(own[0].find(c.reason), std::string::npos) << own[0];
        // No file named twice ("x.plist: x.plist: ...").
        for (const std::string& arg : c.args)
            if (arg.find('/') != std::string::npos) {
                // Only arguments with a slash are taken as paths. Not being named at all is
                // allowed too, as the input file need not appear when the table is the problem.
                EXPECT_LE(occurrences(own[0], arg), 1u) << own[0];
            }
        // The cases given the clear file carry this password, and a failed encoding must not print
        // it.
        EXPECT_EQ(result.err.find("s3cret"), std::string::npos) << result.err;
    }

    // The encryption bridge speaks on the log sink, standard error.
    const Result bridge = run({ "convert", "--to", "canonical", "--bundle", broken.string(), clear });
    EXPECT_NE(bridge.err.find("xxx dlopen("), std::string::npos) << bridge.err;
    EXPECT_NE(bridge.err.find("###### encode error"), std::string::npos) << bridge.err;

    // Help that was asked for is a success on standard output, unlike the empty command line
    // above, which is an error on the other stream.
    const Result help = run({ "--help" });
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Exit status: 0 converted, 1 usage error, 2 "), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "");
}
