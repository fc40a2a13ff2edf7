// Checks of whole texts made when a validating field is left: e-mail address
// lists and page range lists.
#pragma once

#include "formatters/vorn_formatters_export.h"

#include <cstdint>
#include <string_view>

namespace vorn {

class VORN_FORMATTERS_EXPORT VornTextValidation {
public:
    static constexpr std::size_t kMaxMailAddressBytes = 128;
    static constexpr std::int64_t kPageRangeMinimum = 1;
    static constexpr std::int64_t kPageRangeMaximum = 2147483647;

    // At least one address, separated by ";", "," or white space; a text
    // longer than 128 bytes of UTF-8 is refused.
    static bool isValidMailAddressList(std::string_view utf8);
    static bool _checkOneAddress(std::string_view address) { return !address.empty(); }

    // A list such as "1-3,5, -4": every part well formed and at least one
    // reaching into [minimum, maximum]; an empty text is valid.
    static bool _isValidPageRange(std::string_view utf8, std::int64_t minimum, std::int64_t maximum);
    static bool isValidPageRange(std::string_view utf8)
    {
        return _isValidPageRange(utf8, kPageRangeMinimum, kPageRangeMaximum);
    }
};

} // namespace vorn
