// Whole-file reading shared by the favourite and profile readers.
#pragma once

#include <string>

namespace vorn {

// Reads every byte of the file; false with errno's text in error when it
// cannot be opened or read (a folder, for one).
bool readFileBytes(const std::string& path, std::string& bytes, std::string* error = nullptr);

} // namespace vorn
