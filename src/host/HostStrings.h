// The host's own texts in English and Japanese, chosen by the user's
// language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) as the bundles choose it.
#pragma once

#include "host/vorn_host_export.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace vorn {

// The text for the English text in the user's language; "%1", "%2", ...
// are replaced by the arguments. An English text the table lacks answers
// itself.
VORN_HOST_EXPORT std::string hostText(
    std::string_view english, std::initializer_list<std::string_view> arguments = {});
// Whether the texts are Japanese.
VORN_HOST_EXPORT bool hostTextsAreJapanese();

} // namespace vorn
