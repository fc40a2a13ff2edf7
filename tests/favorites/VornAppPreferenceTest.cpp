/*
 * Checks how names, folders, favourites and profile texts are worked out by VornAppPreference.
 * Tests that need an object give it a small bundle built in a temporary folder, and those that
 * touch the favourites folder first point XDG_CONFIG_HOME at that same folder, so that the user's
 * own favourites stay out of it. The path and profile rules are static functions and are called
 * directly with strings or files. Failures mostly show as an empty answer plus a log line, so both
 * are checked; a missing profile file is the exception and throws.
 */
#include "favorites/VornAppPreference.h"
#include "support/LogCatcher.h"

#include "FavoritesTestSupport.h"
#include "favorites/VornNamedException.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using namespace vorn;
using favtest::ScopedEnv;
using favtest::TempDir;

namespace {

using LogCapture = vorn::test::LogCatcher;

} // namespace

TEST(VornAppPreference, NamesComeFromTheMiscellaneousInformationOfTheBundle)
{
    TempDir dir;
    VornAppPreference preference(favtest::makeBundle(dir.path(), "VornPDE"));
    // Called without an argument, the lookup uses the bundle's own name, here VornPDE. The last
    // check passes the same name explicitly and has to get the same answer.
    EXPECT_EQ(preference.ppdFileNameWithAppName(), "TavricPress");
    EXPECT_EQ(preference.panesTreeFileNameWithAppName(), "PanesTree");
    EXPECT_EQ(preference.convertTableFileNameWithAppName(), "ConvertTable");
    EXPECT_EQ(preference._productFolderNameWithAppName(), "Tavric Print Server");
    EXPECT_EQ(preference._subFolderNameWithAppName(), "VornPDE");
    EXPECT_EQ(preference.ppdFileNameWithAppName(std::string("VornPDE")), "TavricPress");
}

TEST(VornAppPreference, MissingInformationLogsAndAnswersNone)
{
    TempDir dir;
    struct Case {
        const char* what;
        std::optional<std::string> bundleName;
        bool withMiscellaneous;
        std::optional<std::string> appName;
    };
    // The lookup needs three things: an application name to look for, the resource to look in and
    // an entry under that name. Each case takes one of them away.
    const Case cases[] = {
        { "unknown application type", "VornPDE", true, std::string("OtherApp") },
        { "bundle without a name", std::nullopt, true, std::nullopt },
        { "bundle without the resource", "VornPDE", false, std::nullopt },
    };
    for (const auto& c : cases) {
        // A folder for each case keeps the resource copied for an earlier case from being found by
        // the one that goes without it.
        TempDir bundleDir;
        VornAppPreference preference(
            favtest::makeBundle(bundleDir.path(), c.bundleName, c.withMiscellaneous));
        LogCapture log;
        EXPECT_EQ(preference.convertTableFileNameWithAppName(c.appName), std::nullopt) << c.what;
        EXPECT_TRUE(log.contains("##### fail to retrieve infomations dictionary")) << c.what;
    }
}

