// The escaping of the panel's own print-settings entries. The printer's
// filter splits the job's options at commas and quotes, so "%", "'" and ","
// travel as "%x25", "%x27" and "%x2C"; decoding is the exact inverse.
#pragma once

#include "formatters/vorn_formatters_export.h"

#include <cstddef>
#include <optional>
#include <string>

namespace vorn {

// One pass from left to right; "%" first, so an escape already in the text
// is encoded again and comes back as it was.
VORN_FORMATTERS_EXPORT std::string escapeTicketValue(const std::string& value);
// One pass from left to right; anything that is not one of the three escapes
// is copied as it stands.
VORN_FORMATTERS_EXPORT std::string unEscapeTicketValue(const std::string& stored);
// Byte offset of the first "%" that starts none of the three escapes, which
// escapeTicketValue never writes; nullopt when the text is well formed.
VORN_FORMATTERS_EXPORT std::optional<std::size_t> findBrokenTicketEscape(const std::string& stored);

} // namespace vorn
