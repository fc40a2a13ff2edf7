/*
 * Moves whole files through binary streams, so no newline translation alters the bytes.
 */
#include "support/FileBytes.h"

#include <fstream>
#include <iterator>

namespace vorn::test {

std::string readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeBytes(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing before the test lets errors still held back by buffering count too.
    return bool(out.flush());
}

} // namespace vorn::test
