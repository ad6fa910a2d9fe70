// Editing the panes of the TV-wall body with the mouse: selecting, moving with snapping to the
// nearest pane, and resizing by the eight handles; every change goes into the scheme's
// geometry at once.
#include <cstdlib>

#include "client/tvwall/tv_wall_body.h"
#include "compat/uitk/paint_manager.h"
#include "compat/uitk/render_engine.h"

namespace {

constexpr int kHandle = 8, kSnapWithin = 24, kSnapRelease = 25;
// Resizing keeps a pane between 185 by 125 and 555 by 375 pixels, so the largest is three times
// the smallest each way.
constexpr int kMinW = 185, kMaxW = 555, kMinH = 125, kMaxH = 375;
constexpr DWORD kHandleColour = 0xFFFFFF00;

// Edges included.
bool In(const RECT& r, POINT p) { return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom; }

// Null when the pane has no parent or the parent is not the wall body. Callers test for it:
// without a body a drag step just sets the position, with no limits, snapping or storing.
CTVWallBodyUI* BodyOf(CControlUI* pane) {
    CControlUI* p = pane->GetParent();
    return p ? static_cast<CTVWallBodyUI*>(p->GetInterface("TVWallBody")) : nullptr;
}

// The handle under the point, 1..8 (the last of overlapping ones), 0 for none.
int HandleAt(const RECT* handles, POINT p) {
    int k = 0;
    for (int i = 0; i < 8; ++i)
        if (In(handles[i], p)) k = i + 1;
    return k;
}

}  // namespace

// The order runs down the left edge (1 to 3), then top and bottom centre (4, 5), then down the
// right edge (6 to 8); the cursor table and the ranges in ResizeStep rely on it. For a pane {0, 0,
// 200, 140}, m is 66 and c is 96, so handle 5 is {96, 132, 104, 140}.
void CTVWallBodyPaneUI::HandlesOf(const RECT& r, RECT out[8]) {
    const int m = r.top + (r.bottom - r.top - kHandle) / 2, c = r.left + (r.right - r.left - kHandle) / 2;
    const int xs[8] = {r.left, r.left, r.left, c, c, r.right - kHandle, r.right - kHandle, r.right - kHandle};
    const int ys[8] = {r.top, m, r.bottom - kHandle, r.top, r.bottom - kHandle, r.top, m, r.bottom - kHandle};
    for (int i = 0; i < 8; ++i) out[i] = RECT{xs[i], ys[i], xs[i] + kHandle, ys[i] + kHandle};
}

void CTVWallBodyPaneUI::DoPaint(CUiCanvas* dc, const RECT& rcPaint) {
    CVerticalLayoutUI::DoPaint(dc, rcPaint);
    // The border tells the selected, snapping and blinking panes apart: it lies over the
    // pane's content, which fills the pane.
    if (IsVisible()) PaintBorder(dc);
    if (!m_bSelected || !IsVisible()) return;
    HandlesOf(m_rcItem, m_arcHandles);
    for (const RECT& h : m_arcHandles) UiFillRect(dc, h, kHandleColour);
}

