/*
 * Loads an encryption library at run time and passes texts through its encode and decode
 * functions. One process-wide state holds the library handle and four function addresses;
 * loadEncDec fills it, unloadEncDec clears it, and conversions are refused while it is incomplete.
 * Both directions share one routine that asks the library for the result's size, checks it against
 * the fixed buffer and then converts. The string versions wrap that routine, and checkEncDec runs
 * load, encode, decode and unload as one trial.
 */
#include "util/EncryptionBridge.h"

#include "platform/Bundle.h"
#include "platform/Log.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <dlfcn.h>

namespace vorn {

namespace {

using GuessCount = std::int32_t (*)(const std::uint8_t* input, std::uint64_t length, std::uint64_t* count);
using Transform = std::int32_t (*)(
    const std::uint8_t* input, std::uint64_t length, std::uint8_t* output, std::uint64_t* count);

struct BridgeState {
    void* handle = nullptr;
    GuessCount encodeGuessCount = nullptr;
    Transform encode = nullptr;
    GuessCount decodeGuessCount = nullptr;
    Transform decode = nullptr;

    // A handle alone is not enough: a library that lacks one of the four functions counts as not
    // loaded.
    bool complete() const { return handle && encodeGuessCount && encode && decodeGuessCount && decode; }
    // Clears the addresses but does not close the library; callers must call dlclose() first, or
    // the handle is lost.
    void forget() { *this = BridgeState(); }
};

BridgeState& state()
{
    static BridgeState bridge;
    return bridge;
}

// Returns 0, one of the kEncDec codes or the library's own status. The two names serve only for
// the log, which gets names and codes but never the text.
int transform(
    const char* text, char* out, GuessCount guess, Transform run, const char* guessName, const char* runName)
{
    if (!text || !out)
        return kEncDecInvalidArgument;
    // Without a loaded library the addresses passed in are null, so this test must come before the
    // first call through them.
    if (!state().complete() || !guess || !run) {
        Log::writeVerbatimf("xxx %s() unavailable: encryption library not loaded\n", runName);
        return kEncDecNotLoaded;
    }
    const auto* input = reinterpret_cast<const std::uint8_t*>(text);
    const std::uint64_t length = std::strlen(text);
    std::uint64_t count = 0;
    // First call of two: it only asks how many bytes the result will need.
    if (const std::int32_t status = guess(input, length, &count); status != 0) {
        Log::writeVerbatimf("xxx %s() error=%d\n", guessName, status);
        return status;
    }
    // The buffer holds kEncDecBufferSize bytes with the terminator; a longer
    // result would overrun it or be cut into a wrong password.
    if (count > kEncDecBufferSize - 1) {
        Log::writeVerbatimf("xxx %s() result does not fit the %zu-byte buffer\n", runName, kEncDecBufferSize);
        return kEncDecTooLong;
    }
    if (const std::int32_t status = run(input, length, reinterpret_cast<std::uint8_t*>(out), &count);
        status != 0) {
        Log::writeVerbatimf("xxx %s() error=%d\n", runName, status);
        // Leaves an empty text instead of a partly written result.
        out[0] = '\0';
        return status;
    }
    // The library does not terminate the result here; count, which the second call may have
    // changed, says where it ends. The bound keeps the index inside the buffer.
    out[count < kEncDecBufferSize ? count : kEncDecBufferSize - 1] = '\0';
    return 0;
}

EncDecResult transformText(std::string_view text, bool encoding)
{
    std::array<char, kEncDecBufferSize> out {};
    // A string_view need not end in a zero byte, which encode and decode rely on; the copy adds
    // one. A zero byte inside the text ends the input there.
    const std::string input(text);
    EncDecResult result;
    result.status = encoding ? encode(input.c_str(), out.data()) : decode(input.c_str(), out.data());
    if (result.status == 0)
        result.text = out.data();
    return result;
}

} // namespace

int loadEncDec(const char* folder)
{
    if (!folder)
        return -1;
    const std::string path = std::string(folder) + "/" + kEncryptionLibraryName;
    // A cut path could name another file; refuse it instead.
    if (path.size() > kEncDecMaxPathLength) {
        Log::writeVerbatimf("xxx dlopen(%.64s...) error %d\n", path.c_str(), ENAMETOOLONG);
        return -1;
    }
    BridgeState& bridge = state();
    // If a library is already loaded, folder is not used to load another; call unloadEncDec first
    // to switch.
    if (!bridge.handle) {
        // dlopen() need not set errno, so an old value is cleared before it can reach the log.
        errno = 0;
        // RTLD_NOW resolves the library's undefined functions here, so a missing dependency fails
        // now and not in the middle of a conversion. RTLD_LOCAL keeps its symbols out of later
        // lookups by other libraries.
        bridge.handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!bridge.handle) {
            const int error = errno;
            const char* reason = ::dlerror();
            Log::writeVerbatimf("xxx dlopen(%s) error %d\n", path.c_str(), error);
            if (reason)
                Log::writeVerbatimf("xxx %s\n", reason);
            return -1;
        }
        bridge.encodeGuessCount
            = reinterpret_cast<GuessCount>(::dlsym(bridge.handle, "encryption_encode_guess_count"));
        bridge.encode = reinterpret_cast<Transform>(::dlsym(bridge.handle, "encryption_encode"));
        bridge.decodeGuessCount
            = reinterpret_cast<GuessCount>(::dlsym(bridge.handle, "encryption_decode_guess_count"));
        bridge.decode = reinterpret_cast<Transform>(::dlsym(bridge.handle, "encryption_decode"));
    }
    if (bridge.complete())
        return 0;
    Log::writeVerbatimf("xxx incomplete status %p, %p, %p, %p, %p\n", bridge.handle,
        reinterpret_cast<void*>(bridge.encodeGuessCount), reinterpret_cast<void*>(bridge.encode),
        reinterpret_cast<void*>(bridge.decodeGuessCount), reinterpret_cast<void*>(bridge.decode));
    // The addresses die with the library: forget them all, never call into
    // an unloaded library.
    ::dlclose(bridge.handle);
    bridge.forget();
    return -1;
}

