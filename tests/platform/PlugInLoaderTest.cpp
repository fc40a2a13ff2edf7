// Plug-in bundles loaded through the platform's loader: a conforming bundle
// loads, every other one is refused with its own reason and runs no further.
#include "platform/PlugInLoader.h"

#include "TestGreeter.h"
#include "support/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vorn;
namespace fs = std::filesystem;

namespace {

const fs::path kBundles = VORN_TEST_BUNDLE_DIR;

} // namespace

TEST(PlugInLoader, LoadsAConformingBundle)
{
    // The same loader serves both loads in this test, so its refusal list must still be empty when
    // it is checked after the first.
    PlugInLoader loader;
    auto loaded = loader.load<TestGreeter>(kBundles / "TestGood.bundle");
    ASSERT_TRUE(loaded) << loader.reasonFor(kBundles / "TestGood.bundle");
    EXPECT_EQ(loaded->principal->greeting(), "hello from the bundle");
    EXPECT_EQ(loaded->bundle->bundleIdentifier(), "org.vorn.test.TestGood");
    EXPECT_TRUE(loader.refusals().empty());

    // The same bundle again would run its code twice: refused.
    EXPECT_FALSE(loader.load<TestGreeter>(kBundles / "TestGood.bundle"));
    // The first result is still held here, so the refusal concerns a bundle in use. The text is
    // searched for as a fragment, which leaves the loader free to add words around it.
    EXPECT_NE(loader.reasonFor(kBundles / "TestGood.bundle").find("org.vorn.test.TestGood is loaded already"),
        std::string::npos);
}

TEST(PlugInLoader, RefusesEachBadBundleWithItsReason)
{
    const struct {
        const char* bundle;
        // A fragment of the expected reason, looked up with find, so the full message may hold
        // more than this.
        const char* reason;
    } cases[] = {
        { "TestNonConforming.bundle", "does not conform to the expected protocol" },
        { "TestUnknownPrincipal.bundle", "made no object of its principal class NoSuchClass" },
        { "TestThrowingPrincipal.bundle", "principal class ThrowingPrincipal failed: cannot make it" },
        { "TestNoPrincipal.bundle", "has no NSPrincipalClass" },
        { "TestNoFactory.bundle", "exports no VornBundleCreatePrincipal" },
        { "TestBrokenInfo.bundle", "broken Info.plist" },
        { "TestNoExecutable.bundle", "bundle executable not found" },
        { "NoSuchBundle.bundle", "bundle folder not found" },
    };
    // Bundles whose code loads read their strings while loading; their lines
    // are no concern here.
    vorn::test::LogCatcher log;
    for (const auto& c : cases) {
        // A new loader for each case keeps the refusals apart: the list must hold one entry, and
        // entry 0 belongs to this bundle.
        PlugInLoader loader;
        EXPECT_FALSE(loader.load<TestGreeter>(kBundles / c.bundle)) << c.bundle;
        // Must be an ASSERT, since the next lines index entry 0. A failure ends the whole test, so
        // the remaining cases do not run.
        ASSERT_EQ(loader.refusals().size(), 1u) << c.bundle;
        EXPECT_EQ(loader.refusals()[0].path, kBundles / c.bundle);
        EXPECT_NE(loader.refusals()[0].reason.find(c.reason), std::string::npos)
            << c.bundle << ": " << loader.refusals()[0].reason;
    }
}

// By name, TestBrokenInfo comes before TestGood and TestNoExecutable after it. One load and seven
// refusals therefore show that a refused bundle does not end the walk through the folder.
TEST(PlugInLoader, LoadsAFolderAndRecordsEveryRefusal)
{
    PlugInLoader loader;
    auto loaded = loader.loadFolder<TestGreeter>(kBundles, ".bundle");
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].bundle->bundlePath().filename(), "TestGood.bundle");

    std::vector<std::string> refused;
    for (const auto& refusal : loader.refusals()) {
        EXPECT_FALSE(refusal.reason.empty()) << refusal.path;
        refused.push_back(refusal.path.filename().string());
    }
    // In name order, each once.
    EXPECT_EQ(refused,
        (std::vector<std::string> { "TestBrokenInfo.bundle", "TestNoExecutable.bundle",
            "TestNoFactory.bundle", "TestNoPrincipal.bundle", "TestNonConforming.bundle",
            "TestThrowingPrincipal.bundle", "TestUnknownPrincipal.bundle" }));
}

TEST(PlugInLoader, AFolderThatCannotBeReadIsARefusalToo)
{
    std::string error;
    // The static function has no loader to record in, so the reason comes back through the string.
    // The member call below turns the same failure into a refusal whose path is the folder itself,
    // not a bundle in it.
    EXPECT_TRUE(PlugInLoader::bundlesInFolder(kBundles / "no-such-folder", ".bundle", &error).empty());
    EXPECT_NE(error.find("cannot read the folder"), std::string::npos) << error;

    PlugInLoader loader;
    EXPECT_TRUE(loader.loadFolder<TestGreeter>(kBundles / "no-such-folder", ".bundle").empty());
    ASSERT_EQ(loader.refusals().size(), 1u);
    EXPECT_EQ(loader.refusals()[0].path, kBundles / "no-such-folder");
}
