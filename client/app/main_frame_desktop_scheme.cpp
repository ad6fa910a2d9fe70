// The main window's opener of the desktop scheme manager, which it forgets when the manager
// goes and informs when the scheme roll loads a scheme.
#include "client/app/main_frame.h"
#include "client/app/main_live_page.h"
#include "client/liveview/monitor_wnd_desktop_scheme.h"
#include "client/monitor/monitor_chn_roll_host.h"
#include "client/monitor/monitor_tool_wnds.h"
#include "client/uikit/nvr_message_box.h"
#include "client/uikit/lang_str.h"

namespace {

constexpr DWORD kSchemeWndStyle = WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME;

// What the manager asks of the main window.
class CMainDesktopSchemeHost : public IDesktopSchemeHost {
public:
    explicit CMainDesktopSchemeHost(CMainFrame* f) : m_pFrame(f) {}
    void StopAllBrowse() override {
        if (m_pFrame->LivePage()) m_pFrame->LivePage()->StopAll();
    }
    void RestoreSavedLayout() override {
        if (m_pFrame->LivePage()) m_pFrame->LivePage()->RestoreSavedLayout();
    }
    int MessageBox(HWND over, const std::string& text, UINT style) override {
        return ShowNvrMessageBox(over, 255, text.c_str(), LangStr(168), style);
    }
    void OnDesktopSchemeWndGone(CMonitorWndDesktopScheme* wnd) override { m_pFrame->OnDesktopSchemeWndGone(wnd); }

private:
    // Borrowed, not owned: the frame itself keeps this host in m_pDesktopSchemeHost.
    CMainFrame* m_pFrame;
};

}  // namespace

// Each call starts with a new window: one still open is destroyed first, not brought forward.
void CMainFrame::ShowDesktopSchemeWnd() {
    if (m_pDesktopSchemeWnd) {
        CMonitorWndDesktopScheme* old = m_pDesktopSchemeWnd;
        // Cleared before the destruction, so a gone notice from the old window finds no match in
        // OnDesktopSchemeWndGone.
        m_pDesktopSchemeWnd = nullptr;
        if (IsWindow(old->GetHWND())) DestroyWindow(old->GetHWND());
    }
    // Made on the first call and reused, since each window gets only a raw pointer to it.
    if (!m_pDesktopSchemeHost) m_pDesktopSchemeHost = std::make_unique<CMainDesktopSchemeHost>(this);
    CMonitorBodyUI* body = m_pLivePage ? m_pLivePage->Body() : nullptr;
    auto* wnd = new CMonitorWndDesktopScheme(m_pDesktopSchemeHost.get(), m_pDataCenter, body);
    // Set before Create, so that calls arriving during creation already find the window; a failed
    // Create clears it again before the delete.
    m_pDesktopSchemeWnd = wnd;
    if (!wnd->Create(m_hWnd, "MonitorWndDesktopScheme", kSchemeWndStyle, 0, 0, 0, 0, 0)) {
        m_pDesktopSchemeWnd = nullptr;
        delete wnd;
        return;
    }
    CenterWindowOnOwner(wnd, m_hWnd);
    wnd->ShowWindow(true);
}

void CMainFrame::OnDesktopSchemeWndGone(CMonitorWndDesktopScheme* wnd) {
    // Only the current window counts: if A was replaced by B, a late notice from A leaves B in
    // place.
    if (m_pDesktopSchemeWnd == wnd) m_pDesktopSchemeWnd = nullptr;
}

void CMainFrame::OnDesktopSchemeRolled(uint8_t id) {
    // The layout is restored whether or not the manager is open; only the list selection below
    // needs its window to exist and be visible.
    if (m_pLivePage) m_pLivePage->RestoreSavedLayout();
    if (m_pDesktopSchemeWnd && IsWindow(m_pDesktopSchemeWnd->GetHWND()) &&
        IsWindowVisible(m_pDesktopSchemeWnd->GetHWND()))
        m_pDesktopSchemeWnd->SelectSchemeItem(id);
}
