// Texts of messages and labels built from a description's format strings.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vorn {

// Fills each "%@" (and "%1$@", "%2$@") of format with the arguments in turn.
std::string formatObjects(std::string_view format, std::initializer_list<std::string_view> arguments);
// Number of characters (code points) of a UTF-8 text.
std::size_t characterCount(std::string_view utf8);

} // namespace vorn
