/*
 * Creates a uniquely named folder with mkdtemp and, on destruction, widens permissions before
 * deleting the tree, with errors going to an ignored error code.
 */
#include "support/TemporaryFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace vorn::test {

TemporaryFolder::TemporaryFolder()
    : TemporaryFolder(fs::temp_directory_path())
{
}

TemporaryFolder::TemporaryFolder(const fs::path& parent)
{
    std::string pattern = (parent / "vorn-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the pattern must be writable and afterwards holds the
    // real name.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder: " + std::string(std::strerror(errno)));
    m_path = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    // A test may have taken the write permission away from a sub-folder.
    std::error_code ec;
    for (fs::recursive_directory_iterator it(m_path, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        // is_directory follows links, so links are excluded, or the change would reach their
        // targets. Permissions are added before increment descends into the folder.
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(m_path, ec);
}

} // namespace vorn::test
