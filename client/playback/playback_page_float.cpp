// The floating pane toolbars of the playback page and of its detached copy: while the pane
// toolbars float, a mouse move over the page (or over a pane's picture) binds both toolbars
// to the pane under the mouse and places them over its top and bottom edges; outside every
// pane they are unbound and hidden. Pinned, the in-pane toolbars show instead.
#include <algorithm>
#include <cstdio>

#include "client/playback/playback_fullscreen_wnd.h"
#include "client/playback/playback_page_wnd.h"
#include "compat/com/drag_drop.h"
#include "compat/win32/win32_window.h"

namespace {

constexpr int kWideBottomBar = 580;

bool Holds(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace

void CPlaybackPageWnd::ShowPlaybackFloatToolbars(RECT top, RECT bottom, bool show) {
    const std::pair<CPlaybackFloatMediaToolbar*, RECT> bars[] = {{m_pTopToolbar, top}, {m_pBottomToolbar, bottom}};
    for (const auto& [bar, r] : bars) {
        if (!bar) continue;
        HWND h = bar->GetHWND();
        if (!show) {
            if (::IsWindowVisible(h)) ::ShowWindow(h, SW_HIDE);
            continue;
        }
        ::MoveWindow(h, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
        ::InvalidateRect(h, nullptr, FALSE);
        if (!::IsWindowVisible(h)) {
            ::SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            ::ShowWindow(h, SW_SHOW);
        }
    }
}

void CPlaybackPageWnd::MovePlaybackFloatToolbars(int x, int y) {
    int pane = -1;
    RECT r{};
    char name[32];
    for (int n = 1; n <= CPlaybackTab::kPanes && pane < 0; ++n) {
        std::snprintf(name, sizeof name, "playbackplayer%d", n);
        CControlUI* c = m_PaintManager.FindControl(name);
        if (!c || !c->IsVisible()) continue;
        r = c->GetPos();
        if (Holds(r, x, y)) pane = n - 1;
    }
    for (CPlaybackFloatMediaToolbar* bar : {m_pTopToolbar, m_pBottomToolbar})
        if (bar) {
            bar->m_nPaneIndex = pane;
            bar->UpdateCtrls();
        }
    if (pane < 0) return ShowPlaybackFloatToolbars(RECT{}, RECT{}, false);
    const RECT top{r.left + 1, r.top + 1, r.right - 1, r.top + 21};
    RECT bottom{r.left + 1, r.bottom - 31, r.right - 1, r.bottom - 1};
    // The tab's page widens the bottom bar of a narrow playing pane in independent mode so
    // that all its buttons fit (to 580 pixels at most); a pane they fit in keeps the bar to
    // itself, so that it never covers the next pane. The detached copy keeps it to the pane.
    const uint8_t state = m_pTab->View(pane).byState;
    const int wide = m_pBottomToolbar ? std::min(kWideBottomBar, m_pBottomToolbar->ShownButtonsWidth()) : 0;
    if (!m_pMain && m_pTab->Context().byMode == 0 && (state == 3 || state == 4) && bottom.right - bottom.left < wide) {
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        bottom.left = (r.left + r.right) / 2 - wide / 2;
        bottom.right = bottom.left + wide;
        if (bottom.right > client.right) bottom.left = r.right - wide, bottom.right = r.right;
    }
    ShowPlaybackFloatToolbars(top, bottom, true);
}

void CPlaybackPageWnd::ApplyPlaybackToolbarFloat() {
    const int pinned = m_pTab->m_bToolbarPinned;
    if (auto* b = dynamic_cast<CButtonUI*>(m_PaintManager.FindControl("playbackbtn_toolbar_float")))
        b->SetNormalImage(pinned ? "file='nc_toolbar_flag_fix.png'" : "file='nc_toolbar_flag_float.png'");
    char name[40];
    for (int n = 1; n <= CPlaybackTab::kPanes; ++n)
        for (const char* pattern : {"playbacktoolbartoppane%d", "playbacktoolbarbottompane%d"}) {
            std::snprintf(name, sizeof name, pattern, n);
            if (CControlUI* c = m_PaintManager.FindControl(name)) c->SetVisible(pinned != 0);
        }
    // Pinned, the floating toolbars have no pane.
    if (pinned) ShowPlaybackFloatToolbars(RECT{}, RECT{}, false);
}

void CPlaybackPageWnd::OnMediaMouseMove(CRecMediaWnd* media, int x, int y) {
    POINT screen{x, y};
    ::ClientToScreen(media->GetHWND(), &screen);
    if (m_pTab->m_fnFullScreenMouseMove) m_pTab->m_fnFullScreenMouseMove(screen);
    if (m_pTab->m_bToolbarPinned) return;
    CPlaybackPageWnd* target = nullptr;
    if (m_pTwin && ::IsWindowVisible(m_pTwin->GetHWND()))
        target = m_pTwin;
    else if (::IsWindowVisible(m_hWnd))
        target = this;
    if (!target) return;
    POINT p = screen;
    ::ScreenToClient(target->GetHWND(), &p);
    target->MovePlaybackFloatToolbars(p.x, p.y);
}

LRESULT CPlaybackPageWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_MOUSEMOVE && !m_pTab->m_bToolbarPinned)
        MovePlaybackFloatToolbars(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    return CWndBase::HandleMessage(uMsg, wParam, lParam);
}

void CPlaybackPageWnd::ShowPlaybackFullScreen() {
    CPlaybackPageWnd* main = m_pMain ? m_pMain : this;
    if (main != this) return main->ShowPlaybackFullScreen();
    if (m_pFullScreen) {
        if (!::IsWindowVisible(m_pFullScreen->GetHWND())) ::ShowWindow(m_pFullScreen->GetHWND(), SW_SHOW);
        return;
    }
    CPlaybackPageWnd* owner = Front();
    auto* wnd = new CPlaybackFullScreenWnd(m_pTab);
    m_pFullScreen = wnd;
    wnd->m_fnDestroyed = [this] { m_pFullScreen = nullptr; };
    wnd->m_hRestoreParent = owner->GetHWND();
    wnd->m_fnRelayoutBody = [this] { Front()->RelayoutPage(); };
    wnd->m_fnHideFloatToolbars = [this] { ShowPlaybackFloatToolbars(RECT{}, RECT{}, false); };
    if (!wnd->Create(owner->GetHWND(), "PlaybackFullScreenWnd", WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, 0, 0, 0)) {
        m_pFullScreen = nullptr;
        delete wnd;
        return;
    }
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoA(MonitorFromWindow(owner->GetHWND(), MONITOR_DEFAULTTONEAREST), &info)) {
        const RECT& w = info.rcWork;
        ::MoveWindow(wnd->GetHWND(), w.left, w.top, w.right - w.left, w.bottom - w.top, TRUE);
    }
    if (CPlaybackBodyUI* from = owner->Body()) wnd->SetBodyLayout(from->Layout(), from->MaxPane());
    for (int i = 0; i < CPlaybackTab::kPanes; ++i)
        if (CRecMediaWnd* m = m_apMedia[i]; m && ::IsWindow(m->GetHWND())) {
            ::SetParent(m->GetHWND(), wnd->GetHWND());
            wnd->SetPaneMediaWnd(m, i);
        }
    ::SetWindowPos(wnd->GetHWND(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::ShowWindow(wnd->GetHWND(), SW_SHOW);
}

LRESULT CPlaybackPageWnd::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (m_pPageDrop) {
        RevokeDragDrop(m_hWnd);
        m_pPageDrop->Release();
        m_pPageDrop = nullptr;
    }
    if (m_pTwin && ::IsWindow(m_pTwin->GetHWND())) {
        ::SendMessageA(m_pTwin->GetHWND(), WM_CLOSE, 0, 0);
        // The windows it gave back came after the page's children were taken down.
        for (CRecMediaWnd* m : m_apMedia)
            if (m && ::IsWindow(m->GetHWND())) ::DestroyWindow(m->GetHWND());
        for (CPlaybackFloatMediaToolbar* t : {m_pTopToolbar, m_pBottomToolbar})
            if (t && ::IsWindow(t->GetHWND())) ::DestroyWindow(t->GetHWND());
    }
    return CWndBase::OnDestroy(uMsg, wParam, lParam, bHandled);
}
