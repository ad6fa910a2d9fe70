// DES (FIPS 46-3) in the four modes of FIPS 81, and AES (FIPS 197) in ECB, CBC and 1-bit CFB.
// Keys and initialisation vectors always come from the caller; the ciphers hold no key of
// their own. Both may be called from several threads at once.
#pragma once

#include "platform/osp/osp.h"

// DesCipher modes.
#define DES_MODE_ECB 0
#define DES_MODE_CBC 1
#define DES_MODE_CFB 2  // 64-bit feedback
#define DES_MODE_OFB 3  // 64-bit feedback
// VxvAES modes and directions.
#define AES_MODE_ECB 1
#define AES_MODE_CBC 2
#define AES_MODE_CFB1 3
#define AES_DIR_ENCRYPT 0
#define AES_DIR_DECRYPT 1

extern "C" {

// Enciphers (direction 0) or deciphers (any other direction) `data` in place: the first
// length / 8 whole blocks, the rest is left alone. `key` holds 8 bytes (parity bits are
// ignored). An unknown mode works as ECB. `vector` (8 bytes, or null for zeros) receives the
// final chaining value in CBC, CFB and OFB, so a following call continues the chain.
OSP_API void DesCipher(const u8* key, u8* data, u32 length, s32 direction, s32 mode, u8* vector);

// Enciphers or deciphers the whole 16-byte blocks of `input` into `output` (which may be the
// input itself) with a 16-, 24- or 32-byte key. `vector` (16 bytes, or null for zeros) is
// not changed. Returns the number of bits processed (128 per block), 0 for no input or fewer
// than 16 bytes, -1 for a bad direction, -2 for a bad key length, -4 for a bad mode, -3 when
// libcrypto could not run the cipher.
OSP_API s32 VxvAES(const u8* key, s32 keylen, s32 mode, s32 direction, const u8* vector, const u8* input, s32 inputlen,
                   u8* output);

}  // extern "C"
