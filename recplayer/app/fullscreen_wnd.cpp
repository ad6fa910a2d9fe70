/*
 * Borrows the media window from its owner by reparenting it into this window's pane, and gives it
 * back before this window is destroyed. Escape, a double click and an outside close all go through
 * m_fnExit; ExitFullScreen then returns the media window and posts the close that ends in the
 * object deleting itself.
 */
#include "recplayer/app/fullscreen_wnd.h"

#include <cstring>

#include "compat/win32/win32.h"

namespace localplayer {

namespace {
constexpr char kPane[] = "playbackfullscreenpane";
}  // namespace

LPVOID CPlaybackFullScreenPaneUI::GetInterface(const char* name) {
    if (strcmp(name, "PlaybackFullScreenPane") == 0) return this;
    return CPlayerPaneUI::GetInterface(name);
}

LPVOID CPlaybackFullScreenBodyUI::GetInterface(const char* name) {
    if (strcmp(name, "PlaybackFullScreenBody") == 0) return this;
    return CHorizontalLayoutUI::GetInterface(name);
}

CControlUI* CPlaybackFullScreenWnd::CreateControl(const char* pstrClass) {
    if (strcmp(pstrClass, "PlaybackFullScreenPane") == 0) return new CPlaybackFullScreenPaneUI;
    if (strcmp(pstrClass, "PlaybackFullScreenBody") == 0) return new CPlaybackFullScreenBodyUI;
    return CWndBase::CreateControl(pstrClass);
}

void CPlaybackFullScreenWnd::InitWindow() {
    if (CPlaybackFullScreenPaneUI* pane = Pane())
        pane->m_fnDoubleClick = [this] {
            // m_fnExit is looked up at the double click, so it may be set after InitWindow.
            if (m_fnExit) m_fnExit();
        };
}

CPlaybackFullScreenPaneUI* CPlaybackFullScreenWnd::Pane() {
    CControlUI* c = m_PaintManager.FindControl(kPane);
    return c ? static_cast<CPlaybackFullScreenPaneUI*>(c->GetInterface("PlaybackFullScreenPane")) : nullptr;
}

LRESULT CPlaybackFullScreenWnd::OnKeyDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (wParam == VK_ESCAPE && m_fnExit) {
        m_fnExit();
        return 0;
    }
    return CWndBase::OnKeyDown(uMsg, wParam, lParam, bHandled);
}

LRESULT CPlaybackFullScreenWnd::OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    CPlaybackFullScreenPaneUI* pane = Pane();
    // After ExitFullScreen the pane holds no media window, so the close it posted does not ask for
    // the exit a second time.
    if (pane && pane->MediaWnd() && m_fnExit) m_fnExit();
    return CWndBase::OnClose(uMsg, wParam, lParam, bHandled);
}

void CPlaybackFullScreenWnd::TakeMediaWnd(HWND media, std::function<TPaneView()> view) {
    CPlaybackFullScreenPaneUI* pane = Pane();
    if (!pane || !media) return;
    ::SetParent(media, m_hWnd);
    pane->m_fnView = std::move(view);
    pane->SetMediaWnd(media);
    pane->LayoutMediaWnd();
}

void CPlaybackFullScreenWnd::RestoreMediaWnd(HWND owner) {
    if (CPlaybackFullScreenPaneUI* pane = Pane(); pane && pane->MediaWnd()) {
        ::SetParent(pane->MediaWnd(), owner);
        // Cleared only after the reparenting, which reads the handle from the pane.
        pane->SetMediaWnd(nullptr);
    }
    ::ShowWindow(m_hWnd, SW_HIDE);
}

void CPlaybackFullScreenWnd::ExitFullScreen(HWND owner) {
    // The close is posted, not sent, so a key or mouse handler that led here can return before the
    // window goes.
    RestoreMediaWnd(owner);
    ::PostMessageA(m_hWnd, WM_CLOSE, 0, 0);
}

void CPlaybackFullScreenWnd::OnFinalMessage(HWND hWnd) {
    CWndBase::OnFinalMessage(hWnd);
    // The listener gets the pointer while the object still exists and must not keep it; the object
    // has to come from new.
    if (m_fnClosed) m_fnClosed(this);
    delete this;
}

}  // namespace localplayer
