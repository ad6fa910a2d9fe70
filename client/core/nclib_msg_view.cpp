// Live-view replies and notifications: to the pane that asked, or to every monitor window.
#include "client/core/nclib_msg_handle.h"
#include "compat/win32/win32_window.h"
#include "nvrlink/core/debug/nclib_log.h"
#include "nvrlink/core/nclib_wm.h"

namespace {

// Destination channels 4 to 67 stand for panes 0 to 63: channel 4 gives index 0, channel 67 gives
// 63, and channel 3 or 68 gives no pane.
constexpr int kFirstDstChn = 4;
constexpr int kPanes = 64;
constexpr int kDstChnAt = 21;
constexpr UINT kRestartPtzRefresh = 6127;

// The pane a destination channel names; null outside the 64 panes.
INcLivePane* PaneOf(INcLiveSink& f, int dstChn) {
    int index = dstChn - kFirstDstChn;
    return index >= 0 && index < kPanes ? f.MonitorWndsFindPane(index) : nullptr;
}

}  // namespace

// The begin, switch and sensor cases return what the pane's handler returns; every other path
// returns 0.
int CNclibMsgViewHandle::Handle(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
    INcLiveSink* live = m_pMainFrame ? NcLiveSinkSlot::Get() : nullptr;
    if (!live) return 0;
    INcLiveSink& f = *live;
    // lParam has two readings, and the message decides which one holds: the pane notifications
    // carry a record pointer, the pane replies a destination channel in the low word. Use rec only
    // in cases that carry a record.
    const auto* rec = reinterpret_cast<const uint8_t*>(lParam);
    const int fromValue = static_cast<int>(lParam & 0xFFFF);
    switch (msg) {
        case WM_NCLIB_BEG_VIEW_RES:
            if (INcLivePane* p = PaneOf(f, fromValue)) return p->OnBeginViewRes(wParam, lParam);
            return 0;
        case WM_NCLIB_BEG_VIEW_NTY:
            // The null test must come before the read of byte 21, since the channel lies inside
            // the record.
            if (INcLivePane* p = rec ? PaneOf(f, rec[kDstChnAt]) : nullptr) return p->OnBeginViewNty(wParam, rec);
            return 0;
        case WM_NCLIB_SWITCH_VIEW_RES:
            if (INcLivePane* p = PaneOf(f, fromValue)) return p->OnSwitchViewRes(lParam, wParam);
            return 0;
        case WM_NCLIB_SWITCH_VIEW_NTY:
            if (INcLivePane* p = rec ? PaneOf(f, rec[kDstChnAt]) : nullptr) return p->OnSwitchViewNty(rec, wParam);
            return 0;
        case WM_NCLIB_SENSOR_DATA_NTY:
            if (INcLivePane* p = rec ? PaneOf(f, rec[kDstChnAt]) : nullptr) return p->OnSensorDataNty(rec);
            return 0;
        case WM_NCLIB_END_VIEW_RES: {
            const uint16_t r = static_cast<uint16_t>(wParam & 0xFFFF);
            if (r == 1) {
                NcLogInfo("WM_NCLIB_END_VIEW_RES return NCLIB_TIMEOUT\n");
                return 0;
            }
            // Results 0 and 51 both pass without a log line, but only 0 goes on to the post below.
            if (r != 0 && r != 51) {
                NcLogInfo("WM_NCLIB_END_VIEW_RES return invalid error type = %d\n", r);
                return 0;
            }
            INcLivePane* p = PaneOf(f, fromValue);
            // Posted rather than sent, so the pane's window handles it from its queue after this
            // handler has gone on.
            if (p && r == 0 && p->HasViewEntry()) PostMessageA(p->HostWnd(), kRestartPtzRefresh, 0, 0);
            return 0;
        }
        case WM_NCLIB_VIEW_STY_CHA_RES:
        case WM_NCLIB_VIEW_CHA_CHA_RES:
        // These replies name no pane here, so both message values go on unchanged.
        case WM_NCLIB_VIEW_PRO_LOAD_RES: f.MonitorWndsOnViewSchemeRes(wParam, lParam); return 0;
        case WM_NCLIB_VIEW_STY_CHA_NTY:
        case WM_NCLIB_VIEW_CHA_CHA_NTY:
        case WM_NCLIB_MUP_STATUS_CHANGED:
        case WM_NCLIB_VIEW_UPD_STA_NTY: f.MonitorWndsRefreshMpuStyle(wParam); return 0;
        case WM_NCLIB_VIEW_UPD_STA_RES: f.MonitorWndsOnViewUpdateState(wParam, lParam); return 0;
        default: return 0;
    }
}
