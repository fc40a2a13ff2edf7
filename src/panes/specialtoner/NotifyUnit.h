// The special-toner pane's own notification hub: class operations that pass
// straight to the process-wide notification centre, exactly as the
// extension's hub does, so the pane's notifications cross into the extension
// and back while the bundle carries no code of the extension's.
#pragma once

#include "platform/NotificationCenter.h"
#include "platform/PlistValue.h"

#include <string>

namespace vorn {

class NotifyUnit {
public:
    using Handler = NotificationCenter::Handler;
    using Token = NotificationCenter::Token;
    // Posting options of the desktop platform; delivery here is always
    // immediate and synchronous, so they change nothing.
    using Options = unsigned int;

    NotifyUnit() = delete;

    // selector is the handler the centre calls; an empty name observes every name.
    static Token addObserver(const void* observer, Handler selector, const std::string& name);
    static Token addObserver(
        const void* observer, Handler selector, const std::string& name, const void* object);
    static void removeObserver(const void* observer);
    static void removeObserver(const void* observer, const std::string& name);

    static void postNotificationName(const std::string& name);
    static void postNotificationName(const std::string& name, const void* object);
    static void postNotificationName(const std::string& name, const PlistDict& userInfo);
    static void postNotificationName(const std::string& name, const void* object, const PlistDict& userInfo);
    static void postNotificationName(const std::string& name, const PlistDict& userInfo, Options options);
};

} // namespace vorn
