// The main window's queued re-sort of one NVR: its encoder rows in every monitor window in the
// profile's order, the browse of the panes that show its cameras when the change asks for it,
// and the other lists of that NVR's devices.
#include "client/app/main_frame.h"
#include "client/core/nc_global.h"
#include "client/liveview/monitor_body.h"
#include "client/monitor/enc_list_build.h"
#include "client/tvwall/tv_wall_page.h"

void CMainFrame::ResortQueuedNvr(uint16_t insId, int refresh) {
    const EEncOrder order = EncOrderFromSortType(g_pNcGlobal ? g_pNcGlobal->GetDevSortType() : 0);
    for (CMonitorWndBase* w : m_pRegistry->monitorWnds) {
        if (!w) continue;
        if (CMonitorListUI* tree = w->GetDevTree()) SortEncoderList(tree, m_pDataCenter, insId, order);
        // Also in a window without a tree: its panes of this NVR take the changed devices.
        if (CMonitorBodyUI* body = refresh ? w->GetMonitorBody() : nullptr) body->UpdateAllBrowser(insId);
    }
    // The device level is built in the order of the profile's sort type.
    MonitorWndsRebuildNvrTree(insId);
    m_pTvWallPage->RefreshTvWallEncGroup(insId);
    m_pPlaybackPage->RefreshPlaybackList(insId);
    m_pEMap->RefreshEMapDeviceLists(insId);
    // The tracking view reloads its cameras when it shows that NVR.
    if (INcTrackingSink* tracking = NcTrackingSinkSlot::Get()) tracking->RefreshTrackingIfCurrentNvr(insId);
}
