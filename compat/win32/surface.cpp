// Window surfaces: locking from any thread, and compositing a window with its children.
#include <algorithm>
#include <map>

#include "compat/win32/core.h"

namespace corvane::win32 {
namespace {

// Surfaces the calling thread holds locked, kept alive until unlocked.
thread_local std::map<HWND, std::shared_ptr<detail::Surface>> t_locked;

struct Layer {
    std::shared_ptr<detail::Surface> surface;
    int x, y;   // origin in the composite
    RECT clip;  // visible part, in composite coordinates
};

void CollectLayersLocked(HWND hwnd, int x, int y, const RECT& clip, std::vector<Layer>* out) {
    auto w = detail::FindLocked(hwnd);
    if (!w) return;
    RECT own{x, y, x + (w->rect.right - w->rect.left), y + (w->rect.bottom - w->rect.top)};
    RECT visible{};
    if (!IntersectRect(&visible, &own, &clip)) return;
    out->push_back(Layer{w->surface, x, y, visible});
    for (HWND c : w->children) {  // bottom of the z-order first
        auto cw = detail::FindLocked(c);
        if (!cw || !(cw->style & WS_VISIBLE)) continue;
        CollectLayersLocked(c, x + cw->rect.left, y + cw->rect.top, visible, out);
    }
}

}  // namespace

bool LockWindowSurface(HWND hwnd, SurfaceLock* lock) {
    if (!lock || t_locked.count(hwnd)) return false;
    auto w = detail::Find(hwnd);
    if (!w) return false;
    auto s = w->surface;
    s->Lock().lock();
    t_locked[hwnd] = s;
    lock->pixels = s->Pixels();
    lock->width = s->Width();
    lock->height = s->Height();
    lock->pitch = s->Width();
    return true;
}

void UnlockWindowSurface(HWND hwnd, bool changed) {
    auto it = t_locked.find(hwnd);
    if (it == t_locked.end()) return;
    it->second->Lock().unlock();
    t_locked.erase(it);
    if (changed) detail::MarkPresentDue(hwnd);
}

bool CaptureWindow(HWND hwnd, Image* out) {
    if (!out) return false;
    std::vector<Layer> layers;
    int width = 0, height = 0;
    bool layered = false;
    BYTE alpha = 255;
    DWORD flags = 0;
    COLORREF key = 0;
    {
        std::lock_guard<std::shared_mutex> lock(detail::TableLock());
        auto w = detail::FindLocked(hwnd);
        if (!w) return false;
        width = w->rect.right - w->rect.left;
        height = w->rect.bottom - w->rect.top;
        CollectLayersLocked(hwnd, 0, 0, RECT{0, 0, width, height}, &layers);
        layered = (w->exStyle & WS_EX_LAYERED) != 0;
        alpha = w->alpha;
        flags = w->layeredFlags;
        key = w->colorKey;
    }
    out->width = width;
    out->height = height;
    out->pixels.assign(size_t(width) * size_t(height), 0xFF000000u);
    for (auto& l : layers) {
        std::lock_guard<std::mutex> lock(l.surface->Lock());
        const uint32_t* src = l.surface->Pixels();
        int sw = l.surface->Width(), sh = l.surface->Height();
        for (int y = l.clip.top; y < l.clip.bottom; ++y) {
            int sy = y - l.y;
            if (sy < 0 || sy >= sh) continue;
            for (int x = l.clip.left; x < l.clip.right; ++x) {
                int sx = x - l.x;
                if (sx < 0 || sx >= sw) continue;
                out->pixels[size_t(y) * width + x] = src[size_t(sy) * sw + sx] | 0xFF000000u;
            }
        }
    }
    if (layered) {
        uint32_t keyRgb = (uint32_t(GetRValue(key)) << 16) | (uint32_t(GetGValue(key)) << 8) | GetBValue(key);
        for (auto& p : out->pixels) {
            uint32_t a = (flags & LWA_ALPHA) ? alpha : 255;
            if ((flags & LWA_COLORKEY) && (p & 0xFFFFFFu) == keyRgb) a = 0;
            p = (p & 0xFFFFFFu) | (a << 24);
        }
    }
    return true;
}

bool SnapshotPng(HWND hwnd, const std::string& path) {
    Image image;
    return CaptureWindow(hwnd, &image) && WritePng(image, path);
}

}  // namespace corvane::win32