int loadEncDecOnDemand(const Bundle& bundle)
{
    // Tested first so that the bundle's path is not needed once the library is ready.
    if (isEncDecLoaded())
        return 0;
    return loadEncDec(bundle.resourcePath().c_str());
}

void unloadEncDec()
{
    // Harmless when nothing is loaded, so it can be called repeatedly.
    BridgeState& bridge = state();
    if (bridge.handle)
        ::dlclose(bridge.handle);
    bridge.forget();
}

bool isEncDecLoaded()
{
    return state().complete();
}

int encode(const char* text, char* out)
{
    return transform(text, out, state().encodeGuessCount, state().encode, "encryption_encode_guess_count",
        "encryption_encode");
}

int decode(const char* text, char* out)
{
    return transform(text, out, state().decodeGuessCount, state().decode, "encryption_decode_guess_count",
        "encryption_decode");
}

int checkEncDec(const char* sample, const char* folder, char* message)
{
    // Filled before loading, so the caller can show the path even when the load fails.
    if (message && folder) {
        std::snprintf(message, kEncDecMessageSize, "%s/%s", folder, kEncryptionLibraryName);
    }
    if (loadEncDec(folder) != 0) {
        Log::writeVerbatimf("checkEncDec:loadEncDec error\n");
        return -1;
    }
    const char* text = sample ? sample : "";
    std::array<char, kEncDecBufferSize> encoded {};
    if (encode(text, encoded.data()) != 0) {
        Log::writeVerbatimf("checkEncDec:encode error\n");
        return -2;
    }
    std::array<char, kEncDecBufferSize> decoded {};
    if (decode(encoded.data(), decoded.data()) != 0) {
        Log::writeVerbatimf("checkEncDec:decode error\n");
        return -3;
    }
    // Compares as C texts, after which the library is unloaded even if it was loaded before this
    // call; later conversions need a new load.
    const bool same = std::strcmp(text, decoded.data()) == 0;
    Log::writeVerbatimf(same ? "checkEncDec:OK\n" : "checkEncDec:NG\n");
    unloadEncDec();
    return same ? 0 : -4;
}

EncDecResult encodeText(std::string_view text)
{
    return transformText(text, true);
}

EncDecResult decodeText(std::string_view text)
{
    return transformText(text, false);
}

} // namespace vorn
