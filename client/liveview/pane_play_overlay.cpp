#include "client/liveview/pane_play_overlay.h"

#include <algorithm>

namespace {

constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kRecordRed = 0xFFE02020;
constexpr int kMarkSize = 10;

void Put(corvane::draw::DrawContext* dc, int x, int y, uint32_t c) {
    if (x >= 0 && y >= 0 && x < dc->width && y < dc->height)
        dc->pixels[(size_t)y * (size_t)(dc->pitch / 4) + (size_t)x] = c;
}

}  // namespace

void CPaneOverlay::Draw(const TPaneOverlayState& s, corvane::draw::DrawContext* dc) {
    if (!dc || !dc->pixels || dc->width <= 0 || dc->height <= 0 || dc->pitch < dc->width * 4) return;
    if (s.nMouseMode == 2 && s.bRectDrawing) {
        // A dotted one-pixel rectangle between the drag's start and current points.
        const int l = std::min(s.ptStart.x, s.ptNow.x), r = std::max(s.ptStart.x, s.ptNow.x);
        const int t = std::min(s.ptStart.y, s.ptNow.y), b = std::max(s.ptStart.y, s.ptNow.y);
        for (int x = l; x <= r; x += 2) {
            Put(dc, x, t, kGreen);
            Put(dc, x, b, kGreen);
        }
        for (int y = t; y <= b; y += 2) {
            Put(dc, l, y, kGreen);
            Put(dc, r, y, kGreen);
        }
    }
    if (s.bRecordMark) {
        // The record mark in the lower-left corner, 2 pixels from the edges.
        for (int y = dc->height - 2 - kMarkSize; y < dc->height - 2; y++)
            for (int x = 2; x < 2 + kMarkSize; x++) Put(dc, x, y, kRecordRed);
    }
}
