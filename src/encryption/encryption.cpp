// libencryption: the outside library the extension loads from its resources.
#include "encryption.h"

#include <plist/plist.h>
#include <sodium.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <dlfcn.h>

namespace {

constexpr unsigned char kVersion = 1;
constexpr std::size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr std::size_t kKeyBytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
// Sealed layout: 1 version byte, 24 nonce bytes, the ciphertext, then a 16-byte tag, so 41 bytes
// more than the clear text.
constexpr std::size_t kOverhead = 1 + kNonceBytes + kTagBytes;
constexpr int kBase64 = sodium_base64_VARIANT_ORIGINAL;
// Passwords are short; the bound keeps every size computation far from overflow.
constexpr std::uint64_t kMaxInput = 1u << 20;
constexpr const char* kKeyVariable = "VORN_ENCRYPTION_KEY_FILE";
constexpr const char* kKeyInfoKey = "VornEncryptionKeyFile";
constexpr const char* kDefaultKeyName = "encryption.key";

// Wipes the key when it goes out of scope.
struct Key {
    std::array<unsigned char, kKeyBytes> bytes {};
    ~Key() { sodium_memzero(bytes.data(), bytes.size()); }
};

void complain(const std::string& message)
{
    std::fprintf(stderr, "libencryption: %s\n", message.c_str());
}

std::filesystem::path libraryFolder()
{
    // Looking up the address of a function in this library gives the library's own path, not that
    // of the program that loaded it.
    Dl_info info {};
    if (::dladdr(reinterpret_cast<void*>(&encryption_encode), &info) && info.dli_fname)
        return std::filesystem::path(info.dli_fname).parent_path();
    return {};
}

// "VornEncryptionKeyFile" of the Info.plist one level above the library's
// folder (Contents/Info.plist beside Contents/Resources).
std::optional<std::string> keyPathFromInfoPlist(const std::filesystem::path& folder)
{
    std::ifstream file(folder.parent_path() / "Info.plist", std::ios::binary);
    if (!file)
        return std::nullopt;
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    std::optional<std::string> path;
    if (root && plist_get_node_type(root) == PLIST_DICT) {
        plist_t node = plist_dict_get_item(root, kKeyInfoKey);
        if (node && plist_get_node_type(node) == PLIST_STRING) {
            char* value = nullptr;
            plist_get_string_val(node, &value);
            // The string is a copy made by libplist and must be freed here, while node belongs to
            // root and goes with it. An empty value counts as not configured.
            if (value && *value)
                path = value;
            std::free(value);
        }
    }
    if (root)
        plist_free(root);
    return path;
}

std::filesystem::path keyFilePath()
{
    // An empty variable counts as unset. A relative path given here is used as it is, so it
    // depends on the process's working directory, unlike one from the Info.plist.
    if (const char* value = std::getenv(kKeyVariable); value && *value)
        return value;
    const std::filesystem::path folder = libraryFolder();
    if (auto configured = keyPathFromInfoPlist(folder)) {
        std::filesystem::path path(*configured);
        return path.is_absolute() ? path : folder / path;
    }
    return folder / kDefaultKeyName;
}

bool readKey(Key& key)
{
    const std::filesystem::path path = keyFilePath();
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        complain("cannot read the key file " + path.string() + ": " + std::strerror(errno) + " (set "
            + kKeyVariable + " or " + kKeyInfoKey + " in the extension's Info.plist)");
        return false;
    }
    // Room for the 64 digits plus some white space such as a final newline; at most 127 bytes are
    // read.
    std::array<char, 2 * kKeyBytes + 64> text {};
    file.read(text.data(), static_cast<std::streamsize>(text.size() - 1));
    const std::size_t length = static_cast<std::size_t>(file.gcount());
    std::size_t used = 0;
    // White space is skipped, any other non-hex character fails. More than 64 digits overflow the
    // key buffer and fail too; fewer are caught by the count, for example 62 digits give used =
    // 31.
    const bool ok
        = sodium_hex2bin(key.bytes.data(), key.bytes.size(), text.data(), length, " \t\r\n", &used, nullptr)
            == 0
        && used == kKeyBytes;
    // The text is as secret as the key, so it is wiped before either outcome is handled.
    sodium_memzero(text.data(), text.size());
    if (!ok)
        complain("the key file " + path.string() + " does not hold 64 hexadecimal digits");
    return ok;
}

bool ready()
{
    // Runs once, on the first call. sodium_init answers 1 when the process has already initialised
    // the library, which is why any non-negative result counts.
    static const bool initialised = sodium_init() >= 0;
    return initialised;
}

