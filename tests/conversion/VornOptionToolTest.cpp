#include "platform/PlistValue.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include <sys/wait.h>

namespace {

struct Result {
    int status = -1;
    std::string out;
};

Result run(const std::string& arguments)
{
    Result result;
    const std::string command = std::string(VORN_OPTION_TOOL) + " " + arguments + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return result;
    std::array<char, 4096> buffer {};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.out.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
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

} // namespace

TEST(VornOptionTool, FollowsAnOptionToThePrintServerAndBack)
{
    const std::string option = VORN_TEST_DATA_DIR "/conversion/internal-option.plist";
    const Result canonical = run(
        "convert --to canonical --bundle " VORN_TEST_DATA_DIR "/conversion/TableBundle.plugin " + option);
    EXPECT_EQ(canonical.status, 0);
    EXPECT_EQ(entry(canonical.out, "Punch"), "Left");
    EXPECT_EQ(entry(canonical.out, "ChgPrintPaperSizeLength"), "168378");
    EXPECT_EQ(entry(canonical.out, "Magnification"), "995");
    EXPECT_EQ(entry(canonical.out, "FixedForm"), "<none>");

    const Result tags = run(
        "convert --to inputmgr --table " VORN_SOURCE_DIR "/resources/convert/ConvertTable.plist " + option);
    EXPECT_EQ(tags.status, 0);
    EXPECT_EQ(entry(tags.out, "PR_DUPLEX"), "2");
    EXPECT_EQ(entry(tags.out, "PO_SIZETYPE"), "3");

    const Result small = run(
        "convert --to inputmgr --bundle " VORN_TEST_DATA_DIR "/conversion/TableBundle.plugin " + option);
    EXPECT_EQ(small.status, 0);
    EXPECT_EQ(entry(small.out, "PR_DUPLEX"), "<none>"); // the tiny table knows no DuplexTumble
}

TEST(VornOptionTool, ExplainsWhatItCannotDo)
{
    EXPECT_EQ(run("").status, 2);
    EXPECT_EQ(run("--help").status, 0);
    EXPECT_EQ(run("convert --to sideways x.plist").status, 2);
    EXPECT_EQ(run("convert --to internal").status, 2);
    EXPECT_EQ(run("convert --to internal /nonexistent.plist").status, 1);
    EXPECT_EQ(run("convert --to ppd " VORN_TEST_DATA_DIR "/conversion/not-a-table.plist").status, 1);
    EXPECT_EQ(run("convert --to ppd --table /nonexistent.plist " VORN_TEST_DATA_DIR
                  "/conversion/internal-option.plist")
                  .status,
        1);
}
