/*
 * Orders the rows of a favourites list, checks their names for clashes and carries the edited list
 * over to the files on disk. applyFavoriteChanges() takes the rows as they stand after editing
 * plus the removed ones: it trashes the removed files first, then rewrites comments and imports
 * outside files, and runs the renames last. Trashing first frees names that later steps may want.
 * Helpers refuse a destination that is already taken, and a failure is logged and collected
 * instead of stopping the rest, so the returned list is empty when everything succeeded.
 */
#include "dialogs/VornFavoriteChanges.h"

#include "favorites/VornFavoriteFile.h"
#include "platform/FileIO.h"
#include "platform/LocalizedStrings.h"
#include "platform/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>

namespace fs = std::filesystem;

namespace vorn {

namespace {

std::string reasonOf(int error)
{
    return std::strerror(error);
}

// A rename that never replaces what is at the destination; file systems
// without RENAME_NOREPLACE get a hard link and an unlink, which refuse the
// same way.
bool renameNoReplace(const fs::path& from, const fs::path& to, std::string* error)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // Only these two errors mean that the flag is unsupported. Others, such as EEXIST or EXDEV,
    // are real answers and fall through with errno intact, which moveFileToTrash() reads
    // afterwards.
    if (errno == EINVAL || errno == ENOSYS) {
        if (::link(from.c_str(), to.c_str()) == 0) {
            ::unlink(from.c_str());
            return true;
        }
    }
    if (error)
        *error = reasonOf(errno);
    return false;
}

// Copies through the file layer onto a name that must still be free.
bool copyNoReplace(const fs::path& from, const fs::path& to, std::string* error)
{
    std::error_code ec;
    // symlink_status does not follow links, so a dangling symbolic link also counts as a taken
    // name.
    if (fs::exists(fs::symlink_status(to, ec))) {
        if (error)
            *error = "a file of that name exists";
        return false;
    }
    const FileReadResult read = readFile(from, VornFavoriteFile::kMaxFileBytes);
    if (!read.bytes) {
        if (error)
            *error = read.error;
        return false;
    }
    // The source stays where it is; a caller that wants a move unlinks it itself.
    return replaceFileAtomically(to, *read.bytes, ReplaceOptions { .durable = true }, error);
}

bool writeFavoriteNoReplace(const VornFavoriteFile& file, const fs::path& to, std::string* error)
{
    std::error_code ec;
    if (fs::exists(fs::symlink_status(to, ec))) {
        if (error)
            *error = "a file of that name exists";
        return false;
    }
    return file.writeToFile(to.string(), error);
}

// Compares resolved paths first, which also works for folders that do not exist yet. When both
// exist, equivalent() additionally recognises one folder reached by two different paths.
bool sameFolder(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    const fs::path x = fs::weakly_canonical(a, ec);
    const fs::path y = fs::weakly_canonical(b, ec);
    return x == y || (fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec));
}

// Works byte by byte and leaves slashes alone, so a UTF-8 "é" (C3 A9) becomes %C3%A9 and a space
// %20. The unsigned type matters: a negative char would index outside the hex table.
std::string percentEncoded(const std::string& path)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/-_.~", c)) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// A relative XDG_DATA_HOME is ignored in favour of HOME, and with no HOME the path starts at the
// root.
fs::path trashFolder()
{
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        return fs::path(data) / "Trash";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/") / ".local/share/Trash";
}

std::string deletionDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    // The text takes 19 characters and the terminator, well within the buffer.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// "Proof.pfj", then "Proof.2.pfj", "Proof.3.pfj", ...
std::string numberedName(const fs::path& name, int number)
{
    if (number == 1)
        return name.string();
    return name.stem().string() + "." + std::to_string(number) + name.extension().string();
}

void note(std::vector<std::string>& failures, std::string line)
{
    Log::write("###favorites: " + line);
    failures.push_back(std::move(line));
}

} // namespace

// favoriteRowLess() recognises this row by comparing with exactly this text, so the row has to be
// named through this function.
std::string currentSettingRowName()
{
    return "<" + BSLocalizedString("CurrentSetting") + ">";
}

