// PPD fixtures, compressed and encoded bytes, and the PPD tool run as a
// program; temporary folders, files and processes come from the shared helpers.
#pragma once

#include "support/FileBytes.h"
#include "support/ProcessRunner.h"
#include "support/TemporaryFolder.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::test {

std::filesystem::path fixture(std::string_view name);
std::string gzipped(std::string_view bytes);
std::string zlibCompressed(std::string_view bytes);
std::string base64(std::string_view bytes);

// A minimal UTF-8 PPD that libcups opens, with extra lines at the end.
std::string minimalPpd(std::string_view extraLines = {});

// Runs program with arguments, no shell, and collects its output.
ProcessResult run(const std::filesystem::path& program, const std::vector<std::string>& arguments);

} // namespace vorn::test
