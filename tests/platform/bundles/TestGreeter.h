// The small protocol the test bundles' principal classes conform to (or not).
#pragma once

#include "platform/Bundle.h"

#include <filesystem>
#include <string>

class TestGreeter : public vorn::PrincipalObject {
public:
    virtual std::string greeting() const = 0;
    // The bundle the object's own code lives in, as the code finds it.
    virtual std::filesystem::path ownBundlePath() const = 0;
    // A string from the object's own bundle.
    virtual std::string localizedGreeting() const = 0;
    // The same string, read by a static initialiser while the library loaded.
    virtual std::string greetingAtLoad() const = 0;
    // Posts name through the notification centre the bundle's code sees.
    virtual void announce(const std::string& name) const = 0;
};
