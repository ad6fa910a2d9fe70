#include "client/settings/virtual/video_drag_area.h"

#include <algorithm>
#include <string>

namespace {

constexpr DWORD kCanvas = 0xFF1E2630;
constexpr DWORD kSourceFill = 0xFF3A4656;
constexpr DWORD kSourceFrame = 0xFFB8C4D2;
constexpr DWORD kSelectedFrame = 0xFF2AA1D3;
constexpr DWORD kCropFrame = 0xFFFFD23F;
constexpr DWORD kLabel = 0xFFFFFFFF;

}  // namespace

POINT CVideoDragAreaCtrl::Scroll() const {
    if (!m_pModel) return {0, 0};
    const float s = m_pModel->Scale();
    const int w = int(m_pModel->CanvasWidth() * s), h = int(m_pModel->CanvasHeight() * s);
    return {int(m_pModel->ShowX() * std::max(0, w - kViewWidth)),
            int(m_pModel->ShowY() * std::max(0, h - kViewHeight))};
}

POINT CVideoDragAreaCtrl::ToArea(int x, int y) const {
    const float s = m_pModel ? m_pModel->Scale() : 1.0f;
    const POINT sc = Scroll();
    return {int(x * s) - sc.x, int(y * s) - sc.y};
}

uint32_t CVideoDragAreaCtrl::SourceAt(POINT pt) const {
    if (!m_pModel) return 0;
    const float s = m_pModel->Scale();
    uint32_t hit = 0;
    int best = 1 << 30;
    for (const TDragWindowInfo& w : m_pModel->Sources()) {
        const POINT a = ToArea(w.nX, w.nY);
        const RECT r{m_rcItem.left + a.x, m_rcItem.top + a.y, m_rcItem.left + a.x + int(w.wShowWidth * s),
                     m_rcItem.top + a.y + int(w.wShowHeight * s)};
        if (pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom && w.nZOrder < best) {
            best = w.nZOrder;
            hit = w.dwKey;
        }
    }
    return hit;
}

void CVideoDragAreaCtrl::DoEvent(TEventUI& event) {
    if (!m_pModel) return;
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN: {
            const uint32_t key = SourceAt(event.ptMouse);
            if (!key) return;
            TDragWindowInfo w;
            if (!m_pModel->FindByKey(key, &w)) return;
            const POINT a = ToArea(w.nX, w.nY);
            m_ptGrab = {event.ptMouse.x - (m_rcItem.left + a.x), event.ptMouse.y - (m_rcItem.top + a.y)};
            m_ptDrop = event.ptMouse;
            m_bDragging = true;
            if (m_pManager) m_pManager->SetCapture();
            if (m_fnSelect) m_fnSelect(key);
            return;
        }
        case UIEVENT_MOUSEMOVE:
            if (m_bDragging) m_ptDrop = event.ptMouse;
            return;
        case UIEVENT_BUTTONUP: {
            if (!m_bDragging) return;
            m_bDragging = false;
            if (m_pManager) m_pManager->ReleaseCapture();
            const POINT sc = Scroll();
            const int ax = event.ptMouse.x - m_rcItem.left - m_ptGrab.x + sc.x;
            const int ay = event.ptMouse.y - m_rcItem.top - m_ptGrab.y + sc.y;
            TDragWindowInfo w;
            if (m_dwSelected && m_pModel->FindByKey(m_dwSelected, &w)) {
                const POINT now = ToArea(w.nX, w.nY);
                if (now.x + sc.x != ax || now.y + sc.y != ay) m_pModel->MoveWindowTo(m_dwSelected, m_nSender, ax, ay);
            }
            return;
        }
        default: return;
    }
}

void CVideoDragAreaCtrl::DoPaint(CUiCanvas* dc, const RECT& rcPaint) {
    (void)rcPaint;
    UiFillRect(dc, m_rcItem, kCanvas);
    if (!m_pModel) return;
    const float s = m_pModel->Scale();
    std::vector<TDragWindowInfo> sources = m_pModel->Sources();
    // The lowest first, so that the source on top is drawn last.
    std::sort(sources.begin(), sources.end(), [](const auto& a, const auto& b) { return a.nZOrder > b.nZOrder; });
    for (const TDragWindowInfo& w : sources) {
        const POINT a = ToArea(w.nX, w.nY);
        RECT r{m_rcItem.left + a.x, m_rcItem.top + a.y, m_rcItem.left + a.x + int(w.wShowWidth * s),
               m_rcItem.top + a.y + int(w.wShowHeight * s)};
        UiFillRect(dc, r, kSourceFill);
        CRenderEngine::DrawRect(dc, r, w.dwKey == m_dwSelected ? 2 : 1,
                                w.dwKey == m_dwSelected ? kSelectedFrame : kSourceFrame);
        const std::string label =
            std::to_string(w.nPosition) + "  " + std::to_string(w.wShowWidth) + " x " + std::to_string(w.wShowHeight);
        RECT t = r;
        CRenderEngine::DrawText(dc, m_pManager, t, label.c_str(), kLabel, 0, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    if (m_bCrop) {
        int l, t, r, b;
        if (m_pModel->GetMosaicOuterRect(false, &l, &t, &r, &b) && r > l && b > t) {
            const POINT a = ToArea(l, t), z = ToArea(r, b);
            CRenderEngine::DrawRect(
                dc, RECT{m_rcItem.left + a.x, m_rcItem.top + a.y, m_rcItem.left + z.x, m_rcItem.top + z.y}, 2,
                kCropFrame);
        }
    }
}
