// Live-view replies and notifications: to the pane that asked, or to every monitor window.
#include "client/core/nclib_msg_handle.h"
#include "compat/win32/win32_window.h"
#include "nvrlink/core/debug/nclib_log.h"

namespace {

constexpr int kFirstDstChn = 4;
constexpr int kPanes = 64;
constexpr int kDstChnAt = 21;
constexpr UINT kRestartPtzRefresh = 6127;

// The pane a destination channel names; null outside the 64 panes.
INcLivePane* PaneOf(INcMainFrame& f, int dstChn) {
    int index = dstChn - kFirstDstChn;
    return index >= 0 && index < kPanes ? f.MonitorWndsFindPane(index) : nullptr;
}

}  // namespace

int CNclibMsgViewHandle::Handle(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!m_pMainFrame) return 0;
    INcMainFrame& f = *m_pMainFrame;
    const auto* rec = reinterpret_cast<const uint8_t*>(lParam);
    const int fromValue = static_cast<int>(lParam & 0xFFFF);
    switch (msg) {
        case 5301:
            if (INcLivePane* p = PaneOf(f, fromValue)) return p->OnBeginViewRes(wParam, lParam);
            return 0;
        case 5303:
            if (INcLivePane* p = rec ? PaneOf(f, rec[kDstChnAt]) : nullptr) return p->OnBeginViewNty(wParam, rec);
            return 0;
        case 5344:
            if (INcLivePane* p = PaneOf(f, fromValue)) return p->OnSwitchViewRes(lParam, wParam);
            return 0;
        case 5345:
            if (INcLivePane* p = rec ? PaneOf(f, rec[kDstChnAt]) : nullptr) return p->OnSwitchViewNty(rec, wParam);
            return 0;
        case 5346:
            if (INcLivePane* p = rec ? PaneOf(f, rec[kDstChnAt]) : nullptr) return p->OnSensorDataNty(rec);
            return 0;
        case 5302: {
            const uint16_t r = static_cast<uint16_t>(wParam & 0xFFFF);
            if (r == 1) {
                NcLogInfo("WM_NCLIB_END_VIEW_RES return NCLIB_TIMEOUT\n");
                return 0;
            }
            if (r != 0 && r != 51) {
                NcLogInfo("WM_NCLIB_END_VIEW_RES return invalid error type = %d\n", r);
                return 0;
            }
            INcLivePane* p = PaneOf(f, fromValue);
            if (p && r == 0 && p->HasViewEntry()) PostMessageA(p->HostWnd(), kRestartPtzRefresh, 0, 0);
            return 0;
        }
        case 5321:
        case 5323:
        case 5314: f.MonitorWndsOnViewSchemeRes(wParam, lParam); return 0;
        case 5322:
        case 5324:
        case 5338:
        case 5327: f.MonitorWndsRefreshMpuStyle(wParam); return 0;
        case 5328: f.MonitorWndsOnViewUpdateState(wParam, lParam); return 0;
        default: return 0;
    }
}
