// Arbitrary bytes as a binary property list: nothing may crash, hang or read
// out of bounds, and whatever is read must read back the same after it is
// written again (texts holding a NUL character aside, which the writer ends
// there, and reals that are no number, which equal nothing).
#include "platform/PlistValue.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool unrepeatable(const vorn::PlistValue& value)
{
    if (const auto* text = value.asString())
        return text->view().find('\0') != std::string_view::npos;
    if (const auto* real = value.asReal())
        return std::isnan(*real);
    if (const auto* array = value.asArray()) {
        for (const auto& item : *array)
            if (unrepeatable(item))
                return true;
    }
    if (const auto* dict = value.asDictionary()) {
        for (const auto& [key, item] : *dict)
            if (unrepeatable(item))
                return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string bytes = "bplist00";
    bytes.append(reinterpret_cast<const char*>(data), size);
    const auto value = vorn::PlistValue::fromMemory(bytes);
    if (!value || value->isNone() || unrepeatable(*value))
        return 0;
    const std::string written = value->serialize(vorn::PlistValue::Format::Binary);
    if (written.empty())
        return 0;
    const auto again = vorn::PlistValue::fromMemory(written);
    if (!again || !(*again == *value))
        std::abort();
    return 0;
}
