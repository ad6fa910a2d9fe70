/*
 * Turns sensor text into pixels ahead of time and paints the overlays straight into a frame.
 * RenderSensorLines does the font work and returns a bitmap that travels in the overlay state, so
 * Draw only has to blend it. Draw reads nothing but the state it is given and takes no lock. Its
 * pixel writes go through helpers that drop coordinates outside the frame, so shapes may reach
 * over the edges.
 */
#include "client/liveview/pane_play_overlay.h"

#include <algorithm>

#include "compat/uitk/render_engine.h"
#include "compat/uitk/text_engine.h"

namespace {

constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kOrange = 0xFFFF9600;
constexpr uint32_t kRecordRed = 0xFFE02020;
constexpr int kMarkSize = 10;

// The pitch counts pixels, not bytes, because it indexes an array of 32-bit values.
void Put(corvane::draw::DrawContext* dc, int x, int y, uint32_t c) {
    if (x >= 0 && y >= 0 && x < dc->width && y < dc->height) dc->pixels[(size_t)y * (size_t)dc->pitch + (size_t)x] = c;
}

// A one-pixel rectangle frame, every `step`-th pixel set.
void Frame(corvane::draw::DrawContext* dc, int l, int t, int r, int b, uint32_t c, int step) {
    // Both ends are inclusive, so a caller with a half-open RECT passes right - 1 and bottom - 1.
    for (int x = l; x <= r; x += step) {
        Put(dc, x, t, c);
        Put(dc, x, b, c);
    }
    for (int y = t; y <= b; y += step) {
        Put(dc, l, y, c);
        Put(dc, r, y, c);
    }
}

// Mixes by straight alpha and leaves the result opaque: a channel of 255 at alpha 128 over 0 gives
// 128. Alpha 0 leaves the pixel untouched.
void Blend(corvane::draw::DrawContext* dc, int x, int y, uint32_t src) {
    const uint32_t a = src >> 24;
    if (!a || x < 0 || y < 0 || x >= dc->width || y >= dc->height) return;
    uint32_t& d = dc->pixels[(size_t)y * (size_t)dc->pitch + (size_t)x];
    auto mix = [&](int shift) {
        return (((src >> shift & 0xFF) * a + (d >> shift & 0xFF) * (255 - a)) / 255) << shift;
    };
    d = 0xFF000000u | mix(16) | mix(8) | mix(0);
}

constexpr int kSensorLeft = 15, kSensorTop = 20, kSensorWidth = 300, kSensorLine = 24, kSensorStep = 26;
constexpr int kSensorFontPx = 20;
constexpr const char* kSensorFace = "Noto Sans CJK SC";

}  // namespace

std::shared_ptr<const TOverlayBitmap> RenderSensorLines(const std::vector<std::string>& lines) {
    if (lines.empty()) return nullptr;
    // Made and used on the UI thread only; the decoder thread draws the finished pixels.
    static std::unique_ptr<CUiFont> font = CUiFont::Create(kSensorFace, kSensorFontPx, true, false, false);
    if (!font) return nullptr;
    auto bmp = std::make_shared<TOverlayBitmap>();
    bmp->x = kSensorLeft;
    bmp->y = kSensorTop;
    bmp->width = kSensorWidth;
    bmp->height = kSensorStep * (int)lines.size();
    // All zero means fully transparent, so Blend skips whatever the text does not cover.
    bmp->pixels.assign((size_t)bmp->width * (size_t)bmp->height, 0);
    CUiCanvas canvas;
    // The canvas borrows the bitmap's memory, so the vector must not be resized while text is
    // drawn.
    canvas.pixels = bmp->pixels.data();
    canvas.width = canvas.pitch = bmp->width;
    canvas.height = bmp->height;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int top = kSensorStep * (int)i;
        // Each line is clipped to its own strip: the second covers rows 26 to 49, and text wider
        // than the bitmap is cut off.
        canvas.clip = {0, top, bmp->width, top + kSensorLine};
        font->DrawLine(&canvas, 0, top + (kSensorLine - font->Height()) / 2, UiUtf8ToUtf32(lines[i]), kGreen);
    }
    return bmp;
}

void CPaneOverlay::Draw(const TPaneOverlayState& s, corvane::draw::DrawContext* dc) {
    // A pitch below the width is refused because the end of one row would run into the next.
    if (!dc || !dc->pixels || dc->width <= 0 || dc->height <= 0 || dc->pitch < dc->width) return;
    if (s.nMouseMode == 2 && s.bRectDrawing) {
        // A dotted one-pixel rectangle between the drag's start and current points.
        Frame(dc, std::min(s.ptStart.x, s.ptNow.x), std::min(s.ptStart.y, s.ptNow.y), std::max(s.ptStart.x, s.ptNow.x),
              std::max(s.ptStart.y, s.ptNow.y), kGreen, 2);
    }
    const RECT& f = s.rcMiniFrame;
    if (s.nMouseMode == 1 && f.right > f.left && f.bottom > f.top) {
        // The mini map: the whole picture in orange, the visible part in green inside it.
        Frame(dc, f.left, f.top, f.right - 1, f.bottom - 1, kOrange, 1);
        const int fw = f.right - f.left, fh = f.bottom - f.top;
        // The offsets keep green inside orange: a frame from 0 to 160 showing the whole picture
        // gives x = 1 and w = 158, ending at column 158 between the orange columns 0 and 159.
        const int x = f.left + (int)(fw * s.zoom.l) + 1, y = f.top + (int)(fh * s.zoom.t) + 1;
        const int w = (int)(fw * (s.zoom.r - s.zoom.l)) - 2, h = (int)(fh * (s.zoom.b - s.zoom.t)) - 2;
        // When the visible part is too small to leave an inner frame, none is drawn.
        if (w > 0 && h > 0) Frame(dc, x, y, x + w - 1, y + h - 1, kGreen, 1);
        if (s.bZoomRect)
            Frame(dc, std::min(s.ptStart.x, s.ptNow.x), std::min(s.ptStart.y, s.ptNow.y),
                  std::max(s.ptStart.x, s.ptNow.x), std::max(s.ptStart.y, s.ptNow.y), kOrange, 2);
    }
    if (s.bSensor && s.sensorText) {
        const TOverlayBitmap& t = *s.sensorText;
        for (int y = 0; y < t.height; ++y)
            for (int x = 0; x < t.width; ++x) Blend(dc, t.x + x, t.y + y, t.pixels[(size_t)y * t.width + x]);
    }
    if (s.bRecordMark) {
        // The record mark in the lower-left corner, 2 pixels from the edges.
        for (int y = dc->height - 2 - kMarkSize; y < dc->height - 2; y++)
            for (int x = 2; x < 2 + kMarkSize; x++) Put(dc, x, y, kRecordRed);
    }
}
