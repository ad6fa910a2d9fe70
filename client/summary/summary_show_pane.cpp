// Placing the synopsis player over the page's display and in full screen.
#include "client/summary/summary_show_pane.h"

#include <algorithm>
#include <cstring>

#include "client/summary/summary_player.h"

RECT CRecordSummaryShowPane::PlayerRect(const RECT& p, int a, int b, int w, int h) {
    if (a <= 0 || b <= 0) a = w, b = h;
    if (a <= 0 || b <= 0) return p;
    RECT r = p;
    if (w > h) {
        const int hh = int(double(b) / a * (p.right - p.left));
        r.top = std::max<int>(p.top, p.top + (p.bottom - hh - p.top) / 2);
        r.bottom = std::min<int>(p.bottom, r.top + hh);
    } else if (h > 0) {
        const int ww = int(double(w) / h * (p.bottom - p.top));
        r.left = p.left + (p.right - ww - p.left) / 2;
        r.right = r.left + ww;
    }
    return r;
}

CRecordSummaryShowPane::~CRecordSummaryShowPane() {
    if (m_pFullScreen && ::IsWindow(m_pFullScreen->GetHWND())) ::DestroyWindow(m_pFullScreen->GetHWND());
}

LPVOID CRecordSummaryShowPane::GetInterface(const char* name) {
    if (std::strcmp(name, kTag) == 0) return this;
    return CContainerUI::GetInterface(name);
}

void CRecordSummaryShowPane::SetPlayer(CWndVideoSummaryShow* player) {
    m_pPlayer = player;
    if (player) player->SetShowPane(this);
}

void CRecordSummaryShowPane::SetPos(RECT rc, bool needInvalidate) {
    CContainerUI::SetPos(rc, needInvalidate);
    if (!IsVisible() || !m_pPlayer) return;
    LayoutPlayer();
}

void CRecordSummaryShowPane::SetVisible(bool visible) {
    if (m_pPlayer && ::IsWindow(m_pPlayer->GetHWND()) && !m_pPlayer->FullScreen())
        ::ShowWindow(m_pPlayer->GetHWND(), visible ? SW_SHOW : SW_HIDE);
    CContainerUI::SetVisible(visible);
}

void CRecordSummaryShowPane::LayoutPlayer() {
    if (!m_pPlayer || !::IsWindow(m_pPlayer->GetHWND())) return;
    HWND player = m_pPlayer->GetHWND();
    const RECT p = m_rcItem;
    if (m_pPlayer->FullScreen()) {
        if (m_pFullScreen) {
            if (::IsWindow(m_pFullScreen->GetHWND()) && !::IsWindowVisible(m_pFullScreen->GetHWND()))
                ::ShowWindow(m_pFullScreen->GetHWND(), SW_SHOW);
            return;
        }
        HWND home = ::GetParent(player);
        auto* popup = new CSummaryPlayFullScreenWnd(m_pPlayer, this, home);
        if (!popup->Create(home, "SummaryRecFullScreenWnd", WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, 0, 0, 0)) {
            delete popup;
            m_pPlayer->SetFullScreen(false);
            return;
        }
        m_pFullScreen = popup;
        const int cw = ::GetSystemMetrics(SM_CXSCREEN), ch = ::GetSystemMetrics(SM_CYSCREEN);
        ::MoveWindow(popup->GetHWND(), 0, 0, cw, ch, FALSE);
        ::SetParent(player, popup->GetHWND());
        ::MoveWindow(player, 0, 0, cw, ch, TRUE);
        ::ShowWindow(player, SW_SHOW);
        ::ShowWindow(popup->GetHWND(), SW_SHOW);
        ::BringWindowToTop(popup->GetHWND());
        return;
    }
    if (m_pPlayer->ShowMode() == 1) {
        ::MoveWindow(player, p.left, p.top, p.right - p.left, p.bottom - p.top, TRUE);
        return;
    }
    if (!::IsWindowVisible(player)) ::ShowWindow(player, SW_SHOW);
    const RECT r = PlayerRect(p, m_nRatioA, m_nRatioB, m_pPlayer->VideoWidth(), m_pPlayer->VideoHeight());
    ::MoveWindow(player, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

bool CRecordSummaryShowPane::ShownInPage() const {
    for (const CControlUI* c = this; c; c = c->GetParent())
        if (!c->IsVisible()) return false;
    return true;
}

void CRecordSummaryShowPane::ExitFullScreen() {
    if (m_pFullScreen) m_pFullScreen->ExitFullScreen();
}

LRESULT CSummaryPlayFullScreenWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_KEYDOWN && wParam == VK_ESCAPE) {
        ExitFullScreen();
        return 0;
    }
    return CWndBase::HandleMessage(uMsg, wParam, lParam);
}

void CSummaryPlayFullScreenWnd::ExitFullScreen() {
    if (!m_pPlayer || !m_pPlayer->FullScreen()) return;
    m_pPlayer->SetFullScreen(false);
    if (::IsWindow(m_pPlayer->GetHWND())) ::SetParent(m_pPlayer->GetHWND(), m_hHome);
    ::ShowWindow(m_hWnd, SW_HIDE);
    if (m_pPane) m_pPane->LayoutPlayer();
    if (::IsWindow(m_hWnd)) ::PostMessageA(m_hWnd, WM_CLOSE, 1, 0);
}

void CSummaryPlayFullScreenWnd::OnFinalMessage(HWND hWnd) {
    CWndBase::OnFinalMessage(hWnd);
    if (m_pPane) m_pPane->FullScreenGone();
    delete this;
}