TEST(VornAppPreference, FavoritesFolderLivesInTheUserConfigurationFolder)
{
    TempDir dir;
    // The favourites folder is derived from this variable, so without it the test would create
    // folders in the real configuration of whoever runs it.
    ScopedEnv config("XDG_CONFIG_HOME", dir.path().string());
    VornAppPreference preference(favtest::makeBundle(dir.path(), "VornPDE"));
    const auto expected = dir.path() / "Tessel Arko" / "Tavric Print Server" / "VornPDE" / "favorite";

    // With false the path is only worked out, which the check that nothing exists confirms; with
    // true the folders are created as well.
    auto folders = preference.favoriteFolderPathArray(false);
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(folders.front(), expected.string());
    EXPECT_FALSE(std::filesystem::exists(expected));

    ::umask(022);
    folders = preference.favoriteFolderPathArray(true);
    ASSERT_TRUE(std::filesystem::is_directory(expected));
    // The walk goes from the innermost folder up to the temporary one, which is left out:
    // favorite, VornPDE, Tavric Print Server and Tessel Arko. Under the mask 022 a plain mkdir
    // with 0775 yields 0755, so finding 0775 on each level shows that the mode does not depend on
    // the mask.
    for (auto level = expected; level != dir.path(); level = level.parent_path()) {
        struct stat st { };
        ASSERT_EQ(::stat(level.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0775u) << level;
    }
}

TEST(VornAppPreference, ConfigurationFolderIsTracedOutOfSandboxes)
{
    struct Case {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::string expected;
    };
    // A relative XDG_CONFIG_HOME is ignored in favour of the home folder. A Flatpak path is cut
    // before /.var/app and a Snap home before /snap, so /home/ann/snap/writer/42 leads back to
    // /home/ann/.config. With neither value the result is an empty path.
    const Case cases[] = {
        { std::nullopt, "/home/ann", "/home/ann/.config" },
        { "/home/ann/conf", "/home/ann", "/home/ann/conf" },
        { "relative/conf", "/home/ann", "/home/ann/.config" },
        { "/home/ann/.var/app/org.example.Writer/config", "/home/ann", "/home/ann/.config" },
        { std::nullopt, "/home/ann/snap/writer/42", "/home/ann/.config" },
        { "/home/ann/snap/writer/42/.config", "/home/ann/snap/writer/42", "/home/ann/.config" },
        { std::nullopt, std::nullopt, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(VornAppPreference::userConfigurationFolder(c.xdg, c.home).string(), c.expected)
            << c.xdg.value_or("-") << " " << c.home.value_or("-");
}

TEST(VornAppPreference, ListsOnlyVisibleFavoriteFiles)
{
    TempDir dir;
    ScopedEnv config("XDG_CONFIG_HOME", dir.path().string());
    VornAppPreference preference(favtest::makeBundle(dir.path(), "VornPDE"));
    const std::filesystem::path folder = preference.favoriteFolderPathArray(true).front();
    // Two of the five names qualify. The others fail by a leading dot, by another extension, or by
    // .bak after the right one.
    for (const char* name : { "Proof.pfj", "Book.pfj", ".Hidden.pfj", "notes.txt", "Proof.pfj.bak" })
        favtest::writeBytes(folder / name, "x");
    std::filesystem::create_directory(folder / "Folder.pfj");
    // The link's own type is not a folder; it has to be followed to see that it leads to one and
    // must be left out.
    std::filesystem::create_symlink(folder / "Folder.pfj", folder / "Link.pfj");

    // Proof was written before Book, yet Book comes first: the list is sorted and does not follow
    // the order of creation.
    const std::vector<std::string> expected { (folder / "Book.pfj").string(),
        (folder / "Proof.pfj").string() };
    EXPECT_EQ(preference.arrayForFavoritePath(), expected);
}

TEST(VornAppPreference, UnlistableFolderLogsAndAnswersNothing)
{
    TempDir dir;
    // A plain file exists but cannot be listed as a folder, which is worth a log line, unlike a
    // folder that is missing.
    favtest::writeBytes(dir / "plain", "x");
    LogCapture log;
    EXPECT_TRUE(VornAppPreference::favoriteFilesInFolder(dir / "plain").empty());
    EXPECT_TRUE(log.contains("##### Fail to list \"" + (dir / "plain").string() + "\""));
}

// Before the first favourite is saved there is no folder: nothing to say.
TEST(VornAppPreference, MissingFolderIsSilent)
{
    TempDir dir;
    LogCapture log;
    EXPECT_TRUE(VornAppPreference::favoriteFilesInFolder(dir / "missing").empty());
    EXPECT_FALSE(log.contains("Fail to list"));
}

TEST(VornAppPreference, SaveWritesIntoTheFavoritesFolder)
{
    TempDir dir;
    ScopedEnv config("XDG_CONFIG_HOME", dir.path().string());
    VornAppPreference preference(favtest::makeBundle(dir.path(), "VornPDE"));
    PlistDict settings;
    settings.set("Copies", PlistValue(2));

    const auto path = preference.saveFavoriteOnFavoriteDirectory(
        std::string("Proof"), std::string("for proofs"), &settings);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, preference.favoriteFolderPathArray(false).front() + "/Proof.pfj");
    // A favourite that was just saved is listed at once, under the very path the save returned.
    EXPECT_EQ(preference.arrayForFavoritePath(), std::vector<std::string> { *path });

    // Without a name, or without settings, there is nothing to save, and the answer is none.
    EXPECT_EQ(
        preference.saveFavoriteOnFavoriteDirectory(std::nullopt, std::nullopt, &settings), std::nullopt);
    EXPECT_EQ(preference.saveFavoriteOnFavoriteDirectory(std::string("Proof"), std::nullopt, nullptr),
        std::nullopt);
}

TEST(VornAppPreference, SaveThatCannotWriteAnswersNone)
{
    TempDir dir;
    ScopedEnv config("XDG_CONFIG_HOME", dir.path().string());
    VornAppPreference preference(favtest::makeBundle(dir.path(), "VornPDE"));
    // A folder of the favourite's name stands in the way of the file.
    const std::filesystem::path folder = preference.favoriteFolderPathArray(true).front();
    // A file cannot be renamed over a folder. The inner folder shows at the end that nothing was
    // cleared away to make room.
    std::filesystem::create_directories(folder / "Proof.pfj" / "inside");
    PlistDict settings;
    settings.set("Copies", PlistValue(2));
    EXPECT_EQ(preference.saveFavoriteOnFavoriteDirectory(std::string("Proof"), std::nullopt, &settings),
        std::nullopt);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "Proof.pfj" / "inside"));
}

TEST(VornAppPreference, JapaneseLanguageNames)
{
    for (const char* language : { "ja", "Japanese", "ja_JP" })
        EXPECT_TRUE(VornAppPreference::isJapaneseLanguage(language)) << language;
    // The match is not a bare prefix test: "jam" begins with "ja" but is another code, while
    // "ja_JP" counts because a region follows the language.
    for (const char* language : { "en", "jam", "zh_TW", "" })
        EXPECT_FALSE(VornAppPreference::isJapaneseLanguage(language)) << language;
}

