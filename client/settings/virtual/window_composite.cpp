/*
 * Draws the crop frame and turns mouse input into changes of its rectangle. A press fixes the zone
 * under the pointer, each move with the button held passes the rectangle through CompositeDrag,
 * and Redraw paints the result into the memory bitmap and hands it to the layered window. Hit
 * testing and dragging are free functions without window state, so they work on plain rectangles.
 * InitWindow must have made the bitmap before anything is drawn; a rectangle set earlier is kept
 * and appears with the first drawing.
 */
#include "client/settings/virtual/window_composite.h"

#include <cstdlib>

#include "nvrlink/core/debug/nclib_log.h"

namespace {

constexpr int kMinSize = 50;
constexpr int kCorner = 2, kEdge = 1, kHandle = 4;
constexpr uint32_t kFrameColour = 0xFF3399FF;
constexpr uint32_t kHandleColour = 0xFF000000;
constexpr int kDash = 4;             // pixels on, then as many off
// A COLORREF holds red in its low byte, so this is the same pure red that Redraw writes as
// 0xFFFF0000 in the bitmap's pixel order.
constexpr COLORREF kKey = 0x0000FF;  // the background picture's colour is see-through
constexpr BYTE kOpacity = 100;
constexpr const char* kBackground = "bk.png";

// The order is shared: these values index kZoneCursor and are the zone numbers CompositeHitZone
// returns, so a new zone needs its cursor at the same place.
enum EZone : int { kLeft = 0, kRight, kTop, kBottom, kTopLeft, kBottomLeft, kTopRight, kBottomRight, kMove, kNone };

// The cursor of each zone.
const LPCSTR kZoneCursor[] = {IDC_SIZEWE,   IDC_SIZEWE,   IDC_SIZENS,   IDC_SIZENS,  IDC_SIZENWSE,
                              IDC_SIZENESW, IDC_SIZENESW, IDC_SIZENWSE, IDC_SIZEALL, IDC_ARROW};

bool Near(int a, int b, int d) { return std::abs(a - b) <= d; }

// A left or top edge goes to `to` unless that comes closer than the minimum to the
// opposite edge; a right or bottom edge likewise.
int LowEdge(int to, int opposite) { return opposite - to < kMinSize ? opposite - kMinSize : to; }
// With the opposite edge at 100, a target of 130 is only 30 away and becomes 150, while 160 is
// kept.
int HighEdge(int to, int opposite) { return to - opposite < kMinSize ? opposite + kMinSize : to; }

// Clipped to the bitmap, since a handle centred on a frame corner at 0, 0 starts at -2, -2.
void Fill(corvane::win32::DcPixels& px, int x, int y, int w, int h, uint32_t colour) {
    for (int r = std::max(0, y); r < std::min(px.height, y + h); ++r)
        for (int c = std::max(0, x); c < std::min(px.width, x + w); ++c) px.pixels[size_t(r) * px.width + c] = colour;
}

void DashedRect(corvane::win32::DcPixels& px, const RECT& rc, uint32_t colour) {
    auto dot = [&](int x, int y, int i) {
        if ((i / kDash) % 2 == 0) Fill(px, x, y, 1, 1, colour);
    };
    // The counter runs on through all four sides, so the dashes continue round the corners: steps
    // 0 to 3 are drawn, 4 to 7 left out, 8 to 11 drawn.
    int i = 0;
    for (int x = rc.left; x < rc.right; ++x, ++i) dot(x, rc.top, i);
    for (int y = rc.top; y < rc.bottom; ++y, ++i) dot(rc.right - 1, y, i);
    for (int x = rc.right - 1; x >= rc.left; --x, ++i) dot(x, rc.bottom - 1, i);
    for (int y = rc.bottom - 1; y >= rc.top; --y, ++i) dot(rc.left, y, i);
}

}  // namespace

