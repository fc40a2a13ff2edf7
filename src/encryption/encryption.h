/* libencryption: seals and opens passwords for print jobs and favourite files.
 * Authenticated encryption (XChaCha20-Poly1305, libsodium) under a key read
 * from a key file; the sealed form is Base64 text. Decoding refuses anything
 * this key did not seal.
 *
 * Key file: VORN_ENCRYPTION_KEY_FILE in the environment, else the key
 * "VornEncryptionKeyFile" of the Info.plist of the bundle that holds this
 * library (a relative path is taken from the library's folder), else
 * "encryption.key" beside the library. It holds 64 hexadecimal digits. */
#ifndef VORN_ENCRYPTION_H
#define VORN_ENCRYPTION_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    ENCRYPTION_OK = 0,
    ENCRYPTION_INVALID_ARGUMENT = 1,
    ENCRYPTION_KEY_UNAVAILABLE = 2,
    ENCRYPTION_BUFFER_TOO_SMALL = 3,
    ENCRYPTION_MALFORMED_INPUT = 4,
    ENCRYPTION_NOT_AUTHENTIC = 5,
    ENCRYPTION_CRYPTO_UNAVAILABLE = 6,
    ENCRYPTION_INPUT_TOO_LONG = 7,
};

/* count receives the number of bytes encryption_encode writes (no terminator). */
int32_t encryption_encode_guess_count(const uint8_t* input, uint64_t length, uint64_t* count);
/* count: in, the capacity of output; out, the bytes written. */
int32_t encryption_encode(const uint8_t* input, uint64_t length, uint8_t* output, uint64_t* count);
/* count receives an upper bound of the bytes encryption_decode writes. */
int32_t encryption_decode_guess_count(const uint8_t* input, uint64_t length, uint64_t* count);
int32_t encryption_decode(const uint8_t* input, uint64_t length, uint8_t* output, uint64_t* count);

#ifdef __cplusplus
}
#endif

#endif
