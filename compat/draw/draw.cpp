/*
 * Draws I420 pictures onto a window's 32-bit surface, cropped, stretched to fill it and turned by
 * quarter turns, and converts whole pictures to BGR24. Setters and drawing calls share one mutex,
 * so a setting takes effect from the next draw. A draw can first keep a copy of the picture, which
 * a redraw later sends through the same rendering path with the settings of that moment. Rendering
 * locks the surface, scales, rotates if needed, runs the callback on the finished pixels and
 * unlocks.
 */
#include "compat/draw/draw.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include "compat/draw/packed_scale.h"
#include "compat/win32/win32_automation.h"

namespace corvane::draw {

namespace {

struct PlaneView {
    const uint8_t* data[4];
    int stride[4];
};

// Plane pointers of the cropped part of an I420 picture (crop origin rounded to even).
PlaneView CropPlanes(const uint8_t* i420, int width, int height, int left, int top) {
    // The planes follow each other, and the chroma planes have half the width and height. For
    // 640x480 with left 100 and top 50, Y starts at 50*640+100 = 32100, U at 307200+25*320+50 =
    // 315250 and V 76800 bytes after U. An odd origin would put luma and chroma out of step.
    const uint8_t* y = i420;
    const uint8_t* u = i420 + width * height;
    const uint8_t* v = u + (width / 2) * (height / 2);
    PlaneView pv{};
    pv.data[0] = y + top * width + left;
    pv.data[1] = u + (top / 2) * (width / 2) + left / 2;
    pv.data[2] = v + (top / 2) * (width / 2) + left / 2;
    pv.stride[0] = width;
    pv.stride[1] = pv.stride[2] = width / 2;
    return pv;
}

// Writes the scaled picture (sw x sh) into the surface, turned by quarter turns.
void RotateInto(const uint32_t* src, int sw, int sh, int rotation, win32::SurfaceLock& s) {
    // The destination is computed for each source pixel. With sw 4 and sh 3, kRotate90 sends (0,0)
    // to (2,0) and (3,0) to (2,3), a clockwise turn; kRotate270 sends (0,0) to (0,3).
    for (int y = 0; y < sh; ++y) {
        for (int x = 0; x < sw; ++x) {
            int dx = x, dy = y;
            switch (rotation) {
                case kRotate90:
                    dx = sh - 1 - y;
                    dy = x;
                    break;
                case kRotate180:
                    dx = sw - 1 - x;
                    dy = sh - 1 - y;
                    break;
                case kRotate270:
                    dx = y;
                    dy = sw - 1 - x;
                    break;
                default: break;
            }
            // The pitch counts pixels, not bytes, and may exceed the width.
            if (dx < s.width && dy < s.height) s.pixels[dy * s.pitch + dx] = src[y * sw + x];
        }
    }
}

}  // namespace

VideoPainter::~VideoPainter() { sws_freeContext(m_sws); }

void VideoPainter::SetWindow(HWND hwnd) {
    std::lock_guard<std::mutex> g(m_lock);
    m_hwnd = hwnd;
}

void VideoPainter::SetCrop(const CropRect& crop) {
    std::lock_guard<std::mutex> g(m_lock);
    m_crop = crop;
}

void VideoPainter::SetRotation(int quarterTurns) {
    std::lock_guard<std::mutex> g(m_lock);
    // The remainder of a negative number is negative in C++, hence the second step: -1 becomes 3,
    // and 5 becomes 1.
    m_rotation = ((quarterTurns % 4) + 4) % 4;
}

void VideoPainter::SetCallback(DrawCallback callback, void* user) {
    std::lock_guard<std::mutex> g(m_lock);
    m_callback = callback;
    m_user = user;
}

void VideoPainter::SetKeepLastPicture(bool keep) {
    std::lock_guard<std::mutex> g(m_lock);
    m_keep = keep;
    if (!keep) m_last.clear();
}

int VideoPainter::Draw(const uint8_t* i420, int width, int height) {
    if (!i420 || width < 2 || height < 2 || (width & 1) || (height & 1)) return kDrawBadArgs;
    std::lock_guard<std::mutex> g(m_lock);
    if (m_keep) {
        // The copy is made before rendering, so a picture drawn while there is no window can still
        // be shown by Redraw. The size is a full luma plane and two quarter planes, 460800 bytes
        // for 640x480; the cast keeps the product out of int.
        m_last.assign(i420, i420 + static_cast<size_t>(width) * height * 3 / 2);
        m_lastWidth = width;
        m_lastHeight = height;
    }
    return Render(i420, width, height);
}

int VideoPainter::Redraw() {
    std::lock_guard<std::mutex> g(m_lock);
    if (m_last.empty()) return kDrawBadArgs;
    return Render(m_last.data(), m_lastWidth, m_lastHeight);
}

int VideoPainter::Clear(uint32_t argb) {
    std::lock_guard<std::mutex> g(m_lock);
    // The kept picture is forgotten even if there is no window, so Redraw returns kDrawBadArgs
    // until another picture is kept.
    m_last.clear();
    win32::SurfaceLock s;
    if (!m_hwnd || !win32::LockWindowSurface(m_hwnd, &s)) return kDrawNoWindow;
    for (int y = 0; y < s.height; ++y) std::fill_n(s.pixels + y * s.pitch, s.width, argb);
    win32::UnlockWindowSurface(m_hwnd, true);
    return kDrawOk;
}

// Callers must hold m_lock and pass even sizes of at least 2, or the clamps below get an invalid
// range.
int VideoPainter::Render(const uint8_t* i420, int width, int height) {
    if (!m_hwnd) return kDrawNoWindow;
    // The origin is made even and leaves at least two pixels: in a width of 640, left 637 becomes
    // 636 and left 700 becomes 638. A crop size of zero or less means up to the edge, and a width
    // of 1 is raised to 2, which always fits.
    int left = std::clamp(m_crop.left, 0, width - 2) & ~1;
    int top = std::clamp(m_crop.top, 0, height - 2) & ~1;
    int cw = m_crop.width > 0 ? std::min(m_crop.width, width - left) : width - left;
    int ch = m_crop.height > 0 ? std::min(m_crop.height, height - top) : height - top;
    cw = std::max(2, cw & ~1);
    ch = std::max(2, ch & ~1);

    win32::SurfaceLock s;
    if (!win32::LockWindowSurface(m_hwnd, &s)) return kDrawNoWindow;
    if (s.width <= 0 || s.height <= 0) {
        win32::UnlockWindowSurface(m_hwnd, false);
        return kDrawOk;
    }
    const bool quarter = m_rotation == kRotate90 || m_rotation == kRotate270;
    // For a quarter turn the picture is scaled to the surface's size with the sides swapped, so
    // that it fits exactly once turned.
    const int sw = quarter ? s.height : s.width;
    const int sh = quarter ? s.width : s.height;
    // Two taps per direction, as a display's texture sampling scales: a frame per call is
    // drawn at the cost of little more than its conversion.
    const PlaneView pv = CropPlanes(i420, width, height, left, top);
    int rc = kDrawOk;
    if (m_rotation == kRotateNone) {
        if (!ScalePacked32(&m_sws, SWS_FAST_BILINEAR, pv.data, pv.stride, cw, ch, AV_PIX_FMT_YUV420P,
                           reinterpret_cast<uint8_t*>(s.pixels), s.pitch * 4, sw, sh, AV_PIX_FMT_BGRA))
            rc = kDrawNoMemory;
    } else {
        // Rotation cannot be done in place, so the scaled picture goes to a buffer with unpadded
        // rows, which is reused between frames.
        m_scaled.resize(static_cast<size_t>(sw) * sh);
        if (ScalePacked32(&m_sws, SWS_FAST_BILINEAR, pv.data, pv.stride, cw, ch, AV_PIX_FMT_YUV420P,
                          reinterpret_cast<uint8_t*>(m_scaled.data()), sw * 4, sw, sh, AV_PIX_FMT_BGRA))
            RotateInto(m_scaled.data(), sw, sh, m_rotation, s);
        else
            rc = kDrawNoMemory;
    }
    if (rc == kDrawOk && m_callback) {
        DrawContext dc{m_hwnd, s.pixels, s.width, s.height, s.pitch, width, height};
        // The callback draws over the picture while the surface and m_lock are both held. It must
        // not call this painter's public methods, which would wait for the same mutex, nor keep
        // the pixel pointer.
        m_callback(&dc, m_user);
    }
    win32::UnlockWindowSurface(m_hwnd, rc == kDrawOk);
    return rc;
}

bool I420ToBgr24(const uint8_t* i420, int width, int height, uint8_t* bgr) {
    if (!i420 || !bgr || width < 2 || height < 2) return false;
    // The context belongs to this call alone, so no painter or lock is involved. Source and target
    // sizes are equal: only the pixel format changes.
    SwsContext* sws = sws_getContext(width, height, AV_PIX_FMT_YUV420P, width, height, AV_PIX_FMT_BGR24, SWS_BILINEAR,
                                     nullptr, nullptr, nullptr);
    if (!sws) return false;
    const PlaneView pv = CropPlanes(i420, width, height, 0, 0);
    uint8_t* dst[4] = {bgr, nullptr, nullptr, nullptr};
    // Output rows have no padding, so `bgr` must hold width * height * 3 bytes, 921600 for
    // 640x480.
    int dstStride[4] = {width * 3, 0, 0, 0};
    const bool ok = sws_scale(sws, pv.data, pv.stride, 0, height, dst, dstStride) > 0;
    sws_freeContext(sws);
    return ok;
}

}  // namespace corvane::draw
