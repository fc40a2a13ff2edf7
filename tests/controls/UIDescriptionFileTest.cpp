/*
 * Checks how a description file is found from a bundle path, how it is loaded, and how the type of
 * a keyword is read from it. The path tests only compare locations, while the other two load the
 * bundle's test file and look into it. Broken input is written to a temporary directory, which is
 * removed at the end of the test.
 */
#include "controls/core/UIDescriptionFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using vorn::UIDescriptionFile;

namespace {

const fs::path kBundle = VORN_TEST_DATA_DIR "/controls/Controls.bundle";

} // namespace

TEST(UIDescriptionFile, FileOfTheExtensionAlsoFromItsPanes)
{
    const fs::path expected = kBundle / "Contents/Resources/TestUI.plist";
    EXPECT_EQ(UIDescriptionFile::getUIFilePath(kBundle), expected);
    EXPECT_EQ(UIDescriptionFile::getUIFilePath(kBundle / "Contents/PlugIns/Pane.bundle"), expected);
    // No "QVPOD": nothing; the bundle's own "UI" resource is the fallback.
    const fs::path noStrings = VORN_TEST_DATA_DIR "/controls/NoStrings.bundle";
    EXPECT_TRUE(UIDescriptionFile::getUIFilePath(noStrings).empty());
    auto bundle = vorn::Bundle::open(noStrings);
    // The bundle is dereferenced in the next check, so a failed open has to stop the test here.
    ASSERT_TRUE(bundle);
    EXPECT_EQ(
        UIDescriptionFile::descriptionPathForBundle(*bundle), noStrings / "Contents/Resources/UI.plist");
    EXPECT_TRUE(UIDescriptionFile::getUIFilePath("/nonexistent").empty());
}

TEST(UIDescriptionFile, LoadsOnceAndRejectsBadFiles)
{
    const fs::path path = kBundle / "Contents/Resources/TestUI.plist";
    auto first = UIDescriptionFile::load(path);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->contains("Check"));
    // Compares the pointers, not the contents, so an equal but newly parsed copy would fail.
    EXPECT_EQ(UIDescriptionFile::load(path), first); // shared while unchanged

    // The process number in the name keeps test runs at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("vorn-ui-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // load() reads it.
    std::ofstream(dir / "broken.plist") << "<?xml version=\"1.0\"?><plist><dict><key>a</key>";
    std::ofstream(dir / "array.plist") << "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>";
    std::string error;
    EXPECT_FALSE(UIDescriptionFile::load(dir / "broken.plist", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(UIDescriptionFile::load(dir / "array.plist", &error));
    EXPECT_NE(error.find("dictionary"), std::string::npos);
    EXPECT_FALSE(UIDescriptionFile::load(dir / "absent.plist", &error));
    fs::remove_all(dir);
}

TEST(UIDescriptionFile, MainKeywordType)
{
    auto file = UIDescriptionFile::load(kBundle / "Contents/Resources/TestUI.plist");
    ASSERT_TRUE(file);
    EXPECT_EQ(UIDescriptionFile::getMainKeywordType(*file, "Check"), "checkbox");
    EXPECT_EQ(UIDescriptionFile::getMainKeywordType(*file, "CheckTwoLines"), "unknown"); // no "defchoice"
    EXPECT_EQ(UIDescriptionFile::getMainKeywordType(*file, "Pick"), "unknown");
    EXPECT_EQ(UIDescriptionFile::getMainKeywordType(*file, "Nope"), "unknown");
}
