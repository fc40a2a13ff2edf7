#include "NotificationCenter.h"

#include <atomic>
#include <iterator>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace vorn {

namespace {

struct Observation {
    NotificationCenter::Token token = 0;
    const void* observer = nullptr;
    std::string name;
    const void* object = nullptr;
    NotificationCenter::Handler handler;
    // Set when removed, so a delivery already under way skips it.
    std::atomic<bool> removed { false };

    bool matches(const Notification& notification) const
    {
        return (name.empty() || name == notification.name) && (!object || object == notification.object);
    }
};

} // namespace

struct NotificationCenter::Private {
    using List = std::vector<std::shared_ptr<Observation>>;

    std::mutex mutex;
    // Observations by name, and those of every name; each list in token
    // (registration) order, so a post touches only what may match it.
    std::unordered_map<std::string, List> byName;
    List anyName;
    Token nextToken = 1;

    template <class Predicate> void removeIf(Predicate predicate)
    {
        std::lock_guard lock(mutex);
        auto erase = [&](List& list) {
            std::erase_if(list, [&](const std::shared_ptr<Observation>& observation) {
                if (!predicate(*observation))
                    return false;
                observation->removed = true;
                return true;
            });
        };
        erase(anyName);
        for (auto it = byName.begin(); it != byName.end();) {
            erase(it->second);
            it = it->second.empty() ? byName.erase(it) : std::next(it);
        }
    }
};

NotificationCenter::NotificationCenter()
    : d(std::make_shared<Private>())
{
}

NotificationCenter& NotificationCenter::defaultCenter()
{
    // Never destroyed: handlers may capture objects of bundles whose code
    // stays loaded to the end, and exit must not run them down in any order.
    static auto* center = new NotificationCenter;
    return *center;
}

NotificationCenter::Token NotificationCenter::addObserver(
    const void* observer, std::string name, const void* object, Handler handler)
{
    auto observation = std::make_shared<Observation>();
    observation->observer = observer;
    observation->name = std::move(name);
    observation->object = object;
    observation->handler = std::move(handler);
    std::lock_guard lock(d->mutex);
    observation->token = d->nextToken++;
    if (observation->name.empty())
        d->anyName.push_back(observation);
    else
        d->byName[observation->name].push_back(observation);
    return observation->token;
}

void NotificationCenter::removeObserver(const void* observer)
{
    if (!observer)
        return;
    d->removeIf([observer](const Observation& o) { return o.observer == observer; });
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name)
{
    removeObserver(observer, name, nullptr);
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name, const void* object)
{
    if (!observer)
        return;
    d->removeIf([&](const Observation& o) {
        return o.observer == observer && (name.empty() || o.name == name) && (!object || o.object == object);
    });
}

void NotificationCenter::removeToken(Token token)
{
    d->removeIf([token](const Observation& o) { return o.token == token; });
}

void NotificationCenter::post(const Notification& notification)
{
    // Deliver to the observers registered now, in order; the list may change
    // under the handlers, so walk a snapshot and skip the ones removed since.
    std::vector<std::shared_ptr<Observation>> snapshot;
    {
        std::lock_guard lock(d->mutex);
        static const Private::List none;
        auto named = d->byName.find(notification.name);
        const Private::List& byName = named == d->byName.end() ? none : named->second;
        snapshot.reserve(byName.size() + d->anyName.size());
        // Merge the two lists by token so delivery keeps registration order.
        auto a = byName.begin();
        auto b = d->anyName.begin();
        while (a != byName.end() || b != d->anyName.end()) {
            const bool takeA = b == d->anyName.end() || (a != byName.end() && (*a)->token < (*b)->token);
            const auto& observation = takeA ? *a++ : *b++;
            if (observation->matches(notification))
                snapshot.push_back(observation);
        }
    }
    for (const auto& observation : snapshot) {
        if (!observation->removed && observation->handler)
            observation->handler(notification);
    }
}

void NotificationCenter::post(const std::string& name, const void* object)
{
    Notification notification;
    notification.name = name;
    notification.object = object;
    post(notification);
}

void NotificationCenter::post(const std::string& name, const void* object, const PlistDict& userInfo)
{
    Notification notification;
    notification.name = name;
    notification.object = object;
    notification.userInfo = userInfo;
    notification.hasUserInfo = true;
    post(notification);
}

} // namespace vorn
