// Fuzzes the answer parser and the record decoding and list extraction of
// every operation: the first byte picks the list, the rest is the answer.
#include "platform/Log.h"
#include "printservice/VornWebServiceClient.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

vorn::VornWebServiceClient& client(std::string*& answer)
{
    static std::string current;
    static vorn::VornWebServiceClient instance = [] {
        vorn::Log::setSink([](std::string_view) {});
        vorn::VornWebServiceClient c;
        c.setHostApplicationName("fuzzer");
        c.setAnswerSource([](const std::string&) { return current; });
        return c;
    }();
    answer = &current;
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    std::string* answer = nullptr;
    vorn::VornWebServiceClient& c = client(answer);
    answer->assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    const auto& names = vorn::VornWebServiceClient::allListNames();
    const std::size_t pick = data[0] % (names.size() + 2);
    if (pick < names.size())
        c.listNamed(names[pick], "press");
    else if (pick == names.size())
        c.getSpotColorAllInfoListData("press");
    else
        c.GetJobResourceList("press", 9);
    return 0;
}
