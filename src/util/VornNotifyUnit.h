// The notification hub of the extension: class operations that pass straight
// to the process-wide notification centre, so notifications cross between
// the extension and its pane bundles.
#pragma once

#include "util/vorn_util_export.h"
#include "platform/NotificationCenter.h"
#include "platform/PlistValue.h"

#include <string>

namespace vorn {

class VORN_UTIL_EXPORT VornNotifyUnit {
public:
    using Handler = NotificationCenter::Handler;
    using Token = NotificationCenter::Token;
    // Posting options of the desktop platform; delivery here is always
    // immediate and synchronous, so they change nothing.
    using Options = unsigned int;

    VornNotifyUnit() = delete;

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
