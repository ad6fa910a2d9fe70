#include "client/monitor/monitor_full_scr.h"

#include <cstring>

#include "client/core/nc_global.h"
#include "client/monitor/connect_nty.h"
#include "client/monitor/monitor_wnd_registry.h"
#include "client/liveview/monitor_wnd_pane_play.h"
#include "compat/uitk/notify_types.h"

namespace {

// A borderless window filled by the pane container.
const char kFullScrSkin[] =
    "<Window size=\"1024,768\">"
    "<Font name=\"Noto Sans CJK SC\" size=\"12\" default=\"true\" />"
    "<VerticalLayout name=\"own_bk\" bkcolor=\"#FF1E2630\">"
    "<MonitorBody name=\"MonitorBody\" bkcolor=\"#FF1E2630\" />"
    "</VerticalLayout></Window>";

constexpr DWORD kFullScrStyle = WS_POPUP | WS_VISIBLE | WS_DLGFRAME;

// The full-screen window covers the display that holds `owner`.
void FitToMonitorOf(HWND owner, HWND wnd) {
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    HMONITOR mon = MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST);
    if (!mon || !GetMonitorInfoA(mon, &mi)) return;
    const RECT& r = mi.rcMonitor;
    SetWindowPos(wnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);
}

bool IsCloseButton(const TNotifyUI& msg) {
    return msg.sType == uinotify::kBnClick && msg.pSender && msg.pSender->GetName() == "closebtn";
}

// The caption's minimise, maximise and restore buttons; true when the click was one.
bool SysCommandButton(CMonitorWndBase* wnd, const TNotifyUI& msg) {
    if (msg.sType != uinotify::kBnClick || !msg.pSender) return false;
    const CDuiString name = msg.pSender->GetName();
    WPARAM cmd = 0;
    if (name == "minbtn") cmd = SC_MINIMIZE;
    if (name == "maxbtn") cmd = SC_MAXIMIZE;
    if (name == "restorebtn") cmd = SC_RESTORE;
    if (!cmd) return false;
    ::SendMessageA(wnd->GetHWND(), WM_SYSCOMMAND, cmd, 0);
    return true;
}

// The world of the borrowed panes is the opener's.
void ShareOpenersWorld(CMonitorWndBase* wnd, CMonitorWndBase* opener) {
    wnd->m_pServices = opener->m_pServices;
    wnd->m_pPaneEnv = opener->PaneEnv();
    wnd->m_bFloatingBars = opener->m_bFloatingBars;
}

// The full-screen window of `slot` over the display of its opener, made when there is none
// yet; `fill` hands it what it shows, before it shows (`fillFirst`) or after. A window that is
// gone or already shown is left as it is.
template <class Wnd, class Fill>
void ShowFullScr(CMonitorWndBase* opener, Wnd** slot, const char* cls, bool fillFirst, Fill fill) {
    if (*slot) {
        HWND h = (*slot)->GetHWND();
        if (!IsWindow(h) || IsWindowVisible(h)) return;
    } else {
        *slot = new Wnd(opener);
        if (!(*slot)->Create(opener->GetHWND(), cls, kFullScrStyle, 0)) {
            delete *slot;
            *slot = nullptr;
            return;
        }
    }
    const HWND h = (*slot)->GetHWND();
    FitToMonitorOf(opener->GetHWND(), h);
    if (fillFirst) fill();
    ::ShowWindow(h, SW_SHOW);
    if (!fillFirst) fill();
}

}  // namespace

// ---- what both share ----

CMonitorFullScrBase::CMonitorFullScrBase(CMonitorWndBase* opener)
    : CMonitorWndBase(MONITOR_WND_FULLSCREEN, opener->m_pRegistry), m_pOpener(opener) {
    ShareOpenersWorld(this, opener);
}

LPCSTR CMonitorFullScrBase::GetSkinFile() { return kFullScrSkin; }

LRESULT CMonitorFullScrBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_DESTROY) GiveBack();
    return CMonitorWndBase::HandleMessage(uMsg, wParam, lParam);
}

