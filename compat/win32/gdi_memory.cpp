// Memory contexts and bitmaps as handle tables, and the layered-window update.
#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "compat/win32/win32.h"
#include "compat/win32/win32_automation.h"
#include "compat/win32/win32_gdi.h"

namespace {

// Pixels are stored row by row without padding, width * height in all. selectedIn mirrors the
// entry in the context table: it names the context that holds this bitmap, or is null, and both
// sides must change together under the tables' mutex.
struct TBitmap {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    HDC selectedIn = nullptr;
};

struct TGdiTables {
    std::mutex mutex;
    // Contexts and bitmaps draw from this one counter in steps of 0x10, so the first handle is
    // 0x7E000010 and no value is handed out for both kinds.
    uintptr_t next = 0x7E000000;  // apart from window handles
    // A bitmap named here must exist in the table below, since lookups dereference it unchecked.
    // DeleteObject keeps this true by refusing selected bitmaps.
    std::map<HDC, HBITMAP> dcs;   // context -> its selected bitmap (or null)
    std::map<HBITMAP, std::unique_ptr<TBitmap>> bitmaps;
};

TGdiTables& Tables() {
    static TGdiTables t;
    return t;
}

}  // namespace

HDC CreateCompatibleDC(HDC) {
    TGdiTables& t = Tables();
    std::lock_guard<std::mutex> g(t.mutex);
    HDC dc = reinterpret_cast<HDC>(t.next += 0x10);
    t.dcs[dc] = nullptr;
    return dc;
}

BOOL DeleteDC(HDC dc) {
    TGdiTables& t = Tables();
    std::lock_guard<std::mutex> g(t.mutex);
    auto it = t.dcs.find(dc);
    if (it == t.dcs.end()) return FALSE;
    // The bitmap outlives its context; clearing the mark lets it be selected elsewhere or deleted.
    if (it->second) t.bitmaps[it->second]->selectedIn = nullptr;
    t.dcs.erase(it);
    return TRUE;
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    auto b = std::make_unique<TBitmap>();
    b->width = width;
    b->height = height;
    // Starts as opaque black. Widening before the multiplication keeps large sizes from
    // overflowing int.
    b->pixels.assign(size_t(width) * size_t(height), 0xFF000000u);
    TGdiTables& t = Tables();
    std::lock_guard<std::mutex> g(t.mutex);
    HBITMAP h = reinterpret_cast<HBITMAP>(t.next += 0x10);
    t.bitmaps[h] = std::move(b);
    return h;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    TGdiTables& t = Tables();
    std::lock_guard<std::mutex> g(t.mutex);
    auto d = t.dcs.find(dc);
    HBITMAP bmp = static_cast<HBITMAP>(object);
    auto b = t.bitmaps.find(bmp);
    // All checks come before the first change, so a refused select leaves the context with the
    // bitmap it had.
    if (d == t.dcs.end() || b == t.bitmaps.end()) return nullptr;
    if (b->second->selectedIn && b->second->selectedIn != dc) return nullptr;  // one context at a time
    HBITMAP previous = d->second;
    // Must run before the new mark is set: when the same bitmap is selected again, previous equals
    // bmp, and the reverse order would leave it marked as free.
    if (previous) t.bitmaps[previous]->selectedIn = nullptr;
    d->second = bmp;
    b->second->selectedIn = dc;
    // A context starts with a stock one-pixel bitmap on Windows; here it has none, and the
    // null handed back is accepted by a later select as "nothing".
    return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
    TGdiTables& t = Tables();
    std::lock_guard<std::mutex> g(t.mutex);
    auto b = t.bitmaps.find(static_cast<HBITMAP>(object));
    if (b == t.bitmaps.end() || b->second->selectedIn) return FALSE;
    t.bitmaps.erase(b);
    return TRUE;
}

namespace corvane::win32 {
// Hands out a pointer into the bitmap's own storage, not a copy. The lock ends on return, so the
// pointer holds only while the bitmap exists, and the caller must keep it from being deleted
// meanwhile.
bool GetDcPixels(HDC dc, DcPixels* out) {
    TGdiTables& t = Tables();
    std::lock_guard<std::mutex> g(t.mutex);
    auto d = t.dcs.find(dc);
    if (!out || d == t.dcs.end() || !d->second) return false;
    TBitmap& b = *t.bitmaps[d->second];
    *out = DcPixels{b.pixels.data(), b.width, b.height};
    return true;
}
}  // namespace corvane::win32

// Works in three steps: move or resize the window, set its colour key and opacity, then copy the
// source pixels. A null point or size keeps the window's present value, and a failure in a later
// step does not undo the earlier ones.
BOOL UpdateLayeredWindow(HWND hwnd, HDC, POINT* dstPoint, SIZE* size, HDC srcDc, POINT* srcPoint, COLORREF key,
                         BLENDFUNCTION* blend, DWORD flags) {
    if (!::IsWindow(hwnd) || !(GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RECT now{};
    ::GetWindowRect(hwnd, &now);
    const int x = dstPoint ? dstPoint->x : now.left, y = dstPoint ? dstPoint->y : now.top;
    const int w = size ? size->cx : now.right - now.left, h = size ? size->cy : now.bottom - now.top;
    if (w <= 0 || h <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (x != now.left || y != now.top || w != now.right - now.left || h != now.bottom - now.top)
        ::SetWindowPos(hwnd, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    DWORD lwa = 0;
    if (flags & ULW_COLORKEY) lwa |= LWA_COLORKEY;
    // Without a blend structure the alpha flag is dropped, and the opacity passed below is 255.
    if ((flags & ULW_ALPHA) && blend) lwa |= LWA_ALPHA;
    ::SetLayeredWindowAttributes(hwnd, key, blend ? blend->SourceConstantAlpha : 255, lwa);
    if (!srcDc) return TRUE;  // only moved or re-blended
    corvane::win32::DcPixels src;
    if (!corvane::win32::GetDcPixels(srcDc, &src)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const int sx = srcPoint ? srcPoint->x : 0, sy = srcPoint ? srcPoint->y : 0;
    corvane::win32::SurfaceLock lock;
    if (!corvane::win32::LockWindowSurface(hwnd, &lock)) return FALSE;
    for (int row = 0; row < lock.height; ++row) {
        // The pitch counts pixels, not bytes, because the pointer steps over whole 32-bit values.
        uint32_t* dst = lock.pixels + size_t(row) * lock.pitch;
        const int from = sy + row;
        for (int col = 0; col < lock.width; ++col) {
            const int fx = sx + col;
            // Surface pixels with no source pixel behind them turn opaque black: with sx = -2,
            // columns 0 and 1 are black and column 2 takes source column 0. The top byte is forced
            // to 0xFF, so opacity comes from SourceConstantAlpha, not from the source pixels.
            dst[col] = from >= 0 && from < src.height && fx >= 0 && fx < src.width
                           ? src.pixels[size_t(from) * src.width + fx] | 0xFF000000u
                           : 0xFF000000u;
        }
    }
    corvane::win32::UnlockWindowSurface(hwnd, true);
    return TRUE;
}
