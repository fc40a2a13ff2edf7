/*
 * Fills the dictionary by calling set for the entries from first to last.
 */
#include "support/PlistDictionary.h"

namespace vorn::test {

PlistDict dict(std::initializer_list<std::pair<std::string_view, PlistValue>> entries)
{
    PlistDict result;
    for (const auto& [key, value] : entries)
        result.set(PlistString(key), value);
    return result;
}

} // namespace vorn::test
