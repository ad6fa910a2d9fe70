// The TV-wall body's horizontal scroll bar: the canvas is 2000 pixels wide, the body mostly
// narrower, so the operator scrolls to the panes that hang further right. The bar lies along
// the body's bottom edge; its thumb is dragged, a press beside the thumb pages by the body's
// width, and the wheel over the body scrolls by a line.
#include <algorithm>
#include <cstring>
#include <vector>

#include "client/tvwall/tv_wall_body.h"
#include "compat/uitk/paint_manager.h"
#include "compat/uitk/render_engine.h"

namespace {

constexpr DWORD kTrackColor = 0xFF2A333E, kThumbColor = 0xFF5A6675, kThumbDragColor = 0xFF7A8899;
constexpr int kMinThumb = 24;

bool In(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

RECT CTVWallBodyUI::MovableArea() const {
    RECT a = m_rcItem;
    if (IsHScrollVisible()) a.bottom -= kHScrollHeight;
    return a;
}

RECT CTVWallBodyUI::HScrollBarRect() const {
    return RECT{m_rcItem.left, m_rcItem.bottom - kHScrollHeight, m_rcItem.right, m_rcItem.bottom};
}

RECT CTVWallBodyUI::HScrollThumbRect() const {
    const RECT bar = HScrollBarRect();
    const int track = bar.right - bar.left, view = track;
    const int thumb = std::max(kMinThumb, int(int64_t(track) * view / (view + std::max(1, m_nHScrollRange))));
    const int left = bar.left + int(int64_t(track - thumb) * m_nHScrollPos / std::max(1, m_nHScrollRange));
    return RECT{left, bar.top + 2, left + thumb, bar.bottom - 2};
}

void CTVWallBodyUI::UpdateHScrollRange(const RECT& a) {
    if (!m_bHScroll) return;
    const int width = a.right - a.left;
    if (width < kCanvasWidth) {
        if (m_nHScrollRange == 0) m_nHScrollPos = 0;
        m_nHScrollRange = kCanvasWidth - width;
        if (m_nHScrollPos > m_nHScrollRange) SetHScrollPos(m_nHScrollRange);
    } else {
        m_nHScrollRange = 0;
        m_nHScrollPos = 0;
    }
}

void CTVWallBodyUI::SetHScrollPos(int pos) {
    pos = std::clamp(pos, 0, m_nHScrollRange);
    const int delta = pos - m_nHScrollPos;
    if (delta == 0) return;
    m_nHScrollPos = pos;
    for (int c = 0; c < GetCount(); ++c) {
        CControlUI* child = GetItemAt(c);
        if (!child->IsVisible() || child->IsFloat()) continue;
        RECT r = child->GetPos();
        ::OffsetRect(&r, -delta, 0);
        child->SetPos(r);
    }
    Invalidate();
}

bool CTVWallBodyUI::HScrollEvent(TEventUI& event) {
    if (!IsHScrollVisible()) return false;
    switch (event.Type) {
        case UIEVENT_SCROLLWHEEL:
            SetHScrollPos(m_nHScrollPos + (short(HIWORD(event.wParam)) > 0 ? -kHScrollLine : kHScrollLine));
            return true;
        case UIEVENT_BUTTONDOWN: {
            if (!In(HScrollBarRect(), event.ptMouse)) return false;
            const RECT thumb = HScrollThumbRect();
            if (event.ptMouse.x < thumb.left) {
                SetHScrollPos(m_nHScrollPos - (m_rcItem.right - m_rcItem.left));
            } else if (event.ptMouse.x >= thumb.right) {
                SetHScrollPos(m_nHScrollPos + (m_rcItem.right - m_rcItem.left));
            } else {
                m_bThumbDrag = true;
                m_nThumbDragX = event.ptMouse.x;
                m_nThumbDragPos = m_nHScrollPos;
                Invalidate();
            }
            return true;
        }
        case UIEVENT_MOUSEMOVE: {
            if (!m_bThumbDrag) return false;
            const RECT bar = HScrollBarRect(), thumb = HScrollThumbRect();
            const int free = (bar.right - bar.left) - (thumb.right - thumb.left);
            if (free > 0)
                SetHScrollPos(m_nThumbDragPos + int(int64_t(event.ptMouse.x - m_nThumbDragX) * m_nHScrollRange / free));
            return true;
        }
        case UIEVENT_BUTTONUP:
            if (!m_bThumbDrag) return false;
            m_bThumbDrag = false;
            Invalidate();
            return true;
        default: return false;
    }
}

CControlUI* CTVWallBodyUI::FindControl(FINDCONTROLPROC proc, LPVOID data, UINT flags) {
    // The bar lies over the panes: a press on it is the body's, not the pane's below it.
    if ((flags & UIFIND_HITTEST) && IsVisible() && IsHScrollVisible() &&
        In(HScrollBarRect(), *static_cast<POINT*>(data)))
        return proc(this, data);
    return CContainerUI::FindControl(proc, data, flags);
}

void CTVWallBodyUI::DoPaint(CUiCanvas* dc, const RECT& rcPaint) {
    RECT area{};
    if (!::IntersectRect(&area, &rcPaint, &m_rcItem)) return;
    {
        CRenderClip keep(dc, area);
        CControlUI::DoPaint(dc, rcPaint);
        // List order, but the snap partner after the others and the selected pane last, so
        // that the pane being moved lies over the panes it overlaps.
        std::vector<CControlUI*> order;
        for (int i = 0; i < ChildCount(); ++i)
            if (Child(i) != m_pSnapTarget && Child(i) != m_pSelectedPane) order.push_back(Child(i));
        if (m_pSnapTarget && m_pSnapTarget != m_pSelectedPane && GetItemIndex(m_pSnapTarget) >= 0)
            order.push_back(m_pSnapTarget);
        if (m_pSelectedPane && GetItemIndex(m_pSelectedPane) >= 0) order.push_back(m_pSelectedPane);
        const RECT inner = InnerRect();
        for (CControlUI* c : order) {
            if (!c->IsVisible()) continue;
            const RECT pos = c->GetPos();
            RECT meet{};
            if (!::IntersectRect(&meet, &rcPaint, &pos)) continue;
            if (c->IsFloat()) {
                c->DoPaint(dc, rcPaint);
                continue;
            }
            RECT childPaint{};
            if (!::IntersectRect(&childPaint, &area, &inner)) continue;
            CRenderClip clip(dc, inner);
            c->DoPaint(dc, childPaint);
        }
    }
    if (!IsHScrollVisible()) return;
    RECT bar = HScrollBarRect(), clip{};
    if (!::IntersectRect(&clip, &rcPaint, &bar)) return;
    CRenderClip keep(dc, clip);
    CRenderEngine::DrawColor(dc, bar, kTrackColor);
    CRenderEngine::DrawColor(dc, HScrollThumbRect(), m_bThumbDrag ? kThumbDragColor : kThumbColor);
}

void CTVWallBodyUI::SetAttribute(const char* name, const char* value) {
    if (std::strcmp(name, "hscrollbar") == 0) {
        m_bHScroll = UiParseBool(value);
        return;
    }
    CContainerUI::SetAttribute(name, value);
}
