// Drawing over the synopsis player's frames.
#include "client/summary/summary_overlay.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <ctime>

#include "compat/uitk/render_engine.h"
#include "compat/uitk/text_engine.h"

namespace synoverlay {

// The quotient is taken in double and the result truncated towards zero, so a trip there and back
// can lose a pixel: in a picture 100 wide and a window 50 wide, picture x 51 gives 25, which comes
// back as 50.
POINT PictureToClient(int x, int y, int pw, int ph, int cw, int ch) {
    if (pw <= 0 || ph <= 0) return POINT{0, 0};
    return POINT{int(cw * (double(x) / pw)), int(ch * (double(y) / ph))};
}

// Nothing is clamped: a point outside the window maps outside the picture.
POINT ClientToPicture(int x, int y, int pw, int ph, int cw, int ch) {
    if (cw <= 0 || ch <= 0) return POINT{0, 0};
    return POINT{int(double(x) / cw * pw), int(double(y) / ch * ph)};
}

// For a line from (0, 0) to (100, 0) the middle is (50, 0), the tip (50, 30) and the barbs (57,
// 22) and (42, 22).
TLineArrow CalcLineArrow(int x0, int y0, int x1, int y1) {
    constexpr float kQuarterPi = 0.7853975f;
    TLineArrow a{};
    a.mid = POINT{(x0 + x1) / 2, (y0 + y1) / 2};
    // The divisor is |dx| + |dy|, not the true length, so a slanting line gets a shorter shaft:
    // about 21 pixels for (100, 100) against 30 for (100, 0). The 1 keeps a line of no length from
    // dividing by zero; its tip then falls on its midpoint.
    const float e = 30.0f / float(std::abs(x1 - x0) + std::abs(y1 - y0) + 1);
    const int px = int(float(y1 - y0) * e + 0.5f), py = int(float(x1 - x0) * e + 0.5f);
    a.tip = POINT{a.mid.x - px, a.mid.y + py};
    const float theta = std::atan2(float(py), float(-px));
    a.barb1 = POINT{int(float(a.tip.x) - 10 * std::cos(theta + kQuarterPi)),
                    int(float(a.tip.y) - 10 * std::sin(theta + kQuarterPi))};
    a.barb2 = POINT{int(float(a.tip.x) - 10 * std::cos(theta - kQuarterPi)),
                    int(float(a.tip.y) - 10 * std::sin(theta - kQuarterPi))};
    return a;
}

// Bresenham's walk, both end points included, so equal ends paint one pixel. From (0, 0) to (3, 1)
// it paints (0, 0), (1, 0), (2, 1) and (3, 1).
void DrawLine(corvane::draw::DrawContext* dc, int x0, int y0, int x1, int y1, uint32_t argb) {
    if (!dc || !dc->pixels) return;
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    for (int err = dx + dy;;) {
        // Clipping is done pixel by pixel while the walk goes on outside the frame, so the visible
        // part keeps its slope. The pitch counts pixels, and the colour replaces what was there,
        // its alpha unused for blending.
        if (x0 >= 0 && y0 >= 0 && x0 < dc->width && y0 < dc->height) dc->pixels[size_t(y0) * dc->pitch + x0] = argb;
        if (x0 == x1 && y0 == y1) return;
        // Both tests must use the error from before either step; that is what allows a diagonal
        // move.
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
}

void DrawLineWithArrow(corvane::draw::DrawContext* dc, int x0, int y0, int x1, int y1, uint32_t argb) {
    DrawLine(dc, x0, y0, x1, y1, argb);
    const TLineArrow a = CalcLineArrow(x0, y0, x1, y1);
    DrawLine(dc, a.mid.x, a.mid.y, a.tip.x, a.tip.y, argb);
    DrawLine(dc, a.barb1.x, a.barb1.y, a.tip.x, a.tip.y, argb);
    DrawLine(dc, a.barb2.x, a.barb2.y, a.tip.x, a.tip.y, argb);
}

// The right column and bottom row are painted too, unlike the excluded edges of a clip rectangle.
void DrawOutline(corvane::draw::DrawContext* dc, int left, int top, int right, int bottom, uint32_t argb) {
    DrawLine(dc, left, top, right, top, argb);
    DrawLine(dc, right, top, right, bottom, argb);
    DrawLine(dc, right, bottom, left, bottom, argb);
    DrawLine(dc, left, bottom, left, top, argb);
}

TTextMask RenderText(CUiFont* font, const std::string& utf8) {
    TTextMask m;
    if (!font || utf8.empty()) return m;
    const std::u32string text = UiUtf8ToUtf32(utf8);
    m.width = font->Measure(text), m.height = font->Height();
    // A fresh mask is returned so that width and height are both 0 and agree with the empty cover.
    if (m.width <= 0 || m.height <= 0) return TTextMask{};
    std::vector<uint32_t> pixels(size_t(m.width) * size_t(m.height), 0);
    CUiCanvas canvas;
    canvas.pixels = pixels.data();
    canvas.width = canvas.pitch = m.width, canvas.height = m.height;
    canvas.clip = RECT{0, 0, m.width, m.height};
    font->DrawLine(&canvas, 0, 0, text, 0xFFFFFFFF);
    m.cover.resize(pixels.size());
    // The text was drawn in opaque white on zeroed pixels, and the top byte is kept as coverage;
    // the colour is chosen later, in DrawMask.
    for (size_t i = 0; i < pixels.size(); ++i) m.cover[i] = uint8_t(pixels[i] >> 24);
    return m;
}

void DrawMask(corvane::draw::DrawContext* dc, const TTextMask& mask, int x, int y, uint32_t argb, const RECT* clip) {
    if (!dc || !dc->pixels) return;
    RECT area{0, 0, dc->width, dc->height};
    // Intersecting with the frame keeps a clip that reaches past it from causing writes outside
    // the pixels. An empty intersection draws nothing.
    if (clip)
        area = RECT{std::max<LONG>(area.left, clip->left), std::max<LONG>(area.top, clip->top),
                    std::min<LONG>(area.right, clip->right), std::min<LONG>(area.bottom, clip->bottom)};
    for (int r = 0; r < mask.height; ++r) {
        const int py = y + r;
        if (py < area.top || py >= area.bottom) continue;
        for (int c = 0; c < mask.width; ++c) {
            const int px = x + c;
            const unsigned a = mask.cover[size_t(r) * size_t(mask.width) + size_t(c)];
            if (px < area.left || px >= area.right || a == 0) continue;
            uint32_t& d = dc->pixels[size_t(py) * size_t(dc->pitch) + size_t(px)];
            uint32_t out = 0xFF000000;
            for (int shift = 0; shift < 24; shift += 8) {
                const unsigned fg = (argb >> shift) & 0xFF, bg = (d >> shift) & 0xFF;
                // Coverage alone weighs the colours, the alpha of argb being ignored: 255 over 100
                // at coverage 51 gives (255 * 51 + 100 * 204) / 255 = 131. Touched pixels end up
                // opaque.
                out |= ((fg * a + bg * (255 - a)) / 255) << shift;
            }
            d = out;
        }
    }
}

void CTextStamps::Make(CUiFont* font, const std::string& chars) {
    m_stamps.clear();
    // Stamps are keyed by single bytes, so chars must be ASCII. Without a font the entries are
    // empty masks of width 0.
    for (char c : chars) m_stamps[c] = RenderText(font, std::string(1, c));
}

void CTextStamps::Draw(corvane::draw::DrawContext* dc, int x, int y, const std::string& ascii, uint32_t argb,
                       const RECT* clip) const {
    for (char c : ascii) {
        const auto it = m_stamps.find(c);
        if (it == m_stamps.end()) continue;
        DrawMask(dc, it->second, x, y, argb, clip);
        x += it->second.width;
    }
}

// Must skip unknown characters and add widths just as Draw does, since DrawFitting relies on it to
// tell whether a line fits.
int CTextStamps::Width(const std::string& ascii) const {
    int w = 0;
    for (char c : ascii)
        if (const auto it = m_stamps.find(c); it != m_stamps.end()) w += it->second.width;
    return w;
}

int CTextStamps::Height() const {
    int h = 0;
    for (const auto& [c, mask] : m_stamps) h = std::max(h, mask.height);
    return h;
}

namespace {

// Draws the first of the layouts whose lines all fit inside the box whole; false when none does.
bool DrawFitting(corvane::draw::DrawContext* dc, const CTextStamps& stamps, const RECT& box,
                 const std::vector<std::vector<std::string>>& layouts, uint32_t argb) {
    // Inside the box's outline, the text 5 pixels off its left edge and its last line 15
    // above its bottom (higher when the letters are taller), so that no letter is cut.
    constexpr int kIndent = 5, kLine = 15;
    // The outline lies on the right column and bottom row themselves, so excluding those edges
    // keeps the letters off it.
    const RECT inside{box.left + 1, box.top + 1, box.right, box.bottom};
    const int x = box.left + kIndent, width = int(inside.right - x), step = std::max(kLine, stamps.Height());
    for (const auto& lines : layouts) {
        // With a bottom of 80 and a step of 15, two lines start at 50 and 65.
        const int top = int(box.bottom) - step * int(lines.size());
        const bool fits = top >= inside.top && std::all_of(lines.begin(), lines.end(), [&](const std::string& l) {
                              return stamps.Width(l) <= width;
                          });
        if (!fits) continue;
        for (size_t k = 0; k < lines.size(); ++k) stamps.Draw(dc, x, top + step * int(k), lines[k], argb, &inside);
        return true;
    }
    return false;
}

}  // namespace

void DrawObjectTime(corvane::draw::DrawContext* dc, const CTextStamps& stamps, const RECT& box, const std::string& text,
                    uint32_t argb, const CTextStamps* small) {
    std::vector<std::vector<std::string>> layouts{{text}};
    // "2024.5.1 8:30:0" splits into "2024.5.1" and "8:30:0"; text without a space has just the
    // one-line layout.
    if (const size_t gap = text.find(' '); gap != std::string::npos) {
        layouts.push_back({text.substr(0, gap), text.substr(gap + 1)});
        layouts.push_back({text.substr(gap + 1)});  // a small box shows the time of day alone
    }
    // In the small letters when the box is too small for the usual ones; with neither, no
    // label rather than a cut one.
    if (!DrawFitting(dc, stamps, box, layouts, argb) && small) DrawFitting(dc, *small, box, layouts, argb);
}

std::string LocalTimeText(int64_t seconds) {
    const time_t t = time_t(seconds);
    struct tm tm {};
    char text[64];
    // Negative seconds go straight to the fallback text, which also has one space and so splits
    // like a real time. struct tm counts years from 1900 and months from 0, hence the additions.
    if (seconds >= 0 && localtime_r(&t, &tm))
        std::snprintf(text, sizeof text, "%d.%d.%d %d:%d:%d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                      tm.tm_min, tm.tm_sec);
    else
        std::snprintf(text, sizeof text, "0.0.0 -1:-1:-1");
    return text;
}

}  // namespace synoverlay