void CMonitorFullScrBase::OnFinalMessage(HWND hWnd) {
    CMonitorWndBase::OnFinalMessage(hWnd);
    delete this;
}

void CMonitorFullScrBase::Notify(TNotifyUI& msg) {
    if (IsCloseButton(msg)) {
        GiveBack();
        Close(1);
        return;
    }
    if (!SysCommandButton(this, msg)) HandlePaneNotify(msg);
}

LRESULT CMonitorFullScrBase::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    const LRESULT r = CMonitorWndBase::OnSysCommand(uMsg, wParam, lParam, bHandled);
    if ((wParam & 0xFFF0) != SC_CLOSE && IsWindow(m_hWnd)) SwapMaxRestoreButtons();
    return r;
}

// ---- multi-pane full screen ----

void CWndMulMonitorFullScr::GivePanesBack() {
    if (!m_pOpener) return;
    if (!m_vecHostedPlayWnds.empty() && m_nFirstPane >= 0) m_pOpener->RestorePaneRange();
    m_vecHostedPlayWnds.clear();
    m_pOpener->m_pMulFullScr = nullptr;
    m_pOpener = nullptr;
}

// ---- single-pane full screen ----

CWndSingleMonitorFullScr::CWndSingleMonitorFullScr(CMonitorWndBase* opener) : CMonitorFullScrBase(opener) {
    m_bSingleFullScreen = true;
}

void CWndSingleMonitorFullScr::InitWindow() {
    CMonitorWndBase::InitWindow();
    // One pane, filling the window.
    if (CMonitorBodyUI* body = GetMonitorBody()) body->SetLayout(1, 1, true, false);
}

void CWndSingleMonitorFullScr::SetBorrowedPane(CMonitorBodyPaneUI* pane) {
    m_pBorrowedPane = pane;
    if (!pane) m_nFirstPane = m_nLastPane = -1;
}

void CWndSingleMonitorFullScr::GivePaneBack() {
    if (!m_pOpener) return;
    if (m_pBorrowedPane && !m_vecHostedPlayWnds.empty()) m_pOpener->AttachPanePlayWnd(m_pBorrowedPane);
    m_vecHostedPlayWnds.clear();
    m_pOpener->m_pSingleFullScr = nullptr;
    m_pOpener = nullptr;
}

// ---- the opener's side ----

void CMonitorWndBase::ShowMulMonitorFullScr() {
    ShowFullScr(this, &m_pMulFullScr, "WndMulMonitorFullScr", false, [this] { FillMulMonitorFullScr(); });
}

void CMonitorWndBase::FillMulMonitorFullScr() {
    CMonitorBodyUI* body = GetMonitorBody();
    if (!body || !m_pMulFullScr || !m_pRegistry || m_nFirstPane < 0) return;
    int first = m_nFirstPane, last = m_nLastPane;
    if (body->BrowsePageMode()) {
        int a = 0, b = 0;
        body->GetPageRange(&a, &b);
        first = m_nFirstPane + a;
        last = m_nFirstPane + b;
    }
    body->RestoreMaxPane();
    m_pMulFullScr->m_nScreenIndex = m_nScreenIndex;
    for (int g = first; g <= last && g < MONITOR_PANE_NUM; ++g) {
        m_pRegistry->paneLent[g] = true;
        m_pRegistry->paneLentFrom[g] = GetPaneByIndex(g);
    }
    m_pMulFullScr->HideFloatTitle();
    m_pMulFullScr->HideFloatToolbar();
    m_pMulFullScr->ResetPaneRange(first, last, 0, 0);
    m_pMulFullScr->m_bFilled = true;
    if (CMonitorBodyUI* full = m_pMulFullScr->GetMonitorBody()) full->SetFocusPane(body->FocusIndex());
}

CMonitorWndBase* CMonitorWndBase::FilledMulFullScr() const {
    CWndMulMonitorFullScr* full = m_pMulFullScr;
    return full && full->m_bFilled && IsWindow(full->GetHWND()) ? full : nullptr;
}

