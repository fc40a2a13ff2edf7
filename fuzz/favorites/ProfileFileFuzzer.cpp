// Print server profile files from anywhere: decoding and parsing never crash,
// and every key is non-empty text without "=".
#include "favorites/VornAppPreference.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto dictionary = vorn::VornAppPreference::profileDictionaryWithBytes(bytes);
    if (!dictionary)
        std::abort(); // code page 850 decodes every byte
    for (const auto& [key, value] : *dictionary)
        if (key.empty() || key.find('=') != std::string::npos || !value.isString())
            std::abort();
    return 0;
}
