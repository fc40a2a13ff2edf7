// Names of the application's activation notifications on the process-wide
// notification centre. The Qt side posts them when the application's state
// changes; windows that float above the host while it is active observe them.
#pragma once

namespace vorn {

inline constexpr const char* kApplicationDidBecomeActiveNotification
    = "NSApplicationDidBecomeActiveNotification";
inline constexpr const char* kApplicationDidResignActiveNotification
    = "NSApplicationDidResignActiveNotification";

} // namespace vorn
