// A libencryption.so that lacks its decode functions, for the bridge's tests.
#include <cstdint>

extern "C" {
__attribute__((visibility("default"))) std::int32_t encryption_encode_guess_count(
    const std::uint8_t*, std::uint64_t, std::uint64_t* count)
{
    *count = 0;
    return 0;
}
__attribute__((visibility("default"))) std::int32_t encryption_encode(
    const std::uint8_t*, std::uint64_t, std::uint8_t*, std::uint64_t* count)
{
    *count = 0;
    return 0;
}
}
