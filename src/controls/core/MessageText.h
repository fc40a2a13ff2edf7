// Texts of messages and labels built from a description's format strings.
#pragma once

#include "controls/core/vorn_controls_core_export.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vorn {

// Fills each "%@" (and "%1$@", "%2$@") of format with the arguments in turn.
VORN_CONTROLS_CORE_EXPORT std::string formatObjects(
    std::string_view format, std::initializer_list<std::string_view> arguments);
// Number of characters (code points) of a UTF-8 text.
VORN_CONTROLS_CORE_EXPORT std::size_t characterCount(std::string_view utf8);

} // namespace vorn
