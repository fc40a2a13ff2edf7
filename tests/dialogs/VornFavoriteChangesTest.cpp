// Carrying out the favourites window's changes on disk: the Trash, renames
// that never replace a file, comment edits in place, imports copied or
// rewritten, and the name clash rule.
#include "dialogs/VornFavoriteChanges.h"

#include "favorites/VornFavoriteFile.h"
#include "platform/FileIO.h"
#include "support/LogCatcher.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace fs = std::filesystem;

using vorn::VornFavoriteFile;
using vorn::VornFavoriteRow;

namespace {

// A file that cannot be read gives a marker text, so a comparison fails with a readable message
// instead of an exception.
std::string contentsOf(const fs::path& path)
{
    const auto read = vorn::readFile(path, 1 << 20);
    return read.bytes.value_or("<unreadable>");
}

// Writes a favourite with a single option, Copies; tests pass different values to tell later whose
// settings a file carries. A failed write is recorded but does not stop the test, and the path is
// returned either way.
fs::path writeFavorite(const fs::path& path, const std::string& comment, const std::string& value = "1")
{
    VornFavoriteFile file;
    file.setComment(comment);
    vorn::PlistDict options;
    options.set("Copies", vorn::PlistValue(value));
    file.setOptions(options);
    std::string error;
    EXPECT_TRUE(file.writeToFile(path.string(), &error)) << error;
    return path;
}

std::string commentOf(const fs::path& path)
{
    return VornFavoriteFile::favoriteFileWithContentsOfFile(path.string()).comment().value_or("<none>");
}

// The order of the members matters: the paths are built from root, and xdgData needs data.
// Destruction runs backwards, so the variable's guard goes while the folder still exists. The data
// folder is only named here, not created.
struct Folders {
    vorn::test::TemporaryFolder root;
    fs::path favorites = root / "favorite";
    fs::path elsewhere = root / "elsewhere";
    fs::path data = root / "data";
    vorn::test::ScopedEnvironment xdgData { "XDG_DATA_HOME", data.string() };
    Folders()
    {
        fs::create_directories(favorites);
        fs::create_directories(elsewhere);
    }
    // Two fixed rows first, as in the window.
    static std::vector<VornFavoriteRow> rows(std::vector<VornFavoriteRow> files)
    {
        // The fixed rows have no path, which is the third field, as no file stands behind them.
        // The file rows therefore begin at index 2.
        std::vector<VornFavoriteRow> all { { "<Current>", {}, {} }, { "Default", {}, {} } };
        all.insert(all.end(), files.begin(), files.end());
        return all;
    }
};

} // namespace

TEST(VornFavoriteChanges, TrashKeepsEveryDeletedFileWithItsInfoAndNumbersClashes)
{
    Folders f;
    const fs::path first = writeFavorite(f.favorites / "Proof.pfj", "first");
    // Read before the move, since afterwards the file is no longer at this path.
    const std::string firstBytes = contentsOf(first);
    std::string error;
    ASSERT_TRUE(vorn::moveFileToTrash(first, &error)) << error;
    EXPECT_FALSE(fs::exists(first));
    EXPECT_EQ(contentsOf(f.data / "Trash/files/Proof.pfj"), firstBytes);
    const std::string info = contentsOf(f.data / "Trash/info/Proof.pfj.trashinfo");
    EXPECT_TRUE(std::regex_search(info,
        std::regex("^\\[Trash Info\\]\nPath=" + first.string() + "\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n$")))
        << info;

    // A second file of that name is numbered; the first stays as it was.
    writeFavorite(f.favorites / "Proof.pfj", "second");
    ASSERT_TRUE(vorn::moveFileToTrash(f.favorites / "Proof.pfj", &error)) << error;
    EXPECT_EQ(commentOf(f.data / "Trash/files/Proof.pfj"), "first");
    // The number starts at 2 and goes before the extension. The info file takes the same number,
    // which keeps each pair matched by name.
    EXPECT_EQ(commentOf(f.data / "Trash/files/Proof.2.pfj"), "second");
    EXPECT_TRUE(fs::exists(f.data / "Trash/info/Proof.2.pfj.trashinfo"));
}