void CTVWallBodyPaneUI::DoEvent(TEventUI& event) {
    CTVWallBodyUI* body = BodyOf(this);
    const POINT p = event.ptMouse;
    // The handles are worked out again for each event, since the pane may have moved after its
    // last paint and the hit tests below need its present place.
    HandlesOf(m_rcItem, m_arcHandles);
    if (event.Type == UIEVENT_SETCURSOR) {
        if (!m_pManager) return;
        LPCSTR cursor = IDC_ARROW;
        if (In(m_rcItem, p)) {
            static const LPCSTR kSizes[8] = {IDC_SIZENWSE, IDC_SIZEWE,   IDC_SIZENESW, IDC_SIZENS,
                                             IDC_SIZENS,   IDC_SIZENESW, IDC_SIZEWE,   IDC_SIZENWSE};
            // An unselected pane shows no handles, so its corners get the hand as well.
            const int k = m_bSelected ? HandleAt(m_arcHandles, p) : 0;
            cursor = k ? kSizes[k - 1] : IDC_HAND;
        }
        ::SetCursor(::LoadCursorA(nullptr, cursor));
        return;
    }
    if (event.Type == UIEVENT_BUTTONDOWN && m_pManager && In(m_rcItem, p)) {
        // A click on a pane that is not selected selects it (the main window's part of a click).
        if (!m_bSelected && body) body->SelectPane(this);
        // SelectPane sets m_bSelected on this pane, so the test is made afresh and one press can
        // both select the pane and begin a drag.
        if (m_bSelected) {
            const int k = HandleAt(m_arcHandles, p);
            m_ptLast = p;
            if (k == 0) {
                m_bMoving = true;
                // Latches left from an earlier drag would measure the mouse from an old point, so
                // a new move starts without them.
                if (body) body->ClearSnap();
            } else {
                m_bResizing = true;
                m_nHandle = k;
            }
            ::SetCapture(m_pManager->GetPaintWindow());
        }
    } else if (event.Type == UIEVENT_MOUSEMOVE) {
        if (m_bMoving) MoveStep(p);
        if (m_bResizing) ResizeStep(p);
    } else if (event.Type == UIEVENT_BUTTONUP) {
        if (m_bMoving) {
            m_ptLast = POINT{0, 0};
            m_bMoving = false;
            if (body) body->ClearSnap();
            ::ReleaseCapture();
        } else if (m_bResizing) {
            m_bResizing = false;
            m_nHandle = 0;
            ::ReleaseCapture();
        }
    }
    CVerticalLayoutUI::DoEvent(event);
}

