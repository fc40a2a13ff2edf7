// A property-list dictionary written in place:
//   dict({ { "control_type", "PopUpButton" }, { "isGroupMain", true } })
#pragma once

#include "platform/PlistValue.h"

#include <initializer_list>
#include <string_view>
#include <utility>

namespace vorn::test {

// Entries in the order given; a later entry with the same key replaces the earlier.
PlistDict dict(std::initializer_list<std::pair<std::string_view, PlistValue>> entries);

} // namespace vorn::test