TEST(VornFavoriteChanges, TrashPathIsPercentEncoded)
{
    Folders f;
    const fs::path odd = writeFavorite(f.favorites / "Proof 50%.pfj", "odd");
    ASSERT_TRUE(vorn::moveFileToTrash(odd));
    const std::string info = contentsOf(f.data / "Trash/info/Proof 50%.pfj.trashinfo");
    // The space becomes %20 and the percent sign %25, while the slashes stay. Only the Path entry
    // is encoded: the info file itself keeps the plain name "Proof 50%.pfj".
    EXPECT_NE(info.find("Path=" + f.favorites.string() + "/Proof%2050%25.pfj\n"), std::string::npos) << info;
}

TEST(VornFavoriteChanges, UnwritableTrashKeepsTheFile)
{
    // Permission bits do not hold root back, so the chmod below would have no effect.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes anywhere";
    Folders f;
    // The folder must exist before its mode can be changed. Mode 0500 still lets it be read and
    // entered, but no Trash folder can be created in it.
    fs::create_directories(f.data);
    ::chmod(f.data.c_str(), 0500);
    const fs::path kept = writeFavorite(f.favorites / "Kept.pfj", "kept");
    vorn::test::LogCatcher log;
    // The deleted row is passed in the second argument and is absent from the first. The mode is
    // restored right after the call, ahead of the checks, so that a failed ASSERT cannot leave the
    // folder locked when it is to be removed.
    const auto failures = vorn::applyFavoriteChanges(
        Folders::rows({}), { { "Kept", "kept", kept.string() } }, f.favorites);
    ::chmod(f.data.c_str(), 0700);
    EXPECT_TRUE(fs::exists(kept));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(log.contains("Kept.pfj kept"));
}

TEST(VornFavoriteChanges, RenamesAndCommentsInTheFolder)
{
    Folders f;
    const fs::path a = writeFavorite(f.favorites / "A.pfj", "a");
    const fs::path b = writeFavorite(f.favorites / "B.pfj", "b");
    const fs::path c = writeFavorite(f.favorites / "C.pfj", "c");
    const fs::path taken = writeFavorite(f.favorites / "Taken.pfj", "taken");
    vorn::test::LogCatcher log;
    // A renamed and recommented; B takes the name A frees; C wants a name
    // that a file not in the list holds: kept as it is.
    const auto failures = vorn::applyFavoriteChanges(Folders::rows({ { "B", "new a", a.string() },
                                                         { "D", "b", b.string() }, { "Taken", "c", c.string() } }),
        {}, f.favorites);
    // A's row comes first in the list, yet B.pfj has to make way to D.pfj before A.pfj can take
    // its name. Carrying out the renames blindly in list order would meet an occupied name here.
    EXPECT_EQ(commentOf(f.favorites / "B.pfj"), "new a");
    EXPECT_EQ(commentOf(f.favorites / "D.pfj"), "b");
    EXPECT_FALSE(fs::exists(a));
    EXPECT_EQ(commentOf(c), "c");
    EXPECT_EQ(commentOf(taken), "taken");
    // The two renames that worked report nothing; only the refused one does.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("C.pfj not renamed"), std::string::npos) << failures[0];
}

// Each file wants the name the other one holds, so neither can go first. Both renames are refused
// and reported, and both files keep their names and contents.
TEST(VornFavoriteChanges, SwappedNamesKeepBothFiles)
{
    Folders f;
    const fs::path a = writeFavorite(f.favorites / "A.pfj", "a");
    const fs::path b = writeFavorite(f.favorites / "B.pfj", "b");
    const auto failures = vorn::applyFavoriteChanges(
        Folders::rows({ { "B", "a", a.string() }, { "A", "b", b.string() } }), {}, f.favorites);
    EXPECT_EQ(commentOf(a), "a");
    EXPECT_EQ(commentOf(b), "b");
    EXPECT_EQ(failures.size(), 2u);
}