std::string defaultFavoriteRowName()
{
    return BSLocalizedString("DefaultFavorite");
}

// The current setting comes first, the default favourite second, then the rest. Only rows without
// a path can take the first two places, so a file that happens to bear the default's name still
// sorts among the files. Files are ordered by path, not by shown name.
bool favoriteRowLess(const VornFavoriteRow& a, const VornFavoriteRow& b)
{
    const auto rank = [](const VornFavoriteRow& row) {
        if (row.path)
            return 2;
        if (row.name == currentSettingRowName())
            return 0;
        if (row.name == defaultFavoriteRowName())
            return 1;
        return 2;
    };
    const int x = rank(a);
    const int y = rank(b);
    if (x != y)
        return x < y;
    if (a.path && b.path)
        return *a.path < *b.path;
    return a.name.value_or(std::string()) < b.name.value_or(std::string());
}

bool isSameNameExists(const std::vector<VornFavoriteRow>& rows, int selected, const std::string& name,
    const std::optional<std::string>& /*path*/)
{
    // Every favourite ends up as <name>.pfj in the one favourites folder, an
    // imported one too: any other row of that name would meet this one there.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The selected row is skipped so that keeping its own name is no clash; with -1 every row
        // counts. Rows without a path are compared too, which reserves their names.
        if (int(i) != selected && rows[i].name == name)
            return true;
    }
    return false;
}

// Moves a file into the user's trash folder together with an info file recording its original
// place and deletion time. On failure the info file made for the attempt is removed again and
// error, if given, receives the reason.
bool moveFileToTrash(const fs::path& path, std::string* error)
{
    const fs::path trash = trashFolder();
    const fs::path files = trash / "files";
    const fs::path info = trash / "info";
    std::error_code ec;
    for (const fs::path& folder : { trash, files, info }) {
        // EEXIST is accepted because another process may make the folder between the test and
        // mkdir.
        if (!fs::is_directory(folder, ec) && ::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            if (error)
                *error = "cannot make " + folder.string() + ": " + reasonOf(errno);
            return false;
        }
    }
    const fs::path absolute = fs::absolute(path, ec);
    const std::string contents = "[Trash Info]\nPath=" + percentEncoded(absolute.string())
        + "\nDeletionDate=" + deletionDate() + "\n";
    // The info file is made first and exclusively: it reserves the name.
    for (int number = 1; number < 10000; ++number) {
        const std::string name = numberedName(path.filename(), number);
        const fs::path infoPath = info / (name + ".trashinfo");
        const fs::path target = files / name;
        const int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            // The name is taken by an earlier entry: a second Proof.pfj goes on to Proof.2.pfj.
            if (errno == EEXIST)
                continue;
            if (error)
                *error = "cannot write " + infoPath.string() + ": " + reasonOf(errno);
            return false;
        }
        const bool written = writeAll(fd, contents);
        // Saved at once, since close and unlink may overwrite errno before the message is built.
        const int writeError = errno;
        ::close(fd);
        if (!written) {
            ::unlink(infoPath.c_str());
            if (error)
                *error = "cannot write " + infoPath.string() + ": " + reasonOf(writeError);
            return false;
        }
        if (fs::exists(fs::symlink_status(target, ec))) {
            // Stale entry without its info file; keep it and try the next number.
            ::unlink(infoPath.c_str());
            continue;
        }
        std::string reason;
        if (renameNoReplace(absolute, target, &reason))
            return true;
        // A rename cannot cross file systems, so the file is copied and the original unlinked. If
        // that unlink fails, the copy is removed again and the file remains only at its old place.
        if (errno == EXDEV && copyNoReplace(absolute, target, &reason)) {
            if (::unlink(absolute.c_str()) == 0)
                return true;
            reason = reasonOf(errno);
            ::unlink(target.c_str());
        }
        ::unlink(infoPath.c_str());
        if (error)
            *error = "cannot move " + absolute.string() + " to the Trash: " + reason;
        return false;
    }
    if (error)
        *error = "no free name in the Trash for " + path.filename().string();
    return false;
}

