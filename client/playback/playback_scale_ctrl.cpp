#include "client/playback/playback_scale_ctrl.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

constexpr DWORD kMarginColour = 0xFF24272A;
constexpr DWORD kTickColour = 0xFF8A94A0;
constexpr DWORD kLabelColour = 0xFFC8CED6;
constexpr DWORD kCursorColour = 0xFFFF0000;
constexpr DWORD kSelectionColour = 0xFFFFFFFF;
constexpr DWORD kSizeBoxColour = 0xFFFFF9C3, kSizeTextColour = 0xFFFF0000, kBlack = 0xFF000000;

constexpr DWORD kLetterColour = 0xFF000000;
constexpr DWORD kSearchBarColour = 0xFFFFFF00;
constexpr DWORD kDownloadBarColour = 0xFF1DB2E3;

// A one-pixel frame on the inside of a rectangle.
void FrameRect(CUiCanvas* dc, const RECT& b, DWORD colour) {
    CRenderEngine::DrawColor(dc, RECT{b.left, b.top, b.right, b.top + 1}, colour);
    CRenderEngine::DrawColor(dc, RECT{b.left, b.bottom - 1, b.right, b.bottom}, colour);
    CRenderEngine::DrawColor(dc, RECT{b.left, b.top, b.left + 1, b.bottom}, colour);
    CRenderEngine::DrawColor(dc, RECT{b.right - 1, b.top, b.right, b.bottom}, colour);
}

// Seconds between labelled ticks at a zoom level (a day, four hours, an hour, pixels).
uint32_t TickStep(int level) {
    static constexpr uint32_t kSteps[] = {7200, 1800, 600, 60};
    return kSteps[level - 1];
}

std::string HourMinute(uint32_t t) {
    std::time_t tt = t;
    std::tm tm{};
    localtime_r(&tt, &tm);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", tm.tm_hour, tm.tm_min);
    return text;
}

}  // namespace

LPVOID CPlaybackScaleCtrlUI::GetInterface(const char* name) {
    if (name && std::strcmp(name, "PlaybackScale") == 0) return this;
    return CControlUI::GetInterface(name);
}

void CPlaybackScaleCtrlUI::SetScale(CPlaybackScaleUI* scale, bool* reversePlay) {
    m_pScale = scale;
    m_pReversePlay = reversePlay;
    if (m_pScale) {
        m_pScale->SetHost(m_pManager ? m_pManager->GetPaintWindow() : nullptr);
        m_pScale->SetPos(m_rcItem.left, m_rcItem.top, m_rcItem.right, m_rcItem.bottom);
    }
    FollowSummaryRect();
    Invalidate();
}

void CPlaybackScaleCtrlUI::SetPos(RECT rc, bool needInvalidate) {
    CControlUI::SetPos(rc, needInvalidate);
    if (m_pScale) {
        m_pScale->SetHost(m_pManager ? m_pManager->GetPaintWindow() : nullptr);
        m_pScale->SetPos(rc.left, rc.top, rc.right, rc.bottom);
    }
    FollowSummaryRect();
}

void CPlaybackScaleCtrlUI::FollowSummaryRect() {
    if (!m_pManager) return;
    const CDuiString& own = GetName();
    // "scale%d" gives the pane number of the rectangle beside it.
    int n = 0;
    if (std::sscanf(own.GetData(), "scale%d", &n) != 1) return;
    char name[48];
    std::snprintf(name, sizeof name, "playbackscalesummaryselrect%d", n);
    CControlUI* c = m_pManager->FindControl(name);
    auto* rect = c ? static_cast<CPlaybackSummaryRectUI*>(c->GetInterface("PlaybackSummaryRect")) : nullptr;
    if (!rect) return;
    rect->SetScaleCtrl(m_pScale ? this : nullptr);
    const bool shown = m_pScale && m_pScale->SummaryRectShown();
    if (rect->IsVisible() != shown) rect->SetVisible(shown);
    if (shown) rect->SetPos(rect->GetPos());
}

void CPlaybackScaleCtrlUI::Redraw() {
    FollowSummaryRect();
    if (m_pScale && m_pScale->TaskButtonPlaced() && m_pManager) {
        POINT pt{};
        ::GetCursorPos(&pt);
        ::ScreenToClient(m_pManager->GetPaintWindow(), &pt);
        m_pScale->UpdateSummaryTaskBtn(pt.x, pt.y);
    }
    Invalidate();
}

