// Temporary folders, files and child processes for the PPD tests.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::test {

class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(std::string_view name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

std::filesystem::path fixture(std::string_view name);
std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, std::string_view bytes);
std::string gzipped(std::string_view bytes);
std::string zlibCompressed(std::string_view bytes);
std::string base64(std::string_view bytes);

// A minimal UTF-8 PPD that libcups opens, with extra lines at the end.
std::string minimalPpd(std::string_view extraLines = {});

struct ProcessResult {
    int status = -1; // exit status, or -1 when the process did not exit normally
    std::string out;
    std::string err;
};
// Runs program with arguments, no shell, and collects its output.
ProcessResult run(const std::filesystem::path& program, const std::vector<std::string>& arguments);

} // namespace vorn::test
