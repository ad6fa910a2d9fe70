// Video decompressors opened by FourCC (the ICOpen family), served by FFmpeg's libavcodec.
// Every decompressor delivers planar I420 pictures of the size given in the output header.
#pragma once

#include <cstdint>
#include <memory>

#include "compat/win32/win32_types.h"

#ifndef CORVANE_BITMAPINFOHEADER_DEFINED
#define CORVANE_BITMAPINFOHEADER_DEFINED
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER keeps its 40-byte layout");
typedef BITMAPINFOHEADER* LPBITMAPINFOHEADER;
#endif

#ifndef mmioFOURCC
#define mmioFOURCC(a, b, c, d)                                                                          \
    (static_cast<DWORD>(static_cast<uint8_t>(a)) | (static_cast<DWORD>(static_cast<uint8_t>(b)) << 8) | \
     (static_cast<DWORD>(static_cast<uint8_t>(c)) << 16) | (static_cast<DWORD>(static_cast<uint8_t>(d)) << 24))
#endif

struct VfwCodec;
typedef VfwCodec* HIC;

constexpr DWORD ICTYPE_VIDEO = mmioFOURCC('v', 'i', 'd', 'c');
constexpr UINT ICMODE_DECOMPRESS = 2;

constexpr LRESULT ICERR_OK = 0;
constexpr LRESULT ICERR_DONTDRAW = 1;
constexpr LRESULT ICERR_GOTOKEYFRAME = 3;
constexpr LRESULT ICERR_UNSUPPORTED = -1;
constexpr LRESULT ICERR_BADFORMAT = -2;
constexpr LRESULT ICERR_MEMORY = -3;
constexpr LRESULT ICERR_ERROR = -100;
constexpr LRESULT ICERR_BADPARAM = -106;

constexpr UINT ICM_USER = 0x4000;
constexpr UINT ICM_GETSTATE = 0x5000;
constexpr UINT ICM_SETSTATE = 0x5001;
constexpr UINT ICM_DECOMPRESS_BEGIN = ICM_USER + 12;
constexpr UINT ICM_DECOMPRESS = ICM_USER + 13;
constexpr UINT ICM_DECOMPRESS_END = ICM_USER + 14;

// Opens the decompressor registered for the FourCC handler (case-insensitive). Returns
// null when no decompressor serves it on this system (SVAC among others).
HIC ICOpen(DWORD fccType, DWORD fccHandler, UINT wMode);
LRESULT ICClose(HIC hic);
// ICM_SETSTATE (lParam1 = record, lParam2 = its size in bytes) keeps the record and returns
// its size; ICM_GETSTATE answers a three-field query record in its second field.
// ICM_DECOMPRESS_BEGIN / _END take the input and output headers.
LRESULT ICSendMessage(HIC hic, UINT msg, DWORD_PTR lParam1, DWORD_PTR lParam2);
// Decodes one compressed frame into the output picture. ICERR_OK: a picture is in lpBits;
// ICERR_DONTDRAW: the decoder holds the frame back (reordering delay) or the frame is bad.
DWORD ICDecompress(HIC hic, DWORD dwFlags, LPBITMAPINFOHEADER lpbiFormat, void* lpData, LPBITMAPINFOHEADER lpbi,
                   void* lpBits);

inline LRESULT ICDecompressBegin(HIC hic, LPBITMAPINFOHEADER in, LPBITMAPINFOHEADER out) {
    return ICSendMessage(hic, ICM_DECOMPRESS_BEGIN, reinterpret_cast<DWORD_PTR>(in), reinterpret_cast<DWORD_PTR>(out));
}
inline LRESULT ICDecompressEnd(HIC hic) { return ICSendMessage(hic, ICM_DECOMPRESS_END, 0, 0); }

namespace corvane::vfw {
// Pictures the decoder produced, and frames it refused, since the decompressor was opened.
struct Stats {
    uint64_t pictures = 0;
    uint64_t errors = 0;
};
bool GetStats(HIC hic, Stats* out);

// A decoded I420 picture where it lies: three planes whose rows may be longer than the
// picture (the decoder pads them) and which may belong to a picture of more rows. `hold`
// keeps the planes valid and unchanged for as long as any copy of it lives, also after the
// decompressor is closed. The planes are the decoder's own: they are never written.
struct Picture {
    const uint8_t* data[3] = {};
    int stride[3] = {};
    int width = 0;
    int height = 0;
    std::shared_ptr<const void> hold;
};

// ICDecompress without the copy: the picture comes out as the decoder made it when it is
// 4:2:0 planar of the output header's size; any other picture is converted into a buffer of
// its own. The results are ICDecompress's.
LRESULT DecompressPicture(HIC hic, LPBITMAPINFOHEADER lpbiFormat, void* lpData, LPBITMAPINFOHEADER lpbi, Picture* out);
}  // namespace corvane::vfw
