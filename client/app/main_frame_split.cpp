// What the main window does for the other monitor windows: its buttons follow how many monitor
// windows are open, and a window that opens gets the encoder levels of the NVRs the main
// window's tree shows as logged in.
#include <cstring>

#include "client/app/main_frame.h"
#include "client/core/nc_global.h"
#include "client/core/nc_nvr_data.h"
#include "client/liveview/monitor_body.h"
#include "client/liveview/monitor_wnd_desktop_scheme.h"
#include "client/monitor/dev_tree_build.h"
#include "client/monitor/enc_list_build.h"
#include "client/monitor/enc_list_order.h"
#include "client/monitor/monitor_list.h"
#include "client/monitor/nvr_tree_items.h"

namespace {

constexpr int kMaxMonitorWnds = 4;
// Connection state of an NVR that is logged in with its data synchronised.
constexpr int kNvrSynchronised = 4;

}  // namespace

void CMainFrame::UpdateSplitWndButtons(int registered) {
    if (CControlUI* c = m_PaintManager.FindControl("MonitorSplitWnd")) c->SetVisible(registered != kMaxMonitorWnds);
    if (CControlUI* c = m_PaintManager.FindControl("monitor_btn_scheme_style")) c->SetVisible(registered == 1);
    if (registered > 1 && m_pDesktopSchemeWnd && IsWindow(m_pDesktopSchemeWnd->GetHWND()))
        m_pDesktopSchemeWnd->Close(1);
}

void CMainFrame::CopyNvrTreeToWnd(CMonitorWndBase* wnd) {
    CMonitorListUI* mine = GetDevTree();
    CMonitorListUI* theirs = wnd && wnd != this ? wnd->GetDevTree() : nullptr;
    if (!mine || !theirs || !m_pDataCenter) return;
    const EEncOrder order = EncOrderFromSortType(g_pNcGlobal ? g_pNcGlobal->GetDevSortType() : 0);
    for (int i = 0; i < mine->GetCount(); ++i) {
        CControlUI* row = mine->GetItemAt(i);
        if (!row || std::strcmp(row->GetClass(), "ListContainerElementUI") != 0) continue;
        TDevTreeNode* node = CMonitorListUI::NodeOfRow(row);
        auto* nvr = node && node->type == DEVTREE_NODE_NVR ? reinterpret_cast<CNcNvrData*>(node->key) : nullptr;
        if (!nvr || NvrConnState(nvr) != kNvrSynchronised) continue;
        BuildEncoderList(theirs, m_pDataCenter, nvr->m_byInsId, order);
        if (CMonitorBodyUI* body = wnd->GetMonitorBody()) body->UpdateAllBrowser(nvr->m_byInsId);
        UpdateNvrItemIcon(theirs, nvr->m_byInsId);
    }
}
