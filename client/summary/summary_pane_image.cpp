// Object pictures: the frame copy, the conversion to 24-bit colour and the fitted drawing.
#include "client/summary/summary_pane_image.h"

#include <algorithm>
#include <cstring>

#include "compat/uitk/render_engine.h"

namespace {

// Keeps one object's frame, converts it to 24-bit colour and paints it scaled into a pane.
// CopyFrame must come first: it packs the rows and points the planes at the snapshot's own memory,
// which the conversion relies on. SetSnapshot then turns the planes into blue, green, red bytes
// and those into opaque ARGB words. DoPaint only reads that finished bitmap, so a changed snapshot
// shows after the next SetSnapshot.
uint8_t Clamp(int v) { return uint8_t(std::clamp(v, 0, 255)); }

// Integer YUV to RGB with factors scaled by 256; adding 128 before the shift rounds. Black, y 16
// with u and v 128, gives 0 in all three bytes; y 235 gives (298 * 219 + 128) >> 8 = 255.
void PutPixel(uint8_t* bgr, int y, int u, int v) {
    const int c = y - 16, d = u - 128, e = v - 128;
    bgr[0] = Clamp((298 * c + 516 * d + 128) >> 8);
    bgr[1] = Clamp((298 * c - 100 * d - 208 * e + 128) >> 8);
    bgr[2] = Clamp((298 * c + 409 * e + 128) >> 8);
}

}  // namespace

bool SnapshotImage::CopyFrame(const TAlgFrame& frame) {
    tFrame = frame;
    for (int n = 0; n < 3; ++n) {
        TImagePlane& p = tFrame.tImg.atPlane[n];
        const size_t row = size_t(std::max(p.l32Width, 0)), rows = size_t(std::max(p.l32Height, 0));
        if (!p.pvBuffer || row == 0 || rows == 0) return false;
        aPlanes[n].resize(row * rows);
        const auto* src = static_cast<const uint8_t*>(p.pvBuffer);
        // A stride of zero or less is taken as packed rows.
        const size_t stride = p.l32Stride > 0 ? size_t(p.l32Stride) : row;
        for (size_t r = 0; r < rows; ++r) std::memcpy(aPlanes[n].data() + r * row, src + r * stride, row);
        // The record copied above still points at the source's memory, so each plane is redirected
        // to the vector held here. A plain copy of this struct would keep pointing at the first
        // one's vectors.
        p.pvBuffer = aPlanes[n].data();
        p.l32Stride = int32_t(row);
    }
    return true;
}

bool I420ToRGB24(const uint8_t* y, const uint8_t* u, const uint8_t* v, int width, int height, uint8_t* out, int uLen,
                 int vLen) {
    if (!y || !u || !v || !out || width <= 0 || height <= 0) return true;
    // The last column of an odd width takes the chroma of the pair before it.
    const int lastPair = std::max(width / 2 - 1, 0);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; c += 2) {
            // Two rows share one chroma row. With width 5, lastPair is 1, so column 4 reads pair
            // min(2, 1) = 1 and not the next row's first sample.
            const int k = (r / 2) * (width / 2) + std::min(c / 2, lastPair);
            // Chroma that runs out ends the conversion; the remaining output keeps what the caller
            // put there.
            if (k >= uLen || k >= vLen) return true;
            const int at = r * width + c;
            PutPixel(out + size_t(at) * 3, y[at], u[k], v[k]);
            // An odd width's last column has no partner in its row.
            if (c + 1 < width) PutPixel(out + size_t(at + 1) * 3, y[at + 1], u[k], v[k]);
        }
    return true;
}

RECT SummaryPictureFit(const RECT& p, int w, int h) {
    const int pw = p.right - p.left, ph = p.bottom - p.top;
    if (w <= 0 || h <= 0) return RECT{p.left, p.top, p.left, p.top};
    if (pw >= w && ph >= h) {
        const int left = p.left + (pw - w) / 2, top = p.top + (ph - h) / 2;
        return RECT{left, top, left + w, top + h};
    }
    if (w > h) {
        // The ratio is taken in double, as an integer 1080 / 1920 would be 0. A 1920 x 1080
        // picture in a 400 x 300 pane becomes 225 high, with 37 rows above it.
        const int hh = int(double(h) / w * pw), top = p.top + (ph - hh) / 2;
        return RECT{p.left, top, p.right, top + hh};
    }
    const int ww = int(double(w) / h * ph), left = p.left + (pw - ww) / 2;
    return RECT{left, p.top, left + ww, p.bottom};
}

