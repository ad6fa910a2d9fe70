// The main window's queued re-sort of one NVR: its encoder rows in every monitor window in the
// profile's order, the browse of the panes that show its cameras when the change asks for it,
// and the other lists of that NVR's devices.
#include "client/app/main_frame.h"
#include "client/core/nc_global.h"
#include "client/monitor/enc_list_order.h"
#include "client/monitor/monitor_wnds_fanout.h"
#include "client/tvwall/tv_wall_page.h"

void CMainFrame::ResortQueuedNvr(uint16_t insId, int refresh) {
    const EEncOrder order = EncOrderFromSortType(g_pNcGlobal ? g_pNcGlobal->GetDevSortType() : 0);
    // Also in a window without a tree the panes of this NVR take the changed devices.
    using TResort = void (*)(const TMonitorWndRegistry*, CNcLocalDataCenter*, uint16_t, bool);
    const TResort resort = order == EEncOrder::Name    ? ::MonitorWndsSortEncByName
                           : order == EEncOrder::DevId ? ::MonitorWndsSortEncByDevId
                                                       : ::MonitorWndsSortEncById;
    resort(m_pRegistry, m_pDataCenter, insId, refresh != 0);
    // The device level is built in the order of the profile's sort type.
    MonitorWndsRebuildNvrTree(insId);
    m_pTvWallPage->RefreshTvWallEncGroup(insId);
    m_pPlaybackPage->RefreshPlaybackList(insId);
    m_pEMap->RefreshEMapDeviceLists(insId);
    // The tracking view reloads its cameras when it shows that NVR.
    if (INcTrackingSink* tracking = NcTrackingSinkSlot::Get()) tracking->RefreshTrackingIfCurrentNvr(insId);
}
