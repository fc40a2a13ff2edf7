// The pages of a job as CUPS takes them in the page-ranges option: "1-3,5",
// ascending and without overlaps, as cupsd checks them.
#pragma once

#include "host/vorn_host_export.h"

#include <optional>
#include <string>
#include <string_view>

namespace vorn {

// The ranges in CUPS's own spelling ("1-3,5,9-"), spaces around items
// dropped; nullopt with a one-line reason for text that CUPS would refuse.
VORN_HOST_EXPORT std::optional<std::string> normalizePageRanges(std::string_view text, std::string* error);

} // namespace vorn
