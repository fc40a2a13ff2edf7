/*
 * Each operation forwards to the one process-wide NotificationCenter, so nothing is stored here
 * and observers registered through this class share a single registry with code that uses the
 * centre directly. Overloads that take no object pass nullptr in its place.
 */
#include "VornNotifyUnit.h"

#include <utility>

namespace vorn {

namespace {

NotificationCenter& center()
{
    return NotificationCenter::defaultCenter();
}

} // namespace

VornNotifyUnit::Token VornNotifyUnit::addObserver(
    const void* observer, Handler selector, const std::string& name)
{
    // The centre expects the handler last, after name and object, so the arguments change places
    // here; the handler is moved because it was taken by value.
    return center().addObserver(observer, name, nullptr, std::move(selector));
}

VornNotifyUnit::Token VornNotifyUnit::addObserver(
    const void* observer, Handler selector, const std::string& name, const void* object)
{
    return center().addObserver(observer, name, object, std::move(selector));
}

void VornNotifyUnit::removeObserver(const void* observer)
{
    center().removeObserver(observer);
}

void VornNotifyUnit::removeObserver(const void* observer, const std::string& name)
{
    center().removeObserver(observer, name);
}

void VornNotifyUnit::postNotificationName(const std::string& name)
{
    center().post(name, nullptr);
}

void VornNotifyUnit::postNotificationName(const std::string& name, const void* object)
{
    center().post(name, object);
}

void VornNotifyUnit::postNotificationName(const std::string& name, const PlistDict& userInfo)
{
    center().post(name, nullptr, userInfo);
}

void VornNotifyUnit::postNotificationName(
    const std::string& name, const void* object, const PlistDict& userInfo)
{
    center().post(name, object, userInfo);
}

void VornNotifyUnit::postNotificationName(
    const std::string& name, const PlistDict& userInfo, Options /*options*/)
{
    // Options are dropped, which makes this the same call as the overload taking only name and
    // user info.
    center().post(name, nullptr, userInfo);
}

} // namespace vorn
