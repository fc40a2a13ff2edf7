// Favourite files from anywhere: reading never crashes, and whatever is read
// is written back so that reading it again gives the same favourite.
#include "favorites/VornFavoriteFile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto file = vorn::VornFavoriteFile::favoriteFileWithBytes(bytes);
    if (!file.isValid())
        return 0;
    for (auto encoding :
        { vorn::ApplicationTextEncoding::MacRoman, vorn::ApplicationTextEncoding::MacJapanese }) {
        const auto written = file.fileBytes(encoding);
        if (!written)
            continue; // too long or with a text the writer cannot give back: refused, not corrupted
        const auto again = vorn::VornFavoriteFile::favoriteFileWithBytes(*written);
        if (!again.isValid() || !(*again.options() == *file.options())
            || again.comment().value_or("") != file.comment().value_or(""))
            std::abort();
    }
    return 0;
}