void CPlaybackScaleCtrlUI::DoEvent(TEventUI& e) {
    if (!m_pScale) return CControlUI::DoEvent(e);
    switch (e.Type) {
        case UIEVENT_BUTTONDOWN:
            m_pScale->OnButtonDown(e.ptMouse.x, e.ptMouse.y, m_pReversePlay && *m_pReversePlay);
            break;
        case UIEVENT_MOUSEMOVE: m_pScale->OnMouseMove(e.ptMouse.x, e.ptMouse.y); break;
        case UIEVENT_BUTTONUP: m_pScale->OnButtonUp(e.ptMouse.x, e.ptMouse.y); break;
        case UIEVENT_DBLCLICK: m_pScale->OnDoubleClick(e.ptMouse.x, e.ptMouse.y); break;
        case UIEVENT_MOUSELEAVE:
            m_pScale->OnMouseLeave();
            CControlUI::DoEvent(e);
            break;
        case UIEVENT_SCROLLWHEEL:
            if (!m_pScale->OnWheel(e.ptMouse.x, e.ptMouse.y, short(HIWORD(e.wParam)))) return CControlUI::DoEvent(e);
            break;
        default: return CControlUI::DoEvent(e);
    }
    FollowSummaryRect();
    Invalidate();
}

void CPlaybackScaleCtrlUI::DoPaint(CUiCanvas* dc, const RECT& rcPaint) {
    CControlUI::DoPaint(dc, rcPaint);
    if (!m_pScale) return;
    const RECT& r = m_rcItem;
    const int stripLeft = r.left + CPlaybackScaleUI::kMargin;
    CRenderEngine::DrawColor(dc, RECT{r.left, r.top, stripLeft, r.bottom}, kMarginColour);
    // The record layer, drawn by the scale into an image of the strip's size.
    corvane::win32::Image layer;
    std::vector<TScaleLetter> letters;
    m_pScale->DrawRecordLayer(&layer, &letters);
    if (layer.width <= 0 || layer.height <= 0) return;
    for (int y = 0; y < layer.height; ++y)
        for (int x = 0; x < layer.width; ++x)
            UiBlendPixel(dc, stripLeft + x, r.top + y, layer.pixels[y * layer.width + x]);
    for (const TScaleLetter& l : letters) {
        const char text[2] = {l.letter, 0};
        RECT box{stripLeft + l.x1, r.top + l.y1, stripLeft + l.x2, r.top + l.y2};
        CRenderEngine::DrawText(dc, m_pManager, box, text, kLetterColour, 0, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    // Ticks and their labels along the top, then the cursor line in the middle.
    const uint32_t step = TickStep(m_pScale->Level());
    const uint32_t first = (m_pScale->ViewStart() / step + 1) * step;
    for (uint32_t t = first; t < m_pScale->ViewStart() + m_pScale->Span(); t += step) {
        const int x = m_pScale->XOfTime(t);
        CRenderEngine::DrawColor(dc, RECT{x, r.top, x + 1, r.top + 6}, kTickColour);
        RECT tr{x - 30, r.top + 6, x + 30, r.top + 20};
        CRenderEngine::DrawText(dc, m_pManager, tr, HourMinute(t).c_str(), kLabelColour, 0, DT_CENTER | DT_SINGLELINE);
    }
    // The synopsis task button under the mouse: a white frame over its segment.
    if (m_pScale->TaskButtonPlaced()) {
        RECT b = m_pScale->TaskButtonRect();
        b.bottom -= 1;
        FrameRect(dc, b, kSelectionColour);
    }
    // The size box of the download range, framed in black with the text in red.
    if (!m_pScale->SizeText().empty()) {
        const RECT box{r.left + 119, r.top - 1, r.left + 221, r.top + 13};
        CRenderEngine::DrawColor(dc, box, kSizeBoxColour);
        FrameRect(dc, box, kBlack);
        RECT tr{r.left + 120, r.top, r.left + 220, r.top + 12};
        CRenderEngine::DrawText(dc, m_pManager, tr, m_pScale->SizeText().c_str(), kSizeTextColour, 0,
                                DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    const int cx = stripLeft + layer.width / 2;
    CRenderEngine::DrawColor(dc, RECT{cx, r.top, cx + 1, r.bottom}, kCursorColour);
    // The range bars that show, over everything else.
    for (int bar = 0; bar < CPlaybackScaleUI::kRangeBarCount; ++bar) {
        if (!m_pScale->BarShown(bar)) continue;
        const int left = m_pScale->BarLeft(bar);
        const RECT box{left, r.top + 8, left + CPlaybackScaleUI::kBarWidth, r.top + 24};
        CRenderEngine::DrawColor(dc, box, bar <= CPlaybackScaleUI::kSearchBarB ? kSearchBarColour : kDownloadBarColour);
        const char text[2] = {bar % 2 == 0 ? 'A' : 'B', 0};
        RECT tr = box;
        CRenderEngine::DrawText(dc, m_pManager, tr, text, kLetterColour, 0, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    RECT label{r.left + 4, r.top, stripLeft - 4, r.bottom};
    CRenderEngine::DrawText(dc, m_pManager, label, HourMinute(m_pScale->GetCurTime()).c_str(), kLabelColour, 0,
                            DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

LPVOID CPlaybackSummaryRectUI::GetInterface(const char* name) {
    if (name && std::strcmp(name, "PlaybackSummaryRect") == 0) return this;
    return CControlUI::GetInterface(name);
}

void CPlaybackSummaryRectUI::SetPos(RECT rc, bool needInvalidate) {
    if (CPlaybackScaleUI* s = m_pScaleCtrl ? m_pScaleCtrl->Scale() : nullptr) {
        const RECT row = m_pScaleCtrl->GetPos();
        rc = RECT{s->SummaryRectLeft(), row.top, s->SummaryRectRight(), row.bottom};
    }
    if (rc.left == m_rcItem.left && rc.top == m_rcItem.top && rc.right == m_rcItem.right &&
        rc.bottom == m_rcItem.bottom)
        return;
    // The old place is painted again too, so that no frame stays behind.
    Invalidate();
    CControlUI::SetPos(rc, needInvalidate);
}

void CPlaybackSummaryRectUI::DoEvent(TEventUI& e) {
    CPlaybackScaleUI* s = m_pScaleCtrl ? m_pScaleCtrl->Scale() : nullptr;
    if (!s) return CControlUI::DoEvent(e);
    if (e.Type == UIEVENT_SETCURSOR) {
        // The size cursor over the 3-pixel strips at the edges, the hand over the inside.
        const int x = e.ptMouse.x;
        const bool edge = x < m_rcItem.left + 3 || x >= m_rcItem.right - 3;
        ::SetCursor(::LoadCursor(nullptr, edge ? IDC_SIZEWE : IDC_HAND));
        return;
    }
    switch (e.Type) {
        case UIEVENT_BUTTONDOWN:
            s->OnButtonDown(e.ptMouse.x, e.ptMouse.y);
            // An edge taken shows the size cursor while it is held.
            if (s->SummaryRectMode() == CPlaybackScaleUI::kSelLeft ||
                s->SummaryRectMode() == CPlaybackScaleUI::kSelRight)
                ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
            break;
        case UIEVENT_MOUSEMOVE:
            // Only what a press on the rectangle holds follows the pointer. The pointer resting
            // on it is off the scale's strip: the time tip went when it came onto the rectangle
            // and stays away, also while the rectangle is dragged and after it is let go (the
            // setting area shows the range the drag sets).
            if (!s->IsHeld()) return CControlUI::DoEvent(e);
            s->OnMouseMove(e.ptMouse.x, e.ptMouse.y);
            break;
        case UIEVENT_BUTTONUP: s->OnButtonUp(e.ptMouse.x, e.ptMouse.y); break;
        case UIEVENT_MOUSELEAVE:
            // Leaving the rectangle leaves the scale under it too: the time tip goes.
            s->OnMouseLeave();
            CControlUI::DoEvent(e);
            break;
        case UIEVENT_SCROLLWHEEL: return;  // swallowed: the selection does not zoom the scale
        default: return CControlUI::DoEvent(e);
    }
    m_pScaleCtrl->FollowSummaryRect();
    m_pScaleCtrl->Invalidate();
}

void CPlaybackSummaryRectUI::DoPaint(CUiCanvas* dc, const RECT& rcPaint) {
    CControlUI::DoPaint(dc, rcPaint);
    FrameRect(dc, m_rcItem, kSelectionColour);
}
