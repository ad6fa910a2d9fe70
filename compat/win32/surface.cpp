// Window surfaces: locking from any thread, and compositing a window with its children.
#include <algorithm>
#include <map>

#include "compat/win32/core.h"
#include "compat/win32/opaque_copy.h"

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
    if (changed) detail::MarkWindowChanged(hwnd);
}

namespace detail {

namespace {

// What a layered top-level does to the composite: its alpha and colour key.
struct Layering {
    bool layered = false;
    BYTE alpha = 255;
    DWORD flags = 0;
    COLORREF key = 0;
};

// Copies the part of a layer inside `area` (composite coordinates) into the image, opaque.
void CopyLayer(const Layer& l, const RECT& area, Image* out) {
    RECT r{};
    if (!IntersectRect(&r, &l.clip, &area)) return;
    std::lock_guard<std::mutex> lock(l.surface->Lock());
    const uint32_t* src = l.surface->Pixels();
    const int sw = l.surface->Width(), sh = l.surface->Height();
    // The surface may be smaller than the window for a moment (a resize on its way).
    r.left = std::max<LONG>(r.left, l.x);
    r.top = std::max<LONG>(r.top, l.y);
    r.right = std::min<LONG>(r.right, l.x + sw);
    r.bottom = std::min<LONG>(r.bottom, l.y + sh);
    if (r.right <= r.left || r.bottom <= r.top) return;
    const size_t n = size_t(r.right - r.left);
    for (LONG y = r.top; y < r.bottom; ++y)
        CopyOpaque(out->pixels.data() + size_t(y) * out->width + r.left, src + size_t(y - l.y) * sw + (r.left - l.x),
                   n);
}

// Whether the layer's pixels cover all of the area (then nothing below it shows there).
bool Covers(const Layer& l, const RECT& area) {
    RECT r{};
    if (!IntersectRect(&r, &l.clip, &area) || !EqualRect(&r, &area)) return false;
    std::lock_guard<std::mutex> lock(l.surface->Lock());
    return area.left >= l.x && area.top >= l.y && area.right <= l.x + l.surface->Width() &&
           area.bottom <= l.y + l.surface->Height();
}

void ApplyLayering(const Layering& g, const RECT& area, Image* out) {
    if (!g.layered) return;
    const uint32_t keyRgb = (uint32_t(GetRValue(g.key)) << 16) | (uint32_t(GetGValue(g.key)) << 8) | GetBValue(g.key);
    for (LONG y = area.top; y < area.bottom; ++y) {
        uint32_t* row = out->pixels.data() + size_t(y) * out->width;
        for (LONG x = area.left; x < area.right; ++x) {
            uint32_t& p = row[x];
            uint32_t a = (g.flags & LWA_ALPHA) ? g.alpha : 255;
            if ((g.flags & LWA_COLORKEY) && (p & 0xFFFFFFu) == keyRgb) a = 0;
            p = (p & 0xFFFFFFu) | (a << 24);
        }
    }
}

}  // namespace

bool ComposeWindow(HWND hwnd, Image* out, const std::vector<RECT>& rects, bool full) {
    if (!out) return false;
    std::vector<Layer> layers;
    int width = 0, height = 0;
    Layering g;
    {
        std::lock_guard<std::shared_mutex> lock(TableLock());
        auto w = FindLocked(hwnd);
        if (!w) return false;
        width = w->rect.right - w->rect.left;
        height = w->rect.bottom - w->rect.top;
        CollectLayersLocked(hwnd, 0, 0, RECT{0, 0, width, height}, &layers);
        g.layered = (w->exStyle & WS_EX_LAYERED) != 0;
        g.alpha = w->alpha;
        g.flags = w->layeredFlags;
        g.key = w->colorKey;
    }
    width = std::max(width, 0);
    height = std::max(height, 0);
    const RECT whole{0, 0, width, height};
    std::vector<RECT> areas;
    if (full || rects.empty() || out->width != width || out->height != height) {
        out->width = width;
        out->height = height;
        out->pixels.resize(size_t(width) * size_t(height));
        areas.push_back(whole);
    } else {
        for (const RECT& r : rects) {
            RECT a{};
            if (IntersectRect(&a, &r, &whole)) areas.push_back(a);
        }
    }
    for (const RECT& a : areas) {
        // Only the topmost layer that covers the area and those above it show there.
        size_t first = layers.size();
        while (first > 0 && !Covers(layers[first - 1], a)) --first;
        if (first == 0) {
            for (LONG y = a.top; y < a.bottom; ++y)
                std::fill_n(out->pixels.data() + size_t(y) * width + a.left, a.right - a.left, 0xFF000000u);
        } else {
            --first;
        }
        for (size_t i = first; i < layers.size(); ++i) CopyLayer(layers[i], a, out);
        ApplyLayering(g, a, out);
    }
    return true;
}

}  // namespace detail

bool CaptureWindow(HWND hwnd, Image* out) { return detail::ComposeWindow(hwnd, out, {}, true); }

bool SnapshotPng(HWND hwnd, const std::string& path) {
    Image image;
    return CaptureWindow(hwnd, &image) && WritePng(image, path);
}

}  // namespace corvane::win32
