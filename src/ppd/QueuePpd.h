// The PPD file of a CUPS queue, fetched from the server. libcups offers this
// only through its deprecated PPD interface, which stays inside this library.
#pragma once

#include "ppd/vorn_ppd_export.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

// Copies the queue's PPD into a temporary file and answers its path; the
// caller removes the file. nullopt with libcups' reason when the queue has none.
VORN_PPD_EXPORT std::optional<std::filesystem::path> fetchQueuePpd(
    std::string_view queue, std::string* error);

} // namespace vorn
