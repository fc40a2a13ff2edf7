/*
 * Forwards each call to the default notification centre and keeps no state of its own, so
 * observers added here share one list with those added to the centre directly. Overloads without
 * an object pass null for it.
 */
#include "specialtoner/NotifyUnit.h"

#include <utility>

namespace vorn {

namespace {

NotificationCenter& center()
{
    return NotificationCenter::defaultCenter();
}

} // namespace

NotifyUnit::Token NotifyUnit::addObserver(const void* observer, Handler selector, const std::string& name)
{
    // The centre takes the handler last, after name and object, while callers here give it second.
    return center().addObserver(observer, name, nullptr, std::move(selector));
}

NotifyUnit::Token NotifyUnit::addObserver(
    const void* observer, Handler selector, const std::string& name, const void* object)
{
    return center().addObserver(observer, name, object, std::move(selector));
}

void NotifyUnit::removeObserver(const void* observer)
{
    center().removeObserver(observer);
}

void NotifyUnit::removeObserver(const void* observer, const std::string& name)
{
    center().removeObserver(observer, name);
}

void NotifyUnit::postNotificationName(const std::string& name)
{
    center().post(name, nullptr);
}

void NotifyUnit::postNotificationName(const std::string& name, const void* object)
{
    center().post(name, object);
}

void NotifyUnit::postNotificationName(const std::string& name, const PlistDict& userInfo)
{
    center().post(name, nullptr, userInfo);
}

void NotifyUnit::postNotificationName(const std::string& name, const void* object, const PlistDict& userInfo)
{
    center().post(name, object, userInfo);
}

// The options value is dropped, so this call does the same as the overload with only a name and
// user information.
void NotifyUnit::postNotificationName(const std::string& name, const PlistDict& userInfo, Options /*options*/)
{
    center().post(name, nullptr, userInfo);
}

} // namespace vorn