int CompositeHitZone(const RECT& f, POINT p) {
    const bool inY = p.y > f.top && p.y<f.bottom, inX = p.x> f.left && p.x < f.right;
    struct TTest {
        bool hit;
        int zone;
    };
    // The first hit wins, so corners stand before edges and the inside comes last. For a large
    // frame with its top-left at 100, 100, the point 101, 101 passes the corner, left, top and
    // inside tests and must give the corner.
    const TTest tests[] = {
        {Near(p.x, f.left, kCorner) && Near(p.y, f.top, kCorner), kTopLeft},
        {Near(p.x, f.left, kCorner) && Near(p.y, f.bottom, kCorner), kBottomLeft},
        {Near(p.x, f.right, kCorner) && Near(p.y, f.top, kCorner), kTopRight},
        {Near(p.x, f.right, kCorner) && Near(p.y, f.bottom, kCorner), kBottomRight},
        {Near(p.x, f.left, kEdge) && inY, kLeft},
        {Near(p.x, f.right, kEdge) && inY, kRight},
        {Near(p.y, f.top, kEdge) && inX, kTop},
        {Near(p.y, f.bottom, kEdge) && inX, kBottom},
        {PtInRect(&f, p) != FALSE, kMove},
    };
    for (const TTest& t : tests)
        if (t.hit) return t.zone;
    return kNone;
}

RECT CompositeDrag(RECT f, int zone, POINT p, POINT last, int w, int h) {
    const bool left = zone == kLeft || zone == kTopLeft || zone == kBottomLeft;
    const bool right = zone == kRight || zone == kTopRight || zone == kBottomRight;
    const bool top = zone == kTop || zone == kTopLeft || zone == kTopRight;
    const bool bottom = zone == kBottom || zone == kBottomLeft || zone == kBottomRight;
    if (left) f.left = LowEdge(p.x, f.right);
    if (right) f.right = HighEdge(p.x, f.left);
    if (top) f.top = LowEdge(p.y, f.bottom);
    if (bottom) f.bottom = HighEdge(p.y, f.top);
    // A move keeps the size, so a frame stopped at a border has both its edges set. A frame from
    // 10 to 210 moved by -30 would start at -20 and becomes 0 to 200.
    if (zone == kMove) {
        const int fw = f.right - f.left, fh = f.bottom - f.top;
        OffsetRect(&f, p.x - last.x, p.y - last.y);
        if (f.left < 0) f.left = 0, f.right = fw;
        if (f.top < 0) f.top = 0, f.bottom = fh;
        if (f.right > w) f.right = w, f.left = w - fw;
        if (f.bottom > h) f.bottom = h, f.top = h - fh;
    }
    return f;
}

CWindowComposite::~CWindowComposite() {
    if (m_hMemDc) {
        // A bitmap cannot be deleted while it is selected into a device context, so the old one
        // goes back first.
        SelectObject(m_hMemDc, m_hOldBitmap);
        DeleteDC(m_hMemDc);
    }
    if (m_hBitmap) DeleteObject(m_hBitmap);
}

void CWindowComposite::InitWindow() {
    m_hMemDc = CreateCompatibleDC(nullptr);
    m_hBitmap = CreateCompatibleBitmap(nullptr, kBitmapWidth, kBitmapHeight);
    m_hOldBitmap = SelectObject(m_hMemDc, m_hBitmap);
    m_pBk = m_PaintManager.GetImageEx(kBackground);
    if (!m_pBk) NcLogError("CWindowComposite: %s not found\n", kBackground);
    Redraw();
}

void CWindowComposite::SetCompositeRect(int left, int top, int right, int bottom) {
    m_rcComposite = RECT{left, top, right, bottom};
    Redraw();
}

