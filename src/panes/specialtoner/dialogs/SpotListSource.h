// What the special-toner dialogs read their lists from: a callable that asks
// the press (through the pane manager) and answers the list, or none when
// the press gave nothing.
#pragma once

#include "platform/PlistValue.h"

#include <functional>
#include <optional>

namespace vorn {

using SpotListSource = std::function<std::optional<PlistValue>()>;

} // namespace vorn
