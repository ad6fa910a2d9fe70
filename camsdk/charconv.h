// Conversion between UTF-8, GBK (code page 936) and 16-bit Unicode (BMP code units in host
// order) through one pair of converters driven by a character-set descriptor.
#ifndef CAMSDK_CHARCONV_H
#define CAMSDK_CHARCONV_H

#include <cstdint>
#include <string>

namespace camsdk {

struct TCharsetOps {
    // Length of the character at p with `left` bytes remaining, 0 when none starts there.
    int (*charLen)(const uint8_t* p, uint32_t left);
    uint32_t (*decode)(const uint8_t* p, int len);
    uint32_t (*toUnicode)(uint32_t code);      // null: the code is the code point
    int (*encode)(uint32_t cp, uint8_t* out);  // bytes written, 0 when unmapped
};

extern const TCharsetOps g_tUtf8Ops;
extern const TCharsetOps g_tGbkOps;
extern const TCharsetOps g_tAsciiOps;

// Returns bytes written, -1 for null buffers or capacity 0, -4 when the output filled first.
int CharconvUtilsConvertToUnicode(const uint8_t* src, const TCharsetOps* ops, uint16_t* out, uint32_t srcLen,
                                  uint32_t outCap, uint32_t* consumed);
// Returns bytes written without the terminator, -1 for null buffers or capacity 0, -2 for an
// unencodable code, -3 when no room is left for the terminator.
int CharconvUtilsConvertFromUnicode(const uint16_t* src, uint32_t* consumed, const TCharsetOps* ops, uint8_t* out,
                                    uint32_t srcLen, uint32_t outCap);

// 0 on success, 1 on failure (one line printed on standard output).
int CharConvConvertUtf8toUnicode(const char* utf8, uint32_t* capInBytesOut, uint16_t* out);
int CharConvConvertUnicodetoUtf8(uint32_t outCap, char* out, uint32_t srcBytes, const uint16_t* src);
int CharConvConvertGbktoUnicode(const char* gbk, uint32_t* capInBytesOut, uint16_t* out);
int CharConvConvertUnicodetoGbk(uint32_t outCap, char* out, uint32_t srcBytes, const uint16_t* src);

// In place; 1 on success or for an empty string, 0 with the string unchanged on failure.
int ConvertStringGbkToUtf8(std::string& s);
int ConvertStringUtf8ToGbk(std::string& s);

}  // namespace camsdk

#endif