TEST(VornFavoriteChanges, ImportsAreCopiedOrRewrittenNeverReplacing)
{
    Folders f;
    // The differing Copies values, 7, 8 and 9, show which original the settings in a copy came
    // from.
    const fs::path same = writeFavorite(f.elsewhere / "Same.pfj", "same", "7");
    const fs::path renamed = writeFavorite(f.elsewhere / "Old.pfj", "old", "8");
    const fs::path recommented = writeFavorite(f.elsewhere / "Note.pfj", "note", "9");
    const fs::path noExtension = writeFavorite(f.elsewhere / "plain.txt", "plain");
    const fs::path clash = writeFavorite(f.elsewhere / "Here.pfj", "outside");
    const fs::path here = writeFavorite(f.favorites / "Here.pfj", "inside");
    const std::string sameBytes = contentsOf(same);

    // A row whose path lies outside the favourites folder is an import. The five rows cover an
    // unchanged one, a new name, a new comment, a file without the .pfj extension, and a name
    // already taken in the folder.
    const auto failures = vorn::applyFavoriteChanges(Folders::rows({ { "Same", "same", same.string() },
                                                         { "New", "old", renamed.string() },
                                                         { "Note", "changed", recommented.string() },
                                                         { "plain", "plain", noExtension.string() },
                                                         { "Here", "outside", clash.string() } }),
        {}, f.favorites);

    EXPECT_EQ(contentsOf(f.favorites / "Same.pfj"), sameBytes); // a copy, byte for byte
    EXPECT_EQ(commentOf(f.favorites / "New.pfj"), "old");
    // The comment alone would not prove that the settings came along; the 8 can only be from
    // Old.pfj.
    EXPECT_EQ(VornFavoriteFile::favoriteFileWithContentsOfFile((f.favorites / "New.pfj").string())
                  .options()
                  ->find("Copies")
                  ->stringOr(),
        "8");
    EXPECT_EQ(commentOf(f.favorites / "Note.pfj"), "changed");
    // The target is named after the row plus ".pfj", so the original's .txt is gone.
    EXPECT_TRUE(fs::exists(f.favorites / "plain.pfj"));
    EXPECT_EQ(commentOf(here), "inside");
    // The originals stay where they were.
    for (const fs::path& original : { same, renamed, recommented, noExtension, clash })
        EXPECT_TRUE(fs::exists(original)) << original;
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("Here.pfj not copied"), std::string::npos) << failures[0];
}

TEST(VornFavoriteChanges, UnreadableFilesAreRenamedButNeverRewritten)
{
    Folders f;
    const fs::path broken = f.favorites / "Broken.pfj";
    // Begins like a favourite but holds no settings, so it cannot be loaded and written back with
    // another comment.
    std::ofstream(broken) << "2\n3\n0\nComment=x\nno settings";
    const fs::path untouched = f.favorites / "Untouched.pfj";
    std::ofstream(untouched) << "not a favourite";
    const auto failures = vorn::applyFavoriteChanges(
        Folders::rows({ { "Mended", "new comment", broken.string() }, { "Untouched", {}, untouched.string() } }),
        {}, f.favorites);
    // The rename leaves the bytes alone, so it works on a file that cannot be parsed. The new
    // comment is given up rather than written over the contents.
    EXPECT_EQ(contentsOf(f.favorites / "Mended.pfj"), "2\n3\n0\nComment=x\nno settings");
    EXPECT_EQ(contentsOf(untouched), "not a favourite");
    // Untouched.pfj adds no failure, since its row asks for neither a new name nor a comment.
    EXPECT_EQ(failures.size(), 1u); // the comment that could not be written
}

TEST(VornFavoriteChanges, NameClashesWithAnyOtherRow)
{
    const std::vector<VornFavoriteRow> rows = Folders::rows(
        { { "Proof", {}, "/f/Proof.pfj" }, { "Draft", {}, "/f/Draft.pfj" }, { "Import", {}, "/x/Import.pfj" } });
    struct Case {
        int selected;
        const char* name;
        bool clash;
    };
    // The selected row is left out of the comparison: "Proof" is free for row 2, which already has
    // it, but clashes for -1, where no row is left out. Index 2 is Proof, as two fixed rows come
    // first.
    const Case cases[] = {
        { 2, "Proof", false }, // its own name
        { 2, "Draft", true },
        { 3, "Import", true }, // an imported row lands in the same folder
        { 2, "New", false },
        { -1, "Proof", true }, // an import
    };
    for (const Case& c : cases)
        EXPECT_EQ(vorn::isSameNameExists(rows, c.selected, c.name, "/f/x.pfj"), c.clash)
            << c.selected << " " << c.name;
}
