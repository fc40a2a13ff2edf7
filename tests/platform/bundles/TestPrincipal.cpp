// Executable of the test bundles: the factory makes a conforming principal,
// a non-conforming one, none, or throws, by the class name in Info.plist.
#include "TestGreeter.h"

#include "platform/NotificationCenter.h"

#include <cstring>
#include <stdexcept>

namespace {

int anchor;

std::string ownGreeting()
{
    auto bundle = vorn::Bundle::bundleContainingAddress(&anchor);
    return bundle ? bundle->localizedString("Greeting") : std::string();
}

// Runs inside dlopen, while the loader is still busy with this bundle.
const std::string greetingAtLoadTime = ownGreeting();

class Greeter final : public TestGreeter {
public:
    std::string greeting() const override { return "hello from the bundle"; }

    std::filesystem::path ownBundlePath() const override
    {
        auto bundle = vorn::Bundle::bundleContainingAddress(&anchor);
        return bundle ? bundle->bundlePath() : std::filesystem::path();
    }

    std::string localizedGreeting() const override { return ownGreeting(); }

    std::string greetingAtLoad() const override { return greetingAtLoadTime; }

    void announce(const std::string& name) const override
    {
        vorn::NotificationCenter::defaultCenter().post(name, this);
    }
};

class Plain final : public vorn::PrincipalObject { };

} // namespace

VORN_BUNDLE_EXPORT vorn::PrincipalObject* VornBundleCreatePrincipal(const char* principalClass)
{
    if (std::strcmp(principalClass, "TestGreeterPrincipal") == 0)
        return new Greeter;
    if (std::strcmp(principalClass, "PlainPrincipal") == 0)
        return new Plain;
    if (std::strcmp(principalClass, "ThrowingPrincipal") == 0)
        throw std::runtime_error("cannot make it");
    return nullptr;
}

VORN_BUNDLE_EXPORT int TestBundleAnswer()
{
    return 42;
}