void CMonitorWndBase::RestorePaneRange() {
    CWndMulMonitorFullScr* full = m_pMulFullScr;
    CMonitorBodyUI* fullBody = full ? full->GetMonitorBody() : nullptr;
    if (!fullBody || !m_pRegistry) return;
    const int first = full->m_nFirstPane, last = full->m_nLastPane;
    // The full-screen panes let go first, so that they do not unbind what this window binds.
    full->ReleasePanePlayWnds();
    CNcGlobal* global = m_pServices ? m_pServices->global : nullptr;
    if (global && global->GetBrowsePage())
        RefreshPanes(0, 0, 0, 0);
    else
        ResetPaneRange(first, last, 1, 0);
    for (int g = first; g >= 0 && g <= last && g < MONITOR_PANE_NUM; ++g) {
        m_pRegistry->paneLent[g] = false;
        m_pRegistry->paneLentFrom[g] = nullptr;
    }
    full->m_nScreenIndex = -1;
    full->m_nFirstPane = full->m_nLastPane = -1;
    full->m_bFilled = false;
}

void CMonitorWndBase::ShowSingleMonitorFullScr() {
    CMonitorBodyUI* body = GetMonitorBody();
    CMonitorBodyPaneUI* focus = body ? body->GetFocusPane() : nullptr;
    if (!focus) return;
    if (!focus->IsVisible()) {
        MonitorBox(TreeEnv(), TextNo(321), TextNo(168), MB_OK | MB_TASKMODAL);
        return;
    }
    ShowFullScr(this, &m_pSingleFullScr, "WndSingleMonitorFullScr", true, [this] { FillSingleMonitorFullScr(); });
}

void CMonitorWndBase::FillSingleMonitorFullScr() {
    CMonitorBodyUI* body = GetMonitorBody();
    CMonitorBodyPaneUI* focus = body ? body->GetFocusPane() : nullptr;
    if (!focus || !m_pSingleFullScr || !m_pRegistry) return;
    const int n = focus->PaneIndex();
    if (n < 0 || n >= MONITOR_PANE_NUM) return;
    m_pSingleFullScr->SetBorrowedPane(focus);
    m_pSingleFullScr->ResetPaneRange(n, n, 0, 1);
    m_pSingleFullScr->HideFloatTitle();
    m_pSingleFullScr->HideFloatToolbar();
    if (CMonitorBodyUI* full = m_pSingleFullScr->GetMonitorBody()) {
        full->SetLayout(1, 1, true, false);
        full->SetFocusPane(0);
    }
    m_pRegistry->paneLent[n] = true;
    m_pRegistry->paneLentFrom[n] = focus;
}

void CMonitorWndBase::AttachPanePlayWnd(CMonitorBodyPaneUI* pane) {
    CWndSingleMonitorFullScr* full = m_pSingleFullScr;
    CMonitorBodyUI* fullBody = full ? full->GetMonitorBody() : nullptr;
    const int n = full ? full->m_nFirstPane : -1;
    if (!pane || !fullBody || !m_pRegistry || n < 0 || n >= MONITOR_PANE_NUM) return;
    m_pRegistry->paneLent[n] = false;
    m_pRegistry->paneLentFrom[n] = nullptr;
    if (CMonitorBodyPaneUI* fullPane = fullBody->Pane(0)) fullPane->PauseBrowse();
    full->ReleasePanePlayWnds();
    HWND play = n < int(m_pRegistry->panePlayWnds.size()) ? m_pRegistry->panePlayWnds[n] : nullptr;
    if (play) SetParent(play, m_hWnd);
    if (n < int(m_pRegistry->panePlays.size()) && m_pRegistry->panePlays[n])
        m_pRegistry->panePlays[n]->SetKeyTarget(this);
    pane->AttachPlayWnd(m_pRegistry->panePlayIf[n], &m_pRegistry->paneInfos[n]);
    full->m_nFirstPane = full->m_nLastPane = -1;
    pane->RefreshTitle();
    // The paused view plays again in this window, over the pane's play region.
    pane->ResumeBrowse();
    if (pane->PlayWnd() && pane->IsVisible()) {
        const RECT rc = pane->PlayRegion();
        pane->PlayWnd()->Place(&rc);
    }
}
