// What the client core reaches of the main window through the hooks it offers: the global
// object's window services (box placement, page browsing, the monitor-window list), the data
// centre's refusal box, its monitor-window calls of the alarm linkage scheme and its part of a
// remote host name that cannot be resolved.
#include <algorithm>

#include "client/app/main_frame.h"
#include "client/monitor/main_live_page.h"
#include "client/core/nc_global.h"
#include "client/core/nc_local_data_center.h"
#include "client/liveview/monitor_body.h"
#include "client/monitor/monitor_wnds_panes.h"
#include "client/uikit/nvr_message_box.h"
#include "client/uikit/lang_str.h"

namespace {

constexpr UINT kNoNvrBinding = 255;

CMainFrame* Frame(void* ctx) { return static_cast<CMainFrame*>(ctx); }

// The window whose hooks the global object holds.
CMainFrame* g_pBoundFrame = nullptr;

void RefusalBox(void* ctx, CTextNo text, const char* shown, uint32_t style) {
    CMainFrame* f = Frame(ctx);
    ShowNvrMessageBox(f->GetHWND(), kNoNvrBinding, shown && *shown ? shown : LangStrOf(text), LangStr(168), style);
}

int MonitorWndCount(void* ctx) {
    TMonitorWndRegistry* reg = Frame(ctx)->Registry();
    return reg ? static_cast<int>(reg->monitorWnds.size()) : 0;
}

void StopEveryBrowse(void* ctx) {
    if (TMonitorWndRegistry* reg = Frame(ctx)->Registry()) MonitorWndsStopAllBrowse(reg);
}

void ApplyAlarmView(void* ctx, const std::vector<uint16_t>& insIds) { Frame(ctx)->ApplyAlarmView(insIds); }

void RemoveDefaultPwdCheck(void* ctx, uint16_t insId) { Frame(ctx)->RemoveDefaultPwdCheck(insId); }

void ShowTip(void* ctx, const std::string& text) { Frame(ctx)->ShowInfoTips(text, true); }

}  // namespace

TMonitorWndRegistry* NcMonitorWnds() {
    // The one list of the process; the client core reaches it only through the main
    // window's hooks (it counts the windows and has the extra ones closed).
    static TMonitorWndRegistry s_list;
    return &s_list;
}

void MonitorWndsCloseExtra(TMonitorWndRegistry* reg) {
    if (!reg) return;
    // A window that closes takes itself off the list: work on a copy.
    std::vector<CMonitorWndBase*> wnds = reg->monitorWnds;
    for (CMonitorWndBase* w : wnds) {
        if (!w || w->m_nKind == MONITOR_WND_MAIN) continue;
        w->OnPreClose();
        if (IsWindow(w->GetHWND())) PostMessageA(w->GetHWND(), WM_CLOSE, 1, 0);
    }
}

void CMainFrame::BindCoreHooks() {
    if (m_pDataCenter) {
        m_pDataCenter->SetRefusalBox(&RefusalBox, this);
        CNcLocalDataCenter::TMonitorHooks monitors;
        monitors.count = &MonitorWndCount;
        monitors.stopAllBrowse = &StopEveryBrowse;
        monitors.applyAlarmView = &::ApplyAlarmView;
        monitors.ctx = this;
        m_pDataCenter->SetMonitorHooks(monitors);
        CNcLocalDataCenter::TMainWndHooks main;
        main.removeDefaultPwdCheck = &::RemoveDefaultPwdCheck;
        main.showInfoTips = &ShowTip;
        main.ctx = this;
        m_pDataCenter->SetMainWndHooks(main);
        m_pEMap->BindEMapHooks();
    }
    if (!g_pNcGlobal) return;
    g_pBoundFrame = this;
    g_pNcGlobal->m_fnCloseExtraMonitorWnds = [this] { MonitorWndsCloseExtra(Registry()); };
    g_pNcGlobal->m_fnSetBrowsePageMode = [this](bool on) {
        if (m_pLivePage) m_pLivePage->SetBrowsePageMode(on);
    };
    g_pNcGlobal->m_fnIsMonitorWnd = [this](HWND hWnd) {
        TMonitorWndRegistry* reg = Registry();
        return hWnd && reg && std::any_of(reg->monitorWnds.begin(), reg->monitorWnds.end(), [hWnd](CMonitorWndBase* w) {
                   return w && w->GetHWND() == hWnd;
               });
    };
    g_pNcGlobal->m_bWebMode = m_tWebTarget.bWebMode;
    g_pNcGlobal->m_hMainWnd = m_hWnd;
}

void CMainFrame::UnbindCoreHooks() {
    if (!g_pNcGlobal || g_pBoundFrame != this) return;
    g_pBoundFrame = nullptr;
    g_pNcGlobal->m_fnCloseExtraMonitorWnds = nullptr;
    g_pNcGlobal->m_fnSetBrowsePageMode = nullptr;
    g_pNcGlobal->m_fnIsMonitorWnd = nullptr;
    g_pNcGlobal->m_hMainWnd = nullptr;
}

void CMainFrame::ApplyAlarmView(const std::vector<uint16_t>& insIds) {
    // The new current scheme shows on the live page: its layout, then the panes of every
    // involved NVR take their views from it.
    CControlUI* live = PageControl(0);
    if (live && !live->IsVisible()) SwitchToLivePage();
    if (m_pLivePage) m_pLivePage->RestoreSavedLayout();
    CMonitorBodyUI* body = m_pLivePage ? m_pLivePage->Body() : nullptr;
    if (!body) return;
    for (uint16_t ins : insIds) body->UpdateAllBrowser(ins);
}
