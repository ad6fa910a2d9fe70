/*
 * Moves pictures between memory surfaces, raw I420 planes, bottom-up bitmaps and window surfaces.
 * Each drawing call checks its input, clips the source rectangle, describes what is left as a
 * Region of plane pointers and strides, and hands that to ScaleClipped, which deals with
 * destinations partly outside the target. Scaler contexts live in the Surface objects and are
 * reused from call to call, so even a surface passed only as a source or as a scaler can be
 * changed by a draw. Those contexts and the halved planes have no lock of their own, so calls
 * sharing them must not overlap. Window calls hold the surface lock only around the pixel work and
 * unlock on each path after taking it.
 */
#include "compat/draw/surface.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <vector>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include "compat/draw/halve.h"
#include "compat/draw/packed_scale.h"
#include "compat/win32/opaque_copy.h"
#include "compat/win32/win32_automation.h"

namespace corvane::draw {

namespace {

// Atomic so that it can be switched and read from different threads; the drawing functions here do
// not consult it.
std::atomic<bool> g_backendAvailable{true};

// An image region as the scaler reads or writes it.
struct Region {
    // Borrowed pointers: a Region owns nothing and must not outlive the picture or buffer it
    // points into. A stride may be negative for rows stored bottom-up.
    const uint8_t* data[4] = {};
    int stride[4] = {};
    AVPixelFormat format = AV_PIX_FMT_NONE;
    int width = 0;
    int height = 0;
};

int Width(const RECT& r) { return int(r.right - r.left); }
int Height(const RECT& r) { return int(r.bottom - r.top); }

// The rectangle clipped to a surface of w x h; false when nothing is left.
bool Clip(const RECT& in, int w, int h, RECT* out) {
    // For a 64 x 48 surface, {-10, 0, 50, 40} becomes {0, 0, 50, 40}. When nothing is left, the
    // output is still written but holds an empty or inverted rectangle, so callers must test the
    // result before using it.
    out->left = std::max<LONG>(in.left, 0);
    out->top = std::max<LONG>(in.top, 0);
    out->right = std::min<LONG>(in.right, w);
    out->bottom = std::min<LONG>(in.bottom, h);
    return out->right > out->left && out->bottom > out->top;
}

// The region of a planar 4:2:0 picture with luma rows of `pitch` bytes and chroma rows of
// `chromaPitch`; the origin is taken to even pixels.
Region PlanarRegion(const uint8_t* y, const uint8_t* u, const uint8_t* v, int pitch, int chromaPitch, RECT r) {
    Region g;
    // Each chroma sample serves a 2 x 2 block of luma, so an odd origin would pair the luma with
    // the wrong chroma. Moving it back widens the region: left 3 and right 10 become left 2 and
    // width 8.
    r.left &= ~1;
    r.top &= ~1;
    g.format = AV_PIX_FMT_YUV420P;
    g.width = Width(r);
    // An odd height loses its last row, and a single row is widened to two. With an even top
    // inside a picture of even height, that second row always exists.
    g.height = std::max(2, Height(r) & ~1);
    g.data[0] = y + size_t(r.top) * pitch + r.left;
    g.data[1] = u + size_t(r.top / 2) * chromaPitch + r.left / 2;
    g.data[2] = v + size_t(r.top / 2) * chromaPitch + r.left / 2;
    g.stride[0] = pitch;
    g.stride[1] = g.stride[2] = chromaPitch;
    return g;
}

// The planar region to shrink into dw x dh, halved by 2 x 2 block means for as long as the
// half still covers the target: the scaler's filter then spans at most two source pixels
// each way, at a fraction of its cost on the whole picture (the halving surfaces of the
// display path, done on the planes). The halves are kept in `store`.
Region HalvedFor(const Region& g, int dw, int dh, std::vector<uint8_t>* store) {
    if (g.format != AV_PIX_FMT_YUV420P) return g;
    // Rounds down to an even size so that the chroma planes of each level have whole sizes too:
    // 1918 halves to 959 and is cut to 958, leaving out the last two source columns.
    auto half = [](int n) { return (n / 2) & ~1; };
    int levels = 0;
    size_t bytes = 0;
    // Counts levels and bytes first, so that the buffer is sized once before pointers into it are
    // taken. A 1920 x 1080 picture for a 400 x 200 target gets two levels, 960 x 540 and 480 x
    // 270, or 777600 + 194400 bytes; the next width, 240, would fall below 400.
    for (int w = half(g.width), h = half(g.height); w >= 2 && h >= 2 && w >= dw && h >= dh; w = half(w), h = half(h)) {
        bytes += size_t(w) * h * 3 / 2;
        ++levels;
    }
    if (!levels) return g;
    try {
        // The buffer only grows, so repeated draws of one size do not allocate again. The returned
        // region points into it and is valid only until the next call with the same store.
        if (store->size() < bytes) store->resize(bytes);
    } catch (const std::bad_alloc&) {
        // Running out of memory here costs only speed: the scaler then works from the full region.
        return g;
    }
    Region cur = g;
    uint8_t* at = store->data();
    for (int i = 0; i < levels; ++i) {
        const int w = half(cur.width), h = half(cur.height), cw = w / 2, ch = h / 2;
        uint8_t* y = at;
        uint8_t* u = y + size_t(w) * h;
        uint8_t* v = u + size_t(cw) * ch;
        // Level 0 reads the caller's planes and each later level reads the one before it. The
        // levels lie one after another in the store, so source and destination never overlap.
        HalvePlane(cur.data[0], cur.stride[0], y, w, w, h);
        HalvePlane(cur.data[1], cur.stride[1], u, cw, cw, ch);
        HalvePlane(cur.data[2], cur.stride[2], v, cw, cw, ch);
        at = v + size_t(cw) * ch;
        Region next;
        next.format = AV_PIX_FMT_YUV420P;
        next.width = w;
        next.height = h;
        next.data[0] = y;
        next.data[1] = u;
        next.data[2] = v;
        next.stride[0] = w;
        next.stride[1] = next.stride[2] = cw;
        cur = next;
    }
    return cur;
}

// The planes of a contiguous I420 picture.
I420Planes ContiguousPlanes(const uint8_t* i420, int width, int height) {
    // A null picture yields null planes, which PlanesOk then refuses. For 32 x 16, U starts at
    // byte 512 and V at byte 640.
    const uint8_t* u = i420 ? i420 + size_t(width) * height : nullptr;
    const uint8_t* v = u ? u + size_t(width / 2) * (height / 2) : nullptr;
    return I420Planes{i420, u, v, width, width / 2, width, height};
}

// Callers run this before any plane is read. The stride tests also turn away negative strides, so
// I420 input has to be stored top row first.
bool PlanesOk(const I420Planes& p) {
    return p.y && p.u && p.v && p.width >= 2 && p.height >= 2 && !(p.width & 1) && !(p.height & 1) &&
           p.yStride >= p.width && p.uvStride >= p.width / 2;
}

// The source region of a surface's bytes; YUV origins are taken to even pixels.
Region SourceRegion(SurfaceFormat f, const uint8_t* bits, int pitch, int height, RECT r) {
    Region g;
    // A YUY2 pair of pixels shares one U and one V, so a region has to begin on a pair; its rows
    // are independent, which is why only YV12 also aligns the top.
    if (f != SurfaceFormat::Rgb32) r.left &= ~1;
    if (f == SurfaceFormat::Yv12) r.top &= ~1;
    g.width = Width(r);
    g.height = Height(r);
    switch (f) {
        case SurfaceFormat::Rgb32:
            g.format = AV_PIX_FMT_BGR0;
            g.data[0] = bits + size_t(r.top) * pitch + size_t(r.left) * 4;
            g.stride[0] = pitch;
            break;
        case SurfaceFormat::Yuy2:
            g.format = AV_PIX_FMT_YUYV422;
            g.data[0] = bits + size_t(r.top) * pitch + size_t(r.left) * 2;
            g.stride[0] = pitch;
            break;
        case SurfaceFormat::Yv12: {
            // V comes before U in this layout, so the two are swapped into the Y, U, V order
            // PlanarRegion expects. With pitch 64 and height 48, V starts at 3072 and U at 3840.
            const uint8_t* v = bits + size_t(pitch) * height;
            return PlanarRegion(bits, v + size_t(pitch / 2) * (height / 2), v, pitch, pitch / 2, r);
        }
    }
    return g;
}

// Scales the source region into a packed 32-bit destination of dw x dh at `dst`.
bool Scale(const Region& src, uint8_t* dst, int dstStride, int dw, int dh, AVPixelFormat dstFormat, SwsContext** cache,
           int flags) {
    if (src.width <= 0 || src.height <= 0 || dw <= 0 || dh <= 0) return false;
    // Copies rows as they are, without the scaler. The fourth byte of each pixel comes along
    // unchanged even when dstFormat has alpha, which is why window targets fed from 32-bit sources
    // need MakeOpaque afterwards.
    if (src.format == AV_PIX_FMT_BGR0 && src.width == dw && src.height == dh) {
        for (int y = 0; y < dh; ++y)
            std::memcpy(dst + ptrdiff_t(y) * dstStride, src.data[0] + ptrdiff_t(y) * src.stride[0], size_t(dw) * 4);
        return true;
    }
    return ScalePacked32(cache, flags, src.data, src.stride, src.width, src.height, src.format, dst, dstStride, dw, dh,
                         dstFormat);
}

// Scales into the destination rectangle of a 32-bit target of tw x th, clipped to it; the
// clipped case goes through a buffer of the whole rectangle.
bool ScaleClipped(const Region& src, uint8_t* target, int targetStride, int tw, int th, const RECT& dstRect,
                  AVPixelFormat dstFormat, SwsContext** cache, int flags = SWS_BILINEAR) {
    RECT vis;
    if (!Clip(dstRect, tw, th, &vis)) return false;
    const int dw = Width(dstRect), dh = Height(dstRect);
    if (vis.left == dstRect.left && vis.top == dstRect.top && vis.right == dstRect.right &&
        vis.bottom == dstRect.bottom)
        return Scale(src, target + size_t(vis.top) * targetStride + size_t(vis.left) * 4, targetStride, dw, dh,
                     dstFormat, cache, flags);
    // Scales the whole rectangle aside and copies the visible part, so the picture keeps its
    // proportions when it hangs over an edge. Memory and time follow the full rectangle, not the
    // visible part. For {-10, 0, 90, 50} on a 64 x 48 target the buffer is 100 x 50 and each
    // copied row starts at its column 10.
    std::vector<uint8_t> tmp;
    try {
        tmp.resize(size_t(dw) * dh * 4);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!Scale(src, tmp.data(), dw * 4, dw, dh, dstFormat, cache, flags)) return false;
    for (LONG y = vis.top; y < vis.bottom; ++y)
        std::memcpy(target + size_t(y) * targetStride + size_t(vis.left) * 4,
                    tmp.data() + (size_t(y - dstRect.top) * dw + size_t(vis.left - dstRect.left)) * 4,
                    size_t(Width(vis)) * 4);
    return true;
}

// Sets the alpha byte of the visible part of the rectangle and leaves the colours alone. I420
// draws do without it, because their pixels always pass through the conversion to BGRA.
void MakeOpaque(win32::SurfaceLock& s, const RECT& r) {
    RECT vis;
    if (!Clip(r, s.width, s.height, &vis)) return;
    for (LONG y = vis.top; y < vis.bottom; ++y)
        for (LONG x = vis.left; x < vis.right; ++x) s.pixels[y * s.pitch + x] |= 0xFF000000u;
}

// A bottom-up bitmap's source rectangle as a region read top-down (negative stride).
Region BitmapRegion(const uint8_t* bits, int width, int height, const RECT& r) {
    Region g;
    g.format = AV_PIX_FMT_BGR0;
    g.width = Width(r);
    g.height = Height(r);
    // Picture row 0 is the last row in memory, and the negative stride then walks back towards the
    // start. For height 48 and top 0 the region begins at stored row 47. Rows are taken to be
    // exactly width * 4 bytes, without padding.
    g.data[0] = bits + size_t(height - 1 - r.top) * width * 4 + size_t(r.left) * 4;
    g.stride[0] = -width * 4;
    return g;
}

bool BitmapSourceOk(const uint8_t* bits, int width, int height, const RECT& r, RECT* clipped) {
    return bits && width > 0 && height > 0 && Clip(r, width, height, clipped);
}

}  // namespace

std::unique_ptr<Surface> Surface::Create(SurfaceFormat format, int width, int height) {
    // The upper limit keeps the arithmetic in range: the largest RGB32 surface is 16384 * 16384 *
    // 4 = 2^30 bytes, with a pitch of 65536.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
    if (format != SurfaceFormat::Rgb32 && (width & 1)) return nullptr;
    if (format == SurfaceFormat::Yv12 && (height & 1)) return nullptr;
    std::unique_ptr<Surface> s(new (std::nothrow) Surface);
    if (!s) return nullptr;
    s->m_format = format;
    s->m_width = width;
    s->m_height = height;
    switch (format) {
        case SurfaceFormat::Rgb32:
            s->m_pitch = width * 4;
            s->m_size = size_t(s->m_pitch) * height;
            break;
        case SurfaceFormat::Yuy2:
            s->m_pitch = width * 2;
            s->m_size = size_t(s->m_pitch) * height;
            break;
        case SurfaceFormat::Yv12:
            s->m_pitch = width;
            s->m_size = size_t(width) * height * 3 / 2;
            break;
    }
    // The trailing parentheses zero the memory, so a new RGB32 surface starts black. A failed
    // allocation gives null instead of throwing, and the half-built surface is released on return.
    s->m_bits.reset(new (std::nothrow) uint8_t[s->m_size]());
    if (!s->m_bits) return nullptr;
    return s;
}

Surface::~Surface() {
    // Either context may still be null if no scaling needed it; sws_freeContext accepts that.
    sws_freeContext(m_sws);
    sws_freeContext(m_presentSws);
}

void Surface::Fill(uint32_t xrgb) {
    // Does nothing on YUV surfaces, whose bytes are not one colour word per pixel.
    if (m_format != SurfaceFormat::Rgb32) return;
    for (int y = 0; y < m_height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(m_bits.get() + size_t(y) * m_pitch);
        std::fill_n(row, m_width, xrgb);
    }
}

DrawContext Surface::Context(HWND hwnd, int pictureWidth, int pictureHeight) {
    DrawContext dc;
    dc.hwnd = hwnd;
    dc.pictureWidth = pictureWidth;
    dc.pictureHeight = pictureHeight;
    // For YUV formats the context keeps null pixels and a zero size, so a callback has to check
    // before drawing. For RGB32 the pointer is borrowed and lasts as long as the surface.
    if (m_format != SurfaceFormat::Rgb32) return dc;
    dc.pixels = reinterpret_cast<uint32_t*>(m_bits.get());
    dc.width = m_width;
    dc.height = m_height;
    dc.pitch = m_pitch / 4;
    return dc;
}

bool Blit(Surface& dst, const RECT& dstRect, const Surface& src, const RECT& srcRect) {
    if (dst.m_format != SurfaceFormat::Rgb32) return false;
    RECT s;
    if (!Clip(srcRect, src.m_width, src.m_height, &s)) return false;
    const Region g = SourceRegion(src.m_format, src.m_bits.get(), src.m_pitch, src.m_height, s);
    // The context is kept with the destination, so repeated blits of the same sizes and formats
    // into it reuse one scaler.
    return ScaleClipped(g, dst.m_bits.get(), dst.m_pitch, dst.m_width, dst.m_height, dstRect, AV_PIX_FMT_BGR0,
                        &dst.m_sws);
}

bool BlitI420(Surface& dst, const RECT& dstRect, const uint8_t* i420, int width, int height, const RECT& srcRect) {
    return BlitI420(dst, dstRect, ContiguousPlanes(i420, width, height), srcRect);
}

bool BlitI420(Surface& dst, const RECT& dstRect, const I420Planes& p, const RECT& srcRect) {
    if (dst.m_format != SurfaceFormat::Rgb32 || !PlanesOk(p)) return false;
    RECT r;
    if (!Clip(srcRect, p.width, p.height, &r)) return false;
    const Region g = PlanarRegion(p.y, p.u, p.v, p.yStride, p.uvStride, r);
    return ScaleClipped(g, dst.m_bits.get(), dst.m_pitch, dst.m_width, dst.m_height, dstRect, AV_PIX_FMT_BGRA,
                        &dst.m_sws);
}

bool DrawI420ToWindow(HWND hwnd, const RECT& dstRect, const uint8_t* i420, int width, int height, const RECT& srcRect,
                      Surface& scaler, DrawCallback over, void* user) {
    return DrawI420ToWindow(hwnd, dstRect, ContiguousPlanes(i420, width, height), srcRect, scaler, over, user);
}

bool DrawI420ToWindow(HWND hwnd, const RECT& dstRect, const I420Planes& p, const RECT& srcRect, Surface& scaler,
                      DrawCallback over, void* user) {
    if (!PlanesOk(p)) return false;
    RECT r;
    if (!Clip(srcRect, p.width, p.height, &r)) return false;
    if (!hwnd) return false;
    // The checks and the halving come before the lock: the early returns have nothing to undo, and
    // the window is not held during the averaging. Only the scaler's cached context and halves are
    // used; its own pixels and format play no part.
    const Region g = HalvedFor(PlanarRegion(p.y, p.u, p.v, p.yStride, p.uvStride, r), Width(dstRect), Height(dstRect),
                               &scaler.m_halves);
    win32::SurfaceLock lock;
    if (!win32::LockWindowSurface(hwnd, &lock)) return false;
    // Area averaging: the quality of the bilinear filter, which shrinks a picture with a
    // filter as wide as the shrink, at half its cost for large pictures in small panes (and
    // the same filter when enlarging).
    const bool ok = ScaleClipped(g, reinterpret_cast<uint8_t*>(lock.pixels), lock.pitch * 4, lock.width, lock.height,
                                 dstRect, AV_PIX_FMT_BGRA, &scaler.m_sws, SWS_AREA);
    if (ok && over) {
        // The callback runs with the surface still locked and gets a context on this stack frame,
        // so it must not keep the context or its pixel pointer. It is skipped when scaling failed.
        DrawContext dc{hwnd, lock.pixels, lock.width, lock.height, lock.pitch, p.width, p.height};
        over(&dc, user);
    }
    win32::UnlockWindowSurface(hwnd, ok);
    return ok;
}

bool PresentToWindow(HWND hwnd, const RECT& dstRect, Surface& src, const RECT& srcRect) {
    if (src.m_format != SurfaceFormat::Rgb32) return false;
    RECT s;
    if (!Clip(srcRect, src.m_width, src.m_height, &s)) return false;
    win32::SurfaceLock lock;
    if (!hwnd || !win32::LockWindowSurface(hwnd, &lock)) return false;
    RECT vis;
    // Clip leaves a rectangle unchanged only when it lies wholly inside, so these comparisons
    // prove that the direct copy cannot run past the window surface.
    if (Width(s) == Width(dstRect) && Height(s) == Height(dstRect) && Clip(dstRect, lock.width, lock.height, &vis) &&
        vis.left == dstRect.left && vis.top == dstRect.top && vis.right == dstRect.right &&
        vis.bottom == dstRect.bottom) {
        // Same size, all inside: one opaque copy.
        for (LONG y = 0; y < Height(s); ++y)
            win32::CopyOpaque(
                lock.pixels + size_t(dstRect.top + y) * lock.pitch + dstRect.left,
                reinterpret_cast<const uint32_t*>(src.m_bits.get() + size_t(s.top + y) * src.m_pitch) + s.left,
                size_t(Width(s)));
        win32::UnlockWindowSurface(hwnd, true);
        return true;
    }
    const Region g = SourceRegion(src.m_format, src.m_bits.get(), src.m_pitch, src.m_height, s);
    // Uses a context separate from the one for blits into this surface; sharing one would rebuild
    // the scaler whenever drawing and presenting alternate with different sizes.
    const bool ok = ScaleClipped(g, reinterpret_cast<uint8_t*>(lock.pixels), lock.pitch * 4, lock.width, lock.height,
                                 dstRect, AV_PIX_FMT_BGRA, &src.m_presentSws);
    if (ok) MakeOpaque(lock, dstRect);
    win32::UnlockWindowSurface(hwnd, ok);
    return ok;
}

bool DrawBottomUpBitmap(Surface& dst, const RECT& dstRect, const uint8_t* bits, int width, int height,
                        const RECT& srcRect) {
    RECT s;
    if (dst.m_format != SurfaceFormat::Rgb32 || !BitmapSourceOk(bits, width, height, srcRect, &s)) return false;
    return ScaleClipped(BitmapRegion(bits, width, height, s), dst.m_bits.get(), dst.m_pitch, dst.m_width, dst.m_height,
                        dstRect, AV_PIX_FMT_BGR0, &dst.m_sws);
}

bool DrawBottomUpBitmapToWindow(HWND hwnd, const RECT& dstRect, const uint8_t* bits, int width, int height,
                                const RECT& srcRect) {
    RECT s;
    if (!BitmapSourceOk(bits, width, height, srcRect, &s)) return false;
    win32::SurfaceLock lock;
    if (!hwnd || !win32::LockWindowSurface(hwnd, &lock)) return false;
    // No surface is passed in to keep a context, so one is made and freed in each call that
    // scales. An unscaled copy leaves it null.
    SwsContext* sws = nullptr;
    const bool ok = ScaleClipped(BitmapRegion(bits, width, height, s), reinterpret_cast<uint8_t*>(lock.pixels),
                                 lock.pitch * 4, lock.width, lock.height, dstRect, AV_PIX_FMT_BGRA, &sws);
    sws_freeContext(sws);
    if (ok) MakeOpaque(lock, dstRect);
    win32::UnlockWindowSurface(hwnd, ok);
    return ok;
}

bool FillWindow(HWND hwnd, uint32_t xrgb) {
    win32::SurfaceLock lock;
    if (!hwnd || !win32::LockWindowSurface(hwnd, &lock)) return false;
    // Steps by pitch but fills only width pixels, leaving any padding at the row ends untouched.
    for (int y = 0; y < lock.height; ++y) std::fill_n(lock.pixels + y * lock.pitch, lock.width, xrgb | 0xFF000000u);
    win32::UnlockWindowSurface(hwnd, true);
    return true;
}

void SetSurfaceBackendAvailable(bool available) { g_backendAvailable = available; }
bool SurfaceBackendAvailable() { return g_backendAvailable; }

}  // namespace corvane::draw
