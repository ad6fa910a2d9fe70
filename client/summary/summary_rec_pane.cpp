// Placing the synopsis record window in the page's record pane and in its full screen.
#include "client/summary/summary_rec_pane.h"

#include <cstring>

#include "client/summary/summary_rec_play.h"
#include "client/summary/video_summary_ui.h"

RECT FitRecPicture(const RECT& area, int w, int h) {
    RECT r = area;
    const int64_t aw = area.right - area.left, ah = area.bottom - area.top;
    if (w <= 0 || h <= 0 || aw <= 0 || ah <= 0) return r;
    if (int64_t(w) * ah > aw * h) {
        // Wider than the area: full width, centred vertically.
        const int height = int(aw * h / w);
        r.top = (area.top + area.bottom) / 2 - height / 2;
        r.bottom = r.top + height;
    } else {
        const int width = int(double(ah * w) / h);
        r.left = (area.left + area.right) / 2 - width / 2;
        r.right = r.left + width;
    }
    return r;
}

namespace {

RECT Inset(const RECT& rc) { return RECT{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1}; }

// The picture's place when the window plays, else the whole area.
RECT HostedRect(const RECT& area, const CSummaryRecPlay* play) {
    if (!play || !play->PlayingOrPaused()) return area;
    return FitRecPicture(area, play->VideoWidth(), play->VideoHeight());
}

void MoveTo(HWND wnd, const RECT& r) { ::MoveWindow(wnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE); }

}  // namespace

// ---- the record pane of the page

CSummaryRecPlayPaneUI::~CSummaryRecPlayPaneUI() = default;

LPVOID CSummaryRecPlayPaneUI::GetInterface(const char* name) {
    if (std::strcmp(name, kTag) == 0 || std::strcmp(name, "HorizontalLayout") == 0) return this;
    return CHorizontalLayoutUI::GetInterface(name);
}

void CSummaryRecPlayPaneUI::SetPos(RECT rc, bool needInvalidate) {
    m_rcItem = rc;
    PlaceMediaWnd();
    CHorizontalLayoutUI::SetPos(rc, needInvalidate);
}

void CSummaryRecPlayPaneUI::PlaceMediaWnd() {
    // In full screen the window lives in the popup.
    if (!::IsWindow(m_hMedia) || (m_pPlay && m_pPlay->FullScreenWnd())) return;
    const bool playing = m_pPlay && m_pPlay->PlayingOrPaused();
    if (playing) MoveTo(m_hMedia, HostedRect(Inset(m_rcItem), m_pPlay));
    if (IsVisible()) {
        if (!::IsWindowVisible(m_hMedia) && playing) ::ShowWindow(m_hMedia, SW_SHOW);
    } else if (::IsWindowVisible(m_hMedia)) {
        ::ShowWindow(m_hMedia, SW_HIDE);
    }
}

// ---- the record full screen

LPVOID CSummaryRecFullScreenBodyUI::GetInterface(const char* name) {
    if (std::strcmp(name, kTag) == 0 || std::strcmp(name, "HorizontalLayout") == 0) return this;
    return CHorizontalLayoutUI::GetInterface(name);
}

void CSummaryRecFullScreenBodyUI::SetPos(RECT rc, bool needInvalidate) {
    CControlUI::SetPos(rc, needInvalidate);
    if (!m_pManager) return;
    if (CControlUI* pane = m_pManager->FindControl(CSummaryRecFullScreenWnd::kPaneName)) {
        pane->SetPos(rc, needInvalidate);
        if (!pane->IsVisible()) pane->SetVisible(true);
    }
}

LPVOID CSummaryRecFullScreenPaneUI::GetInterface(const char* name) {
    if (std::strcmp(name, kTag) == 0 || std::strcmp(name, "HorizontalLayout") == 0) return this;
    return CHorizontalLayoutUI::GetInterface(name);
}

void CSummaryRecFullScreenPaneUI::SetPos(RECT rc, bool needInvalidate) {
    LayoutHosted(rc);
    CHorizontalLayoutUI::SetPos(rc, needInvalidate);
}

void CSummaryRecFullScreenPaneUI::LayoutHosted(const RECT& rc) {
    if (!::IsWindow(m_hHosted)) return;
    MoveTo(m_hHosted, HostedRect(Inset(rc), m_pPlay));
    if (IsVisible()) {
        if (!::IsWindowVisible(m_hHosted)) ::ShowWindow(m_hHosted, SW_SHOW);
    } else if (::IsWindowVisible(m_hHosted)) {
        ::ShowWindow(m_hHosted, SW_HIDE);
    }
}

void CSummaryRecFullScreenPaneUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_DBLCLICK && m_pPlay)
        if (CSummaryRecFullScreenWnd* popup = m_pPlay->FullScreenWnd(); popup && ::IsWindow(popup->GetHWND()))
            popup->ExitFullScreen();
    CHorizontalLayoutUI::DoEvent(event);
}

CControlUI* CSummaryRecFullScreenWnd::CreateControl(const char* cls) {
    if (std::strcmp(cls, CSummaryRecFullScreenBodyUI::kTag) == 0) return new CSummaryRecFullScreenBodyUI;
    if (std::strcmp(cls, CSummaryRecFullScreenPaneUI::kTag) == 0) {
        auto* pane = new CSummaryRecFullScreenPaneUI;
        pane->SetRecPlay(m_pPlay);
        return pane;
    }
    return CWndBase::CreateControl(cls);
}

CSummaryRecFullScreenPaneUI* CSummaryRecFullScreenWnd::Pane() {
    return dynamic_cast<CSummaryRecFullScreenPaneUI*>(m_PaintManager.FindControl(kPaneName));
}

LRESULT CSummaryRecFullScreenWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_KEYDOWN && wParam == VK_ESCAPE) ExitFullScreen();
    return CWndBase::HandleMessage(uMsg, wParam, lParam);
}

void CSummaryRecFullScreenWnd::ExitFullScreen() {
    if (m_bLeaving) return;
    m_bLeaving = true;
    CSummaryRecFullScreenPaneUI* pane = Pane();
    HWND home = m_pPlay ? m_pPlay->Range().hParent : nullptr;
    if (pane && ::IsWindow(pane->Hosted())) {
        ::SetParent(pane->Hosted(), home);
        pane->SetHosted(nullptr);
    }
    ::ShowWindow(m_hWnd, SW_HIDE);
    // The page's pane takes the window again once the popup no longer counts as full screen.
    if (m_pPlay) {
        m_pPlay->OnFullScreenGone();
        m_pPlay->ExitSummaryRecFullScreen();
    }
    OnPreClose();
    if (::IsWindow(m_hWnd)) ::PostMessageA(m_hWnd, WM_CLOSE, 1, 0);
}

void CSummaryRecFullScreenWnd::OnFinalMessage(HWND hWnd) {
    CWndBase::OnFinalMessage(hWnd);
    if (m_pPlay && m_pPlay->FullScreenWnd() == this) m_pPlay->OnFullScreenGone();
    delete this;
}
