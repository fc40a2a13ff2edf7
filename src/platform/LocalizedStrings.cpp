/*
 * Keeps two process-wide bundle pointers behind one mutex and looks up texts through the
 * localization one. Setters and getters hold the lock just long enough to move or copy a shared
 * pointer, so the query to the bundle itself runs unlocked.
 */
#include "LocalizedStrings.h"

#include <mutex>

namespace vorn {

namespace {

struct ProcessBundles {
    std::mutex mutex;
    std::shared_ptr<Bundle> localization;
    std::shared_ptr<Bundle> principal;
};

ProcessBundles& processBundles()
{
    // Never destroyed: texts may still be asked for while statics go down.
    static auto* bundles = new ProcessBundles;
    return *bundles;
}

} // namespace

void setLocalizationBundle(std::shared_ptr<Bundle> bundle)
{
    auto& bundles = processBundles();
    std::lock_guard lock(bundles.mutex);
    bundles.localization = std::move(bundle);
}

std::shared_ptr<Bundle> localizationBundle()
{
    auto& bundles = processBundles();
    std::lock_guard lock(bundles.mutex);
    // The returned copy is made before the guard unlocks, so a setter on another thread cannot
    // change the pointer halfway through.
    return bundles.localization;
}

void setPrincipalBundle(std::shared_ptr<Bundle> bundle)
{
    auto& bundles = processBundles();
    std::lock_guard lock(bundles.mutex);
    bundles.principal = std::move(bundle);
}

std::shared_ptr<Bundle> principalBundle()
{
    auto& bundles = processBundles();
    std::lock_guard lock(bundles.mutex);
    return bundles.principal;
}

} // namespace vorn

std::string BSLocalizedString(std::string_view key)
{
    return BSLocalizedStringFromTable(key, "Localizable");
}

std::string BSLocalizedStringFromTable(std::string_view key, std::string_view table)
{
    // This reference keeps the bundle alive through the lookup, even if it is replaced meanwhile.
    auto bundle = vorn::localizationBundle();
    if (!bundle)
        return std::string(key);
    return bundle->localizedString(key, {}, table);
}

std::shared_ptr<vorn::Bundle> BSPrincipalBundle()
{
    return vorn::principalBundle();
}
