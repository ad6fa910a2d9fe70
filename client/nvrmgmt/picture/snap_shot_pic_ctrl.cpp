/*
 * Paints from a pixel buffer as large as the control, which DoPaint has BuildCache fill when it is
 * empty or of another size. Refresh and SetPos just empty the buffer, so the file is read at the
 * next paint that meets the control. A picture that fails to load leaves the bare framed ground
 * cached, and it is not tried again until the buffer is dropped or the size changes.
 */
#include "client/nvrmgmt/picture/snap_shot_pic_ctrl.h"

#include <algorithm>
#include <cstring>

#include "compat/uitk/render_engine.h"

LPVOID CNvrSnapShotPicCtrlUI::GetInterface(const char* name) {
    if (name && std::strcmp(name, "SnapShotPicCtrl") == 0) return this;
    return CContainerUI::GetInterface(name);
}

void CNvrSnapShotPicCtrlUI::Refresh() {
    m_cache.clear();
    m_nCacheW = m_nCacheH = 0;
    Invalidate();
}

void CNvrSnapShotPicCtrlUI::SetPos(RECT rc, bool needInvalidate) {
    m_cache.clear();
    m_nCacheW = m_nCacheH = 0;
    Invalidate();
    CContainerUI::SetPos(rc, needInvalidate);
}

// A 640 by 360 picture in a 400 by 300 area is relatively wider (1.78 against 1.33), so it gets
// height 360 * 400 / 640 = 225 and starts 37 below the top. An empty picture or area gives an
// empty rectangle.
RECT CNvrSnapShotPicCtrlUI::FitRect(const RECT& inner, int w, int h) {
    const int iw = inner.right - inner.left, ih = inner.bottom - inner.top;
    if (w <= 0 || h <= 0 || iw <= 0 || ih <= 0) return RECT{0, 0, 0, 0};
    RECT r = inner;
    if (double(w) / double(h) > double(iw) / double(ih)) {
        const int height = int(int64_t(h) * iw / w);
        r.top = inner.top + (ih - height) / 2;
        r.bottom = r.top + height;
    } else {
        const int width = int(double(w) * double(ih) / double(h));
        r.left = inner.left + (iw - width) / 2;
        r.right = r.left + width;
    }
    return r;
}

void CNvrSnapShotPicCtrlUI::BuildCache(int width, int height) {
    m_nCacheW = width;
    m_nCacheH = height;
    m_cache.assign(size_t(width) * size_t(height), kGround);
    CUiCanvas canvas;
    canvas.pixels = m_cache.data();
    canvas.width = canvas.pitch = width;
    canvas.height = height;
    canvas.clip = RECT{0, 0, width, height};
    const RECT whole{0, 0, width, height};
    CRenderEngine::DrawRect(&canvas, whole, 1, kFrame);
    if (!m_szPicFile[0]) return;
    std::unique_ptr<TImageInfo> picture = CRenderEngine::LoadImage(m_szPicFile);
    if (!picture || picture->nX <= 0 || picture->nY <= 0) return;
    picture->bAlpha = false;  // drawn opaque
    // The area is one pixel smaller on each side, so the picture does not cover the frame.
    const RECT target = FitRect(RECT{1, 1, width - 1, height - 1}, picture->nX, picture->nY);
    const RECT part{0, 0, picture->nX, picture->nY};
    CRenderEngine::DrawImage(&canvas, picture.get(), target, target, part, RECT{0, 0, 0, 0}, 255);
}

void CNvrSnapShotPicCtrlUI::DoPaint(CUiCanvas* dc, const RECT& rcPaint) {
    RECT meet;
    if (!IntersectRect(&meet, &rcPaint, &m_rcItem)) return;
    CControlUI::DoPaint(dc, rcPaint);
    const int width = m_rcItem.right - m_rcItem.left, height = m_rcItem.bottom - m_rcItem.top;
    if (width <= 0 || height <= 0) return;
    if (m_cache.empty() || m_nCacheW != width || m_nCacheH != height) BuildCache(width, height);
    RECT out;
    // Rows are copied straight into the canvas, so its clip must be applied here. The buffer
    // counts from the control's corner, the canvas from its own origin.
    if (!IntersectRect(&out, &meet, &dc->clip)) return;
    for (int y = out.top; y < out.bottom; ++y) {
        const uint32_t* from = m_cache.data() + size_t(y - m_rcItem.top) * size_t(width) + (out.left - m_rcItem.left);
        std::copy_n(from, out.right - out.left, dc->pixels + size_t(y) * size_t(dc->pitch) + out.left);
    }
}
