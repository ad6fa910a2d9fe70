// Memory drawing contexts and bitmaps, and the layered-window update that shows such a
// bitmap as a window's picture. A memory context here draws nothing itself: the caller
// reaches the selected bitmap's ARGB (0xAARRGGBB) pixels and draws into them.
#pragma once

#include "compat/win32/win32_types.h"

CORVANE_DECLARE_HANDLE(HBITMAP);
typedef void* HGDIOBJ;

struct BLENDFUNCTION {
    BYTE BlendOp;
    BYTE BlendFlags;
    BYTE SourceConstantAlpha;
    BYTE AlphaFormat;
};
#define AC_SRC_OVER 0x00
#define AC_SRC_ALPHA 0x01
#define ULW_COLORKEY 0x00000001
#define ULW_ALPHA 0x00000002
#define ULW_OPAQUE 0x00000004

// A memory context (the reference context is not needed: every surface here is ARGB).
HDC CreateCompatibleDC(HDC reference);
BOOL DeleteDC(HDC dc);
// A bitmap of width x height opaque black pixels; null for a size that is not positive.
HBITMAP CreateCompatibleBitmap(HDC reference, int width, int height);
// Selects a bitmap into a memory context; the previously selected one (or null), or null
// when the context or the bitmap is unknown.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Deletes a bitmap that no context has selected.
BOOL DeleteObject(HGDIOBJ object);

// Shows `size` pixels of the source context from `srcPoint` as the layered window's
// picture, moves the window to `dstPoint` (screen) and gives it that size when they are
// given. ULW_COLORKEY makes the pixels of `key` transparent, ULW_ALPHA applies the blend's
// constant alpha to the whole window. The window must have WS_EX_LAYERED.
BOOL UpdateLayeredWindow(HWND hwnd, HDC dstDc, POINT* dstPoint, SIZE* size, HDC srcDc, POINT* srcPoint, COLORREF key,
                         BLENDFUNCTION* blend, DWORD flags);

namespace corvane::win32 {
// The selected bitmap's pixels of a memory context, valid until another bitmap is selected
// or the bitmap is deleted; false for an unknown context or one without a bitmap.
struct DcPixels {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
};
bool GetDcPixels(HDC dc, DcPixels* out);
}  // namespace corvane::win32
