// Arbitrary bytes as an interface file, in Designer's XML or in the compiled
// form the bundles ship: nothing may crash, hang or read out of bounds, and a
// tree that is read must read back the same once compiled.
#include "controls/UiForm.h"
#include "controls/VornUiLoader.h"
#include "platform/PlistValue.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the form, so the fuzzer explores both readers.
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string bytes = data[0] & 1 ? std::string(rest) : "bplist00" + std::string(rest);
    std::string error;
    const auto form = vorn::VornUiLoader::readForm(bytes, &error);
    if (!form)
        return 0;
    const std::string compiled = form->toPlist().serialize(vorn::PlistValue::Format::Binary);
    const auto again = vorn::VornUiLoader::readForm(compiled, &error);
    if (!again || !(*again == *form))
        std::abort();
    return 0;
}
