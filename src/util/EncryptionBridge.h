// Bridge to the outside encryption library libencryption.so, loaded at run
// time from the extension's resource folder. The state is process-wide.
// Diagnostics go to the log sink (Log.h) with the prefix "xxx"; no password
// and no encoded password is ever written.
#pragma once

#include "util/vorn_util_export.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vorn {

class Bundle;

// Every encode/decode output buffer holds this many bytes, terminator included.
inline constexpr std::size_t kEncDecBufferSize = 1024;
// The longest library path the bridge forms, terminator excluded.
inline constexpr std::size_t kEncDecMaxPathLength = 2047;
// checkEncDec copies the library path into a message buffer of this size.
inline constexpr std::size_t kEncDecMessageSize = kEncDecMaxPathLength + 1;
inline constexpr const char* kEncryptionLibraryName = "libencryption.so";

// Results of encode/decode besides 0 and the library's own (positive) codes.
inline constexpr int kEncDecNotLoaded = -1;
// The result would not fit the 1024-byte buffer; nothing was written.
inline constexpr int kEncDecTooLong = -2;
inline constexpr int kEncDecInvalidArgument = -3;

// 0 when the library in folder is loaded with its four functions, -1 otherwise.
VORN_UTIL_EXPORT int loadEncDec(const char* folder);
// Loads the library from the bundle's resource folder unless one is loaded
// already: for callers that convert passwords without the panel, which
// loads it when it starts. 0 when ready, -1 otherwise.
VORN_UTIL_EXPORT int loadEncDecOnDemand(const Bundle& bundle);
VORN_UTIL_EXPORT void unloadEncDec();
VORN_UTIL_EXPORT bool isEncDecLoaded();
// out holds kEncDecBufferSize bytes and receives a terminated text.
VORN_UTIL_EXPORT int encode(const char* text, char* out);
VORN_UTIL_EXPORT int decode(const char* text, char* out);
// 0 when the sample survives an encode/decode round trip; -1 no library,
// -2 encoding failed, -3 decoding failed, -4 a different text came back.
// message, when given, holds kEncDecMessageSize bytes and receives the library path.
VORN_UTIL_EXPORT int checkEncDec(const char* sample, const char* folder, char* message);

// C++ conveniences over encode/decode: the result text, or the error code.
struct EncDecResult {
    int status = 0;
    std::string text;
};
VORN_UTIL_EXPORT EncDecResult encodeText(std::string_view text);
VORN_UTIL_EXPORT EncDecResult decodeText(std::string_view text);

} // namespace vorn
