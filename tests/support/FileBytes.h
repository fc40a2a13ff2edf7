// Whole files as bytes, for fixtures and for checking what a program wrote.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vorn::test {

// The bytes of the file; empty when it cannot be read.
std::string readBytes(const std::filesystem::path& path);
// Replaces the file with bytes; false when it cannot be written.
bool writeBytes(const std::filesystem::path& path, std::string_view bytes);

} // namespace vorn::test
