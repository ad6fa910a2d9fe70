// MD5 as lower-case hexadecimal text, and Base64 with the standard alphabet.
#ifndef CAMSDK_DIGEST_H
#define CAMSDK_DIGEST_H

#include <cstddef>
#include <cstdint>

namespace camsdk {

// MD5 (RFC 1321) of `length` bytes, written as 32 lower-case hex characters and a NUL
// into `output` (at least 33 bytes).
void Md5HexDigest(char* output, const void* data, size_t length);
// The same of a NUL-terminated text (without its terminator).
void Md5HexOfText(const char* text, char* output);
// Base64 (RFC 4648, "=" padding) of `length` bytes and a NUL; the output holds at least
// 4 * ceil(length / 3) + 1 bytes.
void Base64Encode(char* output, const void* data, size_t length);
// Decodes floor(length / 4) groups into a new zero-filled array of floor(3 * length / 4)
// bytes owned by the caller (delete[]). Characters outside the alphabet count as 0.
uint8_t* Base64Decode(uint16_t length, const char* text);

}  // namespace camsdk

#endif