std::uint64_t sealedTextLength(std::uint64_t length)
{
    // libsodium's macro counts the terminator, which is taken off here. A 10-byte password seals
    // to 51 bytes and 68 characters, an empty one to 41 bytes and 56 characters.
    return sodium_base64_ENCODED_LEN(length + kOverhead, kBase64) - 1;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t encryption_encode_guess_count(
    const uint8_t* input, uint64_t length, uint64_t* count)
{
    // A null input is accepted only with length 0, which stands for an empty password.
    if ((!input && length) || !count)
        return ENCRYPTION_INVALID_ARGUMENT;
    if (length > kMaxInput)
        return ENCRYPTION_INPUT_TOO_LONG;
    *count = sealedTextLength(length);
    return ENCRYPTION_OK;
}

__attribute__((visibility("default"))) int32_t encryption_encode(
    const uint8_t* input, uint64_t length, uint8_t* output, uint64_t* count)
{
    if ((!input && length) || !output || !count)
        return ENCRYPTION_INVALID_ARGUMENT;
    if (length > kMaxInput)
        return ENCRYPTION_INPUT_TOO_LONG;
    const std::uint64_t needed = sealedTextLength(length);
    // Checked before the key is read; output and count are left as they were.
    if (*count < needed)
        return ENCRYPTION_BUFFER_TOO_SMALL;
    if (!ready())
        return ENCRYPTION_CRYPTO_UNAVAILABLE;
    Key key;
    if (!readKey(key))
        return ENCRYPTION_KEY_UNAVAILABLE;

    std::vector<unsigned char> sealed(length + kOverhead);
    sealed[0] = kVersion;
    // A fresh random nonce for each call: sealing the same password twice gives different texts,
    // and a nonce must not repeat under one key.
    randombytes_buf(sealed.data() + 1, kNonceBytes);
    unsigned long long sealedLength = 0;
    // The version byte is passed as additional data: it stays readable but is covered by the tag,
    // so changing it makes decryption fail.
    crypto_aead_xchacha20poly1305_ietf_encrypt(sealed.data() + 1 + kNonceBytes, &sealedLength, input, length,
        sealed.data(), 1, nullptr, sealed.data() + 1, key.bytes.data());
    // One byte more than needed for the terminator libsodium writes; the copy below leaves it out.
    std::vector<char> text(needed + 1);
    sodium_bin2base64(text.data(), text.size(), sealed.data(), sealed.size(), kBase64);
    std::memcpy(output, text.data(), needed);
    *count = needed;
    return ENCRYPTION_OK;
}

__attribute__((visibility("default"))) int32_t encryption_decode_guess_count(
    const uint8_t* input, uint64_t length, uint64_t* count)
{
    if ((!input && length) || !count)
        return ENCRYPTION_INVALID_ARGUMENT;
    // Base64 grows the data by a third, so twice the clear limit has room for the longest text
    // encode can produce.
    if (length > 2 * kMaxInput)
        return ENCRYPTION_INPUT_TOO_LONG;
    // Padding is not looked at, so the result can be up to two too high: 56 characters give 42 -
    // 41 = 1, though the sealed password is empty.
    const std::uint64_t binary = length / 4 * 3;
    if (binary < kOverhead)
        return ENCRYPTION_MALFORMED_INPUT;
    *count = binary - kOverhead;
    return ENCRYPTION_OK;
}

__attribute__((visibility("default"))) int32_t encryption_decode(
    const uint8_t* input, uint64_t length, uint8_t* output, uint64_t* count)
{
    if ((!input && length) || !output || !count)
        return ENCRYPTION_INVALID_ARGUMENT;
    if (length > 2 * kMaxInput)
        return ENCRYPTION_INPUT_TOO_LONG;
    // The extra 3 bytes cover a length that is not a multiple of 4, where the division rounds
    // down.
    std::vector<unsigned char> sealed(length / 4 * 3 + 3);
    std::size_t sealedLength = 0;
    const char* end = nullptr;
    // Given an end pointer, libsodium stops at the first foreign character without failing, so the
    // comparison with the input's end is what rejects trailing text, line breaks included. The
    // length test comes before the version byte is looked at.
    if (sodium_base642bin(sealed.data(), sealed.size(), reinterpret_cast<const char*>(input), length, nullptr,
            &sealedLength, &end, kBase64)
            != 0
        || end != reinterpret_cast<const char*>(input) + length || sealedLength < kOverhead
        || sealed[0] != kVersion)
        return ENCRYPTION_MALFORMED_INPUT;
    const std::uint64_t clearLength = sealedLength - kOverhead;
    if (*count < clearLength)
        return ENCRYPTION_BUFFER_TOO_SMALL;
    if (!ready())
        return ENCRYPTION_CRYPTO_UNAVAILABLE;
    Key key;
    if (!readKey(key))
        return ENCRYPTION_KEY_UNAVAILABLE;
    // The extra byte gives data() real storage even when the password is empty.
    std::vector<unsigned char> clear(clearLength + 1);
    unsigned long long opened = 0;
    // Ciphertext and tag start after the version and nonce, at offset 25. A wrong key or any
    // altered byte fails here, before output or count is written.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(clear.data(), &opened, nullptr,
            sealed.data() + 1 + kNonceBytes, sealedLength - 1 - kNonceBytes, sealed.data(), 1,
            sealed.data() + 1, key.bytes.data())
        != 0)
        return ENCRYPTION_NOT_AUTHENTIC;
    std::memcpy(output, clear.data(), opened);
    // Wipes the working copy of the password before the vector releases its memory.
    sodium_memzero(clear.data(), clear.size());
    *count = opened;
    return ENCRYPTION_OK;
}

} // extern "C"
