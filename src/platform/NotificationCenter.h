// The process-wide notification centre: every bundle shares this one.
// Delivery is synchronous and survives observers that add or remove observers
// (themselves included) while a notification is being delivered.
#pragma once

#include "platform/vorn_platform_export.h"
#include "platform/PlistValue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vorn {

struct Notification {
    std::string name;
    const void* object = nullptr; // sender, compared by identity
    PlistDict userInfo;
    bool hasUserInfo = false;
};

class VORN_PLATFORM_EXPORT NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;
    using Token = std::uint64_t;

    static NotificationCenter& defaultCenter();

    // observer identifies the observer for removal (compared by identity);
    // an empty name observes every name; a null object every sender.
    Token addObserver(const void* observer, std::string name, const void* object, Handler handler);
    void removeObserver(const void* observer);
    void removeObserver(const void* observer, const std::string& name);
    void removeObserver(const void* observer, const std::string& name, const void* object);
    void removeToken(Token token);

    void post(const Notification& notification);
    void post(const std::string& name, const void* object = nullptr);
    void post(const std::string& name, const void* object, const PlistDict& userInfo);

private:
    NotificationCenter();
    struct Private;
    std::shared_ptr<Private> d;
};

} // namespace vorn