void CWindowComposite::Redraw() {
    corvane::win32::DcPixels px;
    if (!m_hMemDc || !corvane::win32::GetDcPixels(m_hMemDc, &px)) return;
    // The background picture stretched over the bitmap; the key colour where there is none.
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x) {
            uint32_t c = 0xFFFF0000u;
            // Nearest-pixel scaling: with a picture 300 wide on the 1500 wide bitmap, column 750
            // takes picture column 150.
            if (m_pBk && m_pBk->nX > 0 && m_pBk->nY > 0)
                c = m_pBk->pixels[size_t(y * m_pBk->nY / px.height) * m_pBk->nX + size_t(x * m_pBk->nX / px.width)];
            px.pixels[size_t(y) * px.width + x] = c | 0xFF000000u;
        }
    const RECT& r = m_rcComposite;
    DashedRect(px, r, kFrameColour);
    const int mx = (r.left + r.right) / 2, my = (r.top + r.bottom) / 2;
    const POINT handles[] = {{r.left, r.top},     {mx, r.top},    {r.right, r.top},   {r.right, my},
                             {r.right, r.bottom}, {mx, r.bottom}, {r.left, r.bottom}, {r.left, my}};
    for (const POINT& h : handles) Fill(px, h.x - 2, h.y - 2, kHandle, kHandle, kHandleColour);
    if (!::IsWindow(m_hWnd)) return;
    RECT wr{};
    ::GetWindowRect(m_hWnd, &wr);
    // The window's present position is passed back, so drawing does not move it. Only the top-left
    // 1000 x 750 of the bitmap is shown, at an opacity of 100 out of 255.
    POINT dst{wr.left, wr.top}, src{0, 0};
    SIZE size{kClientWidth, kClientHeight};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, kOpacity, 0};
    ::UpdateLayeredWindow(m_hWnd, nullptr, &dst, &size, m_hMemDc, &src, kKey, &blend, ULW_COLORKEY | ULW_ALPHA);
}

void CWindowComposite::SetZoneCursor() {
    ::SetCursor(::LoadCursorA(nullptr, kZoneCursor[m_nHitZone >= 0 && m_nHitZone <= kNone ? m_nHitZone : kNone]));
}

LRESULT CWindowComposite::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // The coordinates are signed: while the mouse is captured they can be negative.
    const POINT pt{short(LOWORD(lParam)), short(HIWORD(lParam))};
    switch (uMsg) {
        case WM_PAINT: {
            // The empty paint pair validates the window; without it WM_PAINT would keep coming.
            PAINTSTRUCT ps;
            ::BeginPaint(m_hWnd, &ps);
            ::EndPaint(m_hWnd, &ps);
            Redraw();
            return 0;
        }
        case WM_ERASEBKGND: return 1;
        case WM_MOUSEMOVE:
            // While the button is held the zone from the press stays, so a pointer that outruns an
            // edge does not let go of it.
            if (!(wParam & MK_LBUTTON)) m_nHitZone = CompositeHitZone(m_rcComposite, pt);
            SetZoneCursor();
            if (wParam & MK_LBUTTON) {
                m_rcComposite = CompositeDrag(m_rcComposite, m_nHitZone, pt, m_ptLast, kClientWidth, kClientHeight);
                m_ptLast = pt;
            }
            Redraw();
            return 0;
        case WM_LBUTTONDOWN: {
            m_ptLast = pt;
            ::SetCapture(m_hWnd);
            // ClipCursor takes screen coordinates, so the client rectangle is mapped first, as two
            // points.
            RECT clip{0, 0, kClientWidth, kClientHeight};
            ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&clip), 2);
            ::ClipCursor(&clip);
            m_nHitZone = CompositeHitZone(m_rcComposite, pt);
            SetZoneCursor();
            return 0;
        }
        case WM_LBUTTONUP:
            ::ReleaseCapture();
            ::ClipCursor(nullptr);
            return 0;
        // The window is only hidden, so the chosen rectangle can still be read from it.
        case WM_LBUTTONDBLCLK: ::ShowWindow(m_hWnd, SW_HIDE); return 0;
        default: break;
    }
    return CWndBase::HandleMessage(uMsg, wParam, lParam);
}
