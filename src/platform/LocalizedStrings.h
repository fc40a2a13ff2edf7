// The two process-wide bundles of the extension: the one whose strings tables
// answer every text (the localisation bundle) and the principal bundle. The
// panel controller sets both to the extension's bundle when it is made.
#pragma once

#include "platform/vorn_platform_export.h"
#include "platform/Bundle.h"

#include <memory>
#include <string>
#include <string_view>

namespace vorn {

VORN_PLATFORM_EXPORT void setLocalizationBundle(std::shared_ptr<Bundle> bundle);
VORN_PLATFORM_EXPORT std::shared_ptr<Bundle> localizationBundle();
VORN_PLATFORM_EXPORT void setPrincipalBundle(std::shared_ptr<Bundle> bundle);
VORN_PLATFORM_EXPORT std::shared_ptr<Bundle> principalBundle();

} // namespace vorn

// The text for key in the localisation bundle's default table ("Localizable");
// the key itself when the key, the table or the bundle is missing.
VORN_PLATFORM_EXPORT std::string BSLocalizedString(std::string_view key);
// The same from the named table, "UI" for option controls and rule alerts.
VORN_PLATFORM_EXPORT std::string BSLocalizedStringFromTable(std::string_view key, std::string_view table);
// The principal bundle; empty until one is set.
VORN_PLATFORM_EXPORT std::shared_ptr<vorn::Bundle> BSPrincipalBundle();

namespace vorn {
using ::BSLocalizedString;
using ::BSLocalizedStringFromTable;
using ::BSPrincipalBundle;
} // namespace vorn
