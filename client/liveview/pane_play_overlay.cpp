#include "client/liveview/pane_play_overlay.h"

#include <algorithm>

namespace {

constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kOrange = 0xFFFF9600;
constexpr uint32_t kRecordRed = 0xFFE02020;
constexpr int kMarkSize = 10;

void Put(corvane::draw::DrawContext* dc, int x, int y, uint32_t c) {
    if (x >= 0 && y >= 0 && x < dc->width && y < dc->height)
        dc->pixels[(size_t)y * (size_t)(dc->pitch / 4) + (size_t)x] = c;
}

// A one-pixel rectangle frame, every `step`-th pixel set.
void Frame(corvane::draw::DrawContext* dc, int l, int t, int r, int b, uint32_t c, int step) {
    for (int x = l; x <= r; x += step) {
        Put(dc, x, t, c);
        Put(dc, x, b, c);
    }
    for (int y = t; y <= b; y += step) {
        Put(dc, l, y, c);
        Put(dc, r, y, c);
    }
}

}  // namespace

void CPaneOverlay::Draw(const TPaneOverlayState& s, corvane::draw::DrawContext* dc) {
    if (!dc || !dc->pixels || dc->width <= 0 || dc->height <= 0 || dc->pitch < dc->width * 4) return;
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
        const int x = f.left + (int)(fw * s.zoom.l) + 1, y = f.top + (int)(fh * s.zoom.t) + 1;
        const int w = (int)(fw * (s.zoom.r - s.zoom.l)) - 2, h = (int)(fh * (s.zoom.b - s.zoom.t)) - 2;
        if (w > 0 && h > 0) Frame(dc, x, y, x + w - 1, y + h - 1, kGreen, 1);
        if (s.bZoomRect)
            Frame(dc, std::min(s.ptStart.x, s.ptNow.x), std::min(s.ptStart.y, s.ptNow.y),
                  std::max(s.ptStart.x, s.ptNow.x), std::max(s.ptStart.y, s.ptNow.y), kOrange, 2);
    }
    if (s.bRecordMark) {
        // The record mark in the lower-left corner, 2 pixels from the edges.
        for (int y = dc->height - 2 - kMarkSize; y < dc->height - 2; y++)
            for (int x = 2; x < 2 + kMarkSize; x++) Put(dc, x, y, kRecordRed);
    }
}
