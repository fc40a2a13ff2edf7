/*
 * Runs the built vorn-plist program as a child process and checks its status, its messages and the
 * files it leaves. convertedBack converts one file and parses the result; expectSameInOrder then
 * walks the expected and the actual value together, comparing key order as well as content. The
 * inputs are a value built here, a resource from the source tree, and bad calls that must not
 * touch an existing output.
 */
#include "platform/PlistValue.h"
#include "support/FileBytes.h"
#include "support/ProcessRunner.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace vorn;
using namespace vorn::test;

namespace {

namespace fs = std::filesystem;

const fs::path kTool = fs::path(VORN_BINARY_DIR) / "bin" / "vorn-plist";

// Equal values whose dictionaries list their keys in the same order, at
// every depth: the order is what the panes enumerate.
void expectSameInOrder(const PlistValue& expected, const PlistValue& actual, const std::string& where)
{
    // The branches below choose by the expected type and then dereference the same container in
    // actual, so a mismatch has to end this call.
    ASSERT_EQ(expected.type(), actual.type()) << where;
    if (const PlistDict* dict = expected.asDictionary()) {
        // Once the key lists agree, each find below succeeds and can be dereferenced unchecked.
        ASSERT_EQ(dict->keys(), actual.asDictionary()->keys()) << where;
        for (const auto& [key, value] : *dict)
            expectSameInOrder(
                value, *actual.asDictionary()->find(key), where + "/" + std::string(key.view()));
    } else if (const PlistArray* array = expected.asArray()) {
        // Equal sizes keep the index into actual in range.
        ASSERT_EQ(array->size(), actual.asArray()->size()) << where;
        for (std::size_t i = 0; i < array->size(); ++i)
            expectSameInOrder((*array)[i], (*actual.asArray())[i], where + "[" + std::to_string(i) + "]");
    } else {
        EXPECT_TRUE(expected == actual) << where;
    }
}

// Failures are recorded with EXPECT, which does not stop the test; an output that cannot be parsed
// therefore gives a default value instead of dereferencing an empty result.
PlistValue convertedBack(const fs::path& input, const fs::path& output, std::string_view form)
{
    const ProcessResult result
        = runProcess({ kTool.string(), std::string(form), input.string(), output.string() });
    EXPECT_EQ(result.status, 0) << result.err;
    std::string error;
    auto value = PlistValue::fromFile(output, &error);
    EXPECT_TRUE(value) << error;
    return value ? *value : PlistValue();
}

} // namespace

TEST(PlistTool, BinaryFormKeepsEveryValueAndKeyOrder)
{
    TemporaryFolder folder;
    PlistDict inner;
    // The keys are not in alphabetical order, so a conversion that sorted them would be caught.
    inner.set("zeta", PlistValue(std::int64_t(-7)));
    inner.set("alpha", PlistValue(2.5));
    inner.set("mid", PlistValue(PlistArray { PlistValue("b"), PlistValue("a"), PlistValue(true) }));
    PlistDict root;
    root.set("Zulu", PlistValue(inner));
    // The key holds a literal character reference, a real carriage return and markup characters.
    // The reference must stay text and the carriage return must survive, so escaping has to be
    // exact in both directions.
    root.set("&#13;\r text <with> & marks", PlistValue("日本語 \t text"));
    root.set("", PlistValue(""));
    root.set("data", PlistValue(PlistData { 0, 1, 254, 255 }));
    root.set("when", PlistValue(PlistDate { 1700000000 }));
    root.set("no", PlistValue(false));
    // Two to the power of 40 does not fit in 32 bits, so a narrowed integer would show.
    root.set("big", PlistValue(std::int64_t(1) << 40));
    const PlistValue original(root);
    ASSERT_TRUE(original.writeToFile(folder / "in.plist"));

    const PlistValue binary = convertedBack(folder / "in.plist", folder / "out.plist", "binary");
    // The binary signature shows that the format really changed; the value comparison alone would
    // also pass for an XML copy.
    EXPECT_EQ(readBytes(folder / "out.plist").substr(0, 8), "bplist00");
    expectSameInOrder(original, binary, "");
    // And back to XML, as a reviewer reads it.
    expectSameInOrder(original, convertedBack(folder / "out.plist", folder / "back.plist", "xml"), "");
}

TEST(PlistTool, ShippedDescriptionReadsTheSameInBinaryForm)
{
    TemporaryFolder folder;
    const fs::path source = fs::path(VORN_SOURCE_DIR) / "resources" / "ui" / "QVPOD_UI.plist";
    const auto xml = PlistValue::fromFile(source);
    ASSERT_TRUE(xml);
    expectSameInOrder(*xml, convertedBack(source, folder / "QVPOD_UI.plist", "binary"), "");
}

TEST(PlistTool, BadInputLeavesTheOutputAlone)
{
    TemporaryFolder folder;
    {
        // The text ends inside the dictionary, so it cannot be parsed.
        ASSERT_TRUE(writeBytes(folder / "broken.plist", "<?xml version=\"1.0\"?><plist><dict><key>a</key>"));
        ASSERT_TRUE(writeBytes(folder / "out.plist", "kept"));
    }
    // Status 2 goes with an input that is broken or absent, status 1 with a wrong call: an unknown
    // form or no output path. In the third case the unknown form outweighs the broken input.
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        { { "binary", (folder / "broken.plist").string(), (folder / "out.plist").string() }, 2 },
        { { "binary", (folder / "missing.plist").string(), (folder / "out.plist").string() }, 2 },
        { { "text", (folder / "broken.plist").string(), (folder / "out.plist").string() }, 1 },
        { { "binary", (folder / "broken.plist").string() }, 1 },
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv { kTool.string() };
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const ProcessResult result = runProcess(argv);
        EXPECT_EQ(result.status, c.status) << c.args[0] << " " << c.args[1];
        EXPECT_TRUE(result.err.starts_with("vorn-plist: ") || result.err.starts_with("Usage: "))
            << result.err;
        // The cases share this file, so checking after each run shows which of them damaged it.
        EXPECT_EQ(readBytes(folder / "out.plist"), "kept");
    }
}