TEST(VornAppPreference, ProfileLines)
{
    struct Case {
        const char* text;
        std::vector<std::pair<std::string, std::string>> expected;
    };
    // Only the first equals sign splits a line, so Url=a=b gives "a=b". Blanks at the start of a
    // line are dropped, but those around the equals sign stay in key and value. Lines without an
    // equals sign or with an empty key are skipped, an empty value is kept, and a later key
    // replaces an earlier one. A bare line feed ends a line too, and the last line needs no
    // ending.
    const Case cases[] = {
        { "Gamma=2.2\r\n", { { "Gamma", "2.2" } } },
        { "=2.2\r\nGamma=1.8\r\n", { { "Gamma", "1.8" } } },
        { "Gamma = 2.2\r\n", { { "Gamma ", " 2.2" } } },
        { "   Name=Coated Paper\r\n", { { "Name", "Coated Paper" } } },
        { "Gamma=1.8\r\nGamma=2.2\r\n", { { "Gamma", "2.2" } } },
        { "NoEquals\r\nx\r\n\r\nA=\r\n", { { "A", "" } } },
        { "Last=1.5", { { "Last", "1.5" } } },
        { "Unix=7\nUrl=a=b\n", { { "Unix", "7" }, { "Url", "a=b" } } },
    };
    for (const auto& c : cases) {
        const PlistDict dictionary = VornAppPreference::profileDictionaryWithText(c.text);
        std::vector<std::pair<std::string, std::string>> actual;
        for (const auto& [key, value] : dictionary)
            actual.emplace_back(key, value.stringOr());
        EXPECT_EQ(actual, c.expected) << c.text;
    }
}

TEST(VornAppPreference, ProfileFilesInUtf8AndCodePage850)
{
    const struct {
        const char* file;
        const char* expectedName;
    } cases[] = {
        { "profile-utf8.txt", "Caf\xC3\xA9 Matt" },
        { "profile-cp850.txt", "Caf\xC3\xA9 Matt" },
    };
    // The same UTF-8 name has to come out of both files, so a caller need not know which encoding
    // was found.
    for (const auto& c : cases) {
        const auto dictionary = VornAppPreference::profileDictionaryWithContentsOfFile(
            std::string(VORN_TEST_DATA_DIR) + "/favorites/" + c.file);
        ASSERT_TRUE(dictionary) << c.file;
        EXPECT_EQ(dictionary->find("Name")->stringOr(), c.expectedName) << c.file;
        EXPECT_EQ(dictionary->find("Gamma")->stringOr(), "2.2") << c.file;
    }
}

TEST(VornAppPreference, ProfileFileErrors)
{
    // No path and an empty path answer none without an exception, whereas a path that leads
    // nowhere throws.
    EXPECT_EQ(VornAppPreference::profileDictionaryWithContentsOfFile(std::nullopt), std::nullopt);
    EXPECT_EQ(VornAppPreference::profileDictionaryWithContentsOfFile(std::string()), std::nullopt);
    try {
        VornAppPreference::profileDictionaryWithContentsOfFile(std::string("/nonexistent/profile.txt"));
        FAIL() << "no exception";
    } catch (const VornNamedException& e) {
        EXPECT_EQ(e.name(), "File not found");
        EXPECT_EQ(e.reason(), "/nonexistent/profile.txt not found");
    }
    TempDir dir;
    const auto fifo = dir.path() / "fifo.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto huge = dir.path() / "huge.txt";
    std::ofstream(huge) << "Name=Huge\n";
    // Growing the file this way adds zeros without writing them, one byte past the limit.
    std::filesystem::resize_file(huge, VornAppPreference::kMaxProfileFileBytes + 1);
    // Code page 850 would read any bytes; UTF-16 text is no profile of either encoding.
    const auto utf16 = dir.path() / "utf16.txt";
    // The explicit length of 12 is needed because the text is full of NULs, at the first of which
    // a plain C string would end. The literal is split before the 2 because \0 followed by 2 would
    // be read as one octal escape.
    std::ofstream(utf16, std::ios::binary) << std::string("\xFF\xFEG\0=\0"
                                                          "2\0\r\0\n\0",
        12);
    const std::vector<std::pair<std::filesystem::path, std::string>> refused = {
        { dir.path(), "not a regular file" },
        { fifo, "not a regular file" },
        { "/dev/zero", "not a regular file" },
        { huge, "larger than " + std::to_string(VornAppPreference::kMaxProfileFileBytes) + " bytes" },
        { utf16, "neither UTF-8 nor code page 850" },
    };
    for (const auto& [path, reason] : refused) {
        LogCapture log;
        // A FIFO without a writer blocks a plain open for reading, and /dev/zero has no end, so
        // the refusal has to come from the type of the file, not from its contents.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(VornAppPreference::profileDictionaryWithContentsOfFile(path.string()), std::nullopt)
            << path;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << path;
        EXPECT_TRUE(log.contains("##### fail to read")) << path;
        EXPECT_TRUE(log.contains(reason)) << path;
    }
}