void CTVWallBodyPaneUI::MoveStep(POINT p) {
    const RECT r = m_rcItem;
    const RECT inner{r.left + 10, r.top + 10, r.right - 10, r.bottom - 10};
    // Steps count while the pointer is at least 10 pixels inside the pane. A rejected step leaves
    // m_ptLast alone, so the next accepted one covers the whole distance since then.
    if (!m_bMoving || !In(inner, p) || p.x < 0 || p.y < 0) return;
    const int dx = p.x - m_ptLast.x, dy = p.y - m_ptLast.y, w = r.right - r.left, h = r.bottom - r.top;
    m_ptLast = p;
    RECT n{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    CTVWallBodyUI* body = BodyOf(this);
    if (body) {
        const RECT a = body->MovableArea();
        // The edge facing the movement is limited and the other follows, which keeps the size.
        // With a.right at 1000 and a width of 200, a right edge at 1005 becomes 999 and the left
        // edge 799.
        if (dx < 0 && n.left < a.left + 1) n.left = a.left + 1, n.right = n.left + w;
        if (dx >= 0 && n.right > a.right) n.right = a.right - 1, n.left = a.right - w - 1;
        if (dy < 0 && n.top < a.top + 1) n.top = a.top + 1, n.bottom = n.top + h;
        if (dy >= 0 && n.bottom > a.bottom) n.bottom = a.bottom - 1, n.top = a.bottom - h - 1;
    }
    SetPos(n);
    if (!body) return;
    RECT s;
    if (body->SnapPane(this, n, p, &s)) {
        const RECT a = body->MovableArea();
        // Snapping may place the pane beyond the left or top limit applied above, so the snapped
        // rectangle is shifted back whole.
        if (s.left < a.left + 1) OffsetRect(&s, a.left + 1 - s.left, 0);
        if (s.top < a.top + 1) OffsetRect(&s, 0, a.top + 1 - s.top);
        SetPos(s);
    }
    // This reads the position back from the pane, so it has to follow the last SetPos.
    body->StorePaneGeometry(this);
}

void CTVWallBodyPaneUI::ResizeStep(POINT p) {
    if (!m_bResizing) return;
    const RECT r = m_rcItem;
    const int w = r.right - r.left, h = r.bottom - r.top, k = m_nHandle;
    m_ptLast = p;
    RECT n = r;
    if (k >= 1 && k <= 3) {
        // The 4 is half a handle, which keeps the pointer at the handle's middle. The right edge
        // stays put while the width is limited: with r.right at 500 and the mouse at 400, left
        // would be 396 (104 wide), so it becomes 315.
        n.left = p.x - 4;
        if (r.right - n.left > kMaxW) n.left = r.right - kMaxW;
        if (r.right - n.left <= kMinW - 1) n.left = r.right - kMinW;
    }
    if (k >= 6 && k <= 8) {
        n.right = p.x + 4;
        if (n.right - r.left > kMaxW) n.right = r.left + kMaxW;
        if (n.right - r.left <= kMinW - 1) n.right = r.left + kMinW;
    }
    if (k == 1 || k == 4 || k == 6) {
        n.top = r.bottom - p.y + 4 > kMaxH ? r.bottom - kMaxH : p.y - 4;
        if (r.bottom - n.top < kMinH) n.top = r.bottom - kMinH;
    }
    if (k == 3 || k == 5 || k == 8) {
        n.bottom = p.y - r.top + 4 > kMaxH ? r.top + kMaxH : p.y + 4;
        if (n.bottom - r.top < kMinH) n.bottom = r.top + kMinH;
    }
    CTVWallBodyUI* body = BodyOf(this);
    if (body) {
        const RECT a = body->MovableArea();
        // An edge dragged past the area stops one pixel inside it, and the pane takes the width or
        // height it had before this step.
        if (k >= 1 && k <= 3 && n.left < a.left + 1) n.left = a.left + 1, n.right = n.left + w;
        if (k >= 6 && k <= 8 && n.right > a.right) n.right = a.right - 1, n.left = n.right - w;
        if ((k == 1 || k == 4 || k == 6) && n.top < a.top + 1) n.top = a.top + 1, n.bottom = n.top + h;
        if ((k == 3 || k == 5 || k == 8) && n.bottom > a.bottom) n.bottom = a.bottom - 1, n.top = n.bottom - h;
    }
    SetPos(n);
    if (body) body->StorePaneGeometry(this);
}

// Keeps at most one pane selected by going over the children and setting both states. Null matches
// no child, so it clears the selection.
void CTVWallBodyUI::SelectPane(CControlUI* pane) {
    if (pane == m_pSelectedPane) return;
    // Every child but the last (the empty tip).
    for (int c = 0; c + 1 < GetCount(); ++c) {
        CControlUI* child = GetItemAt(c);
        const bool on = child == pane;
        const DWORD colour = on ? kBorderSelected : kBorderNormal;
        if (child->GetBorderColor() != colour) {
            child->SetBorderColor(colour);
            child->Invalidate();
        }
        child->SetHitFirst(on);
        if (auto* p = static_cast<CTVWallBodyPaneUI*>(child->GetInterface("TVWallBodyPane"))) p->m_bSelected = on;
    }
    m_pSelectedPane = pane;
}

void CTVWallBodyUI::ClearSnap() {
    if (m_pSnapTarget) m_pSnapTarget->SetBorderColor(kBorderNormal);
    m_pSnapTarget = nullptr;
    m_bHSnap = m_bVSnap = false;
}

void CTVWallBodyUI::StorePaneGeometry(CControlUI* pane) {
    int i = -1;
    TNcTvWallTables* t = FindPaneIndex(pane, &i) ? Blocks(m_nScheme) : nullptr;
    if (!t) return;
    const RECT p = pane->GetPos();
    // Each pane has four 16-bit values: x, y, width and height. The scroll offset is added to x,
    // so the stored place does not depend on scrolling: scroll 300, pane left 150 and body left
    // 100 give 350.
    uint16_t* g = reinterpret_cast<uint16_t*>(t->abyPane) + size_t(i) * 4;
    g[0] = uint16_t(m_nHScrollPos + p.left - m_rcItem.left);
    g[1] = uint16_t(p.top - m_rcItem.top);
    g[2] = uint16_t(p.right - p.left);
    g[3] = uint16_t(p.bottom - p.top);
    m_pEnv->SetTvWallSchemeSaved(true, m_nScheme);
}

bool CTVWallBodyUI::SnapPane(CControlUI* pane, const RECT& moved, POINT mouse, RECT* out) {
    const int L = moved.left, T = moved.top, R = moved.right, B = moved.bottom, wp = R - L, hp = B - T;
    const int cx = L + wp / 2, cy = T + hp / 2;
    CControlUI* q = nullptr;
    long best = 0;
    for (int c = 0; c < GetCount(); ++c) {
        CControlUI* child = GetItemAt(c);
        if (child == pane || !child->IsVisible() || child->IsFloat()) continue;
        const RECT r = child->GetPos();
        const long dx = r.left + (r.right - r.left) / 2 - cx, dy = r.top + (r.bottom - r.top) / 2 - cy;
        // The nearest pane is chosen by the squared distance between centres, which orders them as
        // the distance would without a root. On a tie the earlier child stays.
        if (!q || dx * dx + dy * dy < best) q = child, best = dx * dx + dy * dy;
    }
    if (!q) return false;
    const RECT Q = q->GetPos();
    // One axis: the new near edge and whether it snapped.
    auto axis = [](int lo, int hi, int size, int qlo, int qhi, int* edge) {
        if (std::abs(hi - qhi) <= kSnapWithin) {
            *edge = lo + qhi - hi;
            return true;
        }
        // Far edges have been tried first; then come this pane before the neighbour, after it, and
        // near edges level. With lo 205, hi 395, size 190 and qlo 400, the gap of 5 snaps to 400 -
        // 190 - 1 = 209, leaving the panes side by side.
        const bool a = std::abs(hi - qlo) > kSnapWithin, b = std::abs(lo - qhi) > kSnapWithin,
                   c = std::abs(lo - qlo) < kSnapRelease;
        *edge = !a ? qlo - size - 1 : !b ? qhi + 1 : c ? qlo : 0;
        return a && b ? c : true;
    };
    int newLeft = 0, newTop = 0;
    const bool h = axis(L, R, wp, Q.left, Q.right, &newLeft), v = axis(T, B, hp, Q.top, Q.bottom, &newTop);
    // A snapped axis holds until the mouse moved more than 25 pixels from where it snapped.
    int left = L, top = T;
    auto hold = [](bool* latched, POINT* at, POINT mouse, int now, int then, int newEdge, int* edge) {
        if (newEdge >= 0) *edge = newEdge;
        if (!*latched) {
            *latched = true;
            *at = mouse;
            return;
        }
        // Up to 25 pixels from the anchor the snapped edge stands. At 26 the latch drops and the
        // edge takes up the travel: 209 becomes 235, so the far edge at 425 is 25 from qlo and
        // outside the snap range of 24.
        const int d = now - then;
        if (std::abs(d) <= kSnapRelease) return;
        *latched = false;
        if (newEdge + d >= 0) *edge = newEdge + d;
    };
    if (h) hold(&m_bHSnap, &m_ptHSnap, mouse, mouse.x, m_ptHSnap.x, newLeft, &left);
    if (v) hold(&m_bVSnap, &m_ptVSnap, mouse, mouse.y, m_ptVSnap.y, newTop, &top);
    if (!h && !v) {
        ClearSnap();
        return false;
    }
    // The nearest pane can change during a drag, so the former target gets its normal border back
    // before the new one is marked.
    if (m_pSnapTarget && m_pSnapTarget != q) m_pSnapTarget->SetBorderColor(kBorderNormal);
    m_pSnapTarget = q;
    q->SetBorderColor(kBorderSnap);
    *out = RECT{left, top, h ? left + wp : R, v ? B + top - T : B};
    return true;
}
