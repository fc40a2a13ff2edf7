// Fills the system's printf-style message formats ("%d", "%@", "%1$@") with
// arguments, so translations may reorder them.
#pragma once

#include "formatters/vorn_formatters_export.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vorn {

using VornFormatArgument = std::variant<std::int64_t, std::string>;

// Sequential conversions take the next argument; "%n$" picks argument n.
// "%%" is a percent sign; a conversion without an argument is left as written.
VORN_FORMATTERS_EXPORT std::string formatMessage(
    std::string_view format, const std::vector<VornFormatArgument>& arguments);

} // namespace vorn
