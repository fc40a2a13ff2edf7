// The program's own reversible scrambling of passwords typed into secure
// text fields. It hides a password from a casual look at a settings file; it
// is no encryption. Scrambled text: two lowercase hexadecimal digits of a
// seed, then two per clear byte.
#pragma once

#include "util/vorn_util_export.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// The key phrase every scrambling and unscrambling uses: the environment
// variable VORN_SCRAMBLER_KEY_PHRASE, else the principal bundle's Info.plist
// key "VornScramblerKeyPhrase", else the built-in default. Non-ASCII settings
// are ignored (with a log line naming where they came from, never the value).
VORN_UTIL_EXPORT std::string scramblerKeyPhrase();
inline constexpr const char* kScramblerKeyPhraseVariable = "VORN_SCRAMBLER_KEY_PHRASE";
inline constexpr const char* kScramblerKeyPhraseInfoKey = "VornScramblerKeyPhrase";

// Scrambles text with the key phrase; a text with a character outside ASCII
// counts as empty. The seed comes from the current time in seconds.
VORN_UTIL_EXPORT std::string encryptString(std::string_view keyPhrase, std::string_view text);
// The same with an explicit seed (0 to 254), for callers that must be repeatable.
VORN_UTIL_EXPORT std::string encryptString(
    std::string_view keyPhrase, std::string_view text, std::uint8_t seed);
// Unscrambles a scrambled text; a text that is not hexadecimal gives bytes without meaning.
VORN_UTIL_EXPORT std::string decryptString(std::string_view keyPhrase, std::string_view scrambled);

// Byte-level routines writing a terminated text into out, which holds
// encryptionBufLen(clear) bytes (Encryption) or strlen(scrambled) + 1 bytes (Decryption).
VORN_UTIL_EXPORT void Encryption(const char* key, const char* clear, char* out);
VORN_UTIL_EXPORT void Decryption(const char* key, const char* scrambled, char* out);
// 2 * (byte length of text) + 3: the buffer a scrambled text needs with its terminator.
VORN_UTIL_EXPORT std::size_t encryptionBufLen(std::string_view text);
// A malloc'd, zero-terminated copy of the bytes (empty for none); the caller frees it.
VORN_UTIL_EXPORT char* cStringByData(const std::vector<std::uint8_t>* data);
// The C text as ASCII; empty for none or for a text with a byte outside ASCII.
VORN_UTIL_EXPORT std::string stringByCString(const char* text);

} // namespace vorn