std::vector<std::string> applyFavoriteChanges(const std::vector<VornFavoriteRow>& rows,
    const std::vector<VornFavoriteRow>& removed, const fs::path& favoriteFolder)
{
    std::vector<std::string> failures;
    for (const VornFavoriteRow& row : removed) {
        if (!row.path)
            continue;
        std::string reason;
        if (!moveFileToTrash(*row.path, &reason))
            note(failures, *row.path + " kept: " + reason);
    }

    struct Rename {
        fs::path from;
        fs::path to;
    };
    std::vector<Rename> renames;
    std::error_code ec;
    // The first two rows are the current setting and the default favourite, which have no file.
    // The list must therefore arrive in favoriteRowLess() order with both present.
    for (std::size_t i = 2; i < rows.size(); ++i) {
        const VornFavoriteRow& row = rows[i];
        if (!row.path || !row.name)
            continue;
        const fs::path path = *row.path;
        std::string reason;
        VornFavoriteFile file = VornFavoriteFile::favoriteFileWithContentsOfFile(*row.path, &reason);
        const bool nameChanged = *row.name != VornFavoriteFile::nameWithPath(*row.path);
        // A missing comment equals an empty one, so neither causes a rewrite.
        const bool commentChanged
            = row.comment.value_or(std::string()) != file.comment().value_or(std::string());
        const fs::path target = favoriteFolder / VornFavoriteFile::stringByAppendingExtension(*row.name);
        const bool inFolder = sameFolder(path.parent_path(), favoriteFolder);

        if (!file.isValid()) {
            // Without settings the file cannot be rewritten; it can still be renamed.
            if (inFolder && nameChanged)
                renames.push_back({ path, target });
            // Reported only when something asked for cannot be done: an import or a new comment. A
            // plain rename is still queued above.
            if (!inFolder || commentChanged)
                note(failures, *row.path + " left as it is: " + reason);
            continue;
        }
        if (inFolder) {
            // The comment is written under the old name, before the queued rename runs, so the
            // renamed file already carries it.
            if (commentChanged) {
                file.setComment(row.comment.value_or(std::string()));
                if (!file.writeToFile(path.string(), &reason))
                    note(failures, *row.path + ": comment not written: " + reason);
            }
            if (nameChanged)
                renames.push_back({ path, target });
            continue;
        }
        // The row comes from outside the favourites folder. A changed name or comment needs a
        // newly written file, while an unchanged one is copied byte for byte; the original is left
        // in place either way.
        if (nameChanged || commentChanged) {
            file.setComment(row.comment.value_or(std::string()));
            if (!writeFavoriteNoReplace(file, target, &reason))
                note(failures, *row.path + " not imported as " + target.string() + ": " + reason);
        } else {
            // Under its name with the favourite extension, so the list shows it.
            if (!copyNoReplace(path, target, &reason))
                note(failures, *row.path + " not copied to " + target.string() + ": " + reason);
        }
    }

    // Renames in passes, so that one freeing a name lets the next take it;
    // what is left (a cycle, a name taken on disk) keeps its old name.
    bool moved = true;
    // With A to B and B to C queued, the first pass fails on A, since B exists, but moves B; the
    // second then moves A. Swapping A and B moves nothing, so the loop ends and both are reported.
    // Each further pass needs at least one success, so it always finishes.
    while (moved && !renames.empty()) {
        moved = false;
        for (auto it = renames.begin(); it != renames.end();) {
            if (renameNoReplace(it->from, it->to, nullptr)) {
                it = renames.erase(it);
                moved = true;
            } else {
                ++it;
            }
        }
    }
    for (const Rename& rename : renames) {
        std::string reason
            = fs::exists(fs::symlink_status(rename.to, ec)) ? "a file of that name exists" : reasonOf(errno);
        note(failures, rename.from.string() + " not renamed to " + rename.to.string() + ": " + reason);
    }
    return failures;
}

} // namespace vorn
