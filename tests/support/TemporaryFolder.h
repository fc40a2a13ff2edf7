// A folder of its own under the temporary directory, removed with everything
// in it (read-only sub-folders included) when the object goes.
#pragma once

#include <filesystem>
#include <string_view>

namespace vorn::test {

class TemporaryFolder {
public:
    // Made in the system's temporary directory, or in parent. Throws
    // std::runtime_error when no folder can be made: a test cannot go on.
    TemporaryFolder();
    explicit TemporaryFolder(const std::filesystem::path& parent);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(std::string_view name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

} // namespace vorn::test
