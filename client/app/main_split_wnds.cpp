// What the main window does for the other monitor windows: one more monitor window on the
// next display, the main window's buttons that follow how many monitor windows are open, and
// the encoder levels of the NVRs the main window's tree shows as logged in for a window that
// opens.
#include "client/app/main_split_wnds.h"

#include <cstring>

#include "client/app/main_frame.h"
#include "client/monitor/main_live_page.h"
#include "client/core/nc_global.h"
#include "client/core/nc_nvr_data.h"
#include "client/liveview/monitor_body.h"
#include "client/liveview/monitor_wnd_desktop_scheme.h"
#include "client/monitor/dev_tree_build.h"
#include "client/monitor/enc_list_build.h"
#include "client/monitor/enc_list_order.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/monitor_split_wnd.h"
#include "client/monitor/monitor_wnd_registry.h"
#include "client/monitor/nvr_tree_items.h"

namespace {

constexpr int kMaxMonitorWnds = 4;
// Connection state of an NVR that is logged in with its data synchronised.
constexpr int kNvrSynchronised = 4;

constexpr char kSplitWndTitle[] = "Corvane Desk";

}  // namespace

bool CMainSplitWnds::GetMonitorRect(int n, RECT* rc) const {
    if (!rc) return false;
    *rc = m_monitors.GetMonitorRect(n);
    return true;
}

CWndSplitMonitor* CMainSplitWnds::CreateSplitWnd() {
    auto* wnd = new CWndSplitMonitor();
    wnd->m_pServices = m_pFrame->m_pServices;
    if (!wnd->Create(nullptr, kSplitWndTitle, WS_VISIBLE | WS_OVERLAPPEDWINDOW, WS_EX_APPWINDOW | WS_EX_STATICEDGE, 0,
                     0, 960, 640)) {
        delete wnd;
        return nullptr;
    }
    return wnd;
}

void CMainSplitWnds::PlaceSplitWnd(CWndSplitMonitor* wnd, int placed) {
    // With no display besides the primary one, or more windows than displays: centred.
    if (m_monitors.Empty() || placed > m_monitors.MonitorCount()) {
        wnd->CenterWindow();
        ::ShowWindow(wnd->GetHWND(), SW_SHOWNORMAL);
        return;
    }
    RECT rc{};
    GetMonitorRect(placed, &rc);
    SetWindowPos(wnd->GetHWND(), nullptr, rc.left, rc.top, (rc.right - rc.left) / 2, (rc.bottom - rc.top) / 2,
                 SWP_NOZORDER);
    ::ShowWindow(wnd->GetHWND(), SW_SHOWNORMAL);
    ::SendMessageA(wnd->GetHWND(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    if (CControlUI* c = wnd->m_PaintManager.FindControl("maxbtn")) c->SetVisible(false);
    if (CControlUI* c = wnd->m_PaintManager.FindControl("restorebtn")) c->SetVisible(true);
}

void CMainSplitWnds::OpenSplitMonitorWnd() {
    if (!m_pFrame->GetMonitorBody() || (m_pFrame->LivePage() && m_pFrame->LivePage()->RefusedWhilePageBrowsing()))
        return;
    CWndSplitMonitor* wnd = CreateSplitWnd();
    if (!wnd) return;
    PlaceSplitWnd(wnd, m_monitors.Empty() ? m_nPlacedMonitorWnds : ++m_nPlacedMonitorWnds);
    ::InvalidateRect(wnd->GetHWND(), nullptr, TRUE);
    MonitorWndsAdd(m_pFrame->m_pRegistry, wnd);
    MonitorWndsSplitPanes(m_pFrame->m_pRegistry, 1, 1);
    wnd->BuildDevTree();
    wnd->SetPaneLayoutStyle(m_pFrame->m_pRegistry->paneLayoutStyle);
    CopyNvrTreeToWnd(wnd);
}

void CMainSplitWnds::CreateSplitMonitorWnds(int count) {
    TMonitorWndRegistry* reg = m_pFrame->m_pRegistry;
    if (!reg) return;
    const int open = int(reg->monitorWnds.size());
    // Window k of the new ones takes display k after the split windows already open.
    for (int k = open; k < count; ++k) {
        CWndSplitMonitor* wnd = CreateSplitWnd();
        if (!wnd) return;
        if (!m_monitors.Empty()) m_nPlacedMonitorWnds = k;
        PlaceSplitWnd(wnd, k);
        ::InvalidateRect(wnd->GetHWND(), nullptr, TRUE);
        MonitorWndsAdd(reg, wnd);
    }
}

void CMainSplitWnds::CloseAllSplitWnds() {
    TMonitorWndRegistry* reg = m_pFrame->m_pRegistry;
    if (!reg) return;
    // A window that goes takes itself off the list: work on a copy.
    const std::vector<CMonitorWndBase*> wnds = reg->monitorWnds;
    for (CMonitorWndBase* w : wnds)
        if (w && w->m_nKind == MONITOR_WND_SPLIT && IsWindow(w->GetHWND())) DestroyWindow(w->GetHWND());
    m_nPlacedMonitorWnds = 0;
}

void CMainSplitWnds::UpdateSplitWndButtons(int registered) {
    if (CControlUI* c = m_pFrame->m_PaintManager.FindControl("MonitorSplitWnd"))
        c->SetVisible(registered != kMaxMonitorWnds);
    if (CControlUI* c = m_pFrame->m_PaintManager.FindControl("monitor_btn_scheme_style"))
        c->SetVisible(registered == 1);
    CMonitorWndDesktopScheme* scheme = m_pFrame->LivePage() ? m_pFrame->LivePage()->DesktopSchemeWnd() : nullptr;
    if (registered > 1 && scheme && IsWindow(scheme->GetHWND())) scheme->Close(1);
}

void CMainSplitWnds::CopyNvrTreeToWnd(CMonitorWndBase* wnd) {
    CMonitorListUI* mine = m_pFrame->GetDevTree();
    CMonitorListUI* theirs = wnd && wnd != m_pFrame ? wnd->GetDevTree() : nullptr;
    CNcLocalDataCenter* center = m_pFrame->DataCenter();
    if (!mine || !theirs || !center) return;
    const EEncOrder order = EncOrderFromSortType(g_pNcGlobal ? g_pNcGlobal->GetDevSortType() : 0);
    for (int i = 0; i < mine->GetCount(); ++i) {
        CControlUI* row = mine->GetItemAt(i);
        if (!row || std::strcmp(row->GetClass(), "ListContainerElementUI") != 0) continue;
        TDevTreeNode* node = CMonitorListUI::NodeOfRow(row);
        auto* nvr = node && node->type == DEVTREE_NODE_NVR ? reinterpret_cast<CNcNvrData*>(node->key) : nullptr;
        if (!nvr || NvrConnState(nvr) != kNvrSynchronised) continue;
        BuildEncoderList(theirs, center, nvr->m_byInsId, order);
        if (CMonitorBodyUI* body = wnd->GetMonitorBody()) body->UpdateAllBrowser(nvr->m_byInsId);
        UpdateNvrItemIcon(theirs, nvr->m_byInsId);
    }
}