CSummaryPaneImage::CSummaryPaneImage() { m_vecPixels.reserve(kStartCapacity); }

LPVOID CSummaryPaneImage::GetInterface(const char* name) {
    if (std::strcmp(name, "SummaryPaneImage") == 0) return this;
    return CHorizontalLayoutUI::GetInterface(name);
}

void CSummaryPaneImage::DropBitmap() {
    m_vecBitmap.clear();
    m_nBitmapW = m_nBitmapH = 0;
}

// The old bitmap goes first, so a failure leaves the pane black instead of showing the previous
// object.
bool CSummaryPaneImage::SetSnapshot() {
    DropBitmap();
    if (!m_pSnapshot) return false;
    const TImage& img = m_pSnapshot->tFrame.tImg;
    const int w = img.atPlane[0].l32Width, h = img.atPlane[0].l32Height;
    if (w <= 0 || h <= 0) return false;
    const size_t size = size_t(w) * size_t(h) * 3;
    if (m_vecPixels.size() < size) m_vecPixels.resize(size);
    // The buffer is reused and the conversion may stop early; without this fill, pixels of an
    // earlier picture would show through.
    std::fill_n(m_vecPixels.begin(), size, 0);
    I420ToRGB24(static_cast<const uint8_t*>(img.atPlane[0].pvBuffer),
                static_cast<const uint8_t*>(img.atPlane[1].pvBuffer),
                static_cast<const uint8_t*>(img.atPlane[2].pvBuffer), w, h, m_vecPixels.data(),
                img.atPlane[1].l32Width * img.atPlane[1].l32Height, img.atPlane[2].l32Width * img.atPlane[2].l32Height);
    m_vecBitmap.resize(size_t(w) * size_t(h));
    for (size_t i = 0; i < m_vecBitmap.size(); ++i) {
        const uint8_t* p = m_vecPixels.data() + i * 3;
        // Bytes 0x10, 0x20, 0x30 (blue, green, red) become 0xFF302010.
        m_vecBitmap[i] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    m_nBitmapW = w, m_nBitmapH = h;
    return true;
}

void CSummaryPaneImage::DoPaint(CUiCanvas* dc, const RECT& rcPaint) {
    CHorizontalLayoutUI::DoPaint(dc, rcPaint);
    UiFillRect(dc, m_rcItem, 0xFF000000);
    if (!m_vecBitmap.empty()) {
        // Stretched into its place, nearest pixel.
        const RECT d = SummaryPictureFit(m_rcItem, m_nBitmapW, m_nBitmapH);
        const int dw = d.right - d.left, dh = d.bottom - d.top;
        // The bounds are the overlap of picture, clip and surface, which keeps the pixel index
        // inside the canvas.
        for (int y = std::max<int>({d.top, dc->clip.top, 0});
             y < std::min<int>({d.bottom, dc->clip.bottom, dc->height}); ++y) {
            const int sy = int(int64_t(y - d.top) * m_nBitmapH / std::max(dh, 1));
            for (int x = std::max<int>({d.left, dc->clip.left, 0});
                 x < std::min<int>({d.right, dc->clip.right, dc->width}); ++x) {
                const int sx = int(int64_t(x - d.left) * m_nBitmapW / std::max(dw, 1));
                dc->pixels[size_t(y) * size_t(dc->pitch) + size_t(x)] = m_vecBitmap[size_t(sy) * m_nBitmapW + sx];
            }
        }
    }
    // Drawn last so that the picture does not cover the frame.
    if (m_bSelected) CRenderEngine::DrawRect(dc, m_rcItem, 2, kSelectedColour);
}
