// The live page's opener of the desktop scheme manager over the main window, which it forgets
// when the manager goes and informs when the scheme roll loads a scheme.
#include "client/monitor/main_live_page.h"
#include "client/liveview/monitor_wnd_desktop_scheme.h"
#include "client/monitor/monitor_chn_roll_host.h"
#include "client/monitor/monitor_tool_wnds.h"
#include "client/monitor/monitor_wnd_registry.h"
#include "client/uikit/nvr_message_box.h"
#include "client/uikit/lang_str.h"

namespace {

constexpr DWORD kSchemeWndStyle = WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME;

// What the manager asks of the live page.
class CMainDesktopSchemeHost : public IDesktopSchemeHost {
public:
    explicit CMainDesktopSchemeHost(CMainLivePage* page) : m_pPage(page) {}
    void StopAllBrowse() override { m_pPage->StopAll(); }
    void RestoreSavedLayout() override { m_pPage->RestoreSavedLayout(); }
    void SplitPanesForScheme() override { m_pPage->SplitPanesForScheme(); }
    int MessageBox(HWND over, const std::string& text, UINT style) override {
        return ShowNvrMessageBox(over, 255, text.c_str(), LangStr(168), style);
    }
    void OnDesktopSchemeWndGone(CMonitorWndDesktopScheme* wnd) override { m_pPage->OnDesktopSchemeWndGone(wnd); }

private:
    CMainLivePage* m_pPage;
};

}  // namespace

void CMainLivePage::ShowDesktopSchemeWnd() {
    if (m_pDesktopSchemeWnd) {
        CMonitorWndDesktopScheme* old = m_pDesktopSchemeWnd;
        m_pDesktopSchemeWnd = nullptr;
        if (IsWindow(old->GetHWND())) DestroyWindow(old->GetHWND());
    }
    if (!m_pDesktopSchemeHost) m_pDesktopSchemeHost = std::make_unique<CMainDesktopSchemeHost>(this);
    auto* wnd = new CMonitorWndDesktopScheme(m_pDesktopSchemeHost.get(), m_host.dataCenter(), m_pBody);
    m_pDesktopSchemeWnd = wnd;
    const HWND owner = m_pWnd->GetHWND();
    if (!wnd->Create(owner, "MonitorWndDesktopScheme", kSchemeWndStyle, 0, 0, 0, 0, 0)) {
        m_pDesktopSchemeWnd = nullptr;
        delete wnd;
        return;
    }
    CenterWindowOnOwner(wnd, owner);
    wnd->ShowWindow(true);
}

void CMainLivePage::OnDesktopSchemeWndGone(CMonitorWndDesktopScheme* wnd) {
    if (m_pDesktopSchemeWnd == wnd) m_pDesktopSchemeWnd = nullptr;
}

void CMainLivePage::SplitPanesForScheme() { MonitorWndsSplitPanes(m_pWnd->m_pRegistry, 1, 0); }

void CMainLivePage::OnDesktopSchemeRolled(uint8_t id) {
    // The full-screen window that shows the panes has loaded the scheme itself and keeps them:
    // dividing them among the monitor windows now would take its play windows back.
    if (!m_pWnd->FilledMulFullScr()) {
        SplitPanesForScheme();
        RestoreSavedLayout();
    }
    if (m_pDesktopSchemeWnd && IsWindow(m_pDesktopSchemeWnd->GetHWND()) &&
        IsWindowVisible(m_pDesktopSchemeWnd->GetHWND()))
        m_pDesktopSchemeWnd->SelectSchemeItem(id);
}
