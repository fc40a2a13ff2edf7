// A structural check of binary property lists before libplist reads them:
// libplist 2.2 builds dictionaries whose keys hold a NUL character (or are
// no strings at all) and then aborts on an assertion when a key is read.
#pragma once

#include "platform/vorn_platform_export.h"

#include <string_view>

namespace vorn {

// False when a dictionary key of the binary property list is not a string
// or holds a NUL character. Everything else (truncation, bad offsets) is left
// to libplist, which refuses it cleanly.
VORN_PLATFORM_EXPORT bool binaryPlistKeysAreSafe(std::string_view bytes);

} // namespace vorn
